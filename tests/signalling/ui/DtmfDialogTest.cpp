// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <memory>

#include "Configuration.h"
#include "DtmfDialog.h"
#include "DtmfSettings.h"
#include "DtmfSpecialCallDialog.h"
#include "ScriptedPrompter.h"
#include "SpecialCall.h"
#include "Strings.h"
#include "TextContext.h"

namespace vm::test {
namespace {

// A VM50 default image: self ID 001, every digit string empty.
class DtmfDialogTest : public ::testing::Test {
protected:
    // Each test starts from a fresh default image for the model.
    void SetUp() override { state = Configuration(state.modelCode()); }

    // Rebuilds the dialog over the current state and waits until it is active. lastMemory is
    // passed along, so the memory chosen last outlives the dialog.
    void open(Language language = Language::English) {
        context.setLanguage(language);
        dialog = std::make_unique<DtmfDialog>(state, context, prompter, lastMemory);
        // What the main window does at OK: it takes the configuration the dialog edited.
        QObject::connect(dialog.get(), &QDialog::accepted, [this] { state = dialog->configuration(); });
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    // Looks a widget up by object name and records a failure naming it when it is missing. In that
    // case it returns null.
    template <typename T>
    T* child(const QString& name) const {
        auto* widget = dialog->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    // The autodial memory M1-M16 by its number.
    QLineEdit* memory(int number) const { return child<QLineEdit>(QStringLiteral("memoryField%1").arg(number)); }
    QLineEdit* field(const char* name) const { return child<QLineEdit>(QString::fromLatin1(name)); }
    void click(const char* button) const { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }

    // Puts the focus into a field and types there, as the user does with the field's own keys.
    static void typeInto(QLineEdit* edit, const char* keys) {
        // Focus is set first because the fields act when they lose focus, as the self ID
        // completion in the special call test shows.
        edit->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(edit, keys);
    }

    // The special call answers with the given call type (0 ANI, 1 PTT ID) and other party's ID.
    void answerSpecialCall(int type, const char* otherId = nullptr) {
        // Runs when the dialog asks the prompter to show the special call dialog. It sets the call
        // type, replaces the other ID only when one is given, and presses OK. otherId is captured
        // as a pointer, so string literals are passed.
        prompter.dialogScript = [type, otherId](QDialog& special) {
            special.findChild<QComboBox*>("callTypeList")->setCurrentIndex(type);
            if (otherId != nullptr) {
                auto* other = special.findChild<QLineEdit*>("otherIdField");
                other->setFocus(Qt::MouseFocusReason);
                other->selectAll();
                QTest::keyClicks(other, otherId);
            }
            QTest::mouseClick(special.findChild<QPushButton*>("okButton"), Qt::LeftButton);
        };
    }

    Configuration state{kModelVM50};
    TextContext context;
    // Shared with the dialog across reopenings. Memory 5 is stored as 4, so it holds a zero-based
    // index.
    int lastMemory = 0;
    ScriptedPrompter prompter;
    std::unique_ptr<DtmfDialog> dialog;
};

// Each field filters keys as they are typed. In a memory, letters such as a and d are upper-cased
// while x and blanks are dropped. The kill code stops at 14 digits, and the full three-digit self
// ID refuses further keys.
TEST_F(DtmfDialogTest, DigitFieldsTakeOnlyWhatTheRadioStores) {
    open();
    typeInto(memory(1), "12a*#xd 9");
    EXPECT_EQ(memory(1)->text(), "12A*#D9");
    typeInto(field("killCodeField"), "123456789012345678");  // kill codes hold 14 digits
    EXPECT_EQ(field("killCodeField")->text(), "12345678901234");
    typeInto(field("selfIdField"), "4x56");
    EXPECT_EQ(field("selfIdField")->text(), "001");  // full: the further digits are refused
    field("selfIdField")->selectAll();
    // With the text selected, typing replaces it. The x is dropped, so "456" remains.
    QTest::keyClicks(field("selfIdField"), "4x56");
    EXPECT_EQ(field("selfIdField")->text(), "456");
    click("okButton");
    EXPECT_EQ(DtmfSettings::decode(state.image()).memories[0], "12A*#D9");
    EXPECT_EQ(state.image().byte(0x02F7), 14);
    EXPECT_EQ(state.image().byte(0x02E7), 4);
}

// The composed code goes into the memory focused last, even though clicking the button takes the
// focus away. lastMemory keeps that choice after the dialog is destroyed and rebuilt.
TEST_F(DtmfDialogTest, SpecialCallFillsTheMemoryLastLeftEvenAfterReopening) {
    open();
    answerSpecialCall(SpecialCall::kAni, "45");
    memory(5)->setFocus(Qt::MouseFocusReason);  // left by clicking the button
    click("specialCallButton");
    EXPECT_EQ(prompter.dialogsRun, (std::vector<QString>{"dtmfSpecialCallDialog"}));
    // ANI with other ID 45: the ID is completed to 450, then * and the self ID 001 follow, giving
    // "450*001".
    EXPECT_EQ(memory(5)->text(), "450*001");
    EXPECT_EQ(lastMemory, 4);
    click("okButton");
    EXPECT_EQ(DtmfSettings::decode(state.image()).memories[4], "450*001");

    // The dialog is destroyed first, so the reopened one can know memory 5 only through
    // lastMemory.
    dialog.reset();
    open();
    answerSpecialCall(SpecialCall::kPttId);
    field("selfIdField")->setFocus(Qt::MouseFocusReason);
    // Three backspaces clear the three-digit self ID, so only "12" is typed.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(field("selfIdField"), Qt::Key_Backspace);
    }
    QTest::keyClicks(field("selfIdField"), "12");
    click("specialCallButton");  // leaves the self ID: 12 becomes 120 before the call reads it
    // PTT ID has no other party, so the code is * followed by the completed self ID 120.
    EXPECT_EQ(memory(5)->text(), "*120");
    EXPECT_TRUE(memory(1)->text().isEmpty());
}

// Changing the self ID from 001 to 123 rewrites "555001" and "5001" to end in 123. "001", which
// holds nothing before the old ID, is left alone.
TEST_F(DtmfDialogTest, ChangingTheSelfIdRewritesMemoriesEndingInTheOldOne) {
    DtmfSettings settings = DtmfSettings::decode(state.image());
    settings.memories[0] = "555001";
    settings.memories[1] = "001";
    settings.memories[2] = "5001";
    settings.encode(state.image());
    open();
    field("selfIdField")->setFocus(Qt::MouseFocusReason);
    field("selfIdField")->selectAll();
    QTest::keyClicks(field("selfIdField"), "123");
    QTest::keyClick(field("selfIdField"), Qt::Key_Return);  // Enter moves on and so leaves the field
    EXPECT_NE(dialog->focusWidget(), field("selfIdField"));
    EXPECT_EQ(memory(1)->text(), "555123");
    EXPECT_EQ(memory(2)->text(), "001");
    EXPECT_EQ(memory(3)->text(), "5123");
}

// Cancel after several edits leaves state untouched. OK on an untouched dialog encodes exactly the
// bytes it decoded.
TEST_F(DtmfDialogTest, CancelWritesNothingAndOkOnAnUnchangedDialogChangesNoByte) {
    const RadioImage before = state.image();
    open();
    typeInto(memory(3), "99");
    child<QComboBox>("groupCodeList")->setCurrentIndex(0);
    child<QCheckBox>("sideToneBox")->click();
    click("cancelButton");
    EXPECT_EQ(state.image(), before);

    open();
    click("okButton");
    EXPECT_EQ(state.image(), before);
}

// Each open() builds a new dialog, so the captions are those of the language set just before it.
TEST_F(DtmfDialogTest, CaptionsFollowTheLanguage) {
    open(Language::Chinese);
    EXPECT_EQ(dialog->windowTitle(), "DTMF");
    EXPECT_EQ(child<QLabel>("selfIdLabel")->text(), "自身ID码");
    EXPECT_EQ(child<QPushButton>("specialCallButton")->text(), "特殊呼叫");
    EXPECT_EQ(child<QComboBox>("groupCodeList")->itemText(0), "关");
    open(Language::English);
    EXPECT_EQ(child<QLabel>("aniLabel")->text(), "DTMF ANI");
    EXPECT_EQ(child<QComboBox>("transmitTimeList")->itemText(2), "100(ms)");
}

// The special call on its own: the ID is completed on leaving, and PTT ID needs no other party.
TEST(SpecialCallDialogTest, ComposesFromTheChoices) {
    // Built from the self ID and a language alone, with no prompter.
    DtmfSpecialCallDialog special(QStringLiteral("001"), Language::English);
    special.show();
    special.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&special));
    auto* other = special.findChild<QLineEdit*>("otherIdField");
    auto* type = special.findChild<QComboBox*>("callTypeList");
    other->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(other, "4a5");  // entering selected the default 000
    QTest::keyClick(other, Qt::Key_Return);
    // The letter is refused, and Return completes "45" to three digits by adding 0 at the end.
    EXPECT_EQ(other->text(), "450");
    type->setCurrentIndex(SpecialCall::kPttId);
    // PTT ID needs no other party, so its field is hidden. Choosing ANI again shows it.
    EXPECT_FALSE(other->isVisible());
    type->setCurrentIndex(SpecialCall::kAni);
    EXPECT_TRUE(other->isVisible());
    QTest::mouseClick(special.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    // ANI code: the completed other ID 450, then *, then the self ID 001.
    EXPECT_EQ(special.composed(), "450*001");
    EXPECT_EQ(special.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace vm::test
