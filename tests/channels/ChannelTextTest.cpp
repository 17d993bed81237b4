// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ChannelText.h"
#include "NumberText.h"
#include "ToneCodec.h"

namespace vm {
namespace {

// Tests how ChannelText turns a Channel's fields into the nine column texts for a language, number
// locale and model, and parses typed text back, along with the number helpers it uses. Frequencies
// are integers in 10 Hz units shown with five decimals. Tones are Tone values for none, CTCSS list
// entries, DCS codes or unreadable. The round-trip test writes every cell's text into a blank
// channel with setCell and expects the original back in all four readings. In kDot and kComma the
// first mark is the decimal and the second the grouping.
const NumberLocale kDot{".", ","};
const NumberLocale kComma{",", "."};

// The four ways a configuration reads as text.
struct Reading {
    Language language;
    NumberLocale locale;
};
const Reading kReadings[] = {
    {Language::English, kDot},
    {Language::English, kComma},
    {Language::Chinese, kDot},
    {Language::Chinese, kComma},
};

// Only RX and TX are set; every other field keeps Channel's default.
Channel channel(long long rx, long long tx) {
    Channel c;
    c.rx = rx;
    c.tx = tx;
    return c;
}

TEST(ChannelTexts, ColumnsInEachLanguageAndLocale) {
    // 146.5 MHz and 146.1 MHz in 10 Hz units.
    Channel c = channel(14650000, 14610000);
    c.name = ChannelText::nameBytes("RPT1");
    c.step = 7;
    c.spacing = 2;
    c.power = 2;
    c.rxTone = Tone::dcs(023, true);
    // CTCSS list index 9 shows as 88.5.
    c.txTone = Tone::ctcssTone(9);
    c.signalling = 3;
    struct Case {
        Language language;
        NumberLocale locale;
        RowTexts texts;
    };
    const Case cases[] = {
        {Language::English,
         kDot,
         {"146.50000", "146.10000", "RPT1   ", "25K", "12.5K", "Low", "D023I", "88.5", "5Tone"}},
        {Language::Chinese,
         kComma,
         {"146,50000", "146,10000", "RPT1   ", "25K", "12.5K", "低", "D023I", "88,5", "5Tone"}},
    };
    for (const Case& k : cases) {
        const TextContext context(k.language, k.locale);
        EXPECT_EQ(ChannelText(context, kModelVM40).row(c), k.texts);
    }
    const TextContext english;
    // No channel gives no texts at all.
    EXPECT_EQ(ChannelText(english, kModelVM40).row(std::nullopt), RowTexts{});
}

TEST(ChannelTexts, FallbackTexts) {
    const TextContext english;
    const TextContext chinese(Language::Chinese);
    const ChannelText text(english, kModelVM40);
    // Values outside each list fall back: step 200 shows 5K and spacing 3 shows 25K, while
    // signalling 0 is Off and not None.
    EXPECT_EQ(text.step(200), "5K");
    EXPECT_EQ(ChannelText::spacing(3), "25K");
    EXPECT_EQ(text.power(3), "High");
    EXPECT_EQ(text.signalling(7), "None");
    EXPECT_EQ(text.signalling(0), "Off");
    EXPECT_EQ(ChannelText(chinese, kModelVM40).signalling(0), "无");
    // An unreadable tone shows blank, unlike Tone::none().
    EXPECT_EQ(text.tone(Tone::unreadable()), "");
    EXPECT_EQ(text.tone(Tone::none()), "None");
    EXPECT_EQ(ChannelText(chinese, kModelVM40).tone(Tone::none()), "无");
}

// What the grid shows reads back as the same value, in every language and locale, for each tone
// kind and list entry.
TEST(ChannelTexts, EveryCellRoundTrips) {
    std::vector<Channel> channels;
    for (const Tone& tone : {Tone::none(), Tone::ctcssTone(0), Tone::ctcssTone(50), Tone::dcs(0, false),
                             Tone::dcs(0777, true), Tone::dcs(0123, false)}) {
        for (std::uint8_t code = 0; code < 4; ++code) {
            // TX moves by 625 units (6.25 kHz) per code, and the other fields cycle so each column
            // is tried with several list values.
            Channel c = channel(14500625, 14440000 + code * 625);
            c.rxTone = tone;
            c.txTone = code % 2 == 0 ? tone : Tone::none();
            c.step = static_cast<std::uint8_t>(code * 3);
            c.spacing = static_cast<std::uint8_t>(code % 3);
            c.power = static_cast<std::uint8_t>((code + 1) % 3);
            c.signalling = code;
            // é checks that a single-byte non-ASCII character survives text and back.
            c.name = code == 0 ? ChannelName{} : ChannelText::nameBytes("A\xC3\xA9 z");
            channels.push_back(c);
        }
    }
    for (const Reading& reading : kReadings) {
        const TextContext context(reading.language, reading.locale);
        const ChannelText text(context, kModelVM40);
        for (const Channel& c : channels) {
            Channel read = channel(0, 0);
            for (int column = 1; column <= kRowTextCount; ++column) {
                // The whole Channel is compared afterward, so every field must come back from its
                // own cell's text.
                text.setCell(read, column, text.cell(c, column));
            }
            EXPECT_EQ(read, c) << text.cell(c, kColRxTone) << " / " << text.cell(c, kColSignalling);
        }
    }
}

TEST(ChannelTexts, EveryToneNameRoundTrips) {
    for (const Reading& reading : kReadings) {
        const TextContext context(reading.language, reading.locale);
        const ChannelText text(context, kModelVM50);
        const ToneTable& tones = context.tones();
        for (int k = 0; k < tones.size(); ++k) {
            // Each name in the reading's tone table maps to a Tone and back to the same name.
            ASSERT_EQ(text.tone(text.toneOf(tones.name(k))), tones.name(k)) << k;
        }
        // Unknown or empty text reads as Tone::none().
        EXPECT_EQ(text.toneOf("123.4"), Tone::none());  // no such tone
        EXPECT_EQ(text.toneOf(""), Tone::none());
    }
}

TEST(ChannelTexts, NamesArePaddedAndKeepSingleByteCharacters) {
    struct Case {
        const char* text;
        ChannelName bytes;
        const char* shown;
    };
    // Names are 7 bytes. Short ones are padded with spaces and long ones cut. Characters below
    // U+0100 become their one-byte code, others '?', and bytes show again as UTF-8.
    const Case cases[] = {
        {"ABC", {'A', 'B', 'C', ' ', ' ', ' ', ' '}, "ABC    "},
        {"", {}, ""},
        {"LONGNAME9", {'L', 'O', 'N', 'G', 'N', 'A', 'M'}, "LONGNAM"},
        // single-byte characters round-trip; others cannot be stored
        {"\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD", {0xE9, 't', 0xE9, ' ', '?', ' ', ' '}, "\xC3\xA9t\xC3\xA9 ?  "},
        {"\xC2\x80", {0x80, ' ', ' ', ' ', ' ', ' ', ' '}, "\xC2\x80      "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChannelText::nameBytes(c.text), c.bytes) << c.text;
        EXPECT_EQ(ChannelText::name(c.bytes), c.shown) << c.text;
    }
    // A zero byte after the first shows as a character of its own and is stored back as zero.
    const ChannelName inner = {'A', 0x00, 'B', ' ', ' ', ' ', ' '};
    EXPECT_EQ(ChannelText::nameBytes(ChannelText::name(inner)), inner);
}

TEST(ChannelEntries, TypedFrequenciesAreClampedAndSnapped) {
    struct Case {
        bool tx;
        const char* typed;
        long long units;
        bool warned;
    };
    // RX and TX are clamped to 136-173.9975 MHz, and only TX past the band warns. Extra digits are
    // snapped as the units show, and text after the number is ignored.
    const Case cases[] = {
        {false, "180", 17399750, false},        {true, "180", 17399750, true},
        {true, "100", 13600000, false},         {false, "100", 13600000, false},
        {false, "145.0166", 14501660, false},   {false, "145.01666", 14501500, false},
        {false, "145.0062", 14500500, false},   {false, "145.00938", 14500625, false},
        {false, "145.125MHz", 14512500, false}, {false, "  145.5", 14550000, false},
        {false, "abc", 13600000, false},      // no number reads as 0
        {false, "145,025", 17399750, false},  // a dot locale reads the comma as grouping
        {true, "1,2,x", 13600000, false},     // no number in the locale: the lower limit
    };
    const TextContext context;
    const ChannelText text(context, kModelVM40);
    for (const Case& c : cases) {
        const FrequencyEntry entry = c.tx ? text.txEntry(c.typed) : text.rxEntry(c.typed);
        EXPECT_EQ(entry.units, c.units) << c.typed;
        EXPECT_EQ(entry.outOfRange, c.warned) << c.typed;
    }
    const TextContext comma(Language::English, kComma);
    const ChannelText commaText(comma, kModelVM40);
    // This comma-locale reading accepts a dot as the decimal mark too.
    EXPECT_EQ(commaText.rxEntry("145,025").units, 14502500);
    EXPECT_EQ(commaText.rxEntry("145.025").units, 14502500);
    EXPECT_EQ(commaText.frequency(17399750), "173,99750");
    EXPECT_EQ(commaText.frequencyUnits("145,60000"), 14560000);
    // Empty text gives 0 here, unlike rxEntry's clamped lower limit.
    EXPECT_EQ(text.frequencyUnits(""), 0);
}

TEST(ChannelEntries, TypedTones) {
    struct Case {
        const char* typed;
        Tone atFocus;
        Tone result;
    };
    // The tone the cell held when editing began, returned when the typed number is no CTCSS tone.
    const Tone focus = Tone::dcs(0754, true);
    const Case cases[] = {
        {"67", focus, Tone::ctcssTone(1)},
        {"254.1", focus, Tone::ctcssTone(50)},
        {"D23", focus, Tone::dcs(023, false)},
        {"D089I", focus, Tone::dcs(077, true)},
        {"70", focus, focus},  // a number that is no CTCSS tone keeps the tone it opened with
        {"70", Tone::unreadable(), Tone::unreadable()},
        {"x", focus, Tone::none()},
    };
    for (const Reading& reading : kReadings) {
        const TextContext context(reading.language, reading.locale);
        const ChannelText text(context, kModelVM40);
        for (const Case& c : cases) {
            std::string typed = c.typed;
            // The dot is swapped for the reading's decimal mark, so each case is tried in every
            // locale.
            if (typed.find('.') != std::string::npos) {
                typed.replace(typed.find('.'), 1, reading.locale.decimal);
            }
            EXPECT_EQ(text.typedTone(typed, c.atFocus), c.result) << c.typed;
        }
    }
}

TEST(NumberText, FormattingAndParsing) {
    // The mark goes before the last 5 digits, with zeros padding on the left: 5 → 0,00005.
    EXPECT_EQ(FormatScaled(14512500, 5, kDot), "145.12500");
    EXPECT_EQ(FormatScaled(5, 5, kComma), "0,00005");
    EXPECT_EQ(FormatScaled(-40000, 5, kDot), "-0.40000");
    EXPECT_EQ(FormatShortest(173.9975, kDot), "173.9975");
    EXPECT_EQ(FormatShortest(136, kDot), "136");
    // The grouping mark is dropped, and empty text, trailing junk or a lone mark give no value.
    EXPECT_EQ(ParseLocaleNumber("1.445,5", kComma), 1445.5);
    EXPECT_EQ(ParseLocaleNumber("-2,25", kComma), -2.25);
    EXPECT_EQ(ParseLocaleNumber("145,025", kDot), 145025.0);
    EXPECT_FALSE(ParseLocaleNumber("", kDot));
    EXPECT_FALSE(ParseLocaleNumber("12x", kDot));
    EXPECT_FALSE(ParseLocaleNumber(",", kComma));
    // Only a leading decimal is read, stopping at the exponent; without one the result is 0.
    EXPECT_EQ(ParseLeadingNumber("-1.5e3"), -1.5);
    EXPECT_EQ(ParseLeadingNumber(".5"), 0.5);
    EXPECT_EQ(ParseLeadingNumber("x1"), 0.0);
}

}  // namespace
}  // namespace vm
