// SPDX-License-Identifier: GPL-3.0-or-later

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTreeWidget>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include "ChannelWindow.h"

#include "ChannelRecord.h"
#include "CompareDialog.h"
#include "ConfigText.h"
#include "FaultRecords.h"
#include "FullDisk.h"
#include "ImageBytes.h"
#include "ImageFile.h"
#include "ScriptedPrompter.h"
#include "ShellFixture.h"
#include "SimProcess.h"

namespace vm::test {
namespace {

// Text helpers that convert between std::string and a file's bytes.
class ConfigTextCommandsTest : public ShellTest {
protected:
    std::string readText(const QString& name) {
        const Bytes bytes = readFile(name);
        return std::string(bytes.begin(), bytes.end());
    }
    void writeText(const QString& name, const std::string& text) { writeFile(name, Bytes(text.begin(), text.end())); }
};

// An export that cannot be saved says why and keeps the file that was there.
TEST_F(ConfigTextCommandsTest, AFailedExportWarnsAndKeepsThePreviousFile) {
    MainWindow& w = start({{"Model", "49"}});
    w.dispatch(Command::DemoData);
    // This content is what every failed export must leave in radio.yaml.
    writeText("radio.yaml", "old");
    QDir().mkpath(path("folder.yaml"));
    struct Case {
        const char* fault;
        std::optional<std::size_t> budget;  // bytes the disk takes
        QString target;
        QString reason;
    };
    const Case cases[] = {
        {"disk full", 0, "radio.yaml", QString::fromLocal8Bit(std::strerror(ENOSPC))},
        {"missing folder", std::nullopt, "gone/radio.yaml", QString::fromLocal8Bit(std::strerror(ENOENT))},
        {"a folder in the way", std::nullopt, "folder.yaml", "is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        std::optional<posix::ScopedWriterCalls> full;
        if (c.budget) {
            full.emplace(FullDiskAfter(*c.budget));
        }
        prompter.messages.clear();
        prompter.answers = {Answer::Ok};
        prompter.files = {path(c.target)};
        w.dispatch(Command::ExportText);
        ASSERT_EQ(prompter.messages.size(), 1u);
        // The message starts with the file name, not the full path.
        const QString cannot = QFileInfo(c.target).fileName() + " cannot be written: ";
        EXPECT_TRUE(prompter.messages[0].text.startsWith(cannot)) << prompter.messages[0].text.toStdString();
        EXPECT_TRUE(prompter.messages[0].text.endsWith(c.reason)) << prompter.messages[0].text.toStdString();
        EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(readText("radio.yaml"), "old");
        // The directory must survive its own case.
        EXPECT_TRUE(QFileInfo(path("folder.yaml")).isDir());
        EXPECT_EQ(QDir(path("")).entryList(QDir::Hidden | QDir::Files).filter("tmp"), QStringList());
        RecordFault({"save", "configuration text export in the main window", c.fault, "",
                     "a warning \"" + cannot.toStdString() + "…" + c.reason.toStdString() +
                         "\"; the previous file kept, no temporary file"});
    }
}

// Export writes the text; an edit of that text imported back is the only change, and the
// configuration is then unsaved.
TEST_F(ConfigTextCommandsTest, ExportThenImportAnEditedText) {
    MainWindow& w = start({{"Model", "49"}});
    w.dispatch(Command::DemoData);
    prompter.files = {path("radio.yaml")};
    w.dispatch(Command::ExportText);
    ASSERT_EQ(prompter.saveRequests.size(), 1u);
    EXPECT_EQ(prompter.saveRequests[0].filter, "Configuration text (*.yaml *.yml)");
    std::string text = readText("radio.yaml");
    // The file must match ExportConfigText of the current image exactly.
    EXPECT_EQ(text, ExportConfigText(image()));

    const RadioImage before = image();
    const std::size_t power = text.find("power: \"High\"");
    ASSERT_NE(power, std::string::npos);
    // 13 is the length of `power: "High"`, so exactly that text becomes `power: "Low"`; only the
    // first occurrence is changed.
    text.replace(power, 13, "power: \"Low\"");
    writeText("edited.yaml", text);
    prompter.answers = {Answer::No};  // the demo data is not saved first (when asked)
    prompter.files = {path("edited.yaml")};
    w.dispatch(Command::ImportText);
    RadioImage expected = before;
    // Power 2 in channel 1's record is the expected effect of "Low"; any other difference fails
    // the comparison.
    MutableChannelView(ChannelRecord(expected, 1)).set(mem::rec::kPower, 2);
    EXPECT_EQ(FirstDifference(image(), expected), "");
    // The "*" in the title marks the configuration as unsaved.
    EXPECT_TRUE(w.windowTitle().contains(QLatin1Char('*'))) << w.windowTitle().toStdString();
}

TEST_F(ConfigTextCommandsTest, AnImportWithProblemsShowsThemAndChangesNothing) {
    MainWindow& w = start({{"Model", "49"}});
    const RadioImage before = image();
    writeText("bad.yaml", "model: 0x31\nchannels:\n  \"5\":\n    rx: \"440.00000\"\n    power: Huge\n");
    prompter.files = {path("bad.yaml")};
    prompter.answers = {Answer::Ok};
    w.dispatch(Command::ImportText);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text.toStdString(),
              "bad.yaml was not imported; nothing was changed. Problems found:\n"
              "line 5, column 12: channel 5 power: 'Huge' is not one of High, Mid, Low");
    // A rejected import leaves the image identical.
    EXPECT_EQ(FirstDifference(image(), before), "");
}

TEST_F(ConfigTextCommandsTest, CompareWithAFileShowsTheDifferencesByEditor) {
    MainWindow& w = start({{"Model", "49"}});
    w.dispatch(Command::DemoData);
    w.channelWindow()->endGridEdit();  // the image as the grid stores it, as the command compares it
    RadioImage other = image();
    // Power 1 in record 3 appears in the dialog as "2 power|High|Mid": the display numbers
    // channels one lower than the record index, and power 1 reads Mid.
    MutableChannelView(ChannelRecord(other, 3)).set(mem::rec::kPower, 1);
    writeFile("other.tw", EncodeImageFile(other));
    prompter.files = {path("other.tw")};
    QStringList shown;
    // The script reads the title, the summary, the single group and each child's three columns,
    // then rejects the dialog.
    prompter.dialogScript = [&shown](QDialog& dialog) {
        auto* tree = dialog.findChild<QTreeWidget*>(QStringLiteral("differenceTree"));
        ASSERT_NE(tree, nullptr);
        shown << dialog.windowTitle() << dialog.findChild<QLabel*>(QStringLiteral("summaryLabel"))->text();
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        const QTreeWidgetItem* group = tree->topLevelItem(0);
        shown << group->text(0);
        for (int i = 0; i < group->childCount(); ++i) {
            shown << group->child(i)->text(0) + QLatin1Char('|') + group->child(i)->text(1) + QLatin1Char('|') +
                         group->child(i)->text(2);
        }
        dialog.reject();
    };
    w.dispatch(Command::Compare);
    EXPECT_EQ(prompter.dialogsRun, std::vector<QString>{"compareDialog"});
    EXPECT_EQ(shown, (QStringList{"Compare with other.tw", "Differences: 1", "CH Information", "2 power|High|Mid"}));
}

// The radio is read into an image of its own: the configuration stays as it was.
TEST_F(ConfigTextCommandsTest, CompareWithTheRadioReadsItAsideAndShowsTheDifferences) {
    MainWindow& w = start({{"Model", "49"}});
    w.dispatch(Command::DemoData);
    w.channelWindow()->endGridEdit();
    RadioImage radio = image();
    // Power 2 in record 4 appears in the dialog as "3 power|High|Low".
    MutableChannelView(ChannelRecord(radio, 4)).set(mem::rec::kPower, 2);
    writeFile("radio.tw", EncodeImageFile(radio));
    SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--image", path("radio.tw").toStdString()});
    w.radio().setPortOverride(QString::fromStdString(sim.device()));
    const RadioImage before = image();
    QStringList shown;
    prompter.dialogScript = [&shown](QDialog& dialog) {
        // The clone dialog performs the read; the script lets it run until it closes, for up to 60
        // s, and records nothing from it.
        if (dialog.objectName() == QLatin1String("cloneDialog")) {
            EXPECT_TRUE(RunUntilClosed(dialog, 60000));
            return;
        }
        auto* tree = dialog.findChild<QTreeWidget*>(QStringLiteral("differenceTree"));
        ASSERT_NE(tree, nullptr);
        shown << dialog.objectName() << dialog.findChild<QLabel*>(QStringLiteral("summaryLabel"))->text();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* group = tree->topLevelItem(i);
            for (int j = 0; j < group->childCount(); ++j) {
                shown << group->child(j)->text(0) + QLatin1Char('|') + group->child(j)->text(1) + QLatin1Char('|') +
                             group->child(j)->text(2);
            }
        }
        dialog.reject();
    };
    w.dispatch(Command::CompareRadio);
    // The read ran first, then the comparison.
    EXPECT_EQ(prompter.dialogsRun, (std::vector<QString>{"cloneDialog", "compareDialog"}));
    EXPECT_EQ(shown, (QStringList{"compareDialog", "Differences: 1", "3 power|High|Low"}));
    EXPECT_TRUE(prompter.messages.empty());  // no "Reading completed!": the radio went nowhere
    // The document must not have taken the radio's image.
    EXPECT_EQ(FirstDifference(image(), before), "");
}

TEST_F(ConfigTextCommandsTest, TheReportIsExportedAsAWebPageOrAPdf) {
    MainWindow& w = start({{"Model", "49"}});
    w.dispatch(Command::DemoData);
    // The first export takes report.html and the second takes report.pdf; each is written in the
    // format its suffix names.
    prompter.files = {path("report.html"), path("report.pdf")};
    w.dispatch(Command::ExportReport);
    w.dispatch(Command::ExportReport);
    const std::string html = readText("report.html");
    EXPECT_NE(html.find("<html"), std::string::npos);
    EXPECT_NE(html.find("435.32500"), std::string::npos);  // the first demo channel's RX frequency
    const std::string pdf = readText("report.pdf");
    // rfind at position 0 checks that the file starts with "%PDF".
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
    EXPECT_GT(pdf.size(), 2000u);
    EXPECT_TRUE(prompter.messages.empty());

    w.dispatch(Command::PrintPreview);
    // The print preview opens a dialog named reportPreview.
    EXPECT_EQ(prompter.dialogsRun, std::vector<QString>{"reportPreview"});
}

}  // namespace
}  // namespace vm::test
