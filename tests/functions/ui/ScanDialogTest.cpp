// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>
#include <memory>
#include <string>

#include "Configuration.h"
#include "ScanDialog.h"
#include "Strings.h"
#include "TextContext.h"

namespace vm::test {
namespace {

// The VM40 demo channels (0-31) with the scan row set to `row` from 0x03B0 on.
class ScanDialogTest : public ::testing::Test {
protected:
    // Each test starts from the model's demo image, so channels 0 to 31 are occupied and fill the
    // priority channel lists.
    void SetUp() override { state = DemoConfiguration(state.modelCode()); }

    // Bytes go to 0x03B0 onward in order; bytes past the end of `row` keep their demo values.
    void setRow(std::initializer_list<std::uint8_t> row) {
        std::size_t address = 0x03B0;
        for (const std::uint8_t value : row) {
            state.image().setByte(address++, value);
        }
    }

    void open(Language language = Language::English) {
        context.setLanguage(language);
        dialog = std::make_unique<ScanDialog>(state, context);
        // What the main window does at OK: it takes the configuration the dialog edited.
        QObject::connect(dialog.get(), &QDialog::accepted, [this] { state = dialog->configuration(); });
        // The window must be active before the tests send keys, because QTest key clicks go to the
        // focused widget; a failed wait ends only this helper, and the test carries on.
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    // The lists in dialog order: scan, priority mode, priority channels 1 and 2, revert channel,
    // look-back times A and B, dropout delay, TX dwell.
    QComboBox* list(int n) const {
        // The order must match the indexes the tests pass to list(); a wrong name makes findChild
        // return null.
        static const char* const names[] = {"scanSwitch",           "priorityModeList",  "priorityChannelList1",
                                            "priorityChannelList2", "revertChannelList", "lookBackTimeListA",
                                            "lookBackTimeListB",    "dropoutDelayList",  "txDwellList"};
        return dialog->findChild<QComboBox*>(names[n]);
    }
    QCheckBox* tone() const { return dialog->findChild<QCheckBox*>("scanningToneBox"); }
    QPushButton* button(const char* name) const { return dialog->findChild<QPushButton*>(name); }

    // Chooses an entry with the keyboard, as a user does.
    static void choose(QComboBox* combo, int index) {
        // Home first puts the list on entry 0 whatever it showed, so `index` Down presses land on
        // that entry; the assertion catches a list with fewer entries.
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i) {
            QTest::keyClick(combo, Qt::Key_Down);
        }
        ASSERT_EQ(combo->currentIndex(), index);
    }

    // Enabled state of the lists after the scan switch, then the box, as a text like "11001111 1".
    std::string enabledFields() const {
        // The scan switch, list 0, is left out, so the first flag is the priority mode list; for
        // example "10011111 1" is the mode list on, both priority channel lists off, and
        // everything after them on.
        std::string flags;
        for (int n = 1; n <= 8; ++n) {
            flags += list(n)->isEnabled() ? '1' : '0';
        }
        return flags + ' ' + (tone()->isEnabled() ? '1' : '0');
    }

    static QStringList entries(const QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
        }
        return texts;
    }

    Configuration state{kModelVM40};
    TextContext context;
    std::unique_ptr<ScanDialog> dialog;
};

TEST_F(ScanDialogTest, ScanOffGreysTheOtherFieldsAndOnEnablesAllOfThem) {
    // Scan on (byte 0 = 1) with priority mode 0, shown as Off.
    setRow({1, 0});
    open();
    EXPECT_EQ(enabledFields(), "10011111 1");  // priority mode Off: no priority channel
    choose(list(0), 0);
    EXPECT_EQ(enabledFields(), "00000000 0");
    choose(list(0), 1);
    EXPECT_EQ(enabledFields(), "11111111 1");  // On enables both channel lists, whatever the mode
}

TEST_F(ScanDialogTest, StoredScanOffStillEnablesTheModesChannelList) {
    // Scan is stored off, but mode 2 still enables priority channel list 2, the fourth flag.
    setRow({0, 2});
    open();
    EXPECT_EQ(enabledFields(), "00100000 0");
}

TEST_F(ScanDialogTest, PriorityModeEnablesItsChannelListsAndRevertChoices) {
    setRow({1, 0});
    open();
    struct Row {
        int mode;
        std::string enabled;
        int revertEntries;
    };
    for (const Row& row :
         {Row{1, "11011111 1", 6}, Row{3, "11111111 1", 8}, Row{2, "10111111 1", 6}, Row{0, "10011111 1", 4}}) {
        choose(list(1), row.mode);
        EXPECT_EQ(enabledFields(), row.enabled) << "mode " << row.mode;
        EXPECT_EQ(list(4)->count(), row.revertEntries) << "mode " << row.mode;
    }
}

TEST_F(ScanDialogTest, OkWritesTheChosenFields) {
    // A zero first byte in channel 5's 32-byte record empties it, so the channel lists offer 31 of
    // the 32 demo channels.
    state.image().setByte(0x2000 + 32 * 5, 0x00);  // channel 5 is empty
    setRow({1, 0, 2, 15, 25, 30, 30, 0x77, 1, 0x99, 0xAA, 9, 0xCC, 40, 0xEE, 0xFF});
    open();
    EXPECT_EQ(list(2)->count(), 31);
    EXPECT_EQ(list(2)->findText("5"), -1);
    // Byte 11 holds 9, and that channel is shown as selected.
    EXPECT_EQ(list(2)->currentText(), "9");
    EXPECT_EQ(list(3)->currentIndex(), -1);  // channel 40 is not occupied
    EXPECT_EQ(list(4)->currentText(), "Last Called");

    choose(list(1), 3);
    // After the mode changes, the same revert choice stays selected although the list changes.
    EXPECT_EQ(list(4)->currentText(), "Last Called");
    // Entries run 0, 1, 2, 3, 4, 6, 7, so index 6 is channel 7.
    choose(list(2), 6);  // entries skip channel 5
    EXPECT_EQ(list(2)->currentText(), "7");
    list(5)->setFocus();
    QTest::keyClick(list(5), Qt::Key_End);
    // End picks the last look-back entry; it is written as 50.
    EXPECT_EQ(list(5)->currentText(), "5.0");
    choose(list(8), 0);
    QTest::mouseClick(tone(), Qt::LeftButton, {}, QPoint(6, tone()->height() / 2));
    QTest::mouseClick(button("okButton"), Qt::LeftButton);

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const RadioImage& image = state.image();
    const std::vector<std::uint8_t> row(image.bytes().begin() + 0x03B0, image.bytes().begin() + 0x03C0);
    // Only bytes 1, 2, 3, 6, 8, 11 and 13 differ from the row set above. Byte 13 held 40, which no
    // entry showed, and is written as 0. Bytes the dialog has no field for, such as 0x77 and 0xFF,
    // stay as they were.
    EXPECT_EQ(row, (std::vector<std::uint8_t>{1, 3, 4, 50, 25, 30, 1, 0x77, 0, 0x99, 0xAA, 7, 0xCC, 0, 0xEE, 0xFF}));
}

TEST_F(ScanDialogTest, CancelLeavesTheImage) {
    setRow({1, 1, 5});
    const RadioImage before = state.image();
    open();
    EXPECT_EQ(list(4)->currentText(), "Priority Channel1+ Talk Back");
    // Mode 2 has no talk-back revert entry, so the revert list falls back to "Selected".
    choose(list(1), 2);
    EXPECT_EQ(list(4)->currentText(), "Selected");
    choose(list(0), 0);
    QTest::mouseClick(button("cancelButton"), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(state.image(), before);
}

TEST_F(ScanDialogTest, EnterMovesPastTheDisabledLists) {
    setRow({1, 0});
    open();
    list(1)->setFocus();
    // With mode Off both priority channel lists are disabled, so Return skips them and goes to the
    // revert list.
    QTest::keyClick(list(1), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), list(4));
}

TEST_F(ScanDialogTest, ChineseCaptions) {
    open(Language::Chinese);
    EXPECT_EQ(dialog->windowTitle(), "信道扫描信息");
    EXPECT_EQ(dialog->findChild<QLabel*>("scanLabel")->text(), "扫描模式");
    EXPECT_EQ(dialog->findChild<QLabel*>("priorityChannelLabel2")->text(), "优先信道2");
    EXPECT_EQ(dialog->findChild<QLabel*>("dropoutDelayLabel")->text(), "扫描接收恢复延迟时间(秒)");
    EXPECT_EQ(tone()->text(), "扫描进入提示音");
    EXPECT_EQ(entries(list(0)), (QStringList{"关", "开"}));
    // The revert list's default entry also follows the language.
    EXPECT_EQ(list(4)->currentText(), "选定");
    EXPECT_EQ(button("okButton")->text(), "确定");
    EXPECT_EQ(button("cancelButton")->text(), "取消");
}

}  // namespace
}  // namespace vm::test
