// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QStyle>
#include <QtTest/QTest>

#include "Prompter.h"

namespace vm::test {
namespace {

// A message box sizes itself to its text; its title must still fit in the title bar, beside
// the window icon and the title bar's buttons.
TEST(MessageBox, IsWideEnoughForItsTitle) {
    struct Case {
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"Velmar VM40&VM50 ", "Reading completed!"},
        {"Velmar VM40&VM50", "Read data from radio.\nDo you wish to continue?"},
        {"Error", "Incorrect File Type."},
        {"Velmar VM40&VM50 ", "写入完成!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Message message{QString::fromUtf8(c.text), QString::fromUtf8(c.title), MessageIcon::Information,
                              MessageButtons::Ok, Answer::Ok};
        const std::unique_ptr<QMessageBox> box = QtPrompter::buildMessageBox(nullptr, message);
        EXPECT_EQ(box->windowTitle(), message.title);
        EXPECT_EQ(box->text(), message.text);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        QFont bold = box->font();
        bold.setBold(true);
        const int buttonWidth = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box.get());
        EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(message.title) + 3 * buttonWidth);
        box->close();
    }
}

TEST(MessageBox, LongTextStillWraps) {
    const Message message{QString(60, QLatin1Char('x')).repeated(20).replace(QStringLiteral("xx"), "x "),
                          QStringLiteral("Velmar VM40&VM50 "), MessageIcon::Warning, MessageButtons::Ok, Answer::Ok};
    const std::unique_ptr<QMessageBox> box = QtPrompter::buildMessageBox(nullptr, message);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    EXPECT_LE(box->width(), 1000);  // the box's own limit for long texts
    box->close();
}

}  // namespace
}  // namespace vm::test
