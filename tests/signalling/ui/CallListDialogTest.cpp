// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <cstdint>
#include <memory>
#include <vector>

#include "CallListDialog.h"
#include "CommunicationNote.h"
#include "Configuration.h"
#include "Eliminator.h"
#include "ImageBytes.h"
#include "ImageFile.h"
#include "ScriptedPrompter.h"
#include "Strings.h"
#include "TextContext.h"

namespace vm::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the whole file into a byte vector. A failed open is recorded as a test failure, but the
// helper still returns what readAll gives.
Bytes readFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

// Writes the bytes unchanged. ASSERT_TRUE in a void helper returns only from this helper, so the
// calling test carries on after a failed open.
void writeFile(const QString& path, const Bytes& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// A VM50 default image: the call list is empty.
class CallListDialogTest : public ::testing::Test {
protected:
    // Rebuilds the configuration from its own model code, so every test starts on a fresh default
    // image. The temporary folder must be valid before any test writes its files into it.
    void SetUp() override {
        state = Configuration(state.modelCode());
        ASSERT_TRUE(folder.isValid());
    }

    // Replaces any earlier dialog with a new one over the current state. It waits until that
    // dialog is the active window, because the key helpers send keys to whatever widget has the
    // focus. noteFileName is handed to the dialog, which writes the chosen export path back into
    // it.
    void open(Language language = Language::English) {
        context.setLanguage(language);
        dialog = std::make_unique<CallListDialog>(state, context, prompter, noteFileName);
        // What the main window does at OK: it takes the configuration the dialog edited.
        QObject::connect(dialog.get(), &QDialog::accepted, [this] { state = dialog->configuration(); });
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    // Every helper finds its widget by object name, so names such as "callTable" and "okButton"
    // are what the tests rely on.
    QTableView* grid() const { return dialog->findChild<QTableView*>("callTable"); }
    QString cell(int entry, int column) const { return grid()->model()->index(entry, column).data().toString(); }
    void click(const char* button) const { QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton); }
    // Focus goes to the grid before the cell is chosen, so type() and press() reach the grid and
    // not the widget that had focus before.
    void onCell(int entry, int column) const {
        grid()->setFocus(Qt::MouseFocusReason);
        grid()->setCurrentIndex(grid()->model()->index(entry, column));
    }
    // Keys one at a time to whatever has the focus: the first may open the editor that takes the rest.
    static void type(const QString& keys) {
        // focusWidget() is read again for each key, because after the first key it is the open
        // editor and no longer the grid.
        for (const QChar key : keys) {
            QTest::keyClicks(QApplication::focusWidget(), QString(key));
        }
    }
    static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    // Built for the VM50 model. SetUp resets it from that model code before each test.
    Configuration state{kModelVM50};
    TextContext context;
    // Starts as "new". The export test checks that this is the proposed save name and that the
    // dialog replaces it with the path actually saved.
    QString noteFileName = QStringLiteral("new");
    ScriptedPrompter prompter;
    QTemporaryDir folder;
    std::unique_ptr<CallListDialog> dialog;
};

// Return in the call ID column moves to the name of the same entry. Return in the name moves to
// the next entry's call ID, and from entry 127 it moves to entry 0.
TEST_F(CallListDialogTest, TypedEntriesAreStoredWhereTheRadioReadsThem) {
    open();
    onCell(3, CommunicationNote::kCallIdColumn);
    // The letter is refused, so the call ID becomes "12".
    type("1x2");
    press(Qt::Key_Return);
    EXPECT_EQ(grid()->currentIndex().column(), CommunicationNote::kNameColumn);
    type("ab c");  // capitals, and no blank
    press(Qt::Key_Return);
    EXPECT_EQ(cell(3, CommunicationNote::kNameColumn), "ABC");
    EXPECT_EQ(grid()->currentIndex().row(), 4);
    EXPECT_EQ(grid()->currentIndex().column(), CommunicationNote::kCallIdColumn);

    onCell(127, CommunicationNote::kNameColumn);
    type("Z");
    press(Qt::Key_Return);
    EXPECT_EQ(grid()->currentIndex().row(), 0);  // after the last entry, the first
    onCell(5, CommunicationNote::kCallIdColumn);
    type("77");
    // Escape drops the edit in progress, so entry 5 stays empty.
    press(Qt::Key_Escape);
    EXPECT_TRUE(cell(5, CommunicationNote::kCallIdColumn).isEmpty());

    click("okButton");
    // The call ID is kept as the ASCII digits padded with zeros to five bytes. The name,
    // upper-cased and without the blank, is padded with zeros to seven bytes.
    EXPECT_EQ(BytesAt(state.image(), 0x198F, 5), (Bytes{0x31, 0x32, 0, 0, 0}));
    EXPECT_EQ(BytesAt(state.image(), 0x1C18, 7), (Bytes{'A', 'B', 'C', 0, 0, 0, 0}));
}

// With every entry empty, the decoded record is 1680 bytes: the six letters below, 0xFF up to byte
// 16, then zeros.
TEST_F(CallListDialogTest, AnEmptyListExportsAsTheBareRecordUnderTheNameLastChosen) {
    open();
    const QString path = folder.filePath(QStringLiteral("fleet.note"));
    // The scripted prompter answers the next file request with this path.
    prompter.files = {path};
    click("exportButton");
    ASSERT_EQ(prompter.saveRequests.size(), 1u);
    EXPECT_EQ(prompter.saveRequests[0].proposedName, "new");
    EXPECT_EQ(prompter.saveRequests[0].filter, "note Files (*.note)");
    const Bytes file = readFile(path);
    const Result<Bytes> record = Decode(file);
    ASSERT_TRUE(record.ok());
    Bytes expected{'V', 'A', 'R', 'I', 'R', 'A'};
    expected.resize(16, 0xFF);
    expected.resize(1680, 0x00);
    EXPECT_EQ(record.value(), expected);
    // After a successful save the dialog writes the chosen path back through its reference, so the
    // next export proposes that path.
    EXPECT_EQ(noteFileName, path);

    prompter.files = {std::nullopt};  // a cancelled dialog: no file, no message
    click("exportButton");
    EXPECT_EQ(prompter.saveRequests.back().proposedName, path);
    EXPECT_TRUE(prompter.messages.empty());
}

// Import replaces the list only in the dialog's working configuration. Cancel therefore leaves
// state as it was, and OK copies the whole 0x680-byte block from the file.
TEST_F(CallListDialogTest, ImportShowsTheListAndCancelDropsIt) {
    RadioImage source;
    CommunicationNote list;
    list.entries[0] = {"10001", "BASE"};
    list.entries[9] = {"42", "CAR"};
    list.encode(source);
    source.setByte(0x1C07, 0x99);  // the eighth byte of a name slot travels too
    const QString path = folder.filePath(QStringLiteral("in.note"));
    // The image is wrapped in the note file format that the import button reads.
    writeFile(path, EncodeNoteFile(source));
    const RadioImage before = state.image();

    open();
    prompter.files = {path};
    click("importButton");
    EXPECT_EQ(cell(0, CommunicationNote::kNameColumn), "BASE");
    EXPECT_EQ(cell(9, CommunicationNote::kCallIdColumn), "42");
    // The whole block matches the source, including the extra byte set above, so import copies raw
    // bytes and not only the decoded entries.
    EXPECT_EQ(BytesAt(dialog->configuration().image(), 0x1980, 0x680), BytesAt(source, 0x1980, 0x680));
    click("cancelButton");
    // An empty string from FirstDifference means the two images are identical.
    EXPECT_EQ(FirstDifference(state.image(), before), "");

    open();
    prompter.files = {path};
    click("importButton");
    click("okButton");
    EXPECT_EQ(BytesAt(state.image(), 0x1980, 0x680), BytesAt(source, 0x1980, 0x680));
}

// A file in image format is refused with a critical message, and the call ID typed before the
// import is still there.
TEST_F(CallListDialogTest, AnImageFileIsRefusedAndTheListStays) {
    const QString path = folder.filePath(QStringLiteral("radio.tw"));
    writeFile(path, EncodeImageFile(state.image()));
    open();
    onCell(0, CommunicationNote::kCallIdColumn);
    type("5");
    press(Qt::Key_Return);
    prompter.files = {path};
    // One Ok answer is queued for the error message box.
    prompter.answers = {Answer::Ok};
    click("importButton");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Incorrect File Type.");
    EXPECT_EQ(prompter.messages[0].title, "Velmar VM40&VM50 ");
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(cell(0, CommunicationNote::kCallIdColumn), "5");  // the list as it was
}

}  // namespace
}  // namespace vm::test
