// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "FiveToneDigits.h"

namespace vm::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the five-tone digit helpers through tables of cases. It covers the repeat rule that turns
// a repeated tone into E, and code-field checking that leaves a data call's message alone. It also
// covers packing digits two per byte into a 12-byte area, unpacking them by count, the standard
// and tone-length tables with their fallback to entry 0, and the filter for typed digit keys. No
// test shares state with another.
struct RepeatCase {
    const char* text;
    std::size_t lastPosition;
    const char* expected;
};

TEST(FiveToneDigits, RepeatRuleMarksEachRepeatedToneWithE) {
    constexpr auto all = std::string_view::npos;
    // Each tone is compared with the character already written before it, so in "1111" the third 1
    // follows an E and stays, giving 1E1E. With a last position of 8, "E113456E" still becomes
    // "E1E3456E", but the "44" from index 8 of "E123456E44" is kept.
    const RepeatCase cases[] = {
        {"1111", all, "1E1E"},
        {"12334", all, "123E4"},
        {"11223", all, "1E2E3"},
        {"1200", all, "120E"},
        {"11111D12345", all, "1E1E1D12345"},
        {"E667890", all, "E6E7890"},
        {"", all, ""},
        {"7", all, "7"},
        {"E123456E44", 8, "E123456E44"},  // a data call's message is left alone
        {"E123456E44", all, "E123456E4E"},
        {"E113456E", 8, "E1E3456E"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApplyRepeatRule(c.text, c.lastPosition), c.expected) << c.text;
    }
}

TEST(FiveToneDigits, CodeFieldsScanOnlyTheHeaderOfADataCall) {
    // A text that starts with E and has E as its eighth character counts as a data call, so the
    // repeated tones in its message after the header survive.
    EXPECT_EQ(ValidateCodeField("E123456E44"), "E123456E44");
    EXPECT_EQ(ValidateCodeField("E123456E4849"), "E123456E4849");
    EXPECT_EQ(ValidateCodeField("E1223344"), "E12E3E4E");  // eighth character no E: not a data call
    EXPECT_EQ(ValidateCodeField("1200"), "120E");
    EXPECT_EQ(ValidateCodeField("11111D12345"), "1E1E1D12345");
}

TEST(FiveToneDigits, PackingPutsTheEarlierDigitHighAndPadsAnOddCountWithE) {
    struct Case {
        const char* digits;
        Bytes bytes;  // the first bytes of a 12-byte area; the rest must be 0
    };
    // "12345" packs as 0x12, 0x34, then 5 in the high nibble with E as the pad, giving 0x5E.
    // Twenty-four digits fill all 12 bytes, and a 25th digit is dropped.
    const Case cases[] = {
        {"12345", {0x12, 0x34, 0x5E}},
        {"120E", {0x12, 0x0E}},
        {"E612345", {0xE6, 0x12, 0x34, 0x5E}},
        {"ABCDEF", {0xAB, 0xCD, 0xEF}},
        {"", {}},
        {"123456789012345678901234", {0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34}},
        {"1234567890123456789012345", {0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34}},
    };
    for (const auto& c : cases) {
        std::array<std::uint8_t, 12> area;
        // Filling with 0xA5 first shows that packing overwrites every byte of the area and zeroes
        // the bytes the digits do not reach.
        area.fill(0xA5);
        PackToneDigits(area, c.digits);
        Bytes expected = c.bytes;
        expected.resize(area.size(), 0x00);
        EXPECT_EQ(Bytes(area.begin(), area.end()), expected) << c.digits;
    }
}

TEST(FiveToneDigits, UnpackingReadsTwoHexDigitsPerByteCutToTheCount) {
    const std::array<std::uint8_t, 4> area{0x12, 0x0E, 0x00, 0xAB};
    EXPECT_EQ(UnpackToneDigits(area, 4), "120E");  // not 12E: the pad is read as a digit
    EXPECT_EQ(UnpackToneDigits(area, 3), "120");
    EXPECT_EQ(UnpackToneDigits(area, 0), "");
    // The count is clamped to two digits per byte, so 200 on four bytes reads eight digits.
    EXPECT_EQ(UnpackToneDigits(area, 200), "120E00AB");
    std::array<std::uint8_t, 12> packed{};
    PackToneDigits(packed, "12345");
    EXPECT_EQ(UnpackToneDigits(packed, 5), "12345");
}

TEST(FiveToneDigits, StandardsAndToneLengthsFallBackToTheirFirstEntry) {
    const auto& names = FiveToneStandardNames();
    ASSERT_EQ(names.size(), 14u);
    EXPECT_EQ(names[10], "EURO SIGNAL");
    EXPECT_EQ(names[13], "CCITT");
    EXPECT_EQ(FiveToneStandardEntry(13), 13);
    EXPECT_EQ(FiveToneStandardEntry(14), 0);
    EXPECT_EQ(FiveToneStandardOf("NATEL"), 11);
    EXPECT_EQ(FiveToneStandardOf("natel"), std::nullopt);

    EXPECT_EQ(ToneLengthList(), (std::vector<std::string>{"30", "40", "50", "60", "70", "80", "90", "100"}));
    // Codes 3 to 10 map to list entries 0 to 7, so code 7 is entry 4, "70". Any other code falls
    // back to entry 0.
    const std::pair<std::uint8_t, int> entries[] = {{3, 0}, {7, 4}, {10, 7}, {2, 0}, {11, 0}, {0xFF, 0}};
    for (auto [code, entry] : entries) {
        EXPECT_EQ(ToneLengthEntry(code), entry) << int{code};
    }
    EXPECT_EQ(ToneLengthCode(7), 10);
    EXPECT_EQ(ToneLengthCodeOf("70"), 7);
    EXPECT_EQ(ToneLengthCodeOf("75"), std::nullopt);
}

TEST(FiveToneDigits, KeysAreHexDigitsWithLowerCaseFolded) {
    EXPECT_EQ(AcceptToneDigitKey('a'), 'A');
    EXPECT_EQ(AcceptToneDigitKey('f'), 'F');
    EXPECT_EQ(AcceptToneDigitKey('E'), 'E');
    EXPECT_EQ(AcceptToneDigitKey('9'), '9');
    EXPECT_EQ(AcceptToneDigitKey('g'), std::nullopt);
    EXPECT_EQ(AcceptToneDigitKey('*'), std::nullopt);
    EXPECT_EQ(ToneDigitValue('\0'), std::nullopt);
}

}  // namespace
}  // namespace vm::test
