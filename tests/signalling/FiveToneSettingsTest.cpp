// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Configuration.h"
#include "FiveToneDigits.h"
#include "FiveToneInfoGroup.h"
#include "FiveToneSettings.h"
#include "ImageBytes.h"
#include "RadioImage.h"
#include "Strings.h"

namespace vm::test {
namespace {

using S = FiveToneSettings;
using Texts = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// Start addresses of the 16-byte BOT and EOT rows. As the tests below use them, offset 1 is the
// standard, 2 the digit count, 3 the tone length byte and 4 to 15 the packed digits, while offset
// 0 is left alone by saves.
constexpr std::size_t kBotRow = 0x0360;
constexpr std::size_t kEotRow = 0x0370;

// Reads a list entry at an int position. A negative position converts to a huge size_t, and
// vector::at then throws std::out_of_range, so a bad position fails the test instead of reading
// outside the list.
template <typename List>
std::string at(const List& list, int entry) {
    return list.at(static_cast<std::size_t>(entry));
}

// A fresh default image must open to the factory choices. They are checked through the texts the
// lists show rather than through raw positions.
TEST(FiveToneSettings, DefaultImageLoadsTheDefaults) {
    const S s = S::decode(DefaultImage(kModelVM40, "123456"));
    EXPECT_EQ(s.selfId, "12345");
    EXPECT_EQ(at(FiveToneStandardNames(), s.decodeStandard), "ZVEI1");
    EXPECT_EQ(at(S::responseList(Language::English), s.decodeResponse), "None");
    EXPECT_EQ(at(ToneLengthList(), s.decodeToneLength), "70");
    EXPECT_EQ(at(S::delayList(), s.pretime), "500");
    EXPECT_EQ(at(S::autoResetTimeList(), s.autoResetTime), "10.0");
    EXPECT_EQ(at(S::delayList(), s.timeLapse), "200");
    EXPECT_EQ(at(S::pauseTimeList(Language::English), s.pauseTime), "Off");
    EXPECT_EQ(at(S::delayList(), s.firstDelay), "200");
    EXPECT_EQ(at(S::stopCodeList(Language::English), s.stopCode), "F");
    EXPECT_EQ(at(S::stopTimeList(), s.stopTime), "200");
    EXPECT_EQ(at(S::decodeTimeList(), s.decodeTime), "0");
    EXPECT_TRUE(s.sideTone);
    // BOT and EOT open identically, and neither carries any digits.
    EXPECT_EQ(s.bot, (FiveTonePttCode{0, 4, ""}));
    EXPECT_EQ(s.eot, (FiveTonePttCode{0, 4, ""}));
}

// A stored byte, the entry it loads as, and the byte a save writes back.
struct StoredCase {
    const char* name;
    std::size_t address;
    std::uint8_t stored;
    // Pointer to the int member under test, so one table covers every single-byte setting.
    int S::*field;
    // List position expected after decode.
    int shown;
    // Byte that encode writes back for that position.
    std::uint8_t saved;
};

// gtest calls PrintTo to describe a failing parameter, so a failure names the case instead of
// dumping the struct's bytes.
void PrintTo(const StoredCase& row, std::ostream* out) { *out << row.name; }

class FiveToneStoredValues : public ::testing::TestWithParam<StoredCase> {};

// Starts from the default image so only the byte under test differs. It then encodes into that
// same image and reads the byte back.
TEST_P(FiveToneStoredValues, LoadAndSave) {
    const StoredCase& c = GetParam();
    RadioImage image = DefaultImage(kModelVM40, "123456");
    image.setByte(c.address, c.stored);
    const S s = S::decode(image);
    EXPECT_EQ(s.*c.field, c.shown);
    s.encode(image);
    EXPECT_EQ(image.byte(c.address), c.saved);
}

// Tone length byte 10 loads as position 7 and saves as 10, so the position is the byte minus 3.
// Bytes 2 and 11 fall outside 3..10 and load as position 0, which saves as 3. Delay bytes load as
// the byte minus 1, so byte 0 becomes position 0 (10) and saves as 1. Pause bytes 5..75 load as
// the byte minus 4, and any other value loads as Off. Stop code maps bytes 11, 13 and 15 to 1, 3
// and 4; A and E (10 and 14) load as Off.
INSTANTIATE_TEST_SUITE_P(Cases, FiveToneStoredValues,
                         ::testing::Values(StoredCase{"ResponseBeepAndRespond", 0x0321, 2, &S::decodeResponse, 2, 2},
                                           StoredCase{"ResponseAboveRangeIsNone", 0x0321, 3, &S::decodeResponse, 0, 0},
                                           StoredCase{"StandardCcitt", 0x0322, 13, &S::decodeStandard, 13, 13},
                                           StoredCase{"StandardAboveRangeIsZvei1", 0x0322, 14, &S::decodeStandard, 0,
                                                      0},
                                           StoredCase{"ToneLength100", 0x0324, 10, &S::decodeToneLength, 7, 10},
                                           StoredCase{"ToneLength30", 0x0324, 3, &S::decodeToneLength, 0, 3},
                                           StoredCase{"ToneLength2Is30", 0x0324, 2, &S::decodeToneLength, 0, 3},
                                           StoredCase{"ToneLength11Is30", 0x0324, 11, &S::decodeToneLength, 0, 3},
                                           StoredCase{"PretimeZeroIs10", 0x032B, 0, &S::pretime, 0, 1},
                                           StoredCase{"Pretime250", 0x032B, 250, &S::pretime, 249, 250},
                                           // 251-255 are in the list: they open as themselves.
                                           StoredCase{"Pretime251", 0x032B, 251, &S::pretime, 250, 251},
                                           StoredCase{"Pretime255", 0x032B, 255, &S::pretime, 254, 255},
                                           StoredCase{"TimeLapseZeroIs10", 0x032C, 0, &S::timeLapse, 0, 1},
                                           StoredCase{"TimeLapse253", 0x032C, 253, &S::timeLapse, 252, 253},
                                           StoredCase{"FirstDelayZeroIs10", 0x032F, 0, &S::firstDelay, 0, 1},
                                           StoredCase{"FirstDelay255", 0x032F, 255, &S::firstDelay, 254, 255},
                                           StoredCase{"PauseOff", 0x032D, 0, &S::pauseTime, 0, 0},
                                           StoredCase{"PauseFourIsOff", 0x032D, 4, &S::pauseTime, 0, 0},
                                           StoredCase{"PauseLowest", 0x032D, 5, &S::pauseTime, 1, 5},
                                           StoredCase{"PauseHighest", 0x032D, 75, &S::pauseTime, 71, 75},
                                           StoredCase{"PauseAboveRangeIsOff", 0x032D, 76, &S::pauseTime, 0, 0},
                                           StoredCase{"AutoResetHighest", 0x032E, 250, &S::autoResetTime, 250, 250},
                                           StoredCase{"AutoResetAboveRangeIs0", 0x032E, 251, &S::autoResetTime, 0, 0},
                                           StoredCase{"StopCodeOff", 0x0332, 0, &S::stopCode, 0, 0},
                                           StoredCase{"StopCodeB", 0x0332, 11, &S::stopCode, 1, 11},
                                           StoredCase{"StopCodeD", 0x0332, 13, &S::stopCode, 3, 13},
                                           StoredCase{"StopCodeF", 0x0332, 15, &S::stopCode, 4, 15},
                                           StoredCase{"StopCodeEIsOff", 0x0332, 14, &S::stopCode, 0, 0},
                                           StoredCase{"StopCodeAIsOff", 0x0332, 10, &S::stopCode, 0, 0},
                                           StoredCase{"StopTimeZero", 0x0333, 0, &S::stopTime, 0, 0},
                                           StoredCase{"StopTimeHighest", 0x0333, 255, &S::stopTime, 255, 255},
                                           StoredCase{"DecodeTimeHighest", 0x0334, 200, &S::decodeTime, 200, 200},
                                           StoredCase{"DecodeTimeAboveRangeIs0", 0x0334, 201, &S::decodeTime, 0, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

// Sets positions directly, saves, and checks each position's list text against the byte written.
// For example, pretime 4 reads "50" and saves 5, stop code 2 reads "C" and saves 12, and auto
// reset 17 reads "1.7" and saves 17.
TEST(FiveToneSettings, EntriesShowTheValuesTheyStore) {
    RadioImage image;
    S s = S::decode(image);
    s.pretime = 4;
    s.timeLapse = 254;
    s.firstDelay = 0;
    s.autoResetTime = 17;
    s.pauseTime = 11;
    s.stopCode = 2;
    s.stopTime = 3;
    s.decodeTime = 200;
    s.decodeToneLength = 7;
    s.encode(image);
    EXPECT_EQ(at(S::delayList(), s.pretime), "50");
    EXPECT_EQ(image.byte(0x032B), 5);
    EXPECT_EQ(at(S::delayList(), s.timeLapse), "2550");
    EXPECT_EQ(image.byte(0x032C), 255);
    EXPECT_EQ(at(S::delayList(), s.firstDelay), "10");
    EXPECT_EQ(image.byte(0x032F), 1);
    EXPECT_EQ(at(S::autoResetTimeList(), s.autoResetTime), "1.7");
    EXPECT_EQ(image.byte(0x032E), 17);
    EXPECT_EQ(at(S::pauseTimeList(Language::English), s.pauseTime), "15");
    EXPECT_EQ(image.byte(0x032D), 15);
    EXPECT_EQ(at(S::stopCodeList(Language::English), s.stopCode), "C");
    EXPECT_EQ(image.byte(0x0332), 12);
    EXPECT_EQ(at(S::stopTimeList(), s.stopTime), "30");
    EXPECT_EQ(image.byte(0x0333), 3);
    EXPECT_EQ(at(S::decodeTimeList(), s.decodeTime), "2000");
    EXPECT_EQ(image.byte(0x0334), 200);
    EXPECT_EQ(at(ToneLengthList(), s.decodeToneLength), "100");
    EXPECT_EQ(image.byte(0x0324), 10);
}

// A list left without a choice saves its first entry instead of a value no list shows.
TEST(FiveToneSettings, PositionsOutsideTheirListsSaveTheFirstEntry) {
    RadioImage image;
    image.fill(0x0321, 20, 0x77);
    S s = S::decode(image);
    for (int S::*field : {&S::decodeStandard, &S::decodeResponse, &S::decodeToneLength, &S::pretime, &S::autoResetTime,
                          &S::timeLapse, &S::pauseTime, &S::firstDelay, &S::stopCode, &S::stopTime, &S::decodeTime}) {
        s.*field = -1;
    }
    // 14 is one past the last standard and 8 one past the last tone length position, so both also
    // save their first entries: 0 at 0x0361 and 3 at 0x0373.
    s.bot.standard = 14;
    s.eot.toneLength = 8;
    s.encode(image);
    EXPECT_EQ(BytesAt(image, 0x0321, 4), (Bytes{0, 0, 0x77, 3}));  // 0x0323 is not the dialog's
    EXPECT_EQ(BytesAt(image, 0x032B, 5), (Bytes{1, 1, 0, 0, 1}));
    EXPECT_EQ(BytesAt(image, 0x0332, 3), (Bytes{0, 0, 0}));
    EXPECT_EQ(image.byte(0x0361), 0);
    EXPECT_EQ(image.byte(0x0373), 3);
}

// Any non-zero byte ticks the side tone, and a save writes only 1 or 0, so bytes 2 and 0xFF come
// back as 1.
TEST(FiveToneSettings, SideToneIsTickedForAnyNonZeroByteAndSavedAsOne) {
    for (const int stored : {0, 1, 2, 0xFF}) {
        RadioImage image;
        image.setByte(0x0330, static_cast<std::uint8_t>(stored));
        const S s = S::decode(image);
        EXPECT_EQ(s.sideTone, stored != 0) << stored;
        s.encode(image);
        EXPECT_EQ(image.byte(0x0330), stored != 0 ? 1 : 0) << stored;
    }
}

// Five bytes from 0x0325 each hold one digit. Loading writes each byte in decimal and keeps the
// first five characters, so 12,3,4,5,6 gives "123456" cut to "12345", and 255,9,9,9,9 gives
// "25599".
TEST(FiveToneSettings, SelfIdIsFiveDecimalDigitBytes) {
    struct Load {
        Bytes bytes;
        std::string shown;
        Bytes saved;
    };
    // A byte above 9 comes only with a damaged image: its decimal value pushes the later digits
    // out of the five-character field, and a save writes the five digits shown.
    const Load cases[] = {
        {{1, 2, 3, 4, 5}, "12345", {1, 2, 3, 4, 5}},
        {{0, 0, 0, 0, 0}, "00000", {0, 0, 0, 0, 0}},
        {{12, 3, 4, 5, 6}, "12345", {1, 2, 3, 4, 5}},
        {{255, 9, 9, 9, 9}, "25599", {2, 5, 5, 9, 9}},
    };
    for (const Load& c : cases) {
        RadioImage image;
        for (std::size_t i = 0; i < c.bytes.size(); ++i) {
            image.setByte(0x0325 + i, c.bytes[i]);
        }
        const S s = S::decode(image);
        EXPECT_EQ(s.selfId, c.shown);
        s.encode(image);
        EXPECT_EQ(BytesAt(image, 0x0325, 5), c.saved) << c.shown;
    }
    // A short ID still saves: its digits fill the first bytes and the missing ones are written as
    // 0.
    RadioImage image;
    S s = S::decode(image);
    s.selfId = "987";  // the dialog refuses to save it; a missing digit would store 0
    s.encode(image);
    EXPECT_EQ(BytesAt(image, 0x0325, 5), (Bytes{9, 8, 7, 0, 0}));
}

// count is the byte expected at row offset 2, digits are offsets 4 to 15, and readBack is the code
// after a reload.
struct CodeCase {
    const char* text;
    std::uint8_t count;
    Bytes digits;  // the twelve digit bytes
    const char* readBack;
};

// Digits pack two per byte, high nibble first, and unused bytes are zeroed. An odd count leaves
// the last low nibble written as E, as in 0x5E for "12345", and the count byte keeps a reload from
// taking that E as a digit. A text longer than 24 digits saves only its first 24.
TEST(FiveToneSettings, BotAndEotCodesArePackedWithTheirCount) {
    const Bytes none(12, 0x00);
    const CodeCase cases[] = {
        {"12345", 5, {0x12, 0x34, 0x5E, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "12345"},
        {"120E", 4, {0x12, 0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "120E"},
        {"", 0, none, ""},
        {"E612345", 7, {0xE6, 0x12, 0x34, 0x5E, 0, 0, 0, 0, 0, 0, 0, 0}, "E612345"},
        {"0123456789ABCDEF01234567",
         24,
         {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67},
         "0123456789ABCDEF01234567"},
        // Only 24 digits fit: a longer text keeps its first 24, and the count says so.
        {"0123456789ABCDEF0123456789",
         24,
         {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67},
         "0123456789ABCDEF01234567"},
    };
    for (const CodeCase& c : cases) {
        for (const std::size_t row : {kBotRow, kEotRow}) {
            RadioImage image;
            // Filling the row with 0xAA checks two things: offset 0 survives a save, and digit
            // bytes beyond the new code are cleared.
            image.fill(row, 16, 0xAA);  // byte 0 must stay, the old digits must go
            S s = S::decode(image);
            (row == kBotRow ? s.bot : s.eot).code = c.text;
            s.encode(image);
            EXPECT_EQ(image.byte(row), 0xAA) << c.text;
            EXPECT_EQ(image.byte(row + 2), c.count) << c.text;
            EXPECT_EQ(BytesAt(image, row + 4, 12), c.digits) << c.text;
            // Reloading shows the count and nibbles turn back into the text, or into its first 24
            // digits.
            const S back = S::decode(image);
            EXPECT_EQ((row == kBotRow ? back.bot : back.eot).code, c.readBack) << c.text;
        }
    }
}

// BOT and EOT each decode their own standard and tone length with the same fallbacks as the main
// settings. A count above 24 reads all twelve digit bytes.
TEST(FiveToneSettings, BotAndEotHaveTheirOwnStandardAndToneLength) {
    RadioImage image;
    image.setByte(0x0361, 11);   // NATEL
    image.setByte(0x0363, 10);   // 100 ms
    image.setByte(0x0371, 20);   // out of range: ZVEI1
    image.setByte(0x0373, 0);    // out of range: 30 ms
    image.setByte(0x0362, 200);  // beyond the area: all 24 digits
    image.setByte(0x0364, 0x9F);
    S s = S::decode(image);
    EXPECT_EQ(s.bot.standard, 11);
    EXPECT_EQ(s.bot.toneLength, 7);
    EXPECT_EQ(s.eot.standard, 0);
    EXPECT_EQ(s.eot.toneLength, 0);
    EXPECT_EQ(s.loadedPanelStandard(), 0);  // the EOT standard, loaded last
    // Changing only the EOT standard changes loadedPanelStandard, which shows it follows EOT and
    // not BOT.
    image.setByte(0x0371, 13);
    EXPECT_EQ(S::decode(image).loadedPanelStandard(), 13);
    // The first digit byte gives "9F", and the other eleven digit bytes, never set in this image,
    // read as 22 zeros.
    EXPECT_EQ(s.bot.code, "9F" + std::string(22, '0'));
    s.encode(image);
    // The save writes count 24 for the 24-digit code and byte 10 for tone length position 7. EOT
    // writes standard 0, count 0 for its empty code, and tone length byte 3.
    EXPECT_EQ(BytesAt(image, 0x0361, 4), (Bytes{11, 24, 10, 0x9F}));
    EXPECT_EQ(BytesAt(image, 0x0371, 3), (Bytes{0, 0, 3}));
}

// Valid means exactly five characters, each a decimal digit. Lengths 4 and 6, a letter and a space
// all fail.
TEST(FiveToneSettings, SelfIdMustBeExactlyFiveDigits) {
    for (const char* valid : {"12345", "00000", "99999"}) {
        EXPECT_TRUE(S::selfIdValid(valid)) << valid;
    }
    for (const char* invalid : {"", "1234", "123456", "1234A", "12 45"}) {
        EXPECT_FALSE(S::selfIdValid(invalid)) << invalid;
    }
}

struct FollowCase {
    const char* code;
    const char* oldId;
    const char* newId;
    const char* followed;
};

// When the self ID changes, two forms take the new ID: a PTT ID code of E6 plus the old ID, and an
// ANI ending in the old ID. The result then goes through the repeat rule, which turns a character
// equal to the one written before it into E. For example, E6 plus 67890 becomes E667890 and then
// E6E7890. Any other code gets only the repeat rule.
TEST(FiveToneSettings, CodesFollowTheSelfIdInTheirAniAndPttIdForms) {
    const FollowCase cases[] = {
        {"E612345", "12345", "54321", "E654321"},                  // PTT ID
        {"1E1E1D12345", "12345", "54321", "1E1E1D54321"},          // ANI with a separator
        {"6789012345", "12345", "54321", "6789054321"},            // ANI without one
        {"E612345", "12345", "67890", "E6E7890"},                  // the repeat rule runs after
        {"E6E7890", "67890", "11111", "E6E7890"},                  // no longer a PTT ID form
        {"12345", "12345", "54321", "12345"},                      // the ID alone is no ANI
        {"123456789012345", "12345", "54321", "123456789012345"},  // too long for an ANI
        {"1200", "12345", "54321", "120E"},                        // other codes: only the repeat rule
        {"E123456E44", "12345", "54321", "E123456E44"},            // a data call: the header only
        {"E61234", "1234", "5678", "E65678"},                      // an invalid old ID is still followed
        {"1111111234", "1234", "5678", "1E1E1E1234"},              // but not as an ANI: 4 characters
    };
    for (const FollowCase& c : cases) {
        // Streaming the input code identifies which case failed.
        EXPECT_EQ(S::followSelfId(c.code, c.oldId, c.newId), c.followed) << c.code;
    }
}

// leaveSelfId takes the new text and the text the field held before. It stores the new ID and
// follows it in both the BOT and EOT codes.
TEST(FiveToneSettings, LeavingTheSelfIdUpdatesBothCodes) {
    S s;
    s.selfId = "12345";
    s.bot.code = "E612345";
    s.eot.code = "1E1E1D12345";
    EXPECT_TRUE(s.leaveSelfId("54321", "12345"));
    EXPECT_EQ(s.selfId, "54321");
    EXPECT_EQ(s.bot.code, "E654321");
    EXPECT_EQ(s.eot.code, "1E1E1D54321");

    // 12345 -> 67890 -> 11111: the first change turns E612345 into E6E7890, which the second no
    // longer recognises.
    s.selfId = "12345";
    s.bot.code = "E612345";
    s.eot.code = "";
    EXPECT_TRUE(s.leaveSelfId("67890", "12345"));
    EXPECT_EQ(s.bot.code, "E6E7890");
    // True reports that 11111 is a valid ID, even though the BOT code stays as it was.
    EXPECT_TRUE(s.leaveSelfId("11111", "67890"));
    EXPECT_EQ(s.bot.code, "E6E7890");
}

// The return value reports only whether the new ID is valid. "1234" fails, yet it is stored and
// followed, and the ANI shrinks from ten characters to nine.
TEST(FiveToneSettings, ALengthFaultIsReportedButTheCodesFollowAllTheSame) {
    S s;
    s.bot.code = "E612345";
    s.eot.code = "6789012345";
    EXPECT_FALSE(s.leaveSelfId("1234", "12345"));
    EXPECT_EQ(s.selfId, "1234");
    EXPECT_EQ(s.bot.code, "E61234");
    EXPECT_EQ(s.eot.code, "678901234");

    // Unchanged text: nothing follows, not even the repeat rule.
    S same;
    same.bot.code = "1111";
    // Equal old and new text skip the following step entirely, so "1111" never gets the repeat
    // rule. The result still reports validity: false for "" and true for "12345".
    EXPECT_FALSE(same.leaveSelfId("", ""));
    EXPECT_EQ(same.bot.code, "1111");
    EXPECT_TRUE(same.leaveSelfId("12345", "12345"));
    EXPECT_EQ(same.bot.code, "1111");
}

// Leaving a code field applies just the repeat rule: "1200" becomes "120E" and "11111D12345"
// becomes "1E1E1D12345". The data call form E123456E44 keeps its repeated 4s, and an empty code
// stays empty.
TEST(FiveToneSettings, LeavingACodeFieldAppliesTheRepeatRule) {
    EXPECT_EQ(S::leaveCode("1200"), "120E");
    EXPECT_EQ(S::leaveCode("E123456E44"), "E123456E44");
    EXPECT_EQ(S::leaveCode("11111D12345"), "1E1E1D12345");
    EXPECT_EQ(S::leaveCode(""), "");
}

TEST(FiveToneSettings, FieldsAcceptOnlyTheirCharacters) {
    // For each character from 1 to 126, the self ID field accepts only 0-9. The code field accepts
    // 0-9 and A-F, turns a-f into capitals, and returns nullopt for everything else.
    for (char c = 1; c < 127; ++c) {
        const bool digit = c >= '0' && c <= '9';
        EXPECT_EQ(S::acceptSelfIdKey(c), digit ? std::optional<char>(c) : std::nullopt) << c;
        std::optional<char> code;
        if (digit || (c >= 'A' && c <= 'F')) {
            code = c;
        } else if (c >= 'a' && c <= 'f') {
            code = static_cast<char>(c - 'a' + 'A');
        }
        EXPECT_EQ(S::acceptCodeKey(c), code) << c;
    }
    // These are the lengths that selfIdValid and the 24-digit cut of BOT and EOT codes rely on.
    EXPECT_EQ(S::kSelfIdLength, 5u);
    EXPECT_EQ(S::kCodeDigits, 24u);
}

TEST(FiveToneSettings, ListsOfferTheTextsOfEachLanguage) {
    EXPECT_EQ(S::responseList(Language::English), (Texts{"None", "Beep Tone", "Beep Tone & Respond"}));
    EXPECT_EQ(S::responseList(Language::Chinese), (Texts{"无", "提示音", "提示音并回复"}));
    EXPECT_EQ(S::stopCodeList(Language::English), (Texts{"Off", "B", "C", "D", "F"}));
    EXPECT_EQ(S::stopCodeList(Language::Chinese), (Texts{"关", "B", "C", "D", "F"}));
    const Texts pause = S::pauseTimeList(Language::English);
    // The pause list is Off followed by the 71 values 5 to 75, so it has 72 entries.
    ASSERT_EQ(pause.size(), 72u);
    EXPECT_EQ(pause[0], "Off");
    EXPECT_EQ(pause[1], "5");
    EXPECT_EQ(pause[2], "6");
    EXPECT_EQ(pause.back(), "75");
    EXPECT_EQ(S::pauseTimeList(Language::Chinese)[0], "关");
}

// Each list follows from its step. Delays are 10 times 1..255, stop time is 10 times 0..255,
// decode time is 10 times 0..200, and auto reset is a tenth of 0..250 with one decimal.
TEST(FiveToneSettings, NumberListsCoverTheirRanges) {
    struct Range {
        Texts list;
        std::size_t size;
        const char* first;
        const char* second;
        const char* last;
    };
    const Range ranges[] = {
        {S::delayList(), 255, "10", "20", "2550"},
        {S::stopTimeList(), 256, "0", "10", "2550"},
        {S::decodeTimeList(), 201, "0", "10", "2000"},
        {S::autoResetTimeList(), 251, "0.0", "0.1", "25.0"},
    };
    for (const Range& r : ranges) {
        ASSERT_EQ(r.list.size(), r.size) << r.first;
        EXPECT_EQ(r.list[0], r.first);
        EXPECT_EQ(r.list[1], r.second);
        EXPECT_EQ(r.list.back(), r.last);
    }
    // With a NumberLocale whose first string is a comma, position 105 reads "10,5" instead of
    // "10.5".
    EXPECT_EQ(S::autoResetTimeList(NumberLocale{",", "."})[105], "10,5");
}

// ---------------------------------------------------------------------------------------------
// Settings, BOT/EOT and the eight information groups over random images.

std::set<std::size_t> editorBytes() {
    // The addresses a save may write are: the settings bytes from 0x0321 to 0x0334 except 0x0323,
    // 0x032A and 0x0331; BOT and EOT offsets 1 to 15; and offsets 0 to 14 and 16 to 22 of each of
    // the eight 32-byte group records from 0x0500.
    std::set<std::size_t> bytes{0x0321, 0x0322, 0x0324, 0x0325, 0x0326, 0x0327, 0x0328, 0x0329, 0x032B,
                                0x032C, 0x032D, 0x032E, 0x032F, 0x0330, 0x0332, 0x0333, 0x0334};
    for (const std::size_t row : {kBotRow, kEotRow}) {
        for (std::size_t offset = 1; offset < 16; ++offset) {
            bytes.insert(row + offset);
        }
    }
    for (std::size_t group = 0; group < 8; ++group) {
        const std::size_t record = 0x0500 + 32 * group;
        for (std::size_t offset = 0; offset <= 14; ++offset) {
            bytes.insert(record + offset);
        }
        for (std::size_t offset = 16; offset <= 22; ++offset) {
            bytes.insert(record + offset);
        }
    }
    return bytes;
}

// What opening and OK do to the image: the settings and every group loaded, then all saved.
void openAndSave(RadioImage& image) {
    // Everything is loaded before anything is encoded, so no load reads a byte that an earlier
    // save has already rewritten.
    const S settings = S::decode(image);
    std::array<FiveToneInfoGroup, 8> groups;
    for (int g = 0; g < 8; ++g) {
        groups[static_cast<std::size_t>(g)] = FiveToneInfoGroup::load(image, g);
    }
    settings.encode(image);
    for (int g = 0; g < 8; ++g) {
        groups[static_cast<std::size_t>(g)].encode(image, g);
    }
}

// One open and save may repair values, a second one changes nothing, and no byte outside the
// editor's fields ever moves.
TEST(FiveToneSettings, SavingWhatWasLoadedIsStableAndStaysInItsBytes) {
    const std::set<std::size_t> owned = editorBytes();
    // A fixed seed makes each round repeatable from its round number.
    std::mt19937 random(6401);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<int> small(0, 30);
    std::bernoulli_distribution half(0.5);
    for (int round = 0; round < 300; ++round) {
        RadioImage image;
        for (auto& b : image.bytes()) {
            b = static_cast<std::uint8_t>(anyByte(random));
        }
        // Mostly values the lists hold and counts that fit, so the in-range paths run too.
        for (const std::size_t address : owned) {
            if (half(random)) {
                image.setByte(address, static_cast<std::uint8_t>(small(random)));
            }
        }
        // This copy is compared against every address outside the owned set after the first save.
        const RadioImage original = image;
        openAndSave(image);
        for (std::size_t address = 0; address < kImageSize; ++address) {
            if (!owned.contains(address)) {
                // ASSERT ends the test at the first stray byte, so one failure does not flood the
                // output.
                ASSERT_EQ(image.byte(address), original.byte(address)) << "round " << round << " address " << address;
            }
        }
        // A second open and save of the first save's output must change nothing. This means every
        // repaired value loads back as the position it was saved from.
        const RadioImage once = image;
        openAndSave(image);
        ASSERT_EQ(image, once) << "round " << round;
    }
}

}  // namespace
}  // namespace vm::test
