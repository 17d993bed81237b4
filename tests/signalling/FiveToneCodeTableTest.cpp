// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Configuration.h"
#include "FiveToneCodeTable.h"
#include "FiveToneDigits.h"
#include "ImageBytes.h"
#include "Strings.h"

namespace vm::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Table = FiveToneCodeTable;

// Empty-code bitmap: one bit per code, set when the code is empty. Code n is bit n mod 8 of byte
// n/8, so the 100 codes fill 12 bytes plus the low nibble of 0x039C.
constexpr std::size_t kBitmap = 0x0390;
// Code records are 32 bytes each from 0x0D00. The tests place the standard at +1, the digit count
// at +2, the tone length at +3, 20 digit or message bytes at +4 to +23 and a 7-byte name at +24 to
// +30. Bytes +0 and +31 are never expected to change.
constexpr std::size_t kCodes = 0x0D00;
// Self ID passed to decode and encode. PTT ID and ANI codes are recognised only when their stored
// digits carry this ID.
constexpr const char* kSelf = "12345";

// For example, record(7) is 0x0D00 + 7 * 32 = 0x0DE0.
std::size_t record(int code) { return kCodes + 32 * static_cast<std::size_t>(code); }

void put(RadioImage& image, std::size_t address, const Bytes& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        image.setByte(address + i, bytes[i]);
    }
}

// Reads bit code mod 8 of byte code/8; code 97 is bit 1 of 0x039C.
bool markedEmpty(const RadioImage& image, int code) {
    return image.bit(kBitmap + static_cast<std::size_t>(code / 8), code % 8);
}

// An image whose codes are all defined, so a record is read as it is stored.
RadioImage allDefined() {
    RadioImage image = DefaultImage(kModelVM40, "123456");
    // Marks codes 0-95 as defined. The setBits call then clears only the low nibble of 0x039C
    // (codes 96-99) and leaves its upper four bits as they were.
    image.fill(kBitmap, 12, 0x00);
    image.setBits(kBitmap + 12, 0x0F, 0x00);
    return image;
}

// Number of characters (code points) in UTF-8 text.
std::size_t characters(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

// The text from character `position` (1-based) on.
std::string fromCharacter(const std::string& text, std::size_t position) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++seen == position) {
            return text.substr(i);
        }
    }
    return {};
}

// Code 0 of the default image shows the encode ID 12345, ZVEI1 and 70 ms, with no special call and
// no name. Codes 1-99 load as default FiveToneCode values, and a save reproduces the image byte
// for byte.
TEST(FiveToneCodeTable, DefaultImageLoadsCodeZeroAndSavesUnchanged) {
    const RadioImage image = DefaultImage(kModelVM40, "123456");
    const Table table = Table::decode(image, kSelf);
    EXPECT_EQ(table.cellText(0, 1, Language::English), "");
    EXPECT_EQ(table.cellText(0, 2, Language::English), "12345");
    EXPECT_EQ(table.cellText(0, 3, Language::English), "ZVEI1");
    EXPECT_EQ(table.cellText(0, 4, Language::English), "70");
    EXPECT_EQ(table.cellText(0, 5, Language::English), "");
    for (int code = 1; code < Table::kCodes; ++code) {
        EXPECT_EQ(table.codes[static_cast<std::size_t>(code)], FiveToneCode{}) << code;
    }
    RadioImage saved = image;
    table.encode(saved, kSelf);
    EXPECT_EQ(saved, image);
}

TEST(FiveToneCodeTable, TypedEncodeIdsFollowTheCommitRulesAndSave) {
    struct Case {
        const char* typed;
        const char* self;
        const char* specialCall;  // column 1, English
        const char* encodeId;     // column 2, English
        std::uint8_t count;
        Bytes digits;  // +4 on; the rest of the 20 bytes must be 0x00
    };
    // Digits are packed two per byte. An E marks a digit that repeats the one before it, and an
    // odd count pads the last low nibble with E: "11223" becomes 1,E,2,E,3, stored as 0x1E 0x2E
    // 0x3E with count 5. "E612345" with the self ID 12345 is a PTT ID and shows no Encode ID.
    // "6789012345" is an ANI of five typed digits plus the self ID, showing 67890.
    const Case cases[] = {
        {"11223", kSelf, "", "1E2E3", 5, {0x1E, 0x2E, 0x3E}},
        {"1200", kSelf, "", "120E", 4, {0x12, 0x0E}},
        {"abc", kSelf, "", "ABC", 3, {0xAB, 0xCE}},
        {"1x2", kSelf, "", "12", 2, {0x12}},  // only tone digits reach the cell
        {"E612345", kSelf, "PTT ID", "", 7, {0xE6, 0x12, 0x34, 0x5E}},
        {"E6123456789", kSelf, "PTT ID", "", 7, {0xE6, 0x12, 0x34, 0x5E}},  // the first seven decide
        {"E612345", "54321", "", "E612345", 7, {0xE6, 0x12, 0x34, 0x5E}},   // another radio's PTT ID
        {"6789012345", kSelf, "ANI", "67890", 10, {0x67, 0x89, 0x01, 0x23, 0x45}},
        {"67890D12345", kSelf, "ANI", "67890D", 11, {0x67, 0x89, 0x0D, 0x12, 0x34, 0x5E}},
        // An ANI keeps its digits as typed; saving marks a repeated second digit only.
        {"11111D12345", kSelf, "ANI", "11111D", 11, {0x1E, 0x11, 0x1D, 0x12, 0x34, 0x5E}},
        {"678901234", kSelf, "", "678901234", 9, {0x67, 0x89, 0x01, 0x23, 0x4E}},
        {"E1234", kSelf, "", "", 0, {}},
        {"E1", kSelf, "", "", 0, {}},
        {"", kSelf, "", "", 0, {}},
        // Exactly eight: no data call when typed (it opens as one, see the round trip below).
        {"E123456E", kSelf, "", "E123456E", 8, {0xE1, 0x23, 0x45, 0x6E}},
        {"E123456E41", kSelf, "Send", "23456\u3000\u3000Information\uFF1A", 8, {0xE1, 0x23, 0x45, 0x6E}},
        {"E12345667", kSelf, "Send", "23456\u3000\u3000Information\uFF1A", 8, {0xE1, 0x23, 0x45, 0x6E}},
        {"E112345E00", kSelf, "Send", "12345\u3000\u3000Information\uFF1A", 8, {0xE1, 0xE2, 0x34, 0x5E}},
        // "E1" and longer than eight, but no data call: stays, and the ANI rule is not tried.
        {"E12345678", kSelf, "", "E12345678", 9, {0xE1, 0x23, 0x45, 0x67, 0x8E}},
        {"E123412345", kSelf, "", "E123412345", 10, {0xE1, 0x23, 0x41, 0x23, 0x45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Table table;
        table.commitEncodeId(7, c.typed, c.self);
        EXPECT_EQ(table.cellText(7, 1, Language::English), c.specialCall);
        EXPECT_EQ(table.cellText(7, 2, Language::English), c.encodeId);

        RadioImage image = DefaultImage(kModelVM40, "123456");
        table.encode(image, c.self);
        EXPECT_EQ(image.byte(record(7) + 2), c.count);
        Bytes digits = c.digits;
        digits.resize(20, 0x00);
        EXPECT_EQ(BytesAt(image, record(7) + 4, 20), digits);
        // The bitmap marks the code empty exactly when both its special call and its Encode ID
        // show nothing.
        EXPECT_EQ(markedEmpty(image, 7), std::string(c.specialCall).empty() && std::string(c.encodeId).empty());
    }
}

TEST(FiveToneCodeTable, CommitsOnSpecialCallRows) {
    // A PTT ID row has an empty Encode ID, so typing reaches it without the reset question: the
    // digits are shown, the row stays a PTT ID and saves as one.
    Table table;
    // For a PTT ID row, editColumn sends a click on column 4 to the Encode ID. Committing "1223"
    // keeps the PTT ID, so the save writes E6 and the self ID (count 7) instead of the shown
    // digits.
    table.setPttId(3);
    EXPECT_FALSE(table.asksReset(3, 4));
    EXPECT_EQ(table.editColumn(3, 4), 2);
    table.commitEncodeId(3, "1223", kSelf);
    EXPECT_EQ(table.cellText(3, 1, Language::English), "PTT ID");
    EXPECT_EQ(table.cellText(3, 2, Language::English), "1223");  // no repeat rule on a special call
    RadioImage image;
    table.encode(image, kSelf);
    EXPECT_EQ(image.byte(record(3) + 2), 7);
    EXPECT_EQ(BytesAt(image, record(3) + 4, 5), (Bytes{0xE6, 0x12, 0x34, 0x5E, 0x00}));

    // The other rules still apply to it.
    table.commitEncodeId(3, "6789012345", kSelf);
    EXPECT_EQ(table.cellText(3, 1, Language::English), "ANI");
    table.setPttId(3);
    // "E1234" empties the row just as it does on a plain row.
    table.commitEncodeId(3, "E1234", kSelf);
    EXPECT_TRUE(table.codes[3].empty());

    // A data call takes no typed Encode ID: the dialog resets it first.
    table.setDataCall(4, "23456", "HI");
    const Table before = table;
    table.commitEncodeId(4, "123", kSelf);
    EXPECT_EQ(table, before);
}

TEST(FiveToneCodeTable, DataCallSavesItsHeaderAndMessageAndOpensAgain) {
    struct Case {
        const char* id;
        const char* message;
        std::uint8_t count;
        Bytes bytes;  // +4 on
    };
    // The count is 8 header digits plus two per message character, so "AB" gives 12 and 16
    // characters give 40. The message is stored as raw ASCII after the 4 header bytes. ID 10000 is
    // stored as 0xE1 0xE0 0x00 0x0E, the ID's 1 marked as a repeat of the header's 1.
    const Case cases[] = {
        {"10000", "AB", 12, {0xE1, 0xE0, 0x00, 0x0E, 0x41, 0x42}},
        {"23456", "", 8, {0xE1, 0x23, 0x45, 0x6E}},
        {"9876A", "0123456789ABCDEF", 40, {0xE1, 0x98, 0x76, 0xAE, '0', '1', '2', '3', '4', '5',
                                           '6',  '7',  '8',  '9',  'A', 'B', 'C', 'D', 'E', 'F'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Table table;
        table.setDataCall(42, c.id, c.message);
        RadioImage image = allDefined();
        // Fills the data bytes with 0x77 first, so the expected zeros prove the save clears the
        // part after the message.
        image.fill(record(42) + 4, 20, 0x77);
        table.encode(image, kSelf);
        EXPECT_EQ(image.byte(record(42) + 2), c.count);
        Bytes bytes = c.bytes;
        bytes.resize(20, 0x00);
        EXPECT_EQ(BytesAt(image, record(42) + 4, 20), bytes);
        EXPECT_FALSE(markedEmpty(image, 42));

        const Table opened = Table::decode(image, kSelf);
        EXPECT_EQ(opened.codes[42], table.codes[42]);
        EXPECT_EQ(opened.cellText(42, 1, Language::English), "Send");
        EXPECT_EQ(opened.cellText(42, 1, Language::Chinese), "数传");
        // The English text is the ID, two U+3000 spaces, "Information", U+FF1A and the message;
        // the Chinese text uses 信息 in its place.
        EXPECT_EQ(opened.cellText(42, 2, Language::English),
                  std::string(c.id) + "\u3000\u3000Information\uFF1A" + c.message);
        EXPECT_EQ(opened.cellText(42, 2, Language::Chinese), std::string(c.id) + "\u3000\u3000信息\uFF1A" + c.message);
    }
}

TEST(FiveToneCodeTable, DataCallTextPutsTheMessageWhereSavingLooksForIt) {
    // Saving a shown data call takes the message from character 20 (English) or 11 (Chinese), at
    // most length - 10 characters: the shown text must agree in both languages.
    Table table;
    table.setDataCall(0, "23456", "0123456789ABCDEF");
    // English puts 5 ID characters, 2 spaces, 11 letters and a colon before the message, which
    // therefore starts at character 20. Chinese has 5 + 2 + 2 + 1 characters, so the message
    // starts at 11. Either way there are 10 characters besides the message's 16, matching the
    // length - 10 limit.
    for (const auto& [language, position] : {std::pair{Language::English, 20u}, std::pair{Language::Chinese, 11u}}) {
        const std::string shown = table.cellText(0, 2, language);
        EXPECT_GE(characters(shown) - 10, 16u) << language;
        EXPECT_EQ(fromCharacter(shown, position), "0123456789ABCDEF") << language;
        EXPECT_EQ(shown.substr(0, 5), "23456") << language;
    }
}

TEST(FiveToneCodeTable, StoredCodesAreClassifiedInOrder) {
    struct Case {
        const char* what;
        std::uint8_t count;
        Bytes digits;
        const char* self;
        const char* specialCall;
        std::string encodeId;
    };
    // The PTT ID and ANI forms are accepted only with the exact count and the current self ID. An
    // eleven-digit ANI restores its repeats: 1E 3E 5D reads 1,1,3,3,5,D and shows 11335D. A
    // ten-digit ANI shows 1E234 with its E as stored. A data call message has (count - 8) / 2
    // characters, so count 13 shows "OK", and it is capped at 16. A plain count is capped at 40
    // digits, the 20 bytes' worth.
    const Case cases[] = {
        {"every digit byte is two digits", 4, {0x12, 0x0E}, kSelf, "", "120E"},
        {"PTT ID", 7, {0xE6, 0x12, 0x34, 0x5E}, kSelf, "PTT ID", ""},
        {"PTT ID of another self ID", 7, {0xE6, 0x12, 0x34, 0x5E}, "54321", "", "E612345"},
        {"PTT ID form with a wrong count", 8, {0xE6, 0x12, 0x34, 0x5E}, kSelf, "", "E612345E"},
        {"ANI of eleven", 11, {0x67, 0x89, 0x0D, 0x12, 0x34, 0x5E}, kSelf, "ANI", "67890D"},
        {"ANI of eleven, repeats restored", 11, {0x1E, 0x3E, 0x5D, 0x12, 0x34, 0x5E}, kSelf, "ANI", "11335D"},
        {"ANI of ten keeps its digits", 10, {0x1E, 0x23, 0x41, 0x23, 0x45}, kSelf, "ANI", "1E234"},
        {"ANI form of another self ID", 10, {0x67, 0x89, 0x01, 0x23, 0x45}, "99999", "", "6789012345"},
        {"data call ID starting with 1",
         8,
         {0xE1, 0xE2, 0x34, 0x5E},
         kSelf,
         "Send",
         "12345\u3000\u3000Information\uFF1A"},
        {"data call ID with repeats", 8, {0xE1, 0x2E, 0x4E, 0x6E}, kSelf, "Send", "22446\u3000\u3000Information\uFF1A"},
        {"data call, odd count",
         13,
         {0xE1, 0x23, 0x45, 0x6E, 'O', 'K', 'X'},
         kSelf,
         "Send",
         "23456\u3000\u3000Information\uFF1AOK"},
        {"data call, count beyond the record",
         255,
         {0xE1, 0x23, 0x45, 0x6E, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'},
         kSelf,
         "Send",
         "23456\u3000\u3000Information\uFF1AABCDEFGHIJKLMNOP"},
        {"data-call form in seven digits", 7, {0xE1, 0x23, 0x45, 0x6E}, kSelf, "", "E123456"},
        {"count beyond the record", 200, {0x12}, kSelf, "", "12" + std::string(38, '0')},
        {"no digits", 0, {0x12}, kSelf, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RadioImage image = allDefined();
        image.setByte(record(9) + 2, c.count);
        put(image, record(9) + 4, c.digits);
        const Table table = Table::decode(image, c.self);
        EXPECT_EQ(table.cellText(9, 1, Language::English), c.specialCall);
        EXPECT_EQ(table.cellText(9, 2, Language::English), c.encodeId);
    }
}

TEST(FiveToneCodeTable, StandardAndToneLengthFallBackOnOpening) {
    struct Case {
        std::uint8_t standard;
        std::uint8_t length;
        const char* standardText;
        const char* lengthText;
        std::uint8_t savedStandard;
        std::uint8_t savedLength;
    };
    // The standard byte indexes the 14-entry list (0-13); 14 or 0xFF opens as ZVEI1 and saves as
    // 0. The length byte is tens of milliseconds, valid from 3 to 10; 0, 2 or 11 opens as 30 ms
    // and saves as 3.
    const Case cases[] = {
        {11, 10, "NATEL", "100", 11, 10}, {13, 3, "CCITT", "30", 13, 3}, {14, 2, "ZVEI1", "30", 0, 3},
        {0xFF, 11, "ZVEI1", "30", 0, 3},  {6, 0, "CCIR1", "30", 6, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.standard});
        RadioImage image = DefaultImage(kModelVM40, "123456");
        image.setByte(record(0) + 1, c.standard);
        image.setByte(record(0) + 3, c.length);
        const Table table = Table::decode(image, kSelf);
        EXPECT_EQ(table.cellText(0, 3, Language::English), c.standardText);
        EXPECT_EQ(table.cellText(0, 4, Language::English), c.lengthText);
        table.encode(image, kSelf);
        EXPECT_EQ(image.byte(record(0) + 1), c.savedStandard);
        EXPECT_EQ(image.byte(record(0) + 3), c.savedLength);
    }
}

TEST(FiveToneCodeTable, EmptyCodesOpenBlankAndLoseTheirName) {
    RadioImage image = DefaultImage(kModelVM40, "123456");
    // Code 5 is marked empty but its record holds a code, a standard, a length and a name.
    put(image, record(5) + 1, {0x09, 0x05, 0x04, 0x12, 0x34, 0x5E});
    put(image, record(5) + 24, {'B', 'O', 'S', 'S', 0x20, 0x20, 0x20});
    image.setByte(record(5), 0xA5);
    image.setByte(record(5) + 31, 0x5A);
    const Table table = Table::decode(image, kSelf);
    EXPECT_EQ(table.cellText(5, 1, Language::English), "");
    EXPECT_EQ(table.cellText(5, 2, Language::English), "");
    EXPECT_EQ(table.cellText(5, 3, Language::English), "ZVEI1");
    EXPECT_EQ(table.cellText(5, 4, Language::English), "70");
    EXPECT_EQ(table.cellText(5, 5, Language::English), "");
    table.encode(image, kSelf);
    EXPECT_TRUE(markedEmpty(image, 5));
    // Saving an empty code rewrites +1 to +30 as a blank row: standard 0, count 0, length 7 and no
    // digits or name. +0 (0xA5) and +31 (0x5A) keep their bytes.
    EXPECT_EQ(BytesAt(image, record(5), 32), (Bytes{0xA5, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x5A}));

    // A row emptied in the grid keeps its name, standard and length: they are saved with it.
    Table edited = table;
    edited.commitEncodeId(6, "123", kSelf);
    edited.commitName(6, "KEEP");
    // Sets standard entry 7, which is stored as byte 7 even after the Encode ID is emptied.
    edited.commitDropDown(6, 3, 7);
    edited.commitEncodeId(6, "", kSelf);
    edited.encode(image, kSelf);
    EXPECT_TRUE(markedEmpty(image, 6));
    EXPECT_EQ(image.byte(record(6) + 1), 7);
    EXPECT_EQ(BytesAt(image, record(6) + 24, 7), (Bytes{'K', 'E', 'E', 'P', 0x20, 0x20, 0x20}));
}

// A code defined in the bitmap but holding no digits is saved as empty. Were its standard, length
// and name shown and saved with it, the next opening would show it blank and a second OK would
// clear them: it opens blank at once, so one OK settles it.
TEST(FiveToneCodeTable, CodeWithoutDigitsOpensBlankSoOneOkSettlesIt) {
    RadioImage image = allDefined();
    // Standard 9 and length 5 with a count of 0: a code without digits, though the bitmap marks it
    // defined.
    put(image, record(3) + 1, {0x09, 0x00, 0x05});
    put(image, record(3) + 24, {'B', 'O', 'S', 'S', 0x20, 0x20, 0x20});
    const Table table = Table::decode(image, kSelf);
    EXPECT_EQ(table.cellText(3, 2, Language::English), "");
    EXPECT_EQ(table.cellText(3, 3, Language::English), "ZVEI1");
    EXPECT_EQ(table.cellText(3, 4, Language::English), "70");
    EXPECT_EQ(table.cellText(3, 5, Language::English), "");

    RadioImage once = image;
    table.encode(once, kSelf);
    EXPECT_TRUE(markedEmpty(once, 3));
    Bytes blank(30, 0x00);
    blank[2] = 7;
    EXPECT_EQ(BytesAt(once, record(3) + 1, 30), blank);
    RadioImage twice = once;
    Table::decode(twice, kSelf).encode(twice, kSelf);
    // FirstDifference returns an empty text when the two images match, so a second load and save
    // changes nothing.
    EXPECT_EQ(FirstDifference(twice, once), "");
}

TEST(FiveToneCodeTable, NamesArePaddedWithBlanksAndReadUpToTheFirstZero) {
    struct Case {
        std::string typed;
        Bytes stored;
        std::string shown;
    };
    // Names are 7 bytes padded with 0x20, and an empty name is all zeros. Longer names are cut to
    // seven characters. Ä and é are stored as the single bytes 0xC4 and 0xE9; a character with no
    // single-byte form is dropped.
    const Case cases[] = {
        {"BOSS", {'B', 'O', 'S', 'S', 0x20, 0x20, 0x20}, "BOSS   "},  // no repeat rule on names
        {"", {0, 0, 0, 0, 0, 0, 0}, ""},
        {"A B C D", {'A', ' ', 'B', ' ', 'C', ' ', 'D'}, "A B C D"},
        {"TOO LONG", {'T', 'O', 'O', ' ', 'L', 'O', 'N'}, "TOO LON"},
        {"\u00C4\u00E9", {0xC4, 0xE9, 0x20, 0x20, 0x20, 0x20, 0x20}, "\u00C4\u00E9     "},
        {"\u4E2D1", {'1', 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}, "1      "},  // no single byte for it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Table table;
        // Gives the code digits first, since a code with no digits opens blank and its name would
        // not be read back.
        table.commitEncodeId(99, "123", kSelf);
        table.commitName(99, c.typed);
        RadioImage image;
        table.encode(image, kSelf);
        EXPECT_EQ(BytesAt(image, record(99) + 24, 7), c.stored);
        EXPECT_EQ(Table::decode(image, kSelf).cellText(99, 5, Language::English), c.shown);
    }

    RadioImage image = allDefined();
    put(image, record(1) + 2, {3});  // a code with digits: one without opens blank
    put(image, record(1) + 4, {0x12, 0x3E});
    // Reading stops at the first zero byte, so "OK", 0, "XY" shows only OK.
    put(image, record(1) + 24, {'O', 'K', 0, 'X', 'Y', 0, 0});
    EXPECT_EQ(Table::decode(image, kSelf).cellText(1, 5, Language::English), "OK");
}

TEST(FiveToneCodeTable, BitmapBitsFollowTheRowsAndTheSpareBitsStay) {
    RadioImage image;
    // All codes start marked empty, and 0x039C holds 0xA5, whose upper nibble belongs to no code.
    image.fill(kBitmap, 16, 0xFF);
    image.setByte(kBitmap + 12, 0xA5);  // bits 0-3: codes 96-99; bits 4-7 belong to no code
    Table table;
    table.commitEncodeId(0, "1", kSelf);
    table.commitEncodeId(9, "1", kSelf);
    table.setPttId(97);
    table.setAni(98, "67890");
    table.encode(image, kSelf);
    // Defined codes 0 and 9 clear bit 0 of byte 0 (0xFE) and bit 1 of byte 1 (0xFD). In 0x039C,
    // codes 97 and 98 are clear and 96 and 99 are set, giving low nibble 9, while the upper nibble
    // A stays, so the byte is 0xA9.
    EXPECT_EQ(BytesAt(image, kBitmap, 16),
              (Bytes{0xFE, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xA9, 0xFF, 0xFF, 0xFF}));
    image.fill(kBitmap, 16, 0x00);
    Table{}.encode(image, kSelf);
    // An empty table marks all 100 codes empty: 0xFF in 12 bytes and 0x0F in 0x039C. Bytes 13-15
    // stay 0.
    EXPECT_EQ(BytesAt(image, kBitmap, 16),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0}));
}

TEST(FiveToneCodeTable, SpecialCallsFollowTheSelfIdWhenSaved) {
    Table table;
    table.setPttId(10);
    table.setAni(11, "67890");
    table.setAni(12, "22222A");
    RadioImage image;
    // Special calls are rebuilt from the self ID given to encode. The PTT ID becomes E6 54 32 1E
    // (count 7). ANI "67890" becomes 67 89 05 43 21 (count 10). "22222A" becomes 2E 22 2A 54 32
    // 1E, the second 2 marked as a repeat and the odd eleventh digit padded with E.
    table.encode(image, "54321");
    EXPECT_EQ(image.byte(record(10) + 2), 7);
    EXPECT_EQ(BytesAt(image, record(10) + 4, 4), (Bytes{0xE6, 0x54, 0x32, 0x1E}));
    EXPECT_EQ(image.byte(record(11) + 2), 10);
    EXPECT_EQ(BytesAt(image, record(11) + 4, 5), (Bytes{0x67, 0x89, 0x05, 0x43, 0x21}));
    EXPECT_EQ(image.byte(record(12) + 2), 11);
    EXPECT_EQ(BytesAt(image, record(12) + 4, 6), (Bytes{0x2E, 0x22, 0x2A, 0x54, 0x32, 0x1E}));
    const Table opened = Table::decode(image, "54321");
    for (int code : {10, 11, 12}) {
        EXPECT_EQ(opened.codes[static_cast<std::size_t>(code)], table.codes[static_cast<std::size_t>(code)]) << code;
    }
    // Opened with another self ID they are ordinary codes.
    EXPECT_EQ(Table::decode(image, kSelf).cellText(10, 2, Language::English), "E654321");

    // A self ID that is not five digits (never saved by the dialog) still fills exactly five.
    table.encode(image, "12");
    // The bytes are the count 7, the length 7 and E6 12 00 0E. The two given digits are followed
    // by zeros up to five, with no repeat marks on the zeros.
    EXPECT_EQ(BytesAt(image, record(10) + 2, 6), (Bytes{7, 7, 0xE6, 0x12, 0x00, 0x0E}));
    EXPECT_EQ(image.byte(record(11) + 2), 10);
}

TEST(FiveToneCodeTable, ResetQuestionAndEditColumn) {
    Table table;
    table.commitEncodeId(0, "123", kSelf);
    table.setPttId(1);
    table.setAni(2, "67890");
    table.setDataCall(3, "23456", "HI");
    table.commitName(2, "NAME");
    table.commitDropDown(2, 4, 7);

    struct Case {
        int code;
        bool asksOnEncodeId;
        std::vector<int> editColumns;  // for columns 1-5
    };
    const Case cases[] = {
        {0, false, {1, 2, 3, 4, 5}},  // plain code
        {1, true, {2, 2, 2, 2, 2}},   // PTT ID: its Encode ID is empty
        {2, true, {1, 2, 3, 4, 5}},   // ANI
        {3, true, {1, 2, 3, 4, 5}},   // data call
        {4, false, {2, 2, 2, 2, 2}},  // empty row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The reset question is asked only on column 2, and only for rows holding a PTT ID, ANI or
        // data call.
        EXPECT_EQ(table.asksReset(c.code, 2), c.asksOnEncodeId);
        for (int column : {0, 1, 3, 4, 5}) {
            EXPECT_FALSE(table.asksReset(c.code, column)) << column;
        }
        for (int column = 1; column <= 5; ++column) {
            // PTT ID rows and empty rows send a click on any column to the Encode ID; other rows
            // edit the column clicked.
            EXPECT_EQ(table.editColumn(c.code, column), c.editColumns[static_cast<std::size_t>(column - 1)]) << column;
        }
    }

    // OK on the question empties columns 1 and 2 only.
    table.resetSpecialCall(2);
    EXPECT_EQ(table.cellText(2, 1, Language::English), "");
    EXPECT_EQ(table.cellText(2, 2, Language::English), "");
    // The length of code 2 was set to entry 7, which is 100 ms, and it survives the reset.
    EXPECT_EQ(table.cellText(2, 4, Language::English), "100");
    EXPECT_EQ(table.cellText(2, 5, Language::English), "NAME");
    EXPECT_FALSE(table.asksReset(2, 2));
    table.resetSpecialCall(3);
    // Resetting a data call also clears its message.
    EXPECT_TRUE(table.codes[3].message.empty());
}

TEST(FiveToneCodeTable, KeysOpenAndFeedTheEditorsByColumn) {
    struct Case {
        int column;
        char key;
        std::optional<std::string> opens;
        std::optional<char> entered;
    };
    // Enter opens an empty editor in columns 2-5. In column 2 a digit opens the editor with that
    // key, A-F are accepted without opening it, f becomes F, and other keys are refused. Column 5
    // takes printable ASCII (0x20-0x7E) and opens with it. The drop-down columns 3 and 4 open only
    // on Enter.
    const Case cases[] = {
        {2, '\r', "", std::nullopt},
        {2, '7', "7", '7'},
        {2, 'A', std::nullopt, 'A'},
        {2, 'f', std::nullopt, 'F'},
        {2, 'G', std::nullopt, std::nullopt},
        {2, ' ', std::nullopt, std::nullopt},
        {5, '\r', "", std::nullopt},
        {5, ' ', " ", ' '},
        {5, 'a', "a", 'a'},
        {5, '~', "~", '~'},
        {5, '\x7F', std::nullopt, std::nullopt},
        {5, '\x1F', std::nullopt, std::nullopt},
        {3, '\r', "", std::nullopt},
        {3, '1', std::nullopt, std::nullopt},
        {4, '\r', "", std::nullopt},
        {4, '7', std::nullopt, std::nullopt},
        {1, '\r', std::nullopt, std::nullopt},
        {0, '1', std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + " " + std::to_string(int{c.key}));
        EXPECT_EQ(Table::keyOpensEditor(c.column, c.key), c.opens);
        EXPECT_EQ(Table::acceptEditorKey(c.column, c.key), c.entered);
    }
    // The 40-character limit of column 2 matches 20 digit bytes at two digits each; the name limit
    // of 7 matches its 7 bytes.
    EXPECT_EQ(Table::editorMaxLength(2), 40u);
    EXPECT_EQ(Table::editorMaxLength(5), 7u);
    EXPECT_EQ(Table::editorMaxLength(3), 0u);
    EXPECT_EQ(Table::editorOf(2), Table::Editor::kText);
    EXPECT_EQ(Table::editorOf(5), Table::Editor::kText);
    EXPECT_EQ(Table::editorOf(3), Table::Editor::kDropDown);
    EXPECT_EQ(Table::editorOf(4), Table::Editor::kDropDown);
    EXPECT_EQ(Table::editorOf(1), Table::Editor::kNone);
    EXPECT_EQ(Table::editorOf(0), Table::Editor::kNone);
}

TEST(FiveToneCodeTable, EnterMovesRightAndFromTheNameToTheNextRow) {
    struct Case {
        FiveToneGridCell from;
        FiveToneGridCell to;
    };
    // Enter moves one column right through columns 2-5. From the name, column 5, it moves to
    // column 2 of the next row, and row 100 wraps to row 1.
    const Case cases[] = {
        {{1, 2}, {1, 3}}, {{1, 3}, {1, 4}}, {{50, 4}, {50, 5}}, {{50, 5}, {51, 2}}, {{100, 5}, {1, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Table::nextCell(c.from), c.to) << c.from.row << "," << c.from.column;
    }
}

TEST(FiveToneCodeTable, DropDownsOfferTheListsAndSelectTheCell) {
    EXPECT_EQ(Table::dropDownList(3).size(), 14u);
    EXPECT_EQ(Table::dropDownList(3).back(), "CCITT");
    EXPECT_EQ(Table::dropDownList(4), (std::vector<std::string>{"30", "40", "50", "60", "70", "80", "90", "100"}));
    EXPECT_TRUE(Table::dropDownList(2).empty());

    Table table;
    // A new row opens on standard entry 0 and length entry 4, which is 70 ms.
    EXPECT_EQ(table.dropDownEntry(8, 3), 0);
    EXPECT_EQ(table.dropDownEntry(8, 4), 4);
    table.commitDropDown(8, 3, 11);
    table.commitDropDown(8, 4, 0);
    // Entries outside a list, and columns that have no drop-down, are ignored; dropDownEntry gives
    // -1 for such a column.
    table.commitDropDown(8, 4, 8);   // no such entry
    table.commitDropDown(8, 3, -1);  // no such entry
    table.commitDropDown(8, 5, 1);   // no drop-down
    EXPECT_EQ(table.cellText(8, 3, Language::English), "NATEL");
    EXPECT_EQ(table.cellText(8, 4, Language::English), "30");
    EXPECT_EQ(table.dropDownEntry(8, 3), 11);
    EXPECT_EQ(table.dropDownEntry(8, 4), 0);
    EXPECT_EQ(table.dropDownEntry(8, 5), -1);
}

TEST(FiveToneCodeTable, HeaderNumbersAndQuestionTexts) {
    EXPECT_EQ(Table::header(Language::English),
              (std::vector<std::string>{"NO.", "Special Call", "Encode ID", "Encode Standard",
                                        "Time of Encode Tone(ms)", "Name"}));
    EXPECT_EQ(Table::header(Language::Chinese),
              (std::vector<std::string>{"序号", "特殊呼叫", "发码ID", "发码标准", "发码音长(毫秒)", "名称"}));
    EXPECT_EQ(Table::resetQuestion(Language::English), "Reset Special Call of this channel,OK or Not");
    EXPECT_EQ(Table::resetQuestion(Language::Chinese), "Reset Special Call of this channel,OK or Not");
    Table table;
    // Column 0 shows the code number. A row outside 0-99 or a column past 5 shows an empty text.
    EXPECT_EQ(table.cellText(0, 0, Language::English), "0");
    EXPECT_EQ(table.cellText(99, 0, Language::English), "99");
    EXPECT_EQ(table.cellText(100, 0, Language::English), "");
    EXPECT_EQ(table.cellText(-1, 2, Language::English), "");
    EXPECT_EQ(table.cellText(0, 6, Language::English), "");
}

// Random images, biased towards the stored forms of the special calls and towards defined codes.
RadioImage randomImage(std::mt19937& random, const std::string& self) {
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<int> form(0, 7);
    std::bernoulli_distribution coin(0.5);
    // Each digit is E half the time, so repeat markers appear often.
    auto digits = [&](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            text += coin(random) ? 'E' : "0123456789ABCDEF"[anyByte(random) % 16];
        }
        return text;
    };
    // Packs over just the bytes the digits need, so whatever follows stays random.
    auto store = [&](RadioImage& image, std::size_t r, std::size_t count, const std::string& text) {
        image.setByte(r + 2, static_cast<std::uint8_t>(count));
        PackToneDigits(image.range(r + 4, (text.size() + 1) / 2), text);
    };
    RadioImage image;
    for (auto& b : image.bytes()) {
        b = static_cast<std::uint8_t>(anyByte(random));
    }
    for (int code = 0; code < Table::kCodes; ++code) {
        const std::size_t r = record(code);
        if (coin(random)) {
            image.setBit(kBitmap + static_cast<std::size_t>(code / 8), code % 8, false);
        }
        // Forms 0-2 store a PTT ID, a ten-digit ANI and an eleven-digit ANI built on the self ID.
        // Forms 3-4 store a data call header with counts of 8-47, some beyond the record. Form 5
        // only sets a count of 0-40. Forms 6-7 leave the record random.
        switch (form(random)) {
            case 0: store(image, r, 7, "E6" + self); break;
            case 1: store(image, r, 10, digits(5) + self); break;
            case 2: store(image, r, 11, digits(6) + self); break;
            case 3:
            case 4: store(image, r, 8 + static_cast<std::size_t>(anyByte(random) % 40), "E1" + digits(5) + "E"); break;
            case 5: image.setByte(r + 2, static_cast<std::uint8_t>(anyByte(random) % 41)); break;
            default: break;
        }
        if (coin(random)) {
            // Standards 0-15 include 14 and 15, which fall outside the list; lengths 0-11 include
            // values outside 3-10.
            image.setByte(r + 1, static_cast<std::uint8_t>(anyByte(random) % 16));
            image.setByte(r + 3, static_cast<std::uint8_t>(anyByte(random) % 12));
        }
        if (coin(random)) {
            // A zero somewhere in the name makes the read stop early.
            image.setByte(r + 24 + static_cast<std::size_t>(anyByte(random) % 7), 0);
        }
    }
    return image;
}

// Bytes the table may change: bits 0-3 of 0x039C (codes 96-99), the bitmap bytes before it, and
// bytes +1 to +30 of each record.
bool tableByte(std::size_t address) {
    // Bitmap bytes 0-11 only. 0x039C is left out because its upper nibble must stay, and the test
    // checks it separately.
    if (address >= kBitmap && address < kBitmap + 12) {
        return true;
    }
    for (int code = 0; code < Table::kCodes; ++code) {
        // Bytes +1 to +30 of each record; +0 and +31 must never change.
        if (address > record(code) && address < record(code) + 31) {
            return true;
        }
    }
    return false;
}

TEST(FiveToneCodeTable, SavingWhatWasLoadedIsStableAndStaysInItsBytes) {
    std::mt19937 random(6505);
    // Self IDs with repeated digits mix with the E repeat marks of the stored digits.
    const std::string selves[] = {"12345", "11111", "00000", "90817"};
    // The record of an empty code as a blank row saves it: ZVEI1, 70 ms, no digits, no name.
    Bytes blank(30, 0x00);
    blank[2] = 7;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const std::string& self = selves[static_cast<std::size_t>(round) % 4];
        const RadioImage original = randomImage(random, self);
        RadioImage once = original;
        Table::decode(once, self).encode(once, self);
        for (std::size_t a = 0; a < kImageSize; ++a) {
            if (a == kBitmap + 12) {
                // Only the upper nibble of 0x039C, which no code uses, must survive the save.
                ASSERT_EQ(once.byte(a) & 0xF0, original.byte(a) & 0xF0);
            } else if (!tableByte(a)) {
                ASSERT_EQ(once.byte(a), original.byte(a)) << "address " << a;
            }
        }

        // A code saved as empty opens blank, so after the next save its record is blank (a stored
        // code with no digits is blank after the first).
        // Every other byte stays, and a third save changes nothing.
        RadioImage twice = once;
        Table::decode(twice, self).encode(twice, self);
        for (int code = 0; code < Table::kCodes; ++code) {
            if (markedEmpty(once, code)) {
                // A code saved as empty must have a blank record after the second pass. Copying
                // the first pass's bytes back then leaves the comparison below to cover every
                // other byte.
                ASSERT_EQ(BytesAt(twice, record(code) + 1, 30), blank) << "code " << code;
                put(twice, record(code) + 1, BytesAt(once, record(code) + 1, 30));
            }
        }
        ASSERT_EQ(twice, once);
        RadioImage thrice = once;
        Table::decode(thrice, self).encode(thrice, self);
        // Two more passes settle the image, after which one further load and save must change
        // nothing.
        Table::decode(thrice, self).encode(thrice, self);
        RadioImage fourth = thrice;
        Table::decode(fourth, self).encode(fourth, self);
        ASSERT_EQ(fourth, thrice);
    }
}

}  // namespace
}  // namespace vm::test
