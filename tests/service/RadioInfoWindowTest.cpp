// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <string>

#include "Configuration.h"
#include "RadioInfoWindow.h"
#include "Strings.h"

namespace vm {
namespace {

// The stems of the fields' and labels' names, in field order.
const char* const kStems[] = {
    "areaCode",     "manufactureCode", "userCode",       "radioType",       "radioBand",
    "serialNumber", "productionDate",  "maintainedDate", "firmwareVersion", "maintainedDescription",
    "dealerCode",   "stockDate",       "sellDate",       "seller"};
// Object names join a stem with "Field" or "Label", so index 6 gives productionDateField and
// productionDateLabel.
QString fieldName(int index) { return QStringLiteral("%1Field").arg(QLatin1String(kStems[index])); }
QString labelName(int index) { return QStringLiteral("%1Label").arg(QLatin1String(kStems[index])); }

// The text of a field, whichever kind of box it is.
QString fieldText(const RadioInfoWindow& window, int index) {
    QWidget* field = window.findChild<QWidget*>(fieldName(index));
    // The fields come in two kinds of text box, so both are tried before the lookup counts as
    // failed.
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        return line->text();
    }
    if (auto* box = qobject_cast<QPlainTextEdit*>(field)) {
        return box->toPlainText();
    }
    // A non-fatal failure: the test goes on and compares against an empty string.
    ADD_FAILURE() << "no text box " << fieldName(index).toStdString();
    return {};
}

RadioImage datedImage() {
    RadioImage image = DefaultImage(kModelVM50, kDefaultPowerOnPassword);
    const std::string date = "2026-12-01";
    for (std::size_t i = 0; i < date.size(); ++i) {
        // Ten date characters starting at 0x0030; the window is expected to show them as the
        // production date in field 6.
        image.setByte(0x0030 + i, static_cast<std::uint8_t>(date[i]));
    }
    return image;
}

TEST(EmbWindow, ShowsTheRadioDataReadOnlyInBothLanguages) {
    struct Case {
        Language language;
        QString title, close, frame, areaLabel, dateLabel, descriptionLabel, sellerLabel;
    };
    // Per language, only the title, the close button, the frame caption and four labels are
    // compared; the field texts are expected to be the same in both languages.
    const Case cases[] = {
        {Language::English, "Embedded Message", "Close", "Dealer Information", "Area Code", "Producted Date",
         "Maintained Description", "Seller"},
        {Language::Chinese, "嵌入信息", "关闭", "经销商信息", "销售区号", "出厂日期", "维修原因", "经手人"},
    };
    const RadioImage image = datedImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        RadioInfoWindow window(image, c.language);
        EXPECT_EQ(window.windowTitle(), c.title);
        auto* close = window.findChild<QPushButton*>("closeButton");
        ASSERT_TRUE(close);
        EXPECT_EQ(close->text(), c.close);
        auto* frame = window.findChild<QGroupBox*>("dealerGroup");
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->title(), c.frame);
        EXPECT_EQ(window.findChild<QLabel*>("areaCodeLabel")->text(), c.areaLabel);
        EXPECT_EQ(window.findChild<QLabel*>("productionDateLabel")->text(), c.dateLabel);
        EXPECT_EQ(window.findChild<QLabel*>("maintainedDescriptionLabel")->text(), c.descriptionLabel);
        EXPECT_EQ(window.findChild<QLabel*>("sellerLabel")->text(), c.sellerLabel);

        // All 14 fields are disabled, and each label names its field as its buddy. The dealer
        // frame holds exactly fields 10 to 13, and only field 9 is a multi-line box.
        for (int i = 0; i < 14; ++i) {
            QWidget* field = window.findChild<QWidget*>(fieldName(i));
            ASSERT_TRUE(field) << i;
            EXPECT_FALSE(field->isEnabled()) << i;
            EXPECT_EQ(window.findChild<QLabel*>(labelName(i))->buddy(), field) << i;
            EXPECT_EQ(frame->isAncestorOf(field), i >= 10) << i;
            EXPECT_EQ(qobject_cast<QPlainTextEdit*>(field) != nullptr, i == 9) << i;
        }
        EXPECT_EQ(fieldText(window, 3), "VM40/VM50");
        // The band text is compared verbatim, trailing space included.
        EXPECT_EQ(fieldText(window, 4), "RX(400-489.9950MHz) TX(400-489.9950MHz) ");
        EXPECT_EQ(fieldText(window, 6), "2026-12-01");
        EXPECT_EQ(fieldText(window, 8), "V1.00");
        // Every field other than 3, 4, 6 and 8 is empty for this image.
        for (int i : {0, 1, 2, 5, 7, 9, 10, 11, 12, 13}) {
            EXPECT_EQ(fieldText(window, i), "") << i;
        }
    }
}

TEST(EmbWindow, CloseClosesTheWindow) {
    RadioInfoWindow window(datedImage(), Language::English);
    window.show();
    ASSERT_TRUE(window.isVisible());
    QTest::mouseClick(window.findChild<QPushButton*>("closeButton"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    // Close hides the window and ends the dialog as accepted, not rejected.
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace vm
