// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DtmfDigits.h"
#include "ImageBytes.h"
#include "RadioImage.h"

namespace vm::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Filler for every byte of a fresh image. Any byte a write leaves untouched still reads 0xA5, so a
// test can tell bytes that were rewritten, including ones rewritten to 0x00, from bytes that were
// never touched.
constexpr std::uint8_t kNoise = 0xA5;

// Sets all kImageSize bytes to kNoise. A write that should clear unused digit bytes then has to
// zero them itself and cannot pass by relying on an image that was already zero.
RadioImage noisyImage() {
    RadioImage image;
    image.fill(0, kImageSize, kNoise);
    return image;
}

// A text stored into a field over noise: its digit bytes from the first on, then the count byte.
struct StoreCase {
    const char* name;
    DtmfDigitField field;
    std::string text;
    Bytes digits;  // every digit byte of the field
    // The expected count byte: the number of characters in text, not the number of digit bytes, so
    // "12A*#" stores 5 although it fills three bytes.
    std::uint8_t count;
};

// Lets gtest print a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const StoreCase& row, std::ostream* out) { *out << row.name; }

class DtmfDigitStore : public ::testing::TestWithParam<StoreCase> {};

// One write is checked three ways: the packed digit bytes, the count byte and a read back. For
// "12A*#" the codes are 1, 2, A, E for '*' and F for '#'. Two per byte with the high nibble first,
// they give 0x12, 0xAE, 0xF0. The odd last digit leaves a low nibble of 0, and the nine bytes
// after it are zeroed over the noise.
TEST_P(DtmfDigitStore, PacksTwoDigitsPerByteHighNibbleFirstAndReadsBack) {
    const StoreCase& c = GetParam();
    // Checks the table itself: a row whose expected bytes differ in number from the field width
    // would fail or pass for the wrong reason.
    ASSERT_EQ(c.digits.size(), c.field.bytes);
    RadioImage image = noisyImage();
    WriteDtmfDigits(image, c.field, c.text);
    EXPECT_EQ(BytesAt(image, c.field.digits, c.field.bytes), c.digits);
    EXPECT_EQ(image.byte(c.field.count), c.count);
    EXPECT_EQ(ReadDtmfDigits(image, c.field), c.text);
}

// Expected digit bytes of an empty field: 12 for memory, BOT and EOT, 7 for kill and stun.
const Bytes kTwelveZeros(12, 0x00);
const Bytes kSevenZeros(7, 0x00);

INSTANTIATE_TEST_SUITE_P(
    Cases, DtmfDigitStore,
    ::testing::Values(
        StoreCase{
            "MemoryFiveCharacters", DtmfMemoryField(0), "12A*#", {0x12, 0xAE, 0xF0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 5},
        StoreCase{"MemoryOneDigit", DtmfMemoryField(5), "1", {0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
        StoreCase{"MemoryEmpty", DtmfMemoryField(15), "", kTwelveZeros, 0},
        StoreCase{"BotFull",
                  kDtmfBotField,
                  "0123456789ABCD*#0123456#",
                  {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x6F},
                  24},
        StoreCase{"EotOddLength", kDtmfEotField, "D*B", {0xDE, 0xB0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3},
        StoreCase{
            "KillFourteenDigits", kDtmfKillField, "0123456789ABCD", {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD}, 14},
        StoreCase{"KillEmpty", kDtmfKillField, "", kSevenZeros, 0},
        StoreCase{"StunTwoDigits", kDtmfStunField, "#*", {0xFE, 0, 0, 0, 0, 0, 0}, 2},
        StoreCase{"StunEmpty", kDtmfStunField, "", kSevenZeros, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// Pins every field's address. Memory n starts at 0x0400 + 16n with its count 12 bytes on, so
// memory 2 uses 0x0420 and count 0x042C. Kill and stun split 0x02F0-0x02FF into 7 digit bytes and
// a count each.
TEST(DtmfDigits, FieldsSitWhereTheRadioKeepsThem) {
    struct Place {
        DtmfDigitField field;
        std::size_t digits, bytes, count;
    };
    for (const Place& p : {Place{DtmfMemoryField(0), 0x0400, 12, 0x040C}, Place{DtmfMemoryField(2), 0x0420, 12, 0x042C},
                           Place{DtmfMemoryField(15), 0x04F0, 12, 0x04FC}, Place{kDtmfBotField, 0x0340, 12, 0x034C},
                           Place{kDtmfEotField, 0x0350, 12, 0x035C}, Place{kDtmfKillField, 0x02F0, 7, 0x02F7},
                           Place{kDtmfStunField, 0x02F8, 7, 0x02FF}}) {
        EXPECT_EQ(p.field.digits, p.digits);
        EXPECT_EQ(p.field.bytes, p.bytes) << p.digits;
        EXPECT_EQ(p.field.count, p.count) << p.digits;
    }
    // Capacity is two digits per byte: 12 bytes hold 24 digits, 7 bytes hold 14.
    EXPECT_EQ(DtmfMemoryField(0).capacity(), 24u);
    EXPECT_EQ(kDtmfKillField.capacity(), 14u);
}

// Saving touches exactly the digit bytes and the count: never bytes 13-15 of a memory row, never
// the neighbouring half-row of kill and stun.
TEST(DtmfDigits, ClearingAFieldLeavesItsNeighboursAlone) {
    struct Clear {
        DtmfDigitField field;
        std::size_t first, last;  // the bytes cleared, inclusive
    };
    for (const Clear& c : {Clear{DtmfMemoryField(2), 0x0420, 0x042C}, Clear{kDtmfKillField, 0x02F0, 0x02F7},
                           Clear{kDtmfStunField, 0x02F8, 0x02FF}, Clear{kDtmfBotField, 0x0340, 0x034C}}) {
        RadioImage image = noisyImage();
        WriteDtmfDigits(image, c.field, "");
        // Scans four bytes either side of the field. Inside first..last every byte must be 0;
        // outside it must still be noise. For kill (0x02F0-0x02F7) the scan runs into stun's first
        // bytes at 0x02F8-0x02FB.
        for (std::size_t address = c.first - 4; address <= c.last + 4; ++address) {
            const bool cleared = address >= c.first && address <= c.last;
            EXPECT_EQ(image.byte(address), cleared ? 0x00 : kNoise) << "field at " << c.first << ", byte " << address;
        }
        EXPECT_EQ(ReadDtmfDigits(image, c.field), "");
    }
}

TEST(DtmfDigits, CountSaysHowManyDigitsAreRead) {
    struct ReadCase {
        const char* name;
        DtmfDigitField field;
        std::uint8_t count;
        std::string shown;
    };
    // Digit bytes hold 0x12 0x34 ... 0xEF, 0x01 ... so every nibble is set.
    const ReadCase cases[] = {
        {"count 0 is empty whatever the digits", DtmfMemoryField(1), 0, ""},
        {"nibbles past the count are ignored", DtmfMemoryField(1), 3, "123"},
        {"every code has its character", DtmfMemoryField(1), 16, "123456789ABCD*#0"},
        {"memory count above 24 shows the full field", DtmfMemoryField(1), 0xFF, "123456789ABCD*#012345678"},
        {"kill count above 14 shows the full field", kDtmfKillField, 15, "123456789ABCD*"},
    };
    for (const ReadCase& c : cases) {
        RadioImage image = noisyImage();
        // Digit byte j gets the nibbles (2j+1) mod 16 and (2j+2) mod 16: byte 0 is 0x12, byte 7 is
        // 0xF0 and byte 8 is 0x12 again. The nibbles read 1, 2, ..., F, 0, 1, ... in order, and
        // each shown character is the next nibble.
        for (std::size_t j = 0; j < c.field.bytes; ++j) {
            const unsigned high = (2 * j + 1) % 16;
            image.setByte(c.field.digits + j, static_cast<std::uint8_t>(high << 4 | (high + 1) % 16));
        }
        image.setByte(c.field.count, c.count);
        EXPECT_EQ(ReadDtmfDigits(image, c.field), c.shown) << c.name;
    }
}

TEST(DtmfDigits, OddTextsStayInsideTheirField) {
    RadioImage image = noisyImage();
    // A character that is no DTMF digit keeps code 0 but still counts.
    WriteDtmfDigits(image, DtmfMemoryField(0), "1x2");
    EXPECT_EQ(BytesAt(image, 0x0400, 2), (Bytes{0x10, 0x20}));
    EXPECT_EQ(image.byte(0x040C), 3);
    EXPECT_EQ(ReadDtmfDigits(image, DtmfMemoryField(0)), "102");

    // Longer than the field: what fits is kept, and the bytes after the field keep their values.
    WriteDtmfDigits(image, DtmfMemoryField(1), std::string(30, '9'));
    EXPECT_EQ(image.byte(0x041C), 24);
    EXPECT_EQ(image.byte(0x041D), kNoise);
    EXPECT_EQ(ReadDtmfDigits(image, DtmfMemoryField(1)), std::string(24, '9'));
    // Eighteen digits into kill keep 14. The count goes to 0x02F7, and 0x02F8, stun's first digit
    // byte, stays noise.
    WriteDtmfDigits(image, kDtmfKillField, "123456789012345678");
    EXPECT_EQ(image.byte(0x02F7), 14);
    EXPECT_EQ(image.byte(0x02F8), kNoise);
    EXPECT_EQ(ReadDtmfDigits(image, kDtmfKillField), "12345678901234");
}

// Maps a typed key to the character that enters the field. Lower-case a-d become capitals; 'E',
// 'e' and every key outside 0-9, A-D, * and # give nullopt, meaning the key is refused.
TEST(DtmfDigits, TypedKeysAreDtmfCharactersWithCapitals) {
    const std::vector<std::pair<char, std::optional<char>>> keys = {
        {'0', '0'}, {'9', '9'}, {'A', 'A'}, {'D', 'D'}, {'a', 'A'},          {'d', 'D'},          {'*', '*'},
        {'#', '#'}, {'E', {}},  {'e', {}},  {'x', {}},  {' ', std::nullopt}, {'+', std::nullopt}, {'\b', std::nullopt},
    };
    for (const auto& [key, entered] : keys) {
        EXPECT_EQ(AcceptDtmfKey(key), entered) << "key " << int(key);
    }
}

}  // namespace
}  // namespace vm::test
