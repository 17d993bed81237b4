#include <QDir>
#include <QTreeWidgetItem>
#include <cerrno>
#include <cstring>

#include "Eliminator.h"
#include "FaultRecords.h"
#include "FullDisk.h"
#include "NavigationTree.h"
#include "ShellFixture.h"
#include "Strings.h"

namespace vm::test {
namespace {

const QString kTitle = QStringLiteral("Velmar VM40&VM50 ");

Bytes imageFileOf(std::uint8_t model) { return EncodeImageFile(DefaultImage(model, kDefaultPowerOnPassword)); }

TEST_F(ShellTest, NewAsksAndRebuildsOnlyOnOk) {
    MainWindow& w = start({{"Model", "3"}});
    w.dispatch("miIni");
    const RadioImage demo = state.image();

    prompter.answers = {Answer::Cancel};
    w.dispatch("miNew");
    ASSERT_EQ(prompter.messages.size(), 1u);
    const Message& m = prompter.messages[0];
    EXPECT_EQ(m.text, "All data will be cleared.");
    EXPECT_EQ(m.title, "Alert!");
    EXPECT_EQ(m.icon, MessageIcon::Warning);
    EXPECT_EQ(m.buttons, MessageButtons::OkCancel);
    EXPECT_EQ(m.defaultAnswer, Answer::Cancel);
    EXPECT_EQ(state.image(), demo);

    prompter.answers = {Answer::Ok};
    w.dispatch("miNew");
    EXPECT_EQ(state.image(), DefaultImage(3, kDefaultPowerOnPassword));
    EXPECT_TRUE(w.channelWindow()->table().isEmptyRow(1));
    EXPECT_EQ(state.modelCode(), 3);
}

TEST_F(ShellTest, SaveAsksForANameOnceThenWritesBack) {
    MainWindow& w = start({{"Model", "3"}});
    w.dispatch("miIni");
    prompter.files = {path("radio.tw")};
    w.dispatch("miSave");
    ASSERT_EQ(prompter.saveRequests.size(), 1u);
    EXPECT_EQ(prompter.saveRequests[0].proposedName, "Untitled.tw");
    EXPECT_EQ(prompter.saveRequests[0].filter, "tw Files (*.tw)");
    EXPECT_EQ(prompter.saveRequests[0].defaultSuffix, "tw");
    EXPECT_TRUE(w.windowTitle().startsWith("radio.tw - "));

    Result<RadioImage> saved = DecodeImageFile(readFile("radio.tw"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved.value(), state.image());
    EXPECT_EQ(saved.value().byte(0x0100), 0x00);  // the checkpoint stored the grid first

    // a grid edit goes into the next save, to the same file, without a dialog
    w.channelWindow()->table().setChannelRx(state, 40, "146");
    w.dispatch("miSave");
    EXPECT_EQ(prompter.saveRequests.size(), 1u);
    EXPECT_EQ(DecodeImageFile(readFile("radio.tw")).value().byte(0x2000 + 32 * 39 + 1), 0x46);

    prompter.files = {std::nullopt};
    w.dispatch("miSave As");  // cancelled: nothing changes
    EXPECT_EQ(prompter.saveRequests.back().proposedName.toStdString(), state.values().currentFileName);
    EXPECT_TRUE(prompter.messages.empty());

    prompter.files = {path("copy.tw")};
    w.dispatch("miSave As");
    EXPECT_EQ(readFile("copy.tw"), readFile("radio.tw"));
    EXPECT_TRUE(w.windowTitle().startsWith("copy.tw - "));
}

TEST_F(ShellTest, SaveFailureIsReportedAndChangesNothing) {
    MainWindow& w = start();
    QDir().mkpath(path("folder.tw"));
    w.commitPendingEdits();
    const RadioImage before = state.image();
    struct Case {
        const char* command;
        const char* what;
        const char* fault;
        QString target;
        bool asks;  // for a name
    };
    // The name given to a save that failed stays the file's name: the next Save tries it again.
    const Case cases[] = {
        {"miSave", "image file: Save in the main window", "a folder in the way", "folder.tw", true},
        {"miSave As", "image file: Save As in the main window", "a folder in the way", "folder.tw", true},
        {"miSave As", "image file: Save As in the main window", "missing folder", "gone/radio.tw", true},
        {"miSave", "image file: Save in the main window", "missing folder", "gone/radio.tw", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.fault);
        const std::size_t asked = prompter.saveRequests.size();
        prompter.messages.clear();
        prompter.files = {};
        if (c.asks) {
            prompter.files = {path(c.target)};
        }
        prompter.answers = {Answer::Ok};
        w.dispatch(c.command);
        EXPECT_EQ(prompter.saveRequests.size(), asked + (c.asks ? 1 : 0));
        EXPECT_EQ(state.values().currentFileName, path(c.target).toStdString());
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].title, kTitle);
        EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
        EXPECT_FALSE(prompter.messages[0].text.isEmpty());
        EXPECT_EQ(state.image(), before);
        EXPECT_TRUE(QFileInfo(path("folder.tw")).isDir());
        EXPECT_FALSE(QFileInfo::exists(path("gone")));
        RecordFault({"save", c.what, c.fault, "", "a warning; the image unchanged, nothing made"});
    }
}

TEST_F(ShellTest, AFullDiskKeepsThePreviousFileAndTheChanges) {
    MainWindow& w = start();
    writeFile("radio.tw", imageFileOf(3));
    writeFile("other.tw", imageFileOf(49));
    prompter.files = {path("radio.tw")};
    w.dispatch("miOpen");
    w.channelWindow()->table().setChannelRx(state, 40, "146");  // stored only by the save
    const QString noSpace = QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(ENOSPC));

    // Save back to the current file and Save As over the other one, each failing at once and
    // one byte before the end
    Bytes wanted;
    for (const bool atOnce : {true, false}) {
        for (const bool saveAs : {false, true}) {
            const QString current = QFileInfo(QString::fromStdString(state.values().currentFileName)).fileName();
            const QString name =
                saveAs == (current == "radio.tw") ? QStringLiteral("other.tw") : QStringLiteral("radio.tw");
            const std::size_t budget = atOnce ? 0 : wanted.size() - 1;
            SCOPED_TRACE(name.toStdString() + " after " + std::to_string(budget));
            const Bytes before = readFile(name);
            posix::ScopedWriterCalls full(FullDiskAfter(budget));
            prompter.messages.clear();
            prompter.answers = {Answer::Ok};
            if (saveAs) {
                prompter.files = {path(name)};
            }
            w.dispatch(saveAs ? "miSave As" : "miSave");
            ASSERT_EQ(prompter.messages.size(), 1u);
            const Message& m = prompter.messages[0];
            EXPECT_TRUE(m.text.startsWith(path(name))) << m.text.toStdString();
            EXPECT_TRUE(m.text.endsWith(noSpace)) << m.text.toStdString();
            EXPECT_EQ(m.title, kTitle);
            EXPECT_EQ(m.icon, MessageIcon::Warning);
            EXPECT_EQ(m.buttons, MessageButtons::Ok);
            EXPECT_EQ(readFile(name), before);
            EXPECT_TRUE(state.isImageModified());
            EXPECT_EQ(QDir(path("")).entryList(QDir::Hidden | QDir::Files).filter("tmp"), QStringList());
            RecordFault({"save",
                         saveAs ? "image file: Save As in the main window" : "image file: Save in the main window",
                         "disk full", atOnce ? "at once" : "one byte before the end",
                         "a warning \"FILE…" + noSpace.toStdString() +
                             "\"; the previous file kept, the edits kept as unsaved, no temporary file"});
        }
        wanted = EncodeImageFile(state.image());  // the grid edit is in the image now
    }
    EXPECT_EQ(state.image().byte(0x2000 + 32 * 39 + 1), 0x46);

    // with room again the next Save writes the edit and commits it
    w.dispatch("miSave");
    EXPECT_EQ(readFile("radio.tw"), wanted);
    EXPECT_FALSE(state.isImageModified());
}

TEST_F(ShellTest, NothingIsCommittedUnlessTheFileWasWritten) {
    MainWindow& w = start();
    writeFile("vhf.tw", imageFileOf(3));

    // a cancelled Save dialog stores the grid but leaves the image modified
    w.channelWindow()->table().setChannelRx(state, 2, "430");
    prompter.files = {std::nullopt};
    w.dispatch("miSave");
    EXPECT_EQ(state.image().byte(0x2000 + 32 + 1), 0x30);
    EXPECT_TRUE(state.isImageModified());
    prompter.files = {std::nullopt};
    w.dispatch("miSave As");
    EXPECT_TRUE(state.isImageModified());
    EXPECT_TRUE(prompter.messages.empty());

    // Open, Yes, and the save does not happen: the Open ends there and asks again next time
    prompter.answers = {Answer::Yes};
    prompter.files = {std::nullopt};
    w.dispatch("miOpen");
    EXPECT_EQ(prompter.messages.size(), 1u);
    EXPECT_TRUE(prompter.openRequests.empty());
    EXPECT_TRUE(state.isImageModified());
    {
        posix::ScopedWriterCalls full(FullDiskAfter(0));
        prompter.answers = {Answer::Yes, Answer::Ok};
        prompter.files = {path("saved.tw")};
        w.dispatch("miOpen");
    }
    ASSERT_EQ(prompter.messages.size(), 3u);
    EXPECT_EQ(prompter.messages[1].text, "File has been modified, save it now?");
    EXPECT_EQ(prompter.messages[2].icon, MessageIcon::Warning);
    EXPECT_TRUE(prompter.openRequests.empty());
    EXPECT_TRUE(state.isImageModified());
    EXPECT_FALSE(QFileInfo::exists(path("saved.tw")));

    // a save that works (to the name chosen before) commits and the Open goes on
    prompter.answers = {Answer::Yes};
    prompter.files = {path("vhf.tw")};
    w.dispatch("miOpen");
    EXPECT_EQ(prompter.saveRequests.size(), 4u);
    EXPECT_EQ(DecodeImageFile(readFile("saved.tw")).value().byte(0x2000 + 32 + 1), 0x30);
    EXPECT_EQ(prompter.openRequests.size(), 1u);
    EXPECT_EQ(state.modelCode(), 3);
}

TEST_F(ShellTest, OpenAdoptsTheFileItsModelAndItsName) {
    MainWindow& w = start();
    RadioImage image = DefaultImage(3, kDefaultPowerOnPassword);
    image.setByte(0x2000, 0x01);
    image.setByte(0x2001, 0x46);
    writeFile("vhf.tw", EncodeImageFile(image));

    prompter.files = {path("vhf.tw")};
    w.dispatch("miOpen");
    ASSERT_EQ(prompter.openRequests.size(), 1u);
    EXPECT_EQ(prompter.openRequests[0].filter, "tw Files (*.tw)");
    EXPECT_TRUE(prompter.openRequests[0].proposedName.isEmpty());
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(state.modelCode(), 3);
    EXPECT_EQ(state.limits(), BandLimitsFor(3));
    EXPECT_FALSE(state.isImageModified());
    EXPECT_EQ(w.caption(), "Velmar VM40&VM50   [Velmar VM40: RX(136-173.9975MHz) TX(136-173.9975MHz)]");
    EXPECT_EQ(w.statusPanel(4)->text(), "Velmar VM40");
    EXPECT_EQ(w.treeView()->node("Root")->text(0), "Velmar VM40");
    EXPECT_EQ(w.channelWindow()->table().text(1, kColRx), "146.00000");
    EXPECT_TRUE(w.windowTitle().startsWith("vhf.tw - "));

    // Save writes back to the opened file; New goes back to Untitled
    w.channelWindow()->table().setText(1, kColName, "HOME");
    w.dispatch("miSave");
    EXPECT_TRUE(prompter.saveRequests.empty());
    EXPECT_EQ(DecodeImageFile(readFile("vhf.tw")).value().byte(0x2000 + 19), 'H');
    prompter.answers = {Answer::Ok};
    w.dispatch("miNew");
    EXPECT_TRUE(w.windowTitle().startsWith("Untitled - "));
}

TEST_F(ShellTest, OpenWithAnUnknownModelCodeUsesTheFallbackBand) {
    MainWindow& w = start();
    RadioImage image;
    image.setByte(0x0017, 0x44);
    writeFile("odd.tw", EncodeImageFile(image));
    prompter.files = {path("odd.tw")};
    w.dispatch("miOpen");
    EXPECT_EQ(state.modelCode(), 0x44);
    EXPECT_EQ(w.caption(), "Velmar VM40&VM50   [Velmar VM50: RX(400-469.995MHz) TX(400-469.995MHz)]");
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(ShellTest, RefusedFilesLeaveTheImageAsItWas) {
    RadioImage noteImage;
    Bytes badMagic = BuildRecord(DefaultImage(3, kDefaultPowerOnPassword).bytes());
    badMagic[0] = 'W';
    Bytes otherHeader = BuildRecord(DefaultImage(3, kDefaultPowerOnPassword).bytes());
    otherHeader[9] = 0x00;  // bytes 6-15 are not examined
    struct Case {
        const char* name;
        Bytes bytes;
        const char* title;  // nullptr: the file opens
    };
    const Case cases[] = {
        {"short.tw", Encode(Bytes(16399, 0x56)), "Velmar VM40&VM50 "},
        {"long.tw", Encode(Bytes(16401, 0x56)), "Velmar VM40&VM50 "},
        {"magic.tw", Encode(badMagic), "Velmar VM40&VM50 "},
        {"call-list.tw", EncodeNoteFile(noteImage), "Velmar VM40&VM50 "},
        {"corrupt.tw", Bytes{0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x14, 0x7F, 0x01}, "Error"},
        {"header.tw", Encode(otherHeader), nullptr},
    };
    MainWindow& w = start();
    w.dispatch("miIni");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.name, c.bytes);
        const RadioImage before = state.image();
        prompter.messages.clear();
        prompter.files = {path(c.name)};
        if (c.title != nullptr) {
            prompter.answers = {Answer::Ok};
        }
        w.dispatch("miOpen");
        if (c.title == nullptr) {
            EXPECT_TRUE(prompter.messages.empty());
            EXPECT_EQ(state.modelCode(), 3);
            continue;
        }
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, "Incorrect File Type.");
        EXPECT_EQ(prompter.messages[0].title, c.title);
        EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Critical);
        EXPECT_EQ(state.image(), before);
        EXPECT_EQ(state.modelCode(), 49);
    }
    // a file that cannot be read ends the command silently
    prompter.messages.clear();
    prompter.files = {path("missing.tw")};
    w.dispatch("miOpen");
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(ShellTest, OpenAsksToSaveOnlyWhenTheImageChangedSinceTheCheckpoint) {
    MainWindow& w = start();
    writeFile("vhf.tw", imageFileOf(3));

    // unchanged image: no question
    prompter.files = {std::nullopt};
    w.dispatch("miOpen");
    EXPECT_TRUE(prompter.messages.empty());

    // changed since the last checkpoint: asked; Cancel ends the command
    state.image().setByte(0x0400, 0x12);
    prompter.answers = {Answer::Cancel};
    w.dispatch("miOpen");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "File has been modified, save it now?");
    EXPECT_EQ(prompter.messages[0].title, "");
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(prompter.messages[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(prompter.openRequests.size(), 1u);

    // another checkpointing command in between: no question any more
    prompter.files = {std::nullopt};
    w.dispatch("miAbout");  // not a checkpoint
    prompter.answers = {Answer::No};
    w.dispatch("miOpen");
    EXPECT_EQ(prompter.messages.size(), 2u);
    w.dispatch("miModel Information");  // checkpoint, dialog cancelled
    prompter.files = {std::nullopt};
    w.dispatch("miOpen");
    EXPECT_EQ(prompter.messages.size(), 2u);

    // Yes saves (grid included) before opening
    state.image().setByte(0x0400, 0x34);
    w.channelWindow()->table().setChannelRx(state, 2, "430");
    prompter.answers = {Answer::Yes};
    prompter.files = {path("before.tw"), path("vhf.tw")};
    w.dispatch("miOpen");
    const RadioImage saved = DecodeImageFile(readFile("before.tw")).value();
    EXPECT_EQ(saved.byte(0x0400), 0x34);
    EXPECT_EQ(saved.byte(0x2000 + 32 + 1), 0x30);
    EXPECT_EQ(state.modelCode(), 3);
}

TEST_F(ShellTest, FileGivenAtStartUpOpensWithoutTheQuestion) {
    MainWindow& w = start();
    writeFile("start.tw", imageFileOf(3));
    state.image().setByte(0x0400, 0x12);
    EXPECT_TRUE(w.openFile(path("start.tw")));
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(state.modelCode(), 3);
    writeFile("bad.tw", Bytes{1, 2, 3});
    prompter.answers = {Answer::Ok};
    EXPECT_FALSE(w.openFile(path("bad.tw")));
    EXPECT_EQ(prompter.messages.size(), 1u);
}

TEST_F(ShellTest, DemoDataFollowsTheModel) {
    MainWindow& w = start({{"Model", "3"}});
    w.dispatch("miIni");
    EXPECT_TRUE(prompter.messages.empty());
    const ChannelTable& table = w.channelWindow()->table();
    EXPECT_EQ(table.programmedChannels(), 32);
    EXPECT_EQ(table.text(1, kColRx), "145.10000");
    for (int row = 1; row <= 32; ++row) {
        EXPECT_EQ(table.text(row, kColStep), "12.5K") << row;
    }
    window.reset();

    start({{"Model", "32"}});
    window->dispatch("miIni");
    EXPECT_EQ(window->channelWindow()->table().programmedChannels(), 0);
    // the grid marks the empty records skipped again when it reloads
    EXPECT_EQ(state.image(), DefaultImage(0x20, kDefaultPowerOnPassword));
}

}  // namespace
}  // namespace vm::test
