#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <memory>

#include "AppState.h"
#include "DtmfDialog.h"
#include "DtmfSettings.h"
#include "DtmfSpecialCallDialog.h"
#include "ScriptedPrompter.h"
#include "SpecialCall.h"
#include "Strings.h"

namespace vm::test {
namespace {

// A VM50 default image: self ID 001, every digit string empty.
class DtmfDialogTest : public ::testing::Test {
protected:
    void SetUp() override { state.buildDefaultImage(); }

    void open(int language = English) {
        state.setLanguage(language);
        dialog = std::make_unique<DtmfDialog>(state, prompter);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    template <typename T>
    T* child(const QString& name) const {
        auto* widget = dialog->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QLineEdit* memory(int k) const { return child<QLineEdit>(QStringLiteral("Txtdtmf(%1)").arg(k)); }
    QLineEdit* field(const char* name) const { return child<QLineEdit>(QString::fromLatin1(name)); }
    void click(const char* button) const { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }

    // Puts the focus into a field and types there, as the user does with the field's own keys.
    static void typeInto(QLineEdit* edit, const char* keys) {
        edit->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(edit, keys);
    }

    // The special call answers with the given call type (0 ANI, 1 PTT ID) and other party's ID.
    void answerSpecialCall(int type, const char* otherId = nullptr) {
        prompter.dialogScript = [type, otherId](QDialog& special) {
            special.findChild<QComboBox*>("Combo1")->setCurrentIndex(type);
            if (otherId != nullptr) {
                auto* other = special.findChild<QLineEdit*>("Text1");
                other->setFocus(Qt::MouseFocusReason);
                other->selectAll();
                QTest::keyClicks(other, otherId);
            }
            QTest::mouseClick(special.findChild<QPushButton*>("CmdOK"), Qt::LeftButton);
        };
    }

    AppState state{kModelVM50};
    ScriptedPrompter prompter;
    std::unique_ptr<DtmfDialog> dialog;
};

TEST_F(DtmfDialogTest, DigitFieldsTakeOnlyWhatTheRadioStores) {
    open();
    typeInto(memory(0), "12a*#xd 9");
    EXPECT_EQ(memory(0)->text(), "12A*#D9");
    typeInto(field("Txtbi"), "123456789012345678");  // kill codes hold 14 digits
    EXPECT_EQ(field("Txtbi")->text(), "12345678901234");
    typeInto(field("TxtID"), "4x56");
    EXPECT_EQ(field("TxtID")->text(), "001");  // full: the further digits are refused
    field("TxtID")->selectAll();
    QTest::keyClicks(field("TxtID"), "4x56");
    EXPECT_EQ(field("TxtID")->text(), "456");
    click("CmdOK");
    EXPECT_EQ(DtmfSettings::decode(state.image()).memories[0], "12A*#D9");
    EXPECT_EQ(state.image().byte(0x02F7), 14);
    EXPECT_EQ(state.image().byte(0x02E7), 4);
}

TEST_F(DtmfDialogTest, SpecialCallFillsTheMemoryLastLeftEvenAfterReopening) {
    open();
    answerSpecialCall(SpecialCall::kAni, "45");
    memory(4)->setFocus(Qt::MouseFocusReason);  // M5, left by clicking the button
    click("Command1");
    EXPECT_EQ(prompter.dialogsRun, (std::vector<QString>{"DtmfSpecialCallDialog"}));
    EXPECT_EQ(memory(4)->text(), "450*001");
    EXPECT_EQ(state.values().lastMemoryIndex, 4);
    click("CmdOK");
    EXPECT_EQ(DtmfSettings::decode(state.image()).memories[4], "450*001");

    dialog.reset();
    open();
    answerSpecialCall(SpecialCall::kPttId);
    field("TxtID")->setFocus(Qt::MouseFocusReason);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(field("TxtID"), Qt::Key_Backspace);
    }
    QTest::keyClicks(field("TxtID"), "12");
    click("Command1");  // leaves the self ID: 12 becomes 120 before the call reads it
    EXPECT_EQ(memory(4)->text(), "*120");
    EXPECT_TRUE(memory(0)->text().isEmpty());
}

TEST_F(DtmfDialogTest, ChangingTheSelfIdRewritesMemoriesEndingInTheOldOne) {
    DtmfSettings settings = DtmfSettings::decode(state.image());
    settings.memories[0] = "555001";
    settings.memories[1] = "001";
    settings.memories[2] = "5001";
    settings.encode(state.image());
    open();
    field("TxtID")->setFocus(Qt::MouseFocusReason);
    field("TxtID")->selectAll();
    QTest::keyClicks(field("TxtID"), "123");
    QTest::keyClick(field("TxtID"), Qt::Key_Return);  // Enter moves on and so leaves the field
    EXPECT_NE(dialog->focusWidget(), field("TxtID"));
    EXPECT_EQ(memory(0)->text(), "555123");
    EXPECT_EQ(memory(1)->text(), "001");
    EXPECT_EQ(memory(2)->text(), "5123");
}

TEST_F(DtmfDialogTest, CancelWritesNothingAndOkOnAnUnchangedDialogChangesNoByte) {
    const RadioImage before = state.image();
    open();
    typeInto(memory(2), "99");
    child<QComboBox>("Combo1(4)")->setCurrentIndex(0);
    child<QCheckBox>("Check1")->click();
    click("CmdCannel");
    EXPECT_EQ(state.image(), before);

    open();
    click("CmdOK");
    EXPECT_EQ(state.image(), before);
}

TEST_F(DtmfDialogTest, CaptionsFollowTheLanguage) {
    open(Chinese);
    EXPECT_EQ(dialog->windowTitle(), "DTMF");
    EXPECT_EQ(child<QLabel>("Label1(2)")->text(), "自身ID码");
    EXPECT_EQ(child<QPushButton>("Command1")->text(), "特殊呼叫");
    EXPECT_EQ(child<QComboBox>("Combo1(4)")->itemText(0), "关");
    open(English);
    EXPECT_EQ(child<QLabel>("Label1(0)")->text(), "DTMF ANI");
    EXPECT_EQ(child<QComboBox>("Combo1(1)")->itemText(2), "100(ms)");
}

// The special call on its own: the ID is completed on leaving, and PTT ID needs no other party.
TEST(SpecialCallDialogTest, ComposesFromTheChoices) {
    DtmfSpecialCallDialog special(QStringLiteral("001"), English);
    special.show();
    special.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&special));
    auto* other = special.findChild<QLineEdit*>("Text1");
    auto* type = special.findChild<QComboBox*>("Combo1");
    other->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(other, "4a5");  // entering selected the default 000
    QTest::keyClick(other, Qt::Key_Return);
    EXPECT_EQ(other->text(), "450");
    type->setCurrentIndex(SpecialCall::kPttId);
    EXPECT_FALSE(other->isVisible());
    type->setCurrentIndex(SpecialCall::kAni);
    EXPECT_TRUE(other->isVisible());
    QTest::mouseClick(special.findChild<QPushButton*>("CmdOK"), Qt::LeftButton);
    EXPECT_EQ(special.composed(), "450*001");
    EXPECT_EQ(special.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace vm::test
