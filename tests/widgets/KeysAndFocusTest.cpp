// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QTest>
#include <string>

#include "KeysAndFocus.h"
#include "UserKeys.h"

namespace vm::test {
namespace {

// One row of the key table. name becomes the test's suffix. passed and refused are the results
// expected from typedCharacter under OtherText::Passed and OtherText::Refused, where 0 means the
// key types no character.
struct KeyCase {
    const char* name;
    int key;
    QString text;
    Qt::KeyboardModifiers modifiers;
    char passed;   // what the grid's cell editor sees
    char refused;  // what the edit dialog's fields see
};

class TypedCharacterTest : public ::testing::TestWithParam<KeyCase> {};

// Both callers agree on every key but the text that is not printable ASCII.
TEST_P(TypedCharacterTest, MapsKeyForBothCallers) {
    const KeyCase& c = GetParam();
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
    // The chars are widened to int, so gtest prints a failing control code as a number instead of
    // a raw byte.
    EXPECT_EQ(int{typedCharacter(&event, OtherText::Passed)}, int{c.passed});
    EXPECT_EQ(int{typedCharacter(&event, OtherText::Refused)}, int{c.refused});
}

// These are control-code texts used by the Delete and CtrlA rows.
const QString kDeleteText = QString(QChar(0x7F));
const QString kCtrlAText = QString(QChar(0x01));

// The lambda names each instance after the row's name, so every name must be unique and valid in a
// test name. The two callers differ only on the AccentedLetter, CtrlA and TwoCharacters rows:
// Passed gives 0 and Refused gives '\x7f'. Tab, Backtab, Delete and Left give 0 for both.
INSTANTIATE_TEST_SUITE_P(
    Keys, TypedCharacterTest,
    ::testing::Values(KeyCase{"Return", Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier, '\r', '\r'},
                      KeyCase{"KeypadEnter", Qt::Key_Enter, QStringLiteral("\r"), Qt::KeypadModifier, '\r', '\r'},
                      KeyCase{"Backspace", Qt::Key_Backspace, QStringLiteral("\b"), Qt::NoModifier, '\b', '\b'},
                      KeyCase{"Escape", Qt::Key_Escape, QStringLiteral("\x1b"), Qt::NoModifier, '\x1b', '\x1b'},
                      KeyCase{"Tab", Qt::Key_Tab, QStringLiteral("\t"), Qt::NoModifier, 0, 0},
                      KeyCase{"Backtab", Qt::Key_Backtab, QString(), Qt::ShiftModifier, 0, 0},
                      // Delete carries a control code as its text, yet it is caret work for both.
                      KeyCase{"Delete", Qt::Key_Delete, kDeleteText, Qt::NoModifier, 0, 0},
                      KeyCase{"Left", Qt::Key_Left, QString(), Qt::NoModifier, 0, 0},
                      KeyCase{"Digit", Qt::Key_7, QStringLiteral("7"), Qt::NoModifier, '7', '7'},
                      KeyCase{"Space", Qt::Key_Space, QStringLiteral(" "), Qt::NoModifier, ' ', ' '},
                      KeyCase{"Tilde", Qt::Key_AsciiTilde, QStringLiteral("~"), Qt::ShiftModifier, '~', '~'},
                      KeyCase{"Letter", Qt::Key_A, QStringLiteral("a"), Qt::NoModifier, 'a', 'a'},
                      KeyCase{"AccentedLetter", Qt::Key_Eacute, QStringLiteral("\u00e9"), Qt::NoModifier, 0, '\x7f'},
                      KeyCase{"CtrlA", Qt::Key_A, kCtrlAText, Qt::ControlModifier, 0, '\x7f'},
                      KeyCase{"TwoCharacters", Qt::Key_unknown, QStringLiteral("ab"), Qt::NoModifier, 0, '\x7f'}),
    [](const ::testing::TestParamInfo<KeyCase>& row) { return std::string(row.param.name); });

// A small window of three fields, shown and active.
class FieldsWindow : public ::testing::Test {
protected:
    // Each field starts with the text "12345", which the selection test later expects to find
    // selected. Creation order 0, 1, 2 is Qt's default tab order, and the tab test overrides it.
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        // The loop takes a reference to each pointer so that it fills the array in place.
        for (QLineEdit*& field : fields) {
            field = new QLineEdit(QStringLiteral("12345"), &window);
            layout->addWidget(field);
        }
        window.show();
        window.activateWindow();
        // Key presses and focus changes need an active window, so the fixture stops here if
        // activation never happens.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    // The pointers start as null and are filled by SetUp. The window owns the fields.
    QLineEdit* fields[3] = {};
};

TEST_F(FieldsWindow, TabFollowsTheChainedOrderNotTheCreationOrder) {
    // This chains 2 to 0 to 1. Tab from 2 goes to 0 and then to 1, and Shift+Tab walks back from 1
    // to 0 to 2. Following creation order would instead have gone from 2 to 0 and then back to 2.
    chainTabOrder({fields[2], fields[0], fields[1]});
    fields[2]->setFocus();
    PressKey(&window, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), fields[0]);
    PressKey(&window, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), fields[1]);
    PressKey(&window, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), fields[0]);
    PressKey(&window, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), fields[2]);
}

// Selects a field's text whenever the focus enters it, as the dialogs do.
class SelectOnFocus : public QObject {
protected:
    // The filter returns false so the field still handles its own FocusIn. The static_cast holds
    // only because the filter is installed on a QLineEdit.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            selectAllOnFocus(static_cast<QLineEdit*>(watched));
        }
        return false;
    }
};

// The filter is installed only on fields[1], and focus starts on fields[0], so the click is what
// moves the focus into the watched field.
TEST_F(FieldsWindow, ClickingIntoAFieldLeavesItsWholeTextSelected) {
    SelectOnFocus filter;
    fields[1]->installEventFilter(&filter);
    fields[0]->setFocus();
    // The press gives the focus, then places the caret where it landed.
    QTest::mouseClick(fields[1], Qt::LeftButton, {}, QPoint(fields[1]->width() / 2, fields[1]->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), fields[1]);
    // This waits up to 1000 ms rather than checking at once. The selection must cover all of
    // "12345" even after the press has placed the caret.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fields[1]->selectedText() == QStringLiteral("12345"); }, 1000))
        << "selected: " << fields[1]->selectedText().toStdString();
}

}  // namespace
}  // namespace vm::test
