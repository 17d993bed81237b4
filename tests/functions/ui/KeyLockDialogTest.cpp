// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QtTest/QTest>
#include <memory>

#include "Configuration.h"
#include "KeyLockDialog.h"
#include "Strings.h"
#include "TextContext.h"

namespace vm::test {
namespace {

constexpr std::size_t kKeyByte = 0x022A;

class KeyLockDialogTest : public ::testing::Test {
protected:
    void open(Language language = Language::English) {
        context.setLanguage(language);
        dialog = std::make_unique<KeyLockDialog>(state, context);
        // What the main window does at OK: it takes the configuration the dialog edited.
        QObject::connect(dialog.get(), &QDialog::accepted, [this] { state = dialog->configuration(); });
        dialog->show();
    }

    // The box of a key by its bit in the key-lock byte.
    QCheckBox* box(int bit) const { return dialog->findChild<QCheckBox*>(QStringLiteral("keyLockBox%1").arg(bit)); }
    QPushButton* button(const char* name) const { return dialog->findChild<QPushButton*>(name); }

    // Clicks on the box's indicator: a box stretched by its layout takes no click beyond its text.
    static void click(QCheckBox* check) {
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    }

    Configuration state{kModelVM40};
    TextContext context;
    std::unique_ptr<KeyLockDialog> dialog;
};

TEST_F(KeyLockDialogTest, OkWritesTheTickedBoxes) {
    state.image().setByte(kKeyByte, 0xA5);
    open();
    for (int bit = 0; bit < 8; ++bit) {
        ASSERT_NE(box(bit), nullptr);
        EXPECT_EQ(box(bit)->isChecked(), ((0xA5 >> bit) & 1) != 0) << "bit " << bit;
    }
    click(box(1));  // Call on
    click(box(7));  // Digital off
    box(4)->setFocus();
    QTest::keyClick(box(4), Qt::Key_Space);  // MHz on
    QTest::mouseClick(button("okButton"), Qt::LeftButton);
    EXPECT_EQ(state.image().byte(kKeyByte), 0x37);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(KeyLockDialogTest, CancelLeavesTheImage) {
    state.image().setByte(kKeyByte, 0xA5);
    const RadioImage before = state.image();
    open();
    click(box(0));
    click(box(6));
    QTest::mouseClick(button("cancelButton"), Qt::LeftButton);
    EXPECT_EQ(state.image(), before);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(KeyLockDialogTest, CaptionsFollowTheLanguage) {
    struct Expected {
        Language language;
        QString title, panel, hand, fun, upDown, digital, ok, cancel;
    };
    for (const Expected& e : {Expected{Language::English, "Key Lock", "Panel Key", "Hand Key", "Fun Key",
                                       "Up and Down Key", "Digital Key", "OK", "Cancel"},
                              Expected{Language::Chinese, "按键锁定", "面板按键", "手咪按键", "Fun 键", "上下 键",
                                       "数字 键", "确定", "取消"}}) {
        open(e.language);
        EXPECT_EQ(dialog->windowTitle(), e.title);
        const auto* panel = dialog->findChild<QGroupBox*>("panelKeyGroup");
        const auto* hand = dialog->findChild<QGroupBox*>("handKeyGroup");
        ASSERT_TRUE(panel && hand);
        EXPECT_EQ(panel->title(), e.panel);
        EXPECT_EQ(hand->title(), e.hand);
        EXPECT_EQ(box(0)->text(), e.fun);
        EXPECT_EQ(box(6)->text(), e.upDown);
        EXPECT_EQ(box(7)->text(), e.digital);
        EXPECT_EQ(button("okButton")->text(), e.ok);
        EXPECT_EQ(button("cancelButton")->text(), e.cancel);
        // Panel keys sit in the panel group, microphone keys in the hand group.
        EXPECT_EQ(box(5)->parentWidget(), panel);
        EXPECT_EQ(box(6)->parentWidget(), hand);
    }
}

}  // namespace
}  // namespace vm::test
