// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QtTest/QTest>
#include <cstdint>
#include <memory>
#include <vector>

#include "Configuration.h"
#include "FiveToneCodeTable.h"
#include "FiveToneDialog.h"
#include "FiveToneSettings.h"
#include "FiveToneSpecialCallDialog.h"
#include "ImageBytes.h"
#include "ScriptedPrompter.h"
#include "Strings.h"
#include "TextContext.h"

namespace vm::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Byte offset of a code's 32-byte record, counted from 0x0D00. Code 1 is at 0x0D20, and code 99 at
// 0x0D00 + 3168 = 0x1960.
std::size_t record(int code) { return 0x0D00 + 32 * static_cast<std::size_t>(code); }

// The default image: self ID 12345, code 0 the plain code 12345, codes 1-99 empty, every
// information group Squelch Off.
class FiveToneDialogTest : public ::testing::Test {
protected:
    // Each test starts from a fresh default image for the model.
    void SetUp() override { state = Configuration(state.modelCode()); }

    // Codes as an earlier session saved them, committed as a file would be.
    void storeCodes(const std::function<void(FiveToneCodeTable&)>& edit) {
        // Decode and encode are both given the default self ID 12345, the one the dialog opens
        // with.
        FiveToneCodeTable table = FiveToneCodeTable::decode(state.image(), "12345");
        edit(table);
        table.encode(state.image(), "12345");
    }

    // Rebuilds the dialog over the current state and waits until it is active, so focus-based key
    // helpers reach it.
    void open(Language language = Language::English) {
        context.setLanguage(language);
        dialog = std::make_unique<FiveToneDialog>(state, context, prompter);
        // What the main window does at OK: it takes the configuration the dialog edited.
        QObject::connect(dialog.get(), &QDialog::accepted, [this] { state = dialog->configuration(); });
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    // Looks a widget up by object name and records a failure naming it when it is missing. In that
    // case it returns null.
    template <typename T>
    T* named(const QString& name) const {
        T* found = dialog->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QComboBox* list(const char* name) const { return named<QComboBox>(QString::fromLatin1(name)); }
    QLineEdit* field(const char* name) const { return named<QLineEdit>(QString::fromLatin1(name)); }
    QTableView* grid() const { return named<QTableView>(QStringLiteral("codeTable")); }
    void click(const char* button) const { QTest::mouseClick(named<QPushButton>(button), Qt::LeftButton); }
    QString cell(int code, int column) const { return grid()->model()->index(code, column).data().toString(); }

    // Types into a field after entering it, as the user does.
    static void typeInto(QLineEdit* edit, const QString& keys) {
        edit->setFocus(Qt::MouseFocusReason);
        // selectAll makes the typed keys replace the existing text instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, keys);
    }

    // Puts the grid's focus on a cell and presses keys there (on the focus widget: the cell's
    // editor once one is open).
    void onCell(int code, int column) const {
        grid()->setFocus(Qt::MouseFocusReason);
        grid()->setCurrentIndex(grid()->model()->index(code, column));
    }
    void typeHere(const QString& keys) const {
        // focusWidget() is read again for every key, since after the first one it is the cell's
        // editor.
        for (const QChar key : keys) {  // the first key may open an editor that takes the rest
            QTest::keyClicks(QApplication::focusWidget(), QString(key));
        }
    }
    void pressHere(Qt::Key key) const { QTest::keyClick(QApplication::focusWidget(), key); }

    Configuration state{kModelVM50};
    TextContext context;
    ScriptedPrompter prompter;
    std::unique_ptr<FiveToneDialog> dialog;
};

// OK with a four-digit self ID shows a warning and keeps the dialog open, and nothing reaches
// state. Two answers are queued, and the test checks only that the last message is the length
// warning.
TEST_F(FiveToneDialogTest, OkWithAFourDigitSelfIdWarnsAndWritesNothing) {
    const RadioImage before = state.image();
    open();
    typeInto(field("selfIdField"), "1234");
    prompter.answers = {Answer::Ok, Answer::Ok};
    click("okButton");
    ASSERT_FALSE(prompter.messages.empty());
    EXPECT_EQ(prompter.messages.back().text, "ID Length shonld be 5");
    EXPECT_EQ(prompter.messages.back().title, "Caution");
    EXPECT_EQ(prompter.messages.back().icon, MessageIcon::Warning);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(state.image(), before);
}

TEST_F(FiveToneDialogTest, OkOnAnUntouchedDefaultImageChangesNoByte) {
    const RadioImage before = state.image();
    open();
    click("okButton");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(state.image(), before);
}

// The information option is written to the working image as soon as it changes, and the name when
// its field loses focus. Cancel discards both, so state keeps the default zeros.
TEST_F(FiveToneDialogTest, CancelDropsAnInformationGroupWrittenWhileOpen) {
    open();
    QComboBox* option = list("functionOptionList");
    option->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(option, Qt::Key_Down);  // Call ALL, written at once
    QTest::keyClick(option, Qt::Key_Down);
    QTest::keyClick(option, Qt::Key_Down);
    QTest::keyClick(option, Qt::Key_Down);  // Remotely Stun
    // The working image already holds the option before OK is pressed.
    EXPECT_EQ(dialog->configuration().image().byte(0x0500), 4);
    EXPECT_EQ(list("infoResponseList")->currentText(), "Beep Tone & Respond");
    // With this option the response is fixed, so its list is disabled.
    EXPECT_FALSE(list("infoResponseList")->isEnabled());
    typeInto(field("infoNameField"), "UNIT 1");
    field("selfIdField")->setFocus(Qt::MouseFocusReason);  // leaving the name writes it
    // Names are padded with blanks to seven characters.
    EXPECT_EQ(BytesAt(dialog->configuration().image(), 0x0510, 7), (Bytes{'U', 'N', 'I', 'T', ' ', '1', ' '}));
    click("cancelButton");
    EXPECT_EQ(state.image().byte(0x0500), 0);
    EXPECT_EQ(BytesAt(state.image(), 0x0510, 7), Bytes(7, 0x00));
}

// Names are kept per group. Moving to group 2 shows its empty name, and moving back shows BASE
// again. OK then writes BASE padded with blanks.
TEST_F(FiveToneDialogTest, ANameEditedInOneGroupIsThereAgainAfterVisitingAnother) {
    open();
    QComboBox* option = list("functionOptionList");
    option->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(option, Qt::Key_Down);  // Call ALL: a group with a name
    typeInto(field("infoNameField"), "BASE");
    QComboBox* selector = list("infoGroupNumberList");
    selector->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(selector, Qt::Key_Down);  // group 2
    EXPECT_TRUE(field("infoNameField")->text().isEmpty());
    QTest::keyClick(selector, Qt::Key_Up);
    EXPECT_EQ(field("infoNameField")->text(), "BASE");
    click("okButton");
    EXPECT_EQ(BytesAt(state.image(), 0x0510, 7), (Bytes{'B', 'A', 'S', 'E', ' ', ' ', ' '}));
}

// Code 99 is stored before opening with Encode ID 4321. Starting on an empty code's name sends
// typing to its Encode ID, where a digit equal to the one before it becomes E. Return there moves
// on to the standard column.
TEST_F(FiveToneDialogTest, TypedCodesFollowTheRepeatRuleAndEnterInTheLastNameWrapsToTheFirstRow) {
    storeCodes([](FiveToneCodeTable& table) { table.commitEncodeId(99, "4321", "12345"); });
    open();
    onCell(1, FiveToneCodeTable::kNameColumn);  // an empty code edits its Encode ID first
    // 11223 becomes 1E2E3: the second 1 and the second 2 repeat their predecessors.
    typeHere("11223");
    pressHere(Qt::Key_Return);
    EXPECT_EQ(cell(1, FiveToneCodeTable::kEncodeIdColumn), "1E2E3");
    EXPECT_EQ(grid()->currentIndex().column(), FiveToneCodeTable::kStandardColumn);

    onCell(99, FiveToneCodeTable::kNameColumn);
    pressHere(Qt::Key_Return);
    typeHere("BOSS");
    pressHere(Qt::Key_Return);
    EXPECT_EQ(cell(99, FiveToneCodeTable::kNameColumn), "BOSS");
    // Code 99 is the last row, so Return in its name wraps to code 0's Encode ID.
    EXPECT_EQ(grid()->currentIndex().row(), 0);
    EXPECT_EQ(grid()->currentIndex().column(), FiveToneCodeTable::kEncodeIdColumn);

    click("okButton");
    EXPECT_EQ(BytesAt(state.image(), record(1) + 2, 5), (Bytes{5, 7, 0x1E, 0x2E, 0x3E}));
    EXPECT_EQ(state.image().byte(0x0390) & 0x02, 0);  // code 1 is defined now
    EXPECT_EQ(BytesAt(state.image(), record(99) + 24, 7), (Bytes{'B', 'O', 'S', 'S', ' ', ' ', ' '}));
}

// Escape closes the editor without storing the typed 9 and without closing the dialog.
TEST_F(FiveToneDialogTest, EscapeInTheEditorRestoresTheCell) {
    open();
    onCell(0, FiveToneCodeTable::kEncodeIdColumn);
    typeHere("9");
    pressHere(Qt::Key_Escape);
    EXPECT_EQ(cell(0, FiveToneCodeTable::kEncodeIdColumn), "12345");
    EXPECT_TRUE(dialog->isVisible());
}

// The ten stored digits make code 2 an ANI special call, whose Encode ID column shows the first
// five. Typing into it asks whether to reset the special call. Cancel leaves the row and opens no
// editor. Ok clears the call and opens the editor holding the typed key.
TEST_F(FiveToneDialogTest, TheResetQuestionAnsweredWithCancelLeavesTheRow) {
    storeCodes([](FiveToneCodeTable& table) { table.commitEncodeId(2, "6789012345", "12345"); });
    open();
    EXPECT_EQ(cell(2, FiveToneCodeTable::kSpecialCallColumn), "ANI");
    prompter.answers = {Answer::Cancel};
    onCell(2, FiveToneCodeTable::kEncodeIdColumn);
    typeHere("5");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Reset Special Call of this channel,OK or Not");
    EXPECT_EQ(prompter.messages[0].title, "Velmar VM40&VM50 ");
    EXPECT_EQ(prompter.messages[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(cell(2, FiveToneCodeTable::kSpecialCallColumn), "ANI");
    EXPECT_EQ(cell(2, FiveToneCodeTable::kEncodeIdColumn), "67890");
    EXPECT_FALSE(field("codeEditor")->isVisible());

    prompter.answers = {Answer::Ok};
    typeHere("5");
    EXPECT_TRUE(cell(2, FiveToneCodeTable::kSpecialCallColumn).isEmpty());
    EXPECT_EQ(field("codeEditor")->text(), "5");
}

// A BOT PTT ID is E6 followed by the self ID. Changing the self ID and pressing Return rewrites
// the BOT field to match.
TEST_F(FiveToneDialogTest, SpecialCallsFillTheBotFieldAndTheSelfIdFollows) {
    open();
    prompter.dialogScript = [](QDialog& special) {
        special.findChild<QComboBox*>("callTypeList")->setCurrentIndex(FiveToneSpecialCall::kPttId);
        QTest::mouseClick(special.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    };
    click("botSpecialCallButton");
    EXPECT_EQ(field("botCodeField")->text(), "E612345");
    typeInto(field("selfIdField"), "54321");
    QTest::keyClick(field("selfIdField"), Qt::Key_Return);
    EXPECT_EQ(field("botCodeField")->text(), "E654321");

    prompter.dialogScript = [](QDialog& special) {
        special.findChild<QComboBox*>("callTypeList")->setCurrentIndex(FiveToneSpecialCall::kAni);
        auto* id = special.findChild<QLineEdit*>("aniIdField");
        id->setFocus(Qt::MouseFocusReason);
        id->selectAll();
        QTest::keyClicks(id, "11111");
        QTest::mouseClick(special.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    };
    click("eotSpecialCallButton");
    // ANI ID 11111 passes through the repeat rule: 1, E, 1, E, 1. Then D and the self ID 54321
    // follow.
    EXPECT_EQ(field("eotCodeField")->text(), "1E1E1D54321");  // the field's repeat rule ran over it
    click("okButton");
    EXPECT_EQ(BytesAt(state.image(), 0x0362, 1), Bytes{7});
    EXPECT_EQ(BytesAt(state.image(), 0x0364, 4), (Bytes{0xE6, 0x54, 0x32, 0x1E}));
}

// The reference panel follows whichever standard list changed last. On opening it shows the EOT
// standard. Index 11 is NATEL, with a tone length of 70 ms.
TEST_F(FiveToneDialogTest, ThePanelShowsTheStandardLastChosen) {
    open();
    EXPECT_TRUE(named<QTextEdit>("standardReferencePanel")->toPlainText().contains("ZVEI1"));  // the EOT standard
    list("decodeStandardList")->setCurrentIndex(11);
    const QString panel = named<QTextEdit>("standardReferencePanel")->toPlainText();
    EXPECT_TRUE(panel.contains("\nNATEL\n"));
    EXPECT_TRUE(panel.contains("\nLENGTH(ms) 70\n"));
    // A new dialog is built for the Chinese captions. Changing the EOT list there also updates the
    // panel.
    dialog.reset();
    open(Language::Chinese);
    list("eotStandardList")->setCurrentIndex(11);
    EXPECT_TRUE(named<QTextEdit>("standardReferencePanel")->toPlainText().contains(QStringLiteral("\n音长(ms) 70\n")));
    EXPECT_EQ(named<QGroupBox>("infoGroup")->title(), QStringLiteral("信息码功能"));
}

// The special call dialog opens with the grid's current row, code 5, already chosen. PTT ID then
// marks that row and leaves its Encode ID empty.
TEST_F(FiveToneDialogTest, TheCodeSpecialCallTurnsTheCurrentRowIntoAPttId) {
    open();
    onCell(5, FiveToneCodeTable::kNameColumn);
    prompter.dialogScript = [](QDialog& special) {
        EXPECT_EQ(special.findChild<QComboBox*>("codeNumberList")->currentIndex(), 5);
        special.findChild<QComboBox*>("callTypeList")->setCurrentIndex(FiveToneSpecialCall::kPttId);
        QTest::mouseClick(special.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    };
    click("codeSpecialCallButton");
    EXPECT_EQ(cell(5, FiveToneCodeTable::kSpecialCallColumn), "PTT ID");
    EXPECT_TRUE(cell(5, FiveToneCodeTable::kEncodeIdColumn).isEmpty());
}

// The BOT/EOT special call on its own: ID keys, the length check and a code too long for its field.
TEST(FiveToneSpecialDialogTest, RefusesWhatTheCodeFieldCannotHold) {
    ScriptedPrompter prompter;
    // A BOT dialog for self ID 12345. Its warnings go through the scripted prompter.
    BotEotCallDialog special(FiveToneSpecialCall::kBot, QStringLiteral("12345"), Language::English, prompter);
    special.show();
    special.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&special));
    auto* id = special.findChild<QLineEdit*>("dataCallIdField");
    auto* message = special.findChild<QLineEdit*>("messageField");
    id->setFocus(Qt::MouseFocusReason);
    id->selectAll();
    QTest::keyClicks(id, "2aB3");
    // The lower-case a is upper-cased and the B is refused.
    EXPECT_EQ(id->text(), "2A3");
    prompter.answers = {Answer::Ok};
    QTest::mouseClick(special.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    // Three digits fail the five-digit check, so OK warns and the dialog stays open.
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "ID Length shonld be 5");
    EXPECT_TRUE(special.isVisible());

    id->setFocus(Qt::MouseFocusReason);
    id->selectAll();
    QTest::keyClicks(id, "23456");
    message->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(message, "hi, there");
    // Blanks and the comma are dropped, and letters are upper-cased.
    EXPECT_EQ(message->text(), "HITHERE");
    QTest::keyClicks(message, "99");  // nine characters: 26 digits
    prompter.answers = {Answer::Ok};
    QTest::mouseClick(special.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    // The second message comes from the code being too long for its field. The dialog still stays
    // open.
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_TRUE(special.isVisible());
    QTest::keyClick(message, Qt::Key_Backspace);
    QTest::keyClick(message, Qt::Key_Backspace);
    QTest::keyClick(message, Qt::Key_Backspace);
    QTest::keyClick(message, Qt::Key_Backspace);
    QTest::keyClick(message, Qt::Key_Backspace);
    QTest::keyClicks(message, "");
    message->setText(QStringLiteral("HI"));
    QTest::mouseClick(special.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    EXPECT_EQ(special.result(), QDialog::Accepted);
    EXPECT_EQ(special.code(), "E123456E4849");
}

}  // namespace
}  // namespace vm::test
