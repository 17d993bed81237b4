// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "ChannelColumns.h"
#include "ChannelEdit.h"
#include "ChannelRows.h"
#include "GridRules.h"
#include "Strings.h"

namespace vm {
namespace {

// Typed text comes back as the list's own text. A CTCSS number gets one decimal. A value outside
// the list's range is first clamped, as "300" is to 260.0, and if the clamped value is no list
// entry the text at focus is kept. Text that cannot be read, such as "x" or an empty string,
// becomes None instead.
TEST(ToneEntry, NormalisesTypedTones) {
    // The empty number locale here gives "." decimals, as every expected result in the first table
    // shows.
    const ToneTable tones = BuildToneTable(Language::English, {});
    struct Case {
        const char* typed;
        const char* atFocus;
        const char* result;
    };
    // DCS entries come back as D plus three digits with N when no suffix is typed. A bare "D"
    // gives D000N, and a code above 777, such as D800 or D7777, comes back as D777N.
    const Case cases[] = {
        {"67", "None", "67.0"},    {"67.0", "None", "67.0"}, {"88.5", "None", "88.5"},
        {"300", "D023N", "D023N"},                           // lowered to 260.0, which is no tone
        {"40", "None", "None"},                              // raised to 60.0, no tone either
        {"62.5", "None", "62.5"},  {"150", "71.9", "71.9"},  // the list has no 150.0
        {"D23I", "None", "D023I"}, {"D23", "None", "D023N"}, {"D089I", "None", "D077I"},
        {"D800", "None", "D777N"}, {"D", "None", "D000N"},   {"D7777", "None", "D777N"},
        {"None", "67.0", "None"},  {"x", "67.0", "None"},    {"", "67.0", "None"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizeToneEntry(c.typed, c.atFocus, tones, Language::English, {}), c.result) << c.typed;
    }
    // With a "," decimal locale, CTCSS numbers are written with a comma, both when completed ("67"
    // to "67,0") and when typed that way. "无" plays the part "None" plays in English.
    const ToneTable comma = BuildToneTable(Language::Chinese, {",", "."});
    EXPECT_EQ(NormalizeToneEntry("67", "无", comma, Language::Chinese, {",", "."}), "67,0");
    EXPECT_EQ(NormalizeToneEntry("71,9", "无", comma, Language::Chinese, {",", "."}), "71,9");
    // DCS codes carry no decimal, so the locale leaves them as in English.
    EXPECT_EQ(NormalizeToneEntry("D23", "无", comma, Language::Chinese, {",", "."}), "D023N");
    EXPECT_EQ(NormalizeToneEntry("无", "67,0", comma, Language::Chinese, {",", "."}), "无");
}

TEST(ToneEntry, KeyFilter) {
    struct Case {
        const char* text;
        bool allSelected;
        char key;
        bool pass;
        char inserted;
        bool openList;
    };
    const Case cases[] = {
        {"", false, '6', true, '6', true},       {"1234", false, '5', true, '5', true},
        {"12345", false, '6', false, '6', true}, {"12345", true, '6', true, '6', true},
        {"D12", false, '3', true, '3', true},    {"D123", false, '4', false, '4', true},
        {"67", false, '.', true, '.', false},    {"", false, '.', false, '.', false},
        {"67.", false, '.', false, '.', false},  {"1234", false, '.', false, '.', false},
        {"", false, 'd', true, 'D', true},       {"D0", false, 'D', false, 'D', true},
        {"67.0", true, 'D', true, 'D', true},    {"D023", false, 'i', true, 'I', true},
        {"D023", false, 'N', true, 'N', true},   {"D02", false, 'I', false, 'I', true},
        {"6702", false, 'n', false, 'N', true},  {"67", false, '\b', true, '\b', false},
        {"67", false, 'x', false, 'x', false},   {"67", false, ' ', false, ' ', false},
    };
    for (const Case& c : cases) {
        const ToneKey verdict = FilterToneKey(c.text, c.allSelected, c.key);
        EXPECT_EQ(verdict.pass, c.pass) << c.text << " + " << c.key;
        EXPECT_EQ(verdict.character, c.inserted) << c.text << " + " << c.key;
        EXPECT_EQ(verdict.openList, c.openList) << c.text << " + " << c.key;
    }
}

// In these cases the mode reads as 1 for any RX tone, even an unreadable one, plus 2 for
// signalling other than Off, so a tone with DTMF gives 3.
TEST(GridRules, SquelchModeAndNextCell) {
    struct Case {
        Tone rxTone;
        std::uint8_t signalling, mode;
    };
    const Case cases[] = {
        {Tone::ctcssTone(1), std::uint8_t{kSignallingDtmf}, 3},
        {Tone::ctcssTone(1), std::uint8_t{kSignallingOff}, 1},
        {Tone::none(), std::uint8_t{kSignalling2Tone}, 2},
        {Tone::none(), std::uint8_t{kSignallingOff}, 0},
        {Tone::dcs(023, false), std::uint8_t{kSignallingOff}, 1},
        {Tone::unreadable(), std::uint8_t{kSignallingOff}, 1},  // a blank tone is no "None"
    };
    for (const Case& c : cases) {
        Channel channel;
        channel.rxTone = c.rxTone;
        channel.signalling = c.signalling;
        EXPECT_EQ(GridSquelchMode(channel), c.mode) << int(c.signalling);
    }

    // Cells run from column 1 to column 10 and then go on to column 1 of the next row. Row 203
    // wraps round to row 1.
    EXPECT_EQ(NextGridCell({5, 1}), (GridCell{5, 2}));
    EXPECT_EQ(NextGridCell({5, 9}), (GridCell{5, 10}));
    EXPECT_EQ(NextGridCell({5, 10}), (GridCell{6, 1}));
    EXPECT_EQ(NextGridCell({203, 10}), (GridCell{1, 1}));
}

// Whatever a fixed list offers, the record stores and the grid reads back: for both models
// (their step codes differ) and both languages.
TEST(GridRules, EveryFixedListEntrySurvivesTheRecord) {
    for (const std::uint8_t model : {kModelVM40, kModelVM50}) {
        for (const Language language : {Language::English, Language::Chinese}) {
            Configuration config = DemoConfiguration(model);
            const TextContext context(language);
            const ChannelText text(config, context);
            // Each fixed-list column is walked through every entry it offers. The step list
            // differs between the two models.
            for (const int column : {kColStep, kColSpacing, kColPower, kColSignalling}) {
                const std::vector<std::string> entries = FixedListEntries(column, language);
                ASSERT_FALSE(entries.empty()) << column;
                for (const std::string& entry : entries) {
                    // The last argument marks the entry as the user's own change, so it is stored.
                    EnterText(config, text, 1, column, entry, true);
                    // Columns count from 1, so column c is text c - 1 of the row.
                    EXPECT_EQ(RowTextsOf(config, text, 1)[static_cast<std::size_t>(column - 1)], entry)
                        << int{model} << " " << static_cast<int>(language) << " " << column;
                }
            }
        }
    }
}

// A tone or signalling typed over with the text it had stores nothing but the squelch mode.
TEST(GridRules, StoredSquelchModeLandsInTheRowsRecordOnly) {
    Configuration config = DemoConfiguration(kModelVM40);
    const TextContext context;
    const ChannelText text(config, context);
    // Rows 5 and 2 get signalling and a squelch mode of 0x77. The expected image can then show
    // that only the squelch mode byte is rewritten.
    ChannelAt(config.image(), 5).setSignalling(kSignallingDtmf);
    ChannelAt(config.image(), 5).setSquelchMode(0x77);
    ChannelAt(config.image(), 2).setSignalling(kSignalling2Tone);
    ChannelAt(config.image(), 2).setSquelchMode(0x77);
    // Taken before any entry, so the only differences allowed afterwards are the two bytes set
    // below.
    RadioImage expected = config.image();
    // Typed over with its own text, the tone leaves the record alone except for the squelch mode:
    // 3, for a tone with DTMF.
    EnterText(config, text, 5, kColRxTone, "254.1", true);
    EnterText(config, text, 2, kColSignalling, "2Tone", true);
    // A false change flag stores nothing, not even the squelch mode row 3 would get.
    EnterText(config, text, 3, kColSignalling, "Off", false);  // not changed by the user: no squelch mode
    // Row 5's record lies at 0x2000 + (5 - 1) × 32, and byte 29 of it takes the squelch mode 3.
    // Row 2's takes 2, for 2Tone without an RX tone.
    expected.setByte(0x2000 + 4 * 32 + 29, 3);
    expected.setByte(0x2000 + 1 * 32 + 29, 2);
    EXPECT_EQ(config.image(), expected);
}

}  // namespace
}  // namespace vm
