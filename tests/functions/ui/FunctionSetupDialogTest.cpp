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
#include <vector>

#include "Configuration.h"
#include "FunctionSetupDialog.h"
#include "TextContext.h"
#include "UiText.h"

// Readable QStrings in failure messages.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace vm::test {
namespace {

// The dialog over the VM50's default image with channels 0 and 5 and "PA" in use.
class FunctionSetupDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Replaces state with a fresh Configuration of its own model, VM50 from the member
        // initializer.
        state = Configuration(state.modelCode());
        // Writes 0x14 at the start of channel 0's record (0x2000), channel 5's (0x20A0) and
        // 0x0280. The class comment calls the last "PA"; CaptionsFollowTheLanguage expects these
        // three in the MR channel list.
        for (std::size_t record : {0x2000U, 0x2000U + 5 * 32, 0x0280U}) {
            state.image().setByte(record, 0x14);
        }
    }

    void open() {
        dialog = std::make_unique<FunctionSetupDialog>(state, context);
        // What the main window does at OK: it takes the configuration the dialog edited.
        QObject::connect(dialog.get(), &QDialog::accepted, [this] { state = dialog->configuration(); });
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    template <typename T>
    T* control(const QString& name) const {
        T* found = dialog->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // A list by its OptionSettings::List index.
    QComboBox* list(int index) const {
        // The order must match the OptionSettings::List values the tests pass in. Entries 9 and 13
        // are named as switches but are still looked up as QComboBox.
        static const char* const names[] = {"displayModeList",   "vfoMrList",         "mrChannelList",
                                            "squelchLevelList",  "frequencyScanList", "backlightBrightnessList",
                                            "tbstFrequencyList", "timeOutTimerList",  "autoPowerOffList",
                                            "beepSwitch",        "squelchKeyList",    "tailEliminatorList",
                                            "txPowerList",       "displayLockSwitch", "backlightLampList"};
        return control<QComboBox>(names[index]);
    }
    // A box in dialog order: inhibit setup, inhibit initialize, squelch tail, use password, key forced lock.
    QCheckBox* box(int index) const {
        static const char* const names[] = {"inhibitSetupBox", "inhibitInitializeBox", "squelchTailEliminationBox",
                                            "usePasswordBox", "keyForcedLockBox"};
        return control<QCheckBox>(names[index]);
    }
    QLineEdit* field(const char* name) const { return control<QLineEdit>(QString::fromLatin1(name)); }

    // Picks a list entry with the arrow keys, as a user would.
    void pick(QComboBox* combo, int index) {
        combo->setFocus();
        while (combo->currentIndex() < index) {
            QTest::keyClick(combo, Qt::Key_Down);
        }
        while (combo->currentIndex() > index) {
            QTest::keyClick(combo, Qt::Key_Up);
        }
    }

    Configuration state{kModelVM50};
    TextContext context;
    std::unique_ptr<FunctionSetupDialog> dialog;
};

TEST_F(FunctionSetupDialogTest, DisplayModeDrivesVfoMrAndTheLockList) {
    open();
    QComboBox* mode = list(OptionSettings::kDisplayMode);
    QComboBox* vfoMr = list(OptionSettings::kVfoMr);
    QComboBox* lock = list(OptionSettings::kDisplayLock);
    EXPECT_FALSE(lock->isVisible());

    // Channel display shows the lock list and forces VFO/MR to MR with the list disabled.
    pick(mode, OptionSettings::kChannel);
    EXPECT_TRUE(lock->isVisible());
    EXPECT_FALSE(vfoMr->isEnabled());
    EXPECT_EQ(vfoMr->currentIndex(), OptionSettings::kMr);

    // Name display hides the lock list again, re-enables VFO/MR and leaves MR in place.
    pick(mode, OptionSettings::kName);
    EXPECT_FALSE(lock->isVisible());
    EXPECT_TRUE(vfoMr->isEnabled());
    EXPECT_EQ(vfoMr->currentIndex(), OptionSettings::kMr);

    // Frequency display switches VFO/MR to VFO.
    pick(mode, OptionSettings::kFrequency);
    EXPECT_TRUE(vfoMr->isEnabled());
    EXPECT_EQ(vfoMr->currentIndex(), OptionSettings::kVfo);

    // On opening, the stored VFO/MR choice stays on show under the rule.
    dialog.reset();
    // A stored combination the rule would not produce: channel display with VFO. The dialog must
    // show it as stored, disabled, rather than force MR.
    state.image().setByte(0x0220, OptionSettings::kChannel);
    state.image().setByte(0x0221, OptionSettings::kVfo);
    open();
    EXPECT_TRUE(list(OptionSettings::kDisplayLock)->isVisible());
    EXPECT_FALSE(list(OptionSettings::kVfoMr)->isEnabled());
    EXPECT_EQ(list(OptionSettings::kVfoMr)->currentIndex(), OptionSettings::kVfo);
}

TEST_F(FunctionSetupDialogTest, PasswordBoxShowsTheFieldAndHiddenFieldsStayHidden) {
    open();
    QLineEdit* password = field("passwordField");
    QLabel* caption = control<QLabel>("passwordLabel");
    EXPECT_EQ(caption->text(), uiText(TextId::StartingPassword, Language::English));
    EXPECT_FALSE(password->isVisible());
    EXPECT_FALSE(caption->isVisible());

    // The use-password box is index 3; each click toggles the field and its caption together.
    QTest::mouseClick(box(3), Qt::LeftButton);
    EXPECT_TRUE(password->isVisible());
    EXPECT_TRUE(caption->isVisible());
    QTest::mouseClick(box(3), Qt::LeftButton);
    EXPECT_FALSE(password->isVisible());
    EXPECT_FALSE(caption->isVisible());

    // The key forced lock box and the backlight lamp list stay hidden throughout.
    EXPECT_FALSE(box(4)->isVisible());
    EXPECT_FALSE(list(OptionSettings::kBacklightLamp)->isVisible());
}

TEST_F(FunctionSetupDialogTest, TextFieldsTakeOnlyWhatTheRadioStores) {
    // 0x0238 is the byte the OK test expects to be 1 once use password is ticked; it is set before
    // opening so the password field can be typed into.
    state.image().setByte(0x0238, 1);
    open();
    QLineEdit* text = field("startingTextField");
    QLineEdit* password = field("passwordField");

    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("A"));
    QTest::sendKeyEvent(QTest::Click, text, Qt::Key_Eacute, QStringLiteral("\u00e9"), Qt::NoModifier);  // refused
    // The field holds 7 characters. After "A", the é is refused and "b 1~xy" fills it, so the "z"
    // is dropped.
    QTest::keyClicks(text, QStringLiteral("b 1~xyz"));                                                  // full at 7
    EXPECT_EQ(text->text(), QStringLiteral("Ab 1~xy"));
    QTest::keyClick(text, Qt::Key_Backspace);
    QTest::keyClicks(text, QStringLiteral("Q"));
    EXPECT_EQ(text->text(), QStringLiteral("Ab 1~xQ"));
    text->selectAll();
    // With the whole text selected, a new character replaces the selection even though the field
    // is full.
    QTest::keyClicks(text, QStringLiteral("Z"));  // a selection takes a character past the limit
    EXPECT_EQ(text->text(), QStringLiteral("Z"));

    password->setFocus();
    EXPECT_TRUE(password->hasSelectedText() && password->selectedText() == password->text())
        << "entering did not select the whole password";
    // Entering the field selects the old password, so typing replaces it. Letters and spaces are
    // refused and digits stop at six: "12a3 b45678" keeps 1, 2, 3, 4, 5, 6.
    QTest::keyClicks(password, QStringLiteral("12a3 b45678"));
    const bool digitsOnly = password->text() == QStringLiteral("123456");
    EXPECT_TRUE(digitsOnly) << "the password field took more than six digits";

    // Enter moves on to the next field.
    text->setFocus();
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_TRUE(list(OptionSettings::kDisplayMode)->hasFocus());
}

TEST_F(FunctionSetupDialogTest, OkWritesTheImageAndCancelDoesNot) {
    // 15 is stored for the hidden backlight lamp, and the OK path is expected to write it back as
    // 10.
    state.image().setByte(0x0227, 15);    // backlight lamp, not on show
    state.image().setByte(0x021A, 0x06);  // key forced lock with a neighbour bit
    // The squelch key sits in the low bits of 0x0230. Choosing key 1 turns 0xFC into 0xFD and
    // keeps the upper DTMF bits.
    state.image().setByte(0x0230, 0xFC);  // DTMF bits beside the squelch-key bits
    const RadioImage before = state.image();

    // The same edits run once before Cancel and once before OK, each from the same starting image.
    // The password typing replaces the old password, which focus selects.
    const auto edit = [this] {
        QLineEdit* text = field("startingTextField");
        text->setFocus();
        QTest::keyClicks(text, QStringLiteral("ABC"));
        pick(list(OptionSettings::kSquelchLevel), 9);
        pick(list(OptionSettings::kMrChannel), list(OptionSettings::kMrChannel)->findText("PA"));
        pick(list(OptionSettings::kSqlKey), 1);
        QTest::mouseClick(box(3), Qt::LeftButton);
        QLineEdit* password = field("passwordField");
        password->setFocus();
        QTest::keyClicks(password, QStringLiteral("4321"));
    };

    open();
    edit();
    // Cancel must leave every byte, the pre-set hidden ones included, as before.
    QTest::mouseClick(control<QPushButton>("cancelButton"), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(state.image() == before);

    open();
    edit();
    QTest::mouseClick(control<QPushButton>("okButton"), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const RadioImage& image = state.image();
    // The starting text is stored at 0x03E0 in 7 bytes, padded with spaces after "ABC".
    EXPECT_EQ(std::vector<std::uint8_t>(image.range(0x03E0, 7).begin(), image.range(0x03E0, 7).end()),
              (std::vector<std::uint8_t>{'A', 'B', 'C', ' ', ' ', ' ', ' '}));
    EXPECT_EQ(image.byte(0x0223), 9);
    // Choosing "PA" stores 200, one past the last memory channel 199.
    EXPECT_EQ(image.byte(0x0222), 200);
    EXPECT_EQ(image.byte(0x0230), 0xFD);
    EXPECT_EQ(image.byte(0x0238), 1);
    // The password is stored at 0x0210 in 6 bytes, padded with spaces after the four typed digits.
    const std::uint8_t typed[] = {'4', '3', '2', '1', ' ', ' '};
    EXPECT_TRUE(std::equal(std::begin(typed), std::end(typed), image.range(0x0210, 6).begin()))
        << "the typed password was not stored";
    // the fields not on show pass through
    EXPECT_EQ(image.byte(0x0227), 10);
    EXPECT_EQ(image.byte(0x021A), 0x06);
    EXPECT_EQ(image.byte(0x0228), before.byte(0x0228));
}

TEST_F(FunctionSetupDialogTest, CaptionsFollowTheLanguage) {
    struct Case {
        Language language;
        QString title, firstLabel, ok, cancel, timeOut, passwordBox, keyLock;
    };
    const Case cases[] = {
        {Language::English, "Function Setup", "Starting Display", "OK", "Cancel", "1MIN", "Use Boot-Strap PassWord",
         "Key Forced Lock"},
        {Language::Chinese, "整机功能设置", "开机显示", "确定", "取消", "1分钟", "启用开机密码", "按键强制锁"},
    };
    for (const Case& c : cases) {
        // Only the language changes between cases; state keeps what SetUp built, and open replaces
        // the previous dialog.
        context.setLanguage(c.language);
        open();
        EXPECT_EQ(dialog->windowTitle(), c.title);
        EXPECT_EQ(control<QLabel>("startingTextLabel")->text(), c.firstLabel);
        EXPECT_EQ(control<QPushButton>("okButton")->text(), c.ok);
        EXPECT_EQ(control<QPushButton>("cancelButton")->text(), c.cancel);
        EXPECT_EQ(list(OptionSettings::kTimeOut)->itemText(1), c.timeOut);
        EXPECT_EQ(box(3)->text(), c.passwordBox);
        EXPECT_EQ(box(4)->text(), c.keyLock);
        // Only occupied channels are offered, so the count stays 3 in both languages.
        EXPECT_EQ(list(OptionSettings::kMrChannel)->count(), 3);  // "0", "5", "PA"
    }
}

}  // namespace
}  // namespace vm::test
