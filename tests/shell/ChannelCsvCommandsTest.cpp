// SPDX-License-Identifier: GPL-3.0-or-later

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "ChannelColumns.h"
#include "ChannelCsv.h"
#include "ChannelText.h"
#include "ChannelWindow.h"
#include "EditHistory.h"
#include "FaultRecords.h"
#include "FullDisk.h"
#include "ShellFixture.h"

namespace vm::test {
namespace {

// The title every message box carries, trailing space included; it is compared exactly.
const QString kTitle = QStringLiteral("Velmar VM40&VM50 ");

// Lines end in CRLF; row 40 is accepted after its frequency is moved onto the raster, while row 41
// is rejected for its tone "Foo".
const char* const kList =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,Mode,Power\r\n"
    "40,GOOD,440.503000,+,5.000000,TSQL,,100.0,NFM,Low\r\n"
    "41,BAD,441.000000,,,Foo,,,FM,High\r\n";

// Returns an empty string for a cell with no item, so a blank cell reads like an empty one instead
// of dereferencing null.
QString cellText(QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item == nullptr ? QString() : item->text();
}

class ChannelCsvTest : public ShellTest {
protected:
    void writeText(const QString& name, const char* text) {
        const std::string bytes(text);
        writeFile(name, Bytes(bytes.begin(), bytes.end()));
    }

    // Answers the preview by clicking one of its buttons, after noting what it showed.
    void answerPreview(const char* button) {
        // Runs when the preview is shown; an ASSERT failing inside the lambda returns from the
        // lambda only, leaving no button clicked.
        prompter.dialogScript = [this, button](QDialog& dialog) {
            auto* accepted = dialog.findChild<QTableWidget*>(QStringLiteral("acceptedTable"));
            auto* rejected = dialog.findChild<QTableWidget*>(QStringLiteral("rejectedTable"));
            ASSERT_NE(accepted, nullptr);
            ASSERT_NE(rejected, nullptr);
            // Cleared each run, so shown holds the last preview only.
            shown.clear();
            shown << dialog.windowTitle() << dialog.findChild<QLabel*>(QStringLiteral("acceptedCountLabel"))->text()
                  << dialog.findChild<QLabel*>(QStringLiteral("rejectedCountLabel"))->text();
            for (int row = 0; row < accepted->rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < accepted->columnCount(); ++column) {
                    cells << cellText(accepted, row, column);
                }
                shown << cells.join(QLatin1Char('|'));
            }
            for (int row = 0; row < rejected->rowCount(); ++row) {
                shown << cellText(rejected, row, 0) + QLatin1Char('|') + cellText(rejected, row, 1);
            }
            auto* click = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
            ASSERT_NE(click, nullptr);
            QTest::mouseClick(click, Qt::LeftButton);
        };
    }

    QStringList shown;
};

TEST_F(ChannelCsvTest, ThePreviewShowsBothListsAndCancelChangesNothing) {
    MainWindow& w = start({{"Model", "49"}});
    w.dispatch(Command::DemoData);
    writeText("list.csv", kList);
    // endGridEdit commits the typed name, so before already includes it.
    startTyping(1, kColName, "TYPED");  // the command commits the open cell first
    w.channelWindow()->endGridEdit();
    const RadioImage before = image();

    prompter.files = {path("list.csv")};
    answerPreview("cancelButton");
    w.dispatch(Command::ImportChannels);
    // One file request, filtered to CSV files.
    ASSERT_EQ(prompter.openRequests.size(), 1u);
    EXPECT_EQ(prompter.openRequests[0].filter, "CSV Files (*.csv)");
    EXPECT_EQ(prompter.dialogsRun, std::vector<QString>{"csvImportDialog"});
    EXPECT_EQ(shown,
              (QStringList{"Import Channels", "Channels to import: 1", "Rejected rows: 1",
                           "40|GOOD|440.50000|RX frequency 440.503000 MHz moved onto the channel raster: 440.50000",
                           "3|Unknown Tone: Foo"}));
    EXPECT_EQ(image(), before);
    EXPECT_EQ(gridText(41, kColRx), "");
    // Names are padded with spaces to seven characters.
    EXPECT_EQ(gridText(1, kColName), "TYPED  ");  // as the record holds it
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(ChannelCsvTest, ImportTakesTheGoodRowsAfterTheOpenCellIsCommitted) {
    MainWindow& w = start({{"Model", "49"}});
    w.dispatch(Command::DemoData);
    writeText("list.csv", kList);
    const RadioImage before = image();
    // The cell is still being edited when the import starts; the import must commit it and then
    // write channel 41.
    startTyping(1, kColName, "TYPED");

    prompter.files = {path("list.csv")};
    answerPreview("importButton");
    w.dispatch(Command::ImportChannels);

    // The CSV's Location 40 lands on grid row 41: 440.503000 becomes 440.50000, and duplex "+"
    // with offset 5 gives TX 445.50000.
    EXPECT_EQ(gridText(41, kColRx), "440.50000");
    EXPECT_EQ(gridText(41, kColTx), "445.50000");
    EXPECT_EQ(gridText(41, kColName), "GOOD   ");
    EXPECT_EQ(gridText(41, kColSpacing), "12.5K");
    EXPECT_EQ(gridText(41, kColPower), "Low");
    EXPECT_EQ(gridText(41, kColRxTone), "100.0");
    EXPECT_EQ(gridText(42, kColRx), "");
    // The stored bytes, not only the texts: the new channel and the grid edit committed before it.
    const ChannelView channel = ChannelAt(image(), 41);
    // 4405000 in units of 100 Hz is 440.5 MHz.
    EXPECT_EQ(channel.rx100Hz(), 4405000);
    EXPECT_EQ(channel.spacing(), 2);
    EXPECT_EQ(channel.toneType(Kind::Rx), mem::rec::kToneCtcss);
    // Row 41 maps to bit 40; the cleared bit marks the channel as no longer empty.
    EXPECT_FALSE(BitmapBit(image(), mem::kEmptyChannelBitmap, 40));
    EXPECT_EQ(ChannelText::name(DecodeName(ChannelAt(image(), 1))), "TYPED  ");
    // Every other row's record must be byte-identical to its state before the import.
    for (int row = 2; row <= kChannelRows; ++row) {
        if (row != 41 && row != 1) {
            EXPECT_TRUE(std::ranges::equal(ChannelRecord(image(), row), ChannelRecord(before, row))) << row;
        }
    }
    EXPECT_TRUE(w.document().isModified());
}

TEST_F(ChannelCsvTest, TheImportIsOneUndoStep) {
    MainWindow& w = start({{"Model", "49"}});
    w.dispatch(Command::DemoData);
    writeText("list.csv", kList);
    const RadioImage beforeImport = image();

    prompter.files = {path("list.csv")};
    answerPreview("importButton");
    w.dispatch(Command::ImportChannels);
    const RadioImage imported = image();
    ASSERT_NE(gridText(41, kColRx), "");
    ASSERT_TRUE(w.document().history().canUndo());
    EXPECT_EQ(w.document().history().undoStep().kind, EditKind::CsvImport);
    EXPECT_TRUE(w.document().isModified());

    w.dispatch(Command::Undo);
    EXPECT_EQ(image(), beforeImport);
    EXPECT_EQ(gridText(41, kColRx), "");
    // After the undo, the top step is the demo data, so the import recorded exactly one step.
    EXPECT_EQ(w.document().history().undoStep().kind, EditKind::DemoData);  // nothing else was recorded

    w.dispatch(Command::Redo);
    EXPECT_EQ(image(), imported);
    EXPECT_EQ(gridText(41, kColName), "GOOD   ");
}

TEST_F(ChannelCsvTest, AFileThatIsNoChannelListIsReported) {
    MainWindow& w = start({{"Model", "49"}});
    w.dispatch(Command::DemoData);
    writeText("names.csv", "Name,Frequency\r\nA,440\r\n");
    const RadioImage before = image();
    // The two dispatches take the queued files in order: the first has no Location column, and the
    // second does not exist.
    prompter.files = {path("names.csv"), path("missing.csv")};
    prompter.answers = {Answer::Ok, Answer::Ok};
    w.dispatch(Command::ImportChannels);
    w.dispatch(Command::ImportChannels);
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[0].text,
              "The file names.csv could not be read: The heading line has no Location column");
    EXPECT_EQ(prompter.messages[0].title, kTitle);
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
    // The reason for a missing file comes from the system, so only the prefix is checked.
    EXPECT_TRUE(prompter.messages[1].text.startsWith("The file missing.csv could not be read: "));
    // Neither file reaches the preview dialog.
    EXPECT_TRUE(prompter.dialogsRun.empty());
    EXPECT_EQ(image(), before);
}

TEST_F(ChannelCsvTest, ExportWritesTheGridsChannelsAndReportsAFailure) {
    MainWindow& w = start({{"Model", "3"}});
    w.dispatch(Command::DemoData);
    // The export must include this uncommitted typing.
    startTyping(1, kColName, "TYPED");  // the export holds what the grid shows

    prompter.files = {path("out.csv")};
    w.dispatch(Command::ExportChannels);
    ASSERT_EQ(prompter.saveRequests.size(), 1u);
    EXPECT_EQ(prompter.saveRequests[0].proposedName, "channels.csv");
    EXPECT_EQ(prompter.saveRequests[0].defaultSuffix, "csv");
    const Bytes written = readFile("out.csv");
    // The file must equal WriteChannelCsv's output byte for byte.
    EXPECT_EQ(std::string(written.begin(), written.end()),
              WriteChannelCsv(w.document().configuration(), w.document().text()));
    const std::string text(written.begin(), written.end());
    // Grid row 1 is written as Location 0, the reverse of Location 40 landing on row 41.
    EXPECT_NE(text.find("\r\n0,TYPED,145.100000,"), std::string::npos) << text;
    EXPECT_TRUE(prompter.messages.empty());

    // A save that fails is reported and keeps the file that was there.
    QDir().mkpath(path("folder.csv"));
    struct Failure {
        const char* fault;
        std::optional<std::size_t> budget;  // bytes the disk takes
        QString target;
        QString reason;
    };
    // The export fails three ways: a directory named folder.csv in the way, a disk taking one byte
    // fewer than the file needs, and a target in a folder that does not exist.
    const Failure failures[] = {
        {"a folder in the way", std::nullopt, "folder.csv", "is a directory"},
        {"disk full", written.size() - 1, "out.csv", QString::fromLocal8Bit(std::strerror(ENOSPC))},
        {"missing folder", std::nullopt, "gone/out.csv", QString::fromLocal8Bit(std::strerror(ENOENT))},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.fault);
        // The optional holds the write limit for this iteration only; it is destroyed at the end
        // of the loop body.
        std::optional<posix::ScopedWriterCalls> full;
        if (f.budget) {
            full.emplace(FullDiskAfter(*f.budget));
        }
        prompter.messages.clear();
        prompter.files = {path(f.target)};
        prompter.answers = {Answer::Ok};
        w.dispatch(Command::ExportChannels);
        ASSERT_EQ(prompter.messages.size(), 1u);
        const QString failed = "The channels could not be written to " + QFileInfo(f.target).fileName() + ": ";
        EXPECT_TRUE(prompter.messages[0].text.startsWith(failed)) << prompter.messages[0].text.toStdString();
        EXPECT_TRUE(prompter.messages[0].text.endsWith(f.reason)) << prompter.messages[0].text.toStdString();
        EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
        // out.csv must still hold the first export, and no temporary file may be left, hidden
        // files included.
        EXPECT_EQ(readFile("out.csv"), written);
        EXPECT_EQ(QDir(path("")).entryList(QDir::Hidden | QDir::Files).filter("tmp"), QStringList());
        RecordFault({"save", "channel CSV export in the main window", f.fault,
                     f.budget ? "one byte before the end" : "",
                     "a warning \"" + failed.toStdString() + "…" + f.reason.toStdString() +
                         "\"; the previous file kept, no temporary file"});
    }
}

}  // namespace
}  // namespace vm::test
