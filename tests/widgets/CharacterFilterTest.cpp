// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest/QTest>
#include <optional>

#include "CharacterFilter.h"

namespace vm::test {
namespace {

// The DTMF rule: digits, A-D, * and #, with a-d folded to capitals.
std::optional<char> dtmfRule(char c) {
    if (c >= 'a' && c <= 'd') {
        // Lower-case a to d are moved to upper case by their offset from 'a': 'b' becomes 'B'.
        return static_cast<char>(c - 'a' + 'A');
    }
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'D') || c == '*' || c == '#') {
        return c;
    }
    // nullopt marks a character the filter drops.
    return std::nullopt;
}

class CharacterFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The field takes at most 6 characters, each passed through dtmfRule.
        filterCharacters(&field, dtmfRule, 6);
        field.show();
        field.setFocus();
    }
    QLineEdit field;
};

TEST_F(CharacterFilterTest, TypedKeysAreFoldedOrDropped) {
    // '-' and 'x' are dropped and 'a' and 'd' folded, which leaves exactly six characters,
    // "1A*D#9".
    QTest::keyClicks(&field, "1a-x*d#9");
    EXPECT_EQ(field.text(), QStringLiteral("1A*D#9"));
    QTest::keyClicks(&field, "5");  // the field is full
    EXPECT_EQ(field.text(), QStringLiteral("1A*D#9"));
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), QStringLiteral("1A*D#"));
}

TEST_F(CharacterFilterTest, PasteKeepsOnlyWhatTheFieldAccepts) {
    field.setText(QStringLiteral("12"));
    field.setCursorPosition(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("b é-3"));
    field.paste();
    // "b é-3" filters down to "B3", inserted at position 1 of "12"; the cursor ends just after the
    // insert, at 3.
    EXPECT_EQ(field.text(), QStringLiteral("1B32"));
    EXPECT_EQ(field.cursorPosition(), 3);
    QGuiApplication::clipboard()->setText(QStringLiteral("56789"));
    field.paste();  // only the start of the paste fits
    // "1B32" leaves room for two characters, so only "56" of the paste goes in at the cursor, and
    // the cursor moves to 5.
    EXPECT_EQ(field.text(), QStringLiteral("1B3562"));
    EXPECT_EQ(field.cursorPosition(), 5);
}

TEST_F(CharacterFilterTest, InputMethodTextPassesTheSameRule) {
    QInputMethodEvent commit;
    // The full-width digit is not an ASCII digit, so the rule refuses it; 'c' is folded to 'C'.
    commit.setCommitString(QStringLiteral("c２#"));  // a full-width digit is refused
    QApplication::sendEvent(&field, &commit);
    EXPECT_EQ(field.text(), QStringLiteral("C#"));
}

TEST(CharacterFilterRule, CutsWhatDoesNotFitBeforeTheCursor) {
    CharacterFilter filter(acceptDigit, 3);
    QString text = QStringLiteral("1234");
    int pos = 3;
    // "1234" is one character over the limit of 3, so the character just before the cursor, '3',
    // is cut and the cursor moves back from 3 to 2.
    EXPECT_EQ(filter.validate(text, pos), QValidator::Acceptable);
    EXPECT_EQ(text, QStringLiteral("124"));
    EXPECT_EQ(pos, 2);
    text = QStringLiteral("1x2");
    pos = 3;
    EXPECT_EQ(filter.validate(text, pos), QValidator::Acceptable);
    // The refused 'x' is removed and the cursor, which was after it, moves back by one.
    EXPECT_EQ(text, QStringLiteral("12"));
    EXPECT_EQ(pos, 2);
}

}  // namespace
}  // namespace vm::test
