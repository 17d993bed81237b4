// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string>

#include "Configuration.h"
#include "RadioInfo.h"
#include "Strings.h"

namespace vm {
namespace {

// Checks the text that the radio information builds from an image. The band text is chosen by the
// band code byte, the production date is read as ten characters, and fourteen labelled lines are
// built in English and Chinese. In those lines, index 4 carries the band text and index 6 the
// date. imageWithBand gives an otherwise blank image with only the band code set, so each band
// case depends on that byte alone.
RadioImage imageWithBand(std::uint8_t code) {
    RadioImage image;
    image.setByte(kBandCodeAddress, code);
    return image;
}

TEST(RadioInfo, BandTextFollowsTheBandCode) {
    struct Case {
        std::uint8_t code;
        std::string text;
    };
    // Texts are compared exactly: 0x03 and 0x07 give the same text, while 0x08, 0x18, 0x28, 0x38
    // and 0xFF give none. The text for 0x31 keeps its trailing space.
    const Case cases[] = {
        {0x00, "RX(26-45.9950MHz) TX(26-45.9950MHz)"},
        {0x03, "RX(136-173.99750MHz) TX(136-173.99750MHz)"},
        {0x07, "RX(136-173.99750MHz) TX(136-173.99750MHz)"},
        {0x08, ""},
        {0x10, "RX(245-245.98750MHz) TX(245-245.98750MHz)"},
        {0x16, "RX(216-279.9950MHz) TX(222-224.9950MHz)"},
        {0x18, ""},
        {0x20, "RX(300-399.9950MHz) TX(300-399.9950MHz)"},
        {0x23, "RX(300-399.9950MHz) TX(300-399.9950MHz)"},
        {0x27, "RX(300-399.9950MHz) TX(300-399.9950MHz)"},
        {0x28, ""},
        {0x31, "RX(400-489.9950MHz) TX(400-489.9950MHz) "},
        {0x34, "RX(350-511.9950MHz) TX(400-489.9950MHz)"},
        {0x37, "RX(400-429.9950MHz) TX(400-429.9950MHz)"},
        {0x38, ""},
        {0xFF, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BandText(c.code), c.text) << "code 0x" << std::hex << int{c.code};
        EXPECT_EQ(RadioInformation(imageWithBand(c.code), Language::English)[4].value, c.text)
            << "code 0x" << std::hex << int{c.code};
    }
}

TEST(RadioInfo, ProductionDateShowsTheTenBytesAsCharacters) {
    RadioImage image = DefaultImage(kModelVM50, kDefaultPowerOnPassword);
    const std::string date = "2026-12-01";
    for (std::size_t i = 0; i < date.size(); ++i) {
        image.setByte(kProductionDateAddress + i, static_cast<std::uint8_t>(date[i]));
    }
    image.setByte(kProductionDateAddress + 10, '9');  // outside the field
    EXPECT_EQ(ProductionDate(image), date);
    EXPECT_EQ(RadioInformation(image, Language::English)[6].value, date);

    // Bytes from 0x80 on are Latin-1 characters, each one character of UTF-8.
    image.setByte(kProductionDateAddress, 0xE9);
    image.setByte(kProductionDateAddress + 9, 0xFF);
    // The literal is split after \xA9 because a hex escape takes every hex digit that follows it,
    // so "\xA9026" would be read as one escape.
    EXPECT_EQ(ProductionDate(image),
              "\xC3\xA9"
              "026-12-0\xC3\xBF");
}

TEST(RadioInfo, FourteenLinesWithFixedTextsInBothLanguages) {
    RadioImage image = imageWithBand(0x03);
    const auto english = RadioInformation(image, Language::English);
    const auto chinese = RadioInformation(image, Language::Chinese);
    const std::string englishLabels[] = {
        "Area Code",     "Manufacture Code", "User Code",       "Radio Type", "Frequency",
        "Serial Number", "Producted Date",   "Maintained Date", "Version",    "Maintained Description",
        "Dealer Code",   "Stock Date",       "Sell Date",       "Seller"};
    const std::string chineseLabels[] = {"销售区号",   "生产批号", "客户代码", "机型",     "频段",
                                         "序列号",     "出厂日期", "维修日期", "固件版本", "维修原因",
                                         "经销商代码", "入库时间", "销售时间", "经手人"};
    for (std::size_t field = 0; field < english.size(); ++field) {
        EXPECT_EQ(english[field].label, englishLabels[field]) << field;
        EXPECT_EQ(chinese[field].label, chineseLabels[field]) << field;
        EXPECT_EQ(english[field].value, chinese[field].value) << field;
        const bool filled = field == 3 || field == 4 || field == 6 || field == 8;
        if (!filled) {
            EXPECT_EQ(english[field].value, "") << field;
        }
    }
    EXPECT_EQ(english[3].value, kRadioTypeDesignation);
    EXPECT_EQ(english[8].value, "V1.00");
    // The date line keeps all ten bytes, NULs included, instead of being trimmed to an empty
    // string.
    EXPECT_EQ(english[6].value, std::string(10, '\0'));  // a blank image has no date
    EXPECT_EQ(DealerFrameCaption(Language::English), "Dealer Information");
    EXPECT_EQ(DealerFrameCaption(Language::Chinese), "经销商信息");
    // Index 14 is one past the last line and gets an empty label.
    EXPECT_EQ(RadioInfoLabel(14, Language::English), "");
}

}  // namespace
}  // namespace vm
