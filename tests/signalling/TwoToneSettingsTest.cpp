// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Configuration.h"
#include "ImageBytes.h"
#include "Strings.h"
#include "TwoToneSettings.h"

namespace vm::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The settings row starts at 0x0300 and the four-byte bitmap at 0x0380. The 32 code records of 16
// bytes each start at 0x0B00.
constexpr std::size_t kRow = 0x0300;
// In the bitmap, a set bit marks a code empty. Code n uses byte n / 8, bit n % 8, so code 3 is bit
// 3 of the first byte and code 8 is bit 0 of the second.
constexpr std::size_t kBitmap = 0x0380;
constexpr std::size_t kCodes = 0x0B00;

// For example, code 3's record starts at 0x0B00 + 48 = 0x0B30.
std::size_t record(int code) { return kCodes + 16 * static_cast<std::size_t>(code); }

// Writes the bytes one after another from the address, in the order given.
void put(RadioImage& image, std::size_t address, const Bytes& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        image.setByte(address + i, bytes[i]);
    }
}

// Every byte the dialog may write: the settings row except 0x030F, the bitmap, and bytes 0-14 of
// each code record.
std::set<std::size_t> dialogBytes() {
    // 0x0300–0x0317 is the 0x18-byte row that the default-image test compares.
    std::set<std::size_t> bytes;
    for (std::size_t a = 0x0300; a <= 0x0317; ++a) {
        if (a != 0x030F) {
            bytes.insert(a);
        }
    }
    for (std::size_t a = kBitmap; a < kBitmap + 4; ++a) {
        bytes.insert(a);
    }
    for (int code = 0; code < 32; ++code) {
        // Only bytes 0–14 of a record belong to the dialog. The tests that fill byte 15 with 0x55
        // or 0x77 expect it unchanged after saving.
        for (std::size_t i = 0; i < 15; ++i) {
            bytes.insert(record(code) + i);
        }
    }
    return bytes;
}

TwoToneSettings withFrequencies(int a, int b, int c, int d) {
    TwoToneSettings s;
    s.frequencies = {a, b, c, d};
    return s;
}

// All durations and the gap are read through their lists, so the stored codes show up as the text
// the dialog displays.
TEST(TwoToneSettings, DefaultImageLoadsTheDefaults) {
    const RadioImage image = DefaultImage(kModelVM40, "123456");
    const TwoToneSettings s = TwoToneSettings::decode(image);
    const auto durations = TwoToneSettings::durationList();
    EXPECT_EQ(durations[static_cast<std::size_t>(s.firstDuration)], "0.5");
    EXPECT_EQ(durations[static_cast<std::size_t>(s.secondDuration)], "0.5");
    EXPECT_EQ(durations[static_cast<std::size_t>(s.longDuration)], "1.0");
    EXPECT_EQ(TwoToneSettings::gapList()[static_cast<std::size_t>(s.gap)], "1000");
    EXPECT_EQ(TwoToneSettings::autoResetList()[static_cast<std::size_t>(s.autoReset)], "10.0");
    EXPECT_TRUE(s.sideTone);
    EXPECT_EQ(s.response, 0);
    // Frequencies are held in tenths of a hertz: 3217 is 321.7 Hz.
    EXPECT_EQ(s.frequencies, (std::array<int, 4>{3217, 9281, 6265, 20438}));
    EXPECT_EQ(TwoToneSettings::formatList()[static_cast<std::size_t>(s.format)], "A-B");
    EXPECT_EQ(s.codes[0], (TwoToneCode{3217, 9281, ""}));
    for (std::size_t n = 1; n < s.codes.size(); ++n) {
        EXPECT_FALSE(s.codes[n].defined()) << n;
    }

    // The default settings row and bitmap are what the dialog itself writes, constants included.
    // Code 0's first divisor is not: the default image holds 600 000 / 321.7 (1865), the dialog
    // divides by the rounded tone (322 Hz, 1863).
    RadioImage saved = image;
    s.encode(saved);
    EXPECT_EQ(BytesAt(saved, kRow, 0x18), BytesAt(image, kRow, 0x18));
    EXPECT_EQ(BytesAt(saved, kBitmap, 4), BytesAt(image, kBitmap, 4));
    // Record words are low byte first. 0x49, 0x07 reads 0x0749 = 1865, and the dialog writes
    // 0x0747 = 1863.
    EXPECT_EQ(BytesAt(image, record(0), 8), (Bytes{0x49, 0x07, 0x86, 0x02, 0x91, 0x0C, 0x41, 0x24}));
    EXPECT_EQ(BytesAt(saved, record(0), 8), (Bytes{0x47, 0x07, 0x86, 0x02, 0x91, 0x0C, 0x41, 0x24}));
}

// The cases show each field's stored range. A duration byte of 5–100 loads as entry byte − 5, so
// 37 gives entry 32. The gap takes 0–200, the auto reset 0–250 and the response 0–2 as the entry
// itself. A byte outside its range loads as entry 0 and saves as entry 0's code, which is 5 for a
// duration.
TEST(TwoToneSettings, SingleByteFieldsLoadTheirEntryOrTheFirstAndSaveTheirCode) {
    struct Case {
        std::size_t address;
        std::uint8_t stored;
        int TwoToneSettings::*entry;
        int expected;
        std::uint8_t saved;
    };
    const Case cases[] = {
        {0x0309, 5, &TwoToneSettings::firstDuration, 0, 5},
        {0x0309, 100, &TwoToneSettings::firstDuration, 95, 100},
        {0x0309, 4, &TwoToneSettings::firstDuration, 0, 5},
        {0x0309, 101, &TwoToneSettings::firstDuration, 0, 5},
        {0x030A, 37, &TwoToneSettings::secondDuration, 32, 37},
        {0x030B, 0, &TwoToneSettings::longDuration, 0, 5},
        {0x030C, 150, &TwoToneSettings::gap, 150, 150},
        {0x030C, 200, &TwoToneSettings::gap, 200, 200},
        {0x030C, 201, &TwoToneSettings::gap, 0, 0},
        {0x030D, 250, &TwoToneSettings::autoReset, 250, 250},
        {0x030D, 251, &TwoToneSettings::autoReset, 0, 0},
        {0x0308, 2, &TwoToneSettings::response, 2, 2},
        {0x0308, 3, &TwoToneSettings::response, 0, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from the default image, so every other field decodes to a valid entry
        // and only the changed byte matters.
        RadioImage image = DefaultImage(kModelVM40, "123456");
        image.setByte(c.address, c.stored);
        const TwoToneSettings s = TwoToneSettings::decode(image);
        // The pointer to member picks the field this case is about.
        EXPECT_EQ(s.*c.entry, c.expected) << std::hex << c.address << " " << int{c.stored};
        s.encode(image);
        EXPECT_EQ(image.byte(c.address), c.saved) << std::hex << c.address << " " << int{c.stored};
    }
}

TEST(TwoToneSettings, GapOf15000MillisecondsIsStoredAs150) {
    TwoToneSettings s;
    s.gap = 150;
    // Gap entries go in 100 ms steps, so entry 150 is 15 000 ms, and the stored byte equals the
    // entry.
    ASSERT_EQ(TwoToneSettings::gapList()[150], "15000");
    RadioImage image;
    s.encode(image);
    EXPECT_EQ(image.byte(0x030C), 150);
    EXPECT_EQ(TwoToneSettings::gapList()[static_cast<std::size_t>(TwoToneSettings::decode(image).gap)], "15000");
}

TEST(TwoToneSettings, SideToneIsTickedByAnyNonZeroByteAndSavesOne) {
    RadioImage image;
    image.setByte(0x030E, 0x80);
    TwoToneSettings s = TwoToneSettings::decode(image);
    EXPECT_TRUE(s.sideTone);
    s.encode(image);
    // Any non-zero byte loads as ticked, but a save always writes exactly 1 or 0.
    EXPECT_EQ(image.byte(0x030E), 1);
    s.sideTone = false;
    s.encode(image);
    EXPECT_EQ(image.byte(0x030E), 0);
}

// A, B, C and D sit two bytes each at 0x0310–0x0317, high byte first. The accepted range is
// 2880–31160 tenths. A value outside it, including zero, loads as 2880.
TEST(TwoToneSettings, FrequenciesAreHighByteFirstAndOutOfRangeLoadsAsTheLowest) {
    struct Case {
        Bytes stored;
        int loaded;
    };
    const Case cases[] = {
        {{0x0C, 0x91}, 3217},   // 321.7 Hz
        {{0x0B, 0x40}, 2880},   // 288.0 Hz, the lowest
        {{0x0B, 0x3F}, 2880},   // 287.9 Hz
        {{0x79, 0xB8}, 31160},  // 3116.0 Hz, the highest
        {{0x79, 0xB9}, 2880},   // 3116.1 Hz: too high also shows the lowest
        {{0x00, 0x00}, 2880},
    };
    for (const Case& c : cases) {
        RadioImage image;
        put(image, 0x0314, c.stored);  // C
        const TwoToneSettings s = TwoToneSettings::decode(image);
        EXPECT_EQ(s.frequencies[2], c.loaded) << int{c.stored[0]} << " " << int{c.stored[1]};
    }

    TwoToneSettings s = withFrequencies(3217, 9281, 6265, 20438);
    RadioImage image;
    s.encode(image);
    // 0x0C91 = 3217, 0x2441 = 9281, 0x1879 = 6265 and 0x4FD6 = 20438, in A–D order.
    EXPECT_EQ(BytesAt(image, 0x0310, 8), (Bytes{0x0C, 0x91, 0x24, 0x41, 0x18, 0x79, 0x4F, 0xD6}));
}

// The format writes the first and second decode tones and then their two constants, each low byte
// first. The constants match 48 000 000 divided by the tenths and truncated: for A, 48 000 000 /
// 3217 = 14920.7, giving 14920 = 0x3A48.
TEST(TwoToneSettings, FormatWritesItsTonesAndConstantsLowByteFirst) {
    struct Case {
        const char* format;
        Bytes decodeBytes;  // 0x0300-0x0307
    };
    // A 321.7, B 928.1, C 626.5, D 2043.8 Hz.
    const Case cases[] = {
        {"A-B", {0x91, 0x0C, 0x41, 0x24, 0x48, 0x3A, 0x33, 0x14}},
        {"C-B", {0x79, 0x18, 0x41, 0x24, 0xED, 0x1D, 0x33, 0x14}},
        {"D-A", {0xD6, 0x4F, 0x91, 0x0C, 0x2C, 0x09, 0x48, 0x3A}},  // 2348 for 2043.8 Hz
        {"Long B", {0x41, 0x24, 0x00, 0x00, 0x33, 0x14, 0x00, 0x00}},
    };
    const auto formats = TwoToneSettings::formatList();
    for (const Case& c : cases) {
        TwoToneSettings s = withFrequencies(3217, 9281, 6265, 20438);
        // The format is the index of its name in formatList.
        s.format = static_cast<int>(std::find(formats.begin(), formats.end(), c.format) - formats.begin());
        RadioImage image;
        // Filling with 0xAA first proves that the zeros of a Long format are written, not left
        // over.
        image.fill(0x0300, 8, 0xAA);
        s.encode(image);
        EXPECT_EQ(BytesAt(image, 0x0300, 8), c.decodeBytes) << c.format;
    }
}

// For every format, encoding then decoding must give the same format index back.
TEST(TwoToneSettings, EveryFormatIsRecognisedAgainAfterSaving) {
    for (int format = 0; format < TwoToneSettings::kFormats; ++format) {
        TwoToneSettings s = withFrequencies(3217, 9281, 6265, 20438);
        s.format = format;
        RadioImage image;
        s.encode(image);
        EXPECT_EQ(TwoToneSettings::decode(image).format, format) << TwoToneSettings::formatList()[format];
    }
}

// The format is found by matching the two decode tones at 0x0300 against the frequency fields in
// list order. A second tone of zero matches a Long format. Anything unmatched loads as A-B, entry
// 0. A Long D is expected to load as A-B, so it has no entry of its own.
TEST(TwoToneSettings, FormatFallsBackToTheFirstMatchOrToAB) {
    struct Case {
        const char* what;
        std::array<int, 4> frequencies;
        int tone1;
        int tone2;
        const char* loaded;
    };
    const Case cases[] = {
        {"A equals B: the pair loads as the first listed", {10000, 10000, 6265, 20438}, 10000, 10000, "A-B"},
        {"B equals C: B-C comes before C-B", {3217, 6265, 6265, 20438}, 6265, 6265, "B-C"},
        {"no field holds the tones", {3217, 9281, 6265, 20438}, 5000, 9281, "A-B"},
        {"second tone zero but first unknown", {3217, 9281, 6265, 20438}, 5000, 0, "A-B"},
        {"a long D is no format", {3217, 9281, 6265, 20438}, 20438, 0, "A-B"},
        {"decode tone equal to a clamped field", {0, 9281, 6265, 20438}, 2880, 9281, "A-B"},
        {"Long C", {3217, 9281, 6265, 20438}, 6265, 0, "Long C"},
    };
    for (const Case& c : cases) {
        RadioImage image;
        for (std::size_t letter = 0; letter < 4; ++letter) {
            // The frequency fields are written high byte first and the decode tones low byte
            // first, as the saved image lays them out.
            put(image, 0x0310 + 2 * letter,
                {static_cast<std::uint8_t>(c.frequencies[letter] >> 8),
                 static_cast<std::uint8_t>(c.frequencies[letter] & 0xFF)});
        }
        put(image, 0x0300,
            {static_cast<std::uint8_t>(c.tone1 & 0xFF), static_cast<std::uint8_t>(c.tone1 >> 8),
             static_cast<std::uint8_t>(c.tone2 & 0xFF), static_cast<std::uint8_t>(c.tone2 >> 8)});
        const int format = TwoToneSettings::decode(image).format;
        EXPECT_EQ(TwoToneSettings::formatList()[static_cast<std::size_t>(format)], c.loaded) << c.what;
    }
}

TEST(TwoToneSettings, FormatEnablesTheFrequencyFieldsOfItsTones) {
    // Entries 0–11 are the two-tone pairs and entries 12–14 are the single Long tones A, B and C.
    const std::vector<std::string> enabled = {"AB", "AC", "AD", "AB", "BC", "BD", "AC", "BC",
                                              "CD", "AD", "BD", "CD", "A",  "B",  "C"};
    for (int format = 0; format < TwoToneSettings::kFormats; ++format) {
        std::string fields;
        for (int letter = 0; letter < 4; ++letter) {
            if (TwoToneSettings::frequencyEnabled(format, letter)) {
                fields += static_cast<char>('A' + letter);
            }
        }
        EXPECT_EQ(fields, enabled[static_cast<std::size_t>(format)]) << format;
    }
}

// Record layout: the first divisor, the second divisor, the first tone and the second tone (each
// low byte first), then a 7-byte name. 0x0258 = 600 is the divisor for 1000 Hz. An absent second
// tone writes 0xFFFF for both its divisor and its tone.
TEST(TwoToneSettings, CodeWithOnlyAFirstToneStoresItsDivisorAndAbsentSecondTone) {
    TwoToneSettings s;
    s.codes[3] = {10000, std::nullopt, ""};
    RadioImage image;
    image.fill(kBitmap, 4, 0xFF);
    image.fill(record(3), 16, 0x55);
    s.encode(image);
    EXPECT_EQ(BytesAt(image, record(3), 16),
              (Bytes{0x58, 0x02, 0xFF, 0xFF, 0x10, 0x27, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x55}));
    // Defining code 3 clears bit 3: 0xFF becomes 0xF7.
    EXPECT_EQ(image.byte(kBitmap), 0xF7);
    EXPECT_EQ(TwoToneSettings::decode(image).codes[3], (TwoToneCode{10000, std::nullopt, ""}));
}

TEST(TwoToneSettings, DeletingAFirstToneMarksTheCodeEmpty) {
    RadioImage image = DefaultImage(kModelVM40, "123456");
    // All eight bits clear, so codes 0–7 load as defined.
    image.setByte(kBitmap, 0x00);  // codes 0-7 defined
    put(image, record(5), {0x58, 0x02, 0x58, 0x02, 0x10, 0x27, 0x10, 0x27, 'X', 0, 0, 0, 0, 0, 0, 0x77});
    TwoToneSettings s = TwoToneSettings::decode(image);
    ASSERT_EQ(s.codes[5], (TwoToneCode{10000, 10000, "X"}));
    // Deleting code 5 sets bit 5 (0x00 becomes 0x20), fills bytes 0–7 with 0xFF and zeroes the
    // name, while byte 15 keeps 0x77.
    s.codes[5] = {};
    s.encode(image);
    EXPECT_EQ(image.byte(kBitmap), 0x20);
    EXPECT_EQ(BytesAt(image, record(5), 16),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x77}));
}

// A name shorter than seven characters is saved with blanks and loads back with those blanks. An
// empty name saves as seven zeros. A longer name is cut to seven characters.
TEST(TwoToneSettings, CodeNamesArePaddedWithBlanksAndReadUpToTheFirstZero) {
    struct Case {
        std::string name;
        Bytes stored;
        std::string loaded;
    };
    const Case cases[] = {
        {"AB", {0x41, 0x42, 0x20, 0x20, 0x20, 0x20, 0x20}, "AB     "},
        {"", {0, 0, 0, 0, 0, 0, 0}, ""},
        {"SEVEN77", {'S', 'E', 'V', 'E', 'N', '7', '7'}, "SEVEN77"},
        {"TOO LONG", {'T', 'O', 'O', ' ', 'L', 'O', 'N'}, "TOO LON"},
    };
    for (const Case& c : cases) {
        TwoToneSettings s;
        s.codes[31] = {3217, std::nullopt, c.name};
        RadioImage image;
        s.encode(image);
        EXPECT_EQ(BytesAt(image, record(31) + 8, 7), c.stored) << c.name;
        EXPECT_EQ(TwoToneSettings::decode(image).codes[31].name, c.loaded) << c.name;
    }

    RadioImage image;
    // Loading stops at the first zero byte, so the later "XY" is ignored.
    put(image, record(0) + 8, {'O', 'K', 0, 'X', 'Y', 0, 0});
    EXPECT_EQ(TwoToneSettings::decode(image).codes[0].name, "OK");
}

TEST(TwoToneSettings, CodesLoadBlankWhenMarkedEmptyAndSecondToneZeroOrFfIsAbsent) {
    RadioImage image;
    // A set empty bit wins over whatever the record holds, so code 8 loads blank.
    image.setByte(kBitmap + 1, 0x01);  // code 8 empty, whatever its record holds
    put(image, record(8), {0x58, 0x02, 0x58, 0x02, 0x10, 0x27, 0x10, 0x27, 'N', 0, 0, 0, 0, 0, 0});
    // A second tone of 0x0000 or 0xFFFF loads as absent, in codes 9 and 10.
    put(image, record(9), {0x58, 0x02, 0x00, 0x00, 0x10, 0x27, 0x00, 0x00});
    put(image, record(10), {0x58, 0x02, 0xFF, 0xFF, 0x10, 0x27, 0xFF, 0xFF});
    put(image, record(11), {0x58, 0x02, 0x58, 0x02, 0x10, 0x27, 0xE8, 0x03});  // second 100.0 Hz
    const TwoToneSettings s = TwoToneSettings::decode(image);
    EXPECT_EQ(s.codes[8], TwoToneCode{});
    EXPECT_EQ(s.codes[9], (TwoToneCode{10000, std::nullopt, ""}));
    EXPECT_EQ(s.codes[10], (TwoToneCode{10000, std::nullopt, ""}));
    EXPECT_EQ(s.codes[11], (TwoToneCode{10000, 1000, ""}));
}

TEST(TwoToneSettings, CodeTonesAreHeldToTheTypedRangeWhenSaved) {
    // A damaged first tone of 0.0 Hz would divide by zero; it saves as 288.0 Hz like a typed tone.
    RadioImage image;
    put(image, record(2), {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF});
    // Loaded tones are not clamped, so the damaged 0 survives until it is saved.
    TwoToneSettings s = TwoToneSettings::decode(image);
    ASSERT_EQ(s.codes[2], (TwoToneCode{0, std::nullopt, ""}));
    // 0xFFFF is far above the range, so it saves as 31160. The 1000-tenth second tone saves as
    // 2880.
    s.codes[3] = {0xFFFF, 1000, ""};
    s.encode(image);
    // 2880 tenths is 288 Hz, and 600 000 / 288 = 2083.3 gives 2083 = 0x0823. The tone itself is
    // stored clamped as 0x0B40.
    EXPECT_EQ(BytesAt(image, record(2), 8), (Bytes{0x23, 0x08, 0xFF, 0xFF, 0x40, 0x0B, 0xFF, 0xFF}));  // 2083
    // 31160 tenths is 3116 Hz, and 600 000 / 3116 = 192.6 gives 192 = 0x00C0. The quotient is
    // truncated after the tone has been rounded.
    EXPECT_EQ(BytesAt(image, record(3), 8), (Bytes{0xC0, 0x00, 0x23, 0x08, 0xB8, 0x79, 0x40, 0x0B}));  // 192
}

// codeDivisor rounds the tenths to whole hertz, halves to even, then divides 600 000 by the result
// and drops the fraction. For example, 2895 becomes 290 Hz, and 600 000 / 290 = 2068.97 gives
// 2068.
TEST(TwoToneSettings, DivisorsRoundTheToneToWholeHertzHalvesToEven) {
    struct Case {
        int tenths;
        int divisor;
    };
    const Case cases[] = {
        {10000, 600}, {3217, 1863},  // 322 Hz
        {9281, 646},                 // 928 Hz
        {2885, 2083},                // 288.5 rounds to 288
        {2895, 2068},                // 289.5 rounds to 290
        {2894, 2076},                // 289.4 rounds to 289
        {2896, 2068}, {31160, 192},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TwoToneSettings::codeDivisor(c.tenths), c.divisor) << c.tenths;
    }
    // The decode constant truncates the exact quotient instead.
    EXPECT_EQ(TwoToneSettings::decodeConstant(6265), 7661);
    // 48 000 000 / 2880 = 16666.67, truncated to 16666.
    EXPECT_EQ(TwoToneSettings::decodeConstant(2880), 16666);
    EXPECT_EQ(TwoToneSettings::decodeConstant(31160), 1540);
}

// Text is read as a decimal number, rounded to tenths (321.75 gives 3218) and held to 2880–31160.
// Empty or unreadable text gives the lowest tone, as does "1,000", since a group separator is not
// read. In the comma locale both "," and "." are read as the decimal point, and the tone is shown
// with a comma.
TEST(TwoToneSettings, TypedTonesAreHeldToTheRangeAndShownWithOneDecimal) {
    struct Case {
        const char* text;
        NumberLocale locale;
        int tenths;
        const char* shown;
    };
    const NumberLocale comma{",", "."};
    const Case cases[] = {
        {"250", {}, 2880, "288.0"},      {"5000", {}, 31160, "3116.0"}, {"", {}, 2880, "288.0"},
        {".", {}, 2880, "288.0"},        {"1.2.3", {}, 2880, "288.0"},  {"321.7", {}, 3217, "321.7"},
        {"321.75", {}, 3218, "321.8"},   {"1000", {}, 10000, "1000.0"}, {"321,7", comma, 3217, "321,7"},
        {"321.7", comma, 3217, "321,7"}, {"1,000", {}, 2880, "288.0"},
    };
    for (const Case& c : cases) {
        const int tenths = TwoToneSettings::toneFromText(c.text, c.locale);
        EXPECT_EQ(tenths, c.tenths) << c.text;
        EXPECT_EQ(TwoToneSettings::toneText(tenths, c.locale), c.shown) << c.text;
    }
}

TEST(TwoToneSettings, CommittingACellFollowsTheCodeTableRules) {
    struct Case {
        const char* what;
        int column;
        const char* text;
        TwoToneCode after;
    };
    // Every case starts from this code in row 4, so each rule is seen as a change to a complete
    // code.
    const TwoToneCode before{10000, 9281, "BASE"};
    const Case cases[] = {
        {"empty first tone clears the whole code", 1, "", {}},
        {"empty second tone clears only that cell", 2, "", {10000, std::nullopt, "BASE"}},
        {"empty name clears only that cell", 3, "", {10000, 9281, ""}},
        {"first tone below the range", 1, "250", {2880, 9281, "BASE"}},
        {"second tone above the range", 2, "5000", {10000, 31160, "BASE"}},
        {"unreadable tone", 2, "1..2", {10000, 2880, "BASE"}},
        {"long name", 3, "ABCDEFGHI", {10000, 9281, "ABCDEFG"}},
        {"number column is not editable", 0, "7", before},
        {"no such column", 4, "7", before},
    };
    for (const Case& c : cases) {
        TwoToneSettings s;
        s.codes[4] = before;
        s.commitCell(4, c.column, c.text);
        EXPECT_EQ(s.codes[4], c.after) << c.what;
        // Row 3 must stay empty: a commit touches only its own row.
        EXPECT_EQ(s.codes[3], TwoToneCode{}) << c.what;
    }

    // A code without a first tone takes nothing else: its edits go to the first tone.
    TwoToneSettings s;
    // With no first tone, every column, including the number column, redirects editing to column
    // 1.
    for (const int column : {0, 1, 2, 3}) {
        EXPECT_EQ(s.editColumn(0, column), 1) << column;
    }
    s.commitCell(0, 2, "1000");
    s.commitCell(0, 3, "NAME");
    // Rows 32 and −1 lie outside the 32 codes and are ignored, so the settings stay equal to the
    // defaults.
    s.commitCell(32, 1, "1000");
    s.commitCell(-1, 1, "1000");
    EXPECT_EQ(s, TwoToneSettings{});
    s.commitCell(0, 1, "1000");
    EXPECT_EQ(s.codes[0], (TwoToneCode{10000, std::nullopt, ""}));
    // Once a first tone exists, columns 2 and 3 edit themselves, while the number column and
    // column 4 do not edit at all.
    EXPECT_EQ(s.editColumn(0, 0), std::nullopt);
    EXPECT_EQ(s.editColumn(0, 2), 2);
    EXPECT_EQ(s.editColumn(0, 4), std::nullopt);
    EXPECT_EQ(s.editColumn(32, 1), std::nullopt);
}

TEST(TwoToneSettings, CellsShowNumberTonesWithOneDecimalAndName) {
    TwoToneSettings s;
    s.codes[12] = {3217, std::nullopt, "AB"};
    const NumberLocale comma{",", "."};
    EXPECT_EQ(s.cellText(12, 0), "12");
    EXPECT_EQ(s.cellText(12, 1), "321.7");
    EXPECT_EQ(s.cellText(12, 1, comma), "321,7");
    EXPECT_EQ(s.cellText(12, 2), "");
    EXPECT_EQ(s.cellText(12, 3), "AB");
    // An empty row still numbers itself. Row 32, past the table, shows nothing, even in the number
    // column.
    EXPECT_EQ(s.cellText(13, 1), "");
    EXPECT_EQ(s.cellText(13, 0), "13");
    EXPECT_EQ(s.cellText(32, 0), "");
}

TEST(TwoToneSettings, ListsAndLabels) {
    // Durations go from 0.5 to 10.0 seconds in steps of 0.1, which is why entry 0 stores 5. Entry
    // 5 is "1,0" in the comma locale.
    const auto durations = TwoToneSettings::durationList();
    ASSERT_EQ(durations.size(), 96u);
    EXPECT_EQ(durations.front(), "0.5");
    EXPECT_EQ(durations.back(), "10.0");
    EXPECT_EQ(TwoToneSettings::durationList({",", "."})[5], "1,0");
    // Gaps run from 0 to 20 000 ms in steps of 100.
    const auto gaps = TwoToneSettings::gapList();
    ASSERT_EQ(gaps.size(), 201u);
    EXPECT_EQ(gaps[1], "100");
    EXPECT_EQ(gaps.back(), "20000");
    const auto resets = TwoToneSettings::autoResetList();
    ASSERT_EQ(resets.size(), 251u);
    EXPECT_EQ(resets.front(), "0.0");
    EXPECT_EQ(resets.back(), "25.0");
    EXPECT_EQ(TwoToneSettings::formatList().size(), 15u);

    EXPECT_EQ(TwoToneSettings::responseList(Language::English),
              (std::vector<std::string>{"None", "Beep Tone", "Beep Tone & Respond"}));
    EXPECT_EQ(TwoToneSettings::responseList(Language::Chinese),
              (std::vector<std::string>{"无", "提示音", "提示音并回复"}));
    EXPECT_EQ(TwoToneSettings::frequencyLabel(0, Language::English), "ATone Frequency");
    EXPECT_EQ(TwoToneSettings::frequencyLabel(3, Language::Chinese), "D音频率");
    EXPECT_EQ(TwoToneSettings::codeTableHeader(Language::English),
              (std::vector<std::string>{"NO.", "1stTone Freq[Hz] ", "2ndTone Freq[Hz] ", "Name"}));
    EXPECT_EQ(TwoToneSettings::codeTableHeader(Language::Chinese),
              (std::vector<std::string>{"序号", "第一个音频率[Hz]", "第二个音频率[Hz]", "名称"}));
}

// Random images, biased so that stored values often fall inside the lists, the decode tones
// often match a format and codes are often defined.
RadioImage randomImage(std::mt19937& random) {
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::bernoulli_distribution coin(0.5);
    RadioImage image;
    for (auto& b : image.bytes()) {
        b = static_cast<std::uint8_t>(anyByte(random));
    }
    // Half the images get in-range frequencies, with decode tones copied from two random fields,
    // reversing the byte order from high-first fields to low-first tones.
    if (coin(random)) {
        std::uniform_int_distribution<int> tone(2880, 31160);
        for (std::size_t letter = 0; letter < 4; ++letter) {
            const int t = tone(random);
            put(image, 0x0310 + 2 * letter, {static_cast<std::uint8_t>(t >> 8), static_cast<std::uint8_t>(t & 0xFF)});
        }
        const std::size_t first = 0x0310 + 2 * static_cast<std::size_t>(anyByte(random) % 4);
        const std::size_t second = 0x0310 + 2 * static_cast<std::size_t>(anyByte(random) % 4);
        put(image, 0x0300, {image.byte(first + 1), image.byte(first)});
        if (coin(random)) {
            put(image, 0x0302, {image.byte(second + 1), image.byte(second)});
        } else {
            // A zero second tone gives a Long format or, for D, the A-B fallback.
            put(image, 0x0302, {0, 0});
        }
    }
    if (coin(random)) {
        // Bytes below 110 fall inside every list range far more often than random bytes do.
        for (std::size_t a = 0x0308; a <= 0x030E; ++a) {
            image.setByte(a, static_cast<std::uint8_t>(anyByte(random) % 110));
        }
    }
    for (int code = 0; code < 32; ++code) {
        if (coin(random)) {
            // Marks the second tone absent.
            put(image, record(code) + 6, {0xFF, 0xFF});
        }
        if (coin(random)) {
            // A zero at a random place in the name cuts it short when loaded.
            image.setByte(record(code) + 8 + static_cast<std::size_t>(anyByte(random) % 7), 0);
        }
    }
    return image;
}

TEST(TwoToneSettings, SavingWhatWasLoadedIsStableAndStaysInItsBytes) {
    // The fixed seed makes every run use the same 300 images.
    std::mt19937 random(6303);
    const std::set<std::size_t> owned = dialogBytes();
    for (int round = 0; round < 300; ++round) {
        const RadioImage original = randomImage(random);
        RadioImage once = original;
        // The first save may normalise values: out-of-range entries and clamped tones. It must
        // still change no byte outside dialogBytes.
        TwoToneSettings::decode(once).encode(once);
        for (std::size_t a = 0; a < kImageSize; ++a) {
            if (!owned.contains(a)) {
                ASSERT_EQ(once.byte(a), original.byte(a)) << "round " << round << " address " << a;
            }
        }
        RadioImage twice = once;
        // A second load and save must give back the same image, so saved values load as
        // themselves.
        TwoToneSettings::decode(twice).encode(twice);
        ASSERT_EQ(twice, once) << "round " << round;
    }
}

}  // namespace
}  // namespace vm::test
