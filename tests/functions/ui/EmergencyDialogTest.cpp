// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>
#include <cstdlib>
#include <memory>

#include "Configuration.h"
#include "EmergencyDialog.h"
#include "Strings.h"
#include "TextContext.h"

// Readable QStrings in failure messages.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace vm::test {
namespace {

// The dialog over the VM40 demo channels (0-31 occupied) with DTMF memories M1 and M4 set.
class EmergencyDialogTest : public ::testing::Test {
protected:
    // Every test starts in English; CaptionsInBothLanguages calls start again for each language.
    void SetUp() override { start(Language::English); }

    // Drops any open dialog before rebuilding state, sets the language, and loads the VM40 demo
    // configuration. Bytes 0x040C and 0x043C (0x040C + 3 × 16, the fourth 16-byte record) then get
    // 3 and 4, the M1 and M4 DTMF memories the class comment names.
    void start(Language language) {
        dialog.reset();
        context.setLanguage(language);
        state = DemoConfiguration(kModelVM40);
        state.image().setByte(0x040C, 3);
        state.image().setByte(0x040C + 3 * 16, 4);
    }

    // State changes only through the accepted connection, so Cancel leaves it untouched. Waiting
    // for the window to become active lets later key clicks reach the dialog; if it never does,
    // the ASSERT ends only open itself.
    void open() {
        dialog = std::make_unique<EmergencyDialog>(state, context);
        // What the main window does at OK: it takes the configuration the dialog edited.
        QObject::connect(dialog.get(), &QDialog::accepted, [this] { state = dialog->configuration(); });
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    template <typename T>
    T* control(const QString& name) const {
        // Looks up a widget by object name. A missing name records a non-fatal failure and returns
        // null.
        T* found = dialog->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // The lists and their labels in dialog order: alarm type, identity type, identity, alarm time,
    // the two durations, which channel, the emergency channel and the cycle.
    QComboBox* list(int index) const {
        // Index must be 0-8, in the order of the class's list comment; label uses the same
        // indices.
        static const char* const names[] = {"alarmTypeList",   "identityTypeList",     "identityList",
                                            "alarmTimeList",   "firstDurationList",    "secondDurationList",
                                            "channelUsedList", "emergencyChannelList", "cycleList"};
        return control<QComboBox>(names[index]);
    }
    QString label(int index) const {
        static const char* const names[] = {"alarmTypeLabel",   "identityTypeLabel",     "identityLabel",
                                            "alarmTimeLabel",   "firstDurationLabel",    "secondDurationLabel",
                                            "channelUsedLabel", "emergencyChannelLabel", "cycleLabel"};
        return control<QLabel>(names[index])->text();
    }

    // Moves a closed list by key presses, as a user does.
    static void press(QComboBox* list, Qt::Key key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(list, key);
        }
    }
    void click(const char* button) { QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton); }

    Configuration state;
    TextContext context;
    std::unique_ptr<EmergencyDialog> dialog;
};

TEST_F(EmergencyDialogTest, AlarmTypeEnablesTheFieldsItUses) {
    open();
    ASSERT_EQ(list(0)->currentText(), "Alarm");
    // Walks alarm types 0, 1, 2, 3 and back to 0, pressing Down or Up as many times as the
    // distance from the current index.
    for (const int type : {0, 1, 2, 3, 0}) {
        SCOPED_TRACE(type);
        press(list(0), list(0)->currentIndex() < type ? Qt::Key_Down : Qt::Key_Up,
              std::abs(type - list(0)->currentIndex()));
        ASSERT_EQ(list(0)->currentIndex(), type);
        // Type 0 ("Alarm") uses only alarm time. Types 1-3 send an identity, so the identity type,
        // identity and both duration lists are enabled and alarm time is disabled. The channel
        // lists stay enabled for all types.
        const bool sends = type != 0;
        for (const int identityField : {1, 2, 4, 5}) {
            EXPECT_EQ(list(identityField)->isEnabled(), sends) << "list " << identityField;
        }
        EXPECT_EQ(list(3)->isEnabled(), !sends);
        for (const int channelField : {6, 7, 8}) {
            EXPECT_TRUE(list(channelField)->isEnabled()) << "list " << channelField;
        }
    }

    // Enter moves on to the next field that can be edited.
    list(0)->setFocus();
    // With type 0 the identity fields are disabled, so Enter skips them and lands on alarm time.
    QTest::keyClick(list(0), Qt::Key_Return);
    EXPECT_TRUE(list(3)->hasFocus());
    press(list(0), Qt::Key_End);
    ASSERT_EQ(list(0)->currentText(), "Both");
    list(0)->setFocus();
    QTest::keyClick(list(0), Qt::Key_Return);
    // With "Both" the identity type list is enabled and takes the focus.
    EXPECT_TRUE(list(1)->hasFocus());
}

TEST_F(EmergencyDialogTest, OkWritesTheFields) {
    RadioImage& image = state.image();
    // 37 / 8 = 4 and 37 % 8 = 5, so this clears bit 5 of 0x0394; per the comment a clear bit marks
    // code 37 as defined.
    image.setBit(0x0390 + 37 / 8, 37 % 8, false);  // 5-tone codes 0 and 37 defined
    image.setByte(0x03A0, 1);
    image.setByte(0x03A1, 1);
    image.setByte(0x03A2, 3);   // M4
    // 40 names no channel, so the emergency channel list opens with no entry chosen (index -1).
    image.setByte(0x03A8, 40);  // no such channel
    const RadioImage before = image;
    open();
    EXPECT_EQ(list(2)->currentText(), "M4");
    EXPECT_EQ(list(7)->currentIndex(), -1);
    EXPECT_EQ(list(3)->currentText(), "10");
    EXPECT_EQ(list(4)->currentText(), "1");
    EXPECT_EQ(list(8)->currentText(), "Keep");

    press(list(0), Qt::Key_End);   // Both
    // Choosing 5Tone rebuilds the identity list from the defined codes, so it holds only "0" and
    // "37".
    press(list(1), Qt::Key_Down);  // 5Tone: the list is rebuilt with its first entry chosen
    EXPECT_EQ(list(2)->currentText(), "0");
    EXPECT_EQ(list(2)->count(), 2);
    press(list(2), Qt::Key_Down);     // 37
    press(list(4), Qt::Key_Down, 4);  // first duration 5 s
    press(list(5), Qt::Key_Down, 2);  // second duration 3 s
    press(list(6), Qt::Key_Down);     // Selected Channel
    list(7)->setCurrentIndex(5);      // channel 5
    press(list(8), Qt::Key_End);      // 255
    click("okButton");

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const struct {
        std::size_t address;
        int value;
    } expected[] = {{0x03A0, 3}, {0x03A1, 2}, {0x03A2, 37}, {0x03A3, 10}, {0x03A4, 3},
                    {0x03A5, 5}, {0x03A6, 1}, {0x03A8, 5},  {0x03A9, 255}};
    // changed is the pre-open image plus exactly the expected bytes, so the equality below proves
    // no other address was written, 0x03A7 included.
    RadioImage changed = before;
    for (const auto& e : expected) {
        EXPECT_EQ(image.byte(e.address), e.value) << "address " << e.address;
        changed.setByte(e.address, static_cast<std::uint8_t>(e.value));
    }
    EXPECT_TRUE(image == changed);  // nothing else moved
}

TEST_F(EmergencyDialogTest, CancelLeavesTheImage) {
    const RadioImage before = state.image();
    open();
    // Several fields are edited before Cancel so that a write on change rather than on OK would
    // show up.
    press(list(0), Qt::Key_Down);
    press(list(1), Qt::Key_Down);
    press(list(3), Qt::Key_Down, 3);
    press(list(8), Qt::Key_End);
    click("cancelButton");
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(state.image() == before);
}

TEST_F(EmergencyDialogTest, CaptionsInBothLanguages) {
    const struct {
        Language language;
        const char* title;
        QStringList labels;
        const char* ok;
        const char* cancel;
        const char* firstAlarmType;
        const char* keep;
    } cases[] = {
        {Language::English,
         "Emergency Information",
         {"Emergency", "ENI Type Select", "Emergency ID", "Alarm Time(s)", "Duration of TX(s)", "Duration of RX(s)",
          "Emergency ENI Send Select", "Emergency Channel", "Emergency Cycle"},
         "OK",
         "Cancel",
         "Alarm",
         "Keep"},
        {Language::Chinese,
         "紧急报警信息",
         {"紧急报警", "紧急识别码类型选择", "紧急识别码组号", "报警时间(秒)", "接收时间(秒)", "发射时间(秒)",
          "信道选择", "紧急信道号", "周期"},
         "确定",
         "取消",
         "本机报警",
         "持续"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // start rebuilds state and drops the old dialog, so each language opens on a fresh
        // configuration.
        start(c.language);
        open();
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.title));
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(label(i), c.labels[i]) << "label " << i;
        }
        EXPECT_EQ(control<QPushButton>("okButton")->text(), QString::fromUtf8(c.ok));
        EXPECT_EQ(control<QPushButton>("cancelButton")->text(), QString::fromUtf8(c.cancel));
        // Checks the first entry of the alarm type and cycle lists, which are built in the chosen
        // language.
        EXPECT_EQ(list(0)->itemText(0), QString::fromUtf8(c.firstAlarmType));
        EXPECT_EQ(list(8)->itemText(0), QString::fromUtf8(c.keep));
    }
}

}  // namespace
}  // namespace vm::test
