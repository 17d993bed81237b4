// SPDX-License-Identifier: GPL-3.0-or-later

#include <QDir>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <cerrno>
#include <cstring>

#include "Eliminator.h"
#include "FaultRecords.h"
#include "FullDisk.h"
#include "ImageQueries.h"
#include "NavigationTree.h"
#include "ShellFixture.h"
#include "Strings.h"

namespace vm::test {
namespace {

// The title of the save-failure warnings, trailing space included.
const QString kTitle = QStringLiteral("Velmar VM40&VM50 ");

// Builds the bytes of a .tw file holding the default image of the given model code.
Bytes imageFileOf(std::uint8_t model) { return EncodeImageFile(DefaultImage(model, kDefaultPowerOnPassword)); }

TEST_F(ShellTest, NewAsksAndRebuildsOnlyOnOk) {
    MainWindow& w = start({{"Model", "3"}});
    w.dispatch(Command::DemoData);
    const RadioImage demo = image();

    // The first dispatch gets Cancel: the image must stay the demo data.
    prompter.answers = {Answer::Cancel};
    w.dispatch(Command::New);
    ASSERT_EQ(prompter.messages.size(), 1u);
    const Message& m = prompter.messages[0];
    EXPECT_EQ(m.text, "All data will be cleared.");
    EXPECT_EQ(m.title, "Alert!");
    EXPECT_EQ(m.icon, MessageIcon::Warning);
    EXPECT_EQ(m.buttons, MessageButtons::OkCancel);
    EXPECT_EQ(m.defaultAnswer, Answer::Cancel);
    EXPECT_EQ(image(), demo);

    prompter.answers = {Answer::Ok};
    w.dispatch(Command::New);
    // OK rebuilds the default image of the current model, code 3, so channel 1 is empty.
    EXPECT_EQ(image(), DefaultImage(3, kDefaultPowerOnPassword));
    EXPECT_EQ(gridText(1, kColRx), "");
    EXPECT_EQ(document().modelCode(), 3);
}

TEST_F(ShellTest, SaveAsksForANameOnceThenWritesBack) {
    MainWindow& w = start({{"Model", "3"}});
    w.dispatch(Command::DemoData);
    // The document has no file yet, so Save asks for a name, proposes "Untitled.tw" and gets
    // radio.tw.
    prompter.files = {path("radio.tw")};
    w.dispatch(Command::Save);
    ASSERT_EQ(prompter.saveRequests.size(), 1u);
    EXPECT_EQ(prompter.saveRequests[0].proposedName, "Untitled.tw");
    EXPECT_EQ(prompter.saveRequests[0].filter, "tw Files (*.tw)");
    EXPECT_EQ(prompter.saveRequests[0].defaultSuffix, "tw");
    EXPECT_TRUE(w.windowTitle().startsWith("radio.tw - "));

    Result<RadioImage> saved = DecodeImageFile(readFile("radio.tw"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved.value(), image());
    // The file round-trips: decoding it gives the same image, byte 0x0100 included.
    EXPECT_EQ(saved.value().byte(0x0100), 0x00);

    // a grid edit goes into the next save, to the same file, without a dialog
    typeIntoCell(40, kColRx, "146");
    w.dispatch(Command::Save);
    // Once the document has a name, Save does not ask again, and row 40's frequency lands at
    // 0x2000 + 32 × 39 + 1.
    EXPECT_EQ(prompter.saveRequests.size(), 1u);
    EXPECT_EQ(DecodeImageFile(readFile("radio.tw")).value().byte(0x2000 + 32 * 39 + 1), 0x46);

    prompter.files = {std::nullopt};
    w.dispatch(Command::SaveAs);  // cancelled: nothing changes
    // A cancelled Save As proposes the current path and shows no message.
    EXPECT_EQ(prompter.saveRequests.back().proposedName.toStdString(), document().filePath().toStdString());
    EXPECT_TRUE(prompter.messages.empty());

    prompter.files = {path("copy.tw")};
    w.dispatch(Command::SaveAs);
    // Save As writes the same image to copy.tw, which becomes the document's name.
    EXPECT_EQ(readFile("copy.tw"), readFile("radio.tw"));
    EXPECT_TRUE(w.windowTitle().startsWith("copy.tw - "));
}

TEST_F(ShellTest, SaveFailureIsReportedAndChangesNothing) {
    MainWindow& w = start();
    // A folder named folder.tw makes writing that name fail; gone/ is never created, so
    // gone/radio.tw fails too.
    QDir().mkpath(path("folder.tw"));
    const RadioImage before = image();
    struct Case {
        Command command;
        const char* what;
        const char* fault;
        QString target;
        bool asks;  // for a name
    };
    // The name given to a save that failed stays the file's name: the next Save tries it again.
    const Case cases[] = {
        {Command::Save, "image file: Save in the main window", "a folder in the way", "folder.tw", true},
        {Command::SaveAs, "image file: Save As in the main window", "a folder in the way", "folder.tw", true},
        {Command::SaveAs, "image file: Save As in the main window", "missing folder", "gone/radio.tw", true},
        {Command::Save, "image file: Save in the main window", "missing folder", "gone/radio.tw", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EntryOf(c.command).objectName) + " " + c.fault);
        const std::size_t asked = prompter.saveRequests.size();
        prompter.messages.clear();
        // The file list is emptied for the case that does not ask, so a name can only come from
        // the dialog when a name is asked for.
        prompter.files = {};
        if (c.asks) {
            prompter.files = {path(c.target)};
        }
        // Ok answers the warning the failed write raises.
        prompter.answers = {Answer::Ok};
        w.dispatch(c.command);
        EXPECT_EQ(prompter.saveRequests.size(), asked + (c.asks ? 1 : 0));
        // The chosen name becomes the document's path even though the write failed; the fourth
        // case relies on this and saves to gone/radio.tw without asking.
        EXPECT_EQ(document().filePath().toStdString(), path(c.target).toStdString());
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].title, kTitle);
        EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
        EXPECT_FALSE(prompter.messages[0].text.isEmpty());
        EXPECT_EQ(image(), before);
        EXPECT_TRUE(QFileInfo(path("folder.tw")).isDir());
        // A failed save must create nothing: folder.tw stays a folder and gone/ does not appear.
        EXPECT_FALSE(QFileInfo::exists(path("gone")));
        RecordFault({"save", c.what, c.fault, "", "a warning; the image unchanged, nothing made"});
    }
}

TEST_F(ShellTest, AFullDiskKeepsThePreviousFileAndTheChanges) {
    MainWindow& w = start();
    writeFile("radio.tw", imageFileOf(3));
    writeFile("other.tw", imageFileOf(49));
    prompter.files = {path("radio.tw")};
    w.dispatch(Command::Open);
    // Row 40 is left open in the grid; the first Save or Save As writes it into the image before
    // writing the file.
    startTyping(40, kColRx, "146");  // committed by the save
    // Expected end of every warning: ": " and the system's text for ENOSPC.
    const QString noSpace = QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(ENOSPC));

    // Save back to the current file and Save As over the other one, each failing at once and
    // one byte before the end
    Bytes wanted;
    // Two passes, one with a budget of 0 and one with a budget of one byte less than the whole
    // encoded file; the outer loop sets `wanted` only after the first pass, so `wanted.size() - 1`
    // is only used once it is filled.
    for (const bool atOnce : {true, false}) {
        for (const bool saveAs : {false, true}) {
            const QString current = QFileInfo(QString::fromStdString(document().filePath().toStdString())).fileName();
            // Save targets the current file and Save As the other one. The failed Save As moves
            // the name to other.tw, so the second pass saves to other.tw and Save As goes over
            // radio.tw.
            const QString name =
                saveAs == (current == "radio.tw") ? QStringLiteral("other.tw") : QStringLiteral("radio.tw");
            const std::size_t budget = atOnce ? 0 : wanted.size() - 1;
            SCOPED_TRACE(name.toStdString() + " after " + std::to_string(budget));
            const Bytes before = readFile(name);
            // While `full` exists the disk counts as full after `budget` bytes.
            posix::ScopedWriterCalls full(FullDiskAfter(budget));
            prompter.messages.clear();
            prompter.answers = {Answer::Ok};
            if (saveAs) {
                prompter.files = {path(name)};
            }
            w.dispatch(saveAs ? Command::SaveAs : Command::Save);
            ASSERT_EQ(prompter.messages.size(), 1u);
            const Message& m = prompter.messages[0];
            EXPECT_TRUE(m.text.startsWith(path(name))) << m.text.toStdString();
            EXPECT_TRUE(m.text.endsWith(noSpace)) << m.text.toStdString();
            EXPECT_EQ(m.title, kTitle);
            EXPECT_EQ(m.icon, MessageIcon::Warning);
            EXPECT_EQ(m.buttons, MessageButtons::Ok);
            // The target file must be byte for byte what it was before.
            EXPECT_EQ(readFile(name), before);
            EXPECT_TRUE(document().isModified());
            // No hidden or temporary file may be left in the test folder.
            EXPECT_EQ(QDir(path("")).entryList(QDir::Hidden | QDir::Files).filter("tmp"), QStringList());
            RecordFault({"save",
                         saveAs ? "image file: Save As in the main window" : "image file: Save in the main window",
                         "disk full", atOnce ? "at once" : "one byte before the end",
                         "a warning \"FILE…" + noSpace.toStdString() +
                             "\"; the previous file kept, the edits kept as unsaved, no temporary file"});
        }
        // After the first pass the open cell has been committed, so this encoding is exactly what
        // a working save must write.
        wanted = EncodeImageFile(image());  // the grid edit is in the image now
    }
    EXPECT_EQ(image().byte(0x2000 + 32 * 39 + 1), 0x46);

    // with room again the next Save writes the edit and commits it
    w.dispatch(Command::Save);
    EXPECT_EQ(readFile("radio.tw"), wanted);
    EXPECT_FALSE(document().isModified());
}

TEST_F(ShellTest, NothingIsCommittedUnlessTheFileWasWritten) {
    MainWindow& w = start();
    writeFile("vhf.tw", imageFileOf(3));

    // a cancelled Save dialog commits the open cell but leaves the configuration modified
    startTyping(2, kColRx, "430");
    prompter.files = {std::nullopt};
    w.dispatch(Command::Save);
    EXPECT_EQ(image().byte(0x2000 + 32 + 1), 0x30);
    EXPECT_TRUE(document().isModified());
    prompter.files = {std::nullopt};
    w.dispatch(Command::SaveAs);
    EXPECT_TRUE(document().isModified());
    EXPECT_TRUE(prompter.messages.empty());

    // Open, Yes, and the save does not happen: the Open ends there and asks again next time
    prompter.answers = {Answer::Yes};
    prompter.files = {std::nullopt};
    w.dispatch(Command::Open);
    EXPECT_EQ(prompter.messages.size(), 1u);
    EXPECT_TRUE(prompter.openRequests.empty());
    EXPECT_TRUE(document().isModified());
    {
        posix::ScopedWriterCalls full(FullDiskAfter(0));
        // Yes answers the save question and Ok answers the disk-full warning, which makes three
        // messages in all.
        prompter.answers = {Answer::Yes, Answer::Ok};
        prompter.files = {path("saved.tw")};
        w.dispatch(Command::Open);
    }
    ASSERT_EQ(prompter.messages.size(), 3u);
    EXPECT_EQ(prompter.messages[1].text, "File has been modified, save it now?");
    EXPECT_EQ(prompter.messages[2].icon, MessageIcon::Warning);
    EXPECT_TRUE(prompter.openRequests.empty());
    EXPECT_TRUE(document().isModified());
    // The failed write leaves no saved.tw, yet the name saved.tw is kept for the next save.
    EXPECT_FALSE(QFileInfo::exists(path("saved.tw")));

    // a save that works (to the name chosen before) commits and the Open goes on
    prompter.answers = {Answer::Yes};
    prompter.files = {path("vhf.tw")};
    w.dispatch(Command::Open);
    // Four save dialogs in all: Save, Save As, the first Open's cancelled save and the second
    // Open's failed save; this Open saves to saved.tw without asking and then shows the open
    // dialog.
    EXPECT_EQ(prompter.saveRequests.size(), 4u);
    EXPECT_EQ(DecodeImageFile(readFile("saved.tw")).value().byte(0x2000 + 32 + 1), 0x30);
    EXPECT_EQ(prompter.openRequests.size(), 1u);
    EXPECT_EQ(document().modelCode(), 3);
}

TEST_F(ShellTest, OpenAdoptsTheFileItsModelAndItsName) {
    MainWindow& w = start();
    RadioImage image = DefaultImage(3, kDefaultPowerOnPassword);
    // Channel 1 gets bytes 0x01 and 0x46, which the grid shows as 146.00000.
    image.setByte(0x2000, 0x01);
    image.setByte(0x2001, 0x46);
    writeFile("vhf.tw", EncodeImageFile(image));

    prompter.files = {path("vhf.tw")};
    w.dispatch(Command::Open);
    ASSERT_EQ(prompter.openRequests.size(), 1u);
    EXPECT_EQ(prompter.openRequests[0].filter, "tw Files (*.tw)");
    EXPECT_TRUE(prompter.openRequests[0].proposedName.isEmpty());
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(document().modelCode(), 3);
    EXPECT_EQ(document().limits(), BandLimitsFor(3));
    // A freshly opened file counts as saved.
    EXPECT_FALSE(document().isModified());
    EXPECT_EQ(w.caption(), "Velmar VM40&VM50   [Velmar VM40: RX(136-173.9975MHz) TX(136-173.9975MHz)]");
    EXPECT_EQ(w.statusPanel(4)->text(), "Velmar VM40");
    EXPECT_EQ(w.treeView()->node(TreeNode::Root)->text(0), "Velmar VM40");
    EXPECT_EQ(gridText(1, kColRx), "146.00000");
    EXPECT_TRUE(w.windowTitle().startsWith("vhf.tw - "));

    // Save writes back to the opened file; New goes back to Untitled
    typeIntoCell(1, kColName, "HOME");
    w.dispatch(Command::Save);
    EXPECT_TRUE(prompter.saveRequests.empty());
    // The name field starts at offset 19 of the channel record, so 'H' of "HOME" is at 0x2000 +
    // 19.
    EXPECT_EQ(DecodeImageFile(readFile("vhf.tw")).value().byte(0x2000 + 19), 'H');
    prompter.answers = {Answer::Ok};
    w.dispatch(Command::New);
    EXPECT_TRUE(w.windowTitle().startsWith("Untitled - "));
}

TEST_F(ShellTest, OpenWithAnUnknownModelCodeUsesTheFallbackBand) {
    MainWindow& w = start();
    RadioImage image;
    // Byte 0x0017 holds the model code, as modelCode() reads 0x44 back.
    image.setByte(0x0017, 0x44);
    writeFile("odd.tw", EncodeImageFile(image));
    prompter.files = {path("odd.tw")};
    w.dispatch(Command::Open);
    EXPECT_EQ(document().modelCode(), 0x44);
    // An unknown code falls back to the VM50 name with the 400-469.995 MHz band, not the
    // 400-489.995 MHz band of code 49, and opens without a message.
    EXPECT_EQ(w.caption(), "Velmar VM40&VM50   [Velmar VM50: RX(400-469.995MHz) TX(400-469.995MHz)]");
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(ShellTest, RefusedFilesLeaveTheImageAsItWas) {
    RadioImage noteImage;
    Bytes badMagic = BuildRecord(DefaultImage(3, kDefaultPowerOnPassword).bytes());
    // Changing the first byte spoils the record's magic.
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
    w.dispatch(Command::DemoData);
    prompter.files = {path("demo.tw")};
    w.dispatch(Command::Save);  // nothing unsaved: Open asks nothing before it refuses a file
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.name, c.bytes);
        const RadioImage before = image();
        prompter.messages.clear();
        prompter.files = {path(c.name)};
        // Ok is scripted only when a refusal message is expected.
        if (c.title != nullptr) {
            prompter.answers = {Answer::Ok};
        }
        w.dispatch(Command::Open);
        if (c.title == nullptr) {
            EXPECT_TRUE(prompter.messages.empty());
            EXPECT_EQ(document().modelCode(), 3);
            continue;
        }
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, "Incorrect File Type.");
        EXPECT_EQ(prompter.messages[0].title, c.title);
        EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Critical);
        EXPECT_EQ(image(), before);
        EXPECT_EQ(document().modelCode(), 49);
    }
    // a file that cannot be read ends the command silently
    prompter.messages.clear();
    prompter.files = {path("missing.tw")};
    w.dispatch(Command::Open);
    EXPECT_TRUE(prompter.messages.empty());
}

// Open asks whenever the configuration holds work no file holds, whatever ran in between, and
// only then: one answer to "is it modified?" for the question and the title's "*".
TEST_F(ShellTest, OpenAsksToSaveWheneverTheConfigurationHoldsUnsavedWork) {
    MainWindow& w = start();
    writeFile("vhf.tw", imageFileOf(3));

    // unchanged: no question
    prompter.files = {std::nullopt};
    w.dispatch(Command::Open);
    EXPECT_TRUE(prompter.messages.empty());

    // changed: asked; Cancel ends the command
    editImage([&](RadioImage& edited) { edited.setByte(0x0400, 0x12); });
    prompter.answers = {Answer::Cancel};
    w.dispatch(Command::Open);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "File has been modified, save it now?");
    EXPECT_EQ(prompter.messages[0].title, "");
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(prompter.messages[0].buttons, MessageButtons::YesNoCancel);
    // Cancel on the question ends the Open before a second open dialog; the one request is from
    // the first Open.
    EXPECT_EQ(prompter.openRequests.size(), 1u);

    // other commands in between, dialogs confirmed or cancelled: still asked, and the title agrees
    for (const Command between : {Command::About, Command::ModelInformation, Command::KeyLock, Command::Scan}) {
        SCOPED_TRACE(EntryOf(between).objectName);
        // The script clicks OK where the dialog has one and otherwise leaves the dialog as it is.
        prompter.dialogScript = [](QDialog& dialog) {
            if (auto* ok = dialog.findChild<QPushButton*>("okButton")) {
                ok->click();  // OK without a change
            }
        };
        w.dispatch(between);
        prompter.dialogScript = nullptr;
        EXPECT_TRUE(document().isModified());
        EXPECT_TRUE(w.windowTitle().startsWith("Untitled* - "));
        const std::size_t asked = prompter.messages.size();
        prompter.answers = {Answer::Cancel};
        w.dispatch(Command::Open);
        EXPECT_EQ(prompter.messages.size(), asked + 1);
    }

    // Yes saves (the open cell included) before opening
    editImage([&](RadioImage& edited) { edited.setByte(0x0400, 0x34); });
    startTyping(2, kColRx, "430");
    prompter.answers = {Answer::Yes};
    // The file names are handed out in order: before.tw to the save dialog, then vhf.tw to the
    // open dialog.
    prompter.files = {path("before.tw"), path("vhf.tw")};
    w.dispatch(Command::Open);
    const RadioImage saved = DecodeImageFile(readFile("before.tw")).value();
    EXPECT_EQ(saved.byte(0x0400), 0x34);
    // The open cell in row 2 was committed before the save, so before.tw holds 0x30 at 0x2000 + 32
    // + 1.
    EXPECT_EQ(saved.byte(0x2000 + 32 + 1), 0x30);
    EXPECT_EQ(document().modelCode(), 3);

    // what was opened is saved: no question, until an edit, and none once it is undone
    const std::size_t asked = prompter.messages.size();
    prompter.files = {std::nullopt};
    w.dispatch(Command::Open);
    EXPECT_EQ(prompter.messages.size(), asked);
    typeIntoCell(3, kColRx, "146");
    // Undo returns the document to the opened file's contents, so it counts as unmodified again
    // and Open asks nothing.
    w.dispatch(Command::Undo);
    EXPECT_FALSE(document().isModified());
    prompter.files = {std::nullopt};
    w.dispatch(Command::Open);
    EXPECT_EQ(prompter.messages.size(), asked);
}

TEST_F(ShellTest, FileGivenAtStartUpOpensWithoutTheQuestion) {
    MainWindow& w = start();
    writeFile("start.tw", imageFileOf(3));
    editImage([&](RadioImage& edited) { edited.setByte(0x0400, 0x12); });
    // openFile skips the save question even with an unsaved edit, returns true on success and
    // false on a refused file.
    EXPECT_TRUE(w.files().openFile(path("start.tw")));
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(document().modelCode(), 3);
    writeFile("bad.tw", Bytes{1, 2, 3});
    prompter.answers = {Answer::Ok};
    EXPECT_FALSE(w.files().openFile(path("bad.tw")));
    EXPECT_EQ(prompter.messages.size(), 1u);
}

TEST_F(ShellTest, DemoDataFollowsTheModel) {
    MainWindow& w = start({{"Model", "3"}});
    w.dispatch(Command::DemoData);
    EXPECT_TRUE(prompter.messages.empty());
    // Demo data for code 3 fills 32 channels, with channel 1 at 145.10000 and a 12.5K step on
    // every one of them.
    EXPECT_EQ(OccupiedChannels(image()).size(), 32u);
    EXPECT_EQ(gridText(1, kColRx), "145.10000");
    for (int row = 1; row <= 32; ++row) {
        EXPECT_EQ(gridText(row, kColStep), "12.5K") << row;
    }
    // The first window is destroyed before the fixture starts a second one with another model.
    window.reset();

    start({{"Model", "32"}});
    window->dispatch(Command::DemoData);
    EXPECT_EQ(OccupiedChannels(image()).size(), 0u);
    // For code 32 the demo data leaves no channels: the image is just that model's default image.
    EXPECT_EQ(image(), DefaultImage(0x20, kDefaultPowerOnPassword));
}

}  // namespace
}  // namespace vm::test
