// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Configuration.h"
#include "DtmfSettings.h"
#include "RadioImage.h"
#include "Strings.h"

namespace vm::test {
namespace {

using S = DtmfSettings;
using Texts = std::vector<std::string>;

// ANI is the single bit 0x04 of byte 0x0230. The other bits of that byte must survive a save, so
// tests compare it under the mask ~kAniBit.
constexpr std::size_t kAniByte = 0x0230;
constexpr std::uint8_t kAniBit = 0x04;

// Every byte the dialog writes, apart from the ANI bit of 0x0230.
std::set<std::size_t> dialogBytes() {
    std::set<std::size_t> bytes{0x0232, 0x02E0, 0x02E1, 0x02E2, 0x02E3, 0x02E4, 0x02E5,
                                0x02E7, 0x02E8, 0x02E9, 0x02ED, 0x02EE, 0x02EF};
    for (std::size_t a = 0x02F0; a <= 0x02FF; ++a) {
        bytes.insert(a);
    }
    // Offsets 0-12 cover 12 digit bytes and the count. BOT (0x0340), EOT (0x0350) and the 16
    // memory rows 0x0400-0x04F0 each contribute these; bytes 13-15 of each row stay outside the
    // set.
    for (std::size_t a = 0; a <= 12; ++a) {
        bytes.insert(0x0340 + a);
        bytes.insert(0x0350 + a);
        for (std::size_t row = 0x0400; row < 0x0500; row += 16) {
            bytes.insert(row + a);
        }
    }
    return bytes;
}

template <typename List>
std::string at(const List& list, int entry) {
    return list.at(static_cast<std::size_t>(entry));
}

TEST(DtmfSettings, DefaultImageLoadsTheDefaults) {
    // Decodes the default VM40 image and checks each setting by the text its entry shows, not by
    // the raw index.
    const S s = S::decode(DefaultImage(kModelVM40, "123456"));
    EXPECT_EQ(s.ani, 0);
    EXPECT_EQ(at(S::transmitTimeList(Language::English), s.transmitTime), "50(ms)");
    EXPECT_EQ(s.selfId, "001");
    EXPECT_EQ(at(S::intervalCharacterList(), s.intervalCharacter), "*");
    EXPECT_EQ(at(S::groupCodeList(Language::English), s.groupCode), "A");
    EXPECT_EQ(at(S::decodingResponseList(Language::English), s.decodingResponse), "None");
    EXPECT_EQ(at(S::firstDigitTimeList(), s.firstDigitTime), "200");
    EXPECT_EQ(at(S::pretimeList(), s.pretime), "500");
    EXPECT_EQ(at(S::autoResetTimeList(), s.autoResetTime), "10.0");
    // Time lapse has no list of its own; its entries are read through pretimeList.
    EXPECT_EQ(at(S::pretimeList(), s.timeLapse), "200");
    EXPECT_EQ(at(S::pauseTimeList(Language::English), s.pauseTime), "Off");
    EXPECT_TRUE(s.sideTone);
    EXPECT_EQ(s.bot, "");
    EXPECT_EQ(s.kill, "");
    EXPECT_EQ(s.memories, (std::array<std::string, 16>{}));
}

// A stored byte, the entry it loads as, and the byte a save writes back.
struct StoredCase {
    const char* name;
    std::size_t address;
    std::uint8_t stored;
    // Pointer to the int member under test, so one test body can check any of the int settings.
    int S::*field;
    // The entry index decode must give for the stored byte.
    int shown;
    // The byte encode writes back for that entry, which may differ from the stored one when the
    // stored byte was out of range.
    std::uint8_t saved;
};

void PrintTo(const StoredCase& row, std::ostream* out) { *out << row.name; }

class DtmfStoredValues : public ::testing::TestWithParam<StoredCase> {};

// Loads one byte and saves it again on the same image, checking both decode's fallback for invalid
// bytes and encode's mapping from entry back to byte. In IntervalDigitIsA, byte 9 is not one of
// A..# (10-15), so it loads as entry 0 ('A') and saves as 10.
TEST_P(DtmfStoredValues, LoadAndSave) {
    const StoredCase& c = GetParam();
    RadioImage image = DefaultImage(kModelVM40, "123456");
    image.setByte(c.address, c.stored);
    const S s = S::decode(image);
    EXPECT_EQ(s.*c.field, c.shown);
    s.encode(image);
    EXPECT_EQ(image.byte(c.address), c.saved);
}

// Pretime and time lapse store entry i as byte i+1 (10 ms steps from 10 ms), so bytes 0 and 251
// fall back to entry 0 and save as 1. Pause stores entry i as i+4, with entry 0 (Off) as 0, so
// bytes 1-4 and above 75 save as 0. Group code entry 0 (Off) stores 0xFF and entries 1-6 store
// 10-15.
INSTANTIATE_TEST_SUITE_P(Cases, DtmfStoredValues,
                         ::testing::Values(StoredCase{"Transmit500ms", 0x0232, 5, &S::transmitTime, 5, 5},
                                           StoredCase{"TransmitAboveRangeIs30ms", 0x0232, 6, &S::transmitTime, 0, 0},
                                           StoredCase{"IntervalA", 0x02E0, 10, &S::intervalCharacter, 0, 10},
                                           StoredCase{"IntervalHash", 0x02E0, 15, &S::intervalCharacter, 5, 15},
                                           StoredCase{"IntervalDigitIsA", 0x02E0, 9, &S::intervalCharacter, 0, 10},
                                           StoredCase{"IntervalFFIsA", 0x02E0, 0xFF, &S::intervalCharacter, 0, 10},
                                           StoredCase{"GroupOff", 0x02E1, 0xFF, &S::groupCode, 0, 0xFF},
                                           StoredCase{"GroupDigitIsOff", 0x02E1, 0x05, &S::groupCode, 0, 0xFF},
                                           StoredCase{"GroupZeroIsOff", 0x02E1, 0x00, &S::groupCode, 0, 0xFF},
                                           StoredCase{"GroupA", 0x02E1, 10, &S::groupCode, 1, 10},
                                           StoredCase{"GroupHash", 0x02E1, 15, &S::groupCode, 6, 15},
                                           StoredCase{"GroupAboveHashIsOff", 0x02E1, 16, &S::groupCode, 0, 0xFF},
                                           StoredCase{"ResponseBeepAndRespond", 0x02E2, 2, &S::decodingResponse, 2, 2},
                                           StoredCase{"ResponseAboveRangeIsNone", 0x02E2, 3, &S::decodingResponse, 0,
                                                      0},
                                           StoredCase{"FirstDigitZero", 0x02E4, 0, &S::firstDigitTime, 0, 0},
                                           StoredCase{"FirstDigitHighest", 0x02E4, 250, &S::firstDigitTime, 250, 250},
                                           StoredCase{"FirstDigitAboveRange", 0x02E4, 251, &S::firstDigitTime, 0, 0},
                                           StoredCase{"PretimeZeroIs10ms", 0x02E3, 0, &S::pretime, 0, 1},
                                           StoredCase{"PretimeLowest", 0x02E3, 1, &S::pretime, 0, 1},
                                           StoredCase{"PretimeHighest", 0x02E3, 250, &S::pretime, 249, 250},
                                           StoredCase{"PretimeAboveRange", 0x02E3, 251, &S::pretime, 0, 1},
                                           StoredCase{"AutoResetHighest", 0x02E5, 250, &S::autoResetTime, 250, 250},
                                           StoredCase{"AutoResetAboveRange", 0x02E5, 0xFF, &S::autoResetTime, 0, 0},
                                           StoredCase{"TimeLapseZeroIs10ms", 0x02EE, 0, &S::timeLapse, 0, 1},
                                           StoredCase{"TimeLapse200ms", 0x02EE, 20, &S::timeLapse, 19, 20},
                                           StoredCase{"TimeLapseAboveRange", 0x02EE, 251, &S::timeLapse, 0, 1},
                                           StoredCase{"PauseOff", 0x02EF, 0, &S::pauseTime, 0, 0},
                                           StoredCase{"PauseFourIsOff", 0x02EF, 4, &S::pauseTime, 0, 0},
                                           StoredCase{"PauseLowest", 0x02EF, 5, &S::pauseTime, 1, 5},
                                           StoredCase{"PauseHighest", 0x02EF, 75, &S::pauseTime, 71, 75},
                                           StoredCase{"PauseAboveRangeIsOff", 0x02EF, 76, &S::pauseTime, 0, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(DtmfSettings, EntriesShowTheValuesTheyStore) {
    RadioImage image;
    S s = S::decode(image);
    s.transmitTime = 3;
    s.firstDigitTime = 25;
    s.pretime = 4;
    s.autoResetTime = 17;
    s.timeLapse = 9;
    s.pauseTime = 11;
    // Saves chosen entries and checks each entry's text against its byte. First digit entry 25
    // shows 250 and stores 25. Pretime entry 4 shows 50 but stores 5, because its list starts at
    // 10. Time lapse entry 9 shows 100 and stores 10. Pause entry 11 shows 15 and stores 15.
    s.encode(image);
    EXPECT_EQ(at(S::transmitTimeList(Language::English), s.transmitTime), "200(ms)");
    EXPECT_EQ(image.byte(0x0232), 3);
    EXPECT_EQ(at(S::firstDigitTimeList(), s.firstDigitTime), "250");
    EXPECT_EQ(image.byte(0x02E4), 25);  // 10 ms units
    EXPECT_EQ(at(S::pretimeList(), s.pretime), "50");
    EXPECT_EQ(image.byte(0x02E3), 5);
    EXPECT_EQ(at(S::autoResetTimeList(), s.autoResetTime), "1.7");
    EXPECT_EQ(image.byte(0x02E5), 17);  // 0.1 s units
    EXPECT_EQ(at(S::pretimeList(), s.timeLapse), "100");
    EXPECT_EQ(image.byte(0x02EE), 10);
    EXPECT_EQ(at(S::pauseTimeList(Language::English), s.pauseTime), "15");
    EXPECT_EQ(image.byte(0x02EF), 15);
}

// Each text goes to its own field: the first digit byte and the count tell them apart.
TEST(DtmfSettings, EachDigitStringHasItsOwnField) {
    RadioImage image;
    S s = S::decode(image);
    s.bot = "1";
    s.eot = "22";
    s.kill = "333";
    s.stun = "4444";
    for (std::size_t k = 0; k < s.memories.size(); ++k) {
        // Memory k holds k+5 copies of the k mod 6th interval character (A, B, C, D, *, #).
        // Lengths run from 5 to 20, all within the 24-digit capacity.
        s.memories[k] = std::string(k + 5, S::intervalCharacterList()[k % 6][0]);
    }
    s.encode(image);
    struct Place {
        std::size_t digits, count;
        std::uint8_t first, length;
    };
    std::vector<Place> places = {
        {0x0340, 0x034C, 0x10, 1}, {0x0350, 0x035C, 0x22, 2}, {0x02F0, 0x02F7, 0x33, 3}, {0x02F8, 0x02FF, 0x44, 4}};
    for (std::size_t k = 0; k < 16; ++k) {
        // 10 + k mod 6 is that character's nibble, A=10 up to #=15. The first digit byte repeats
        // it in both nibbles, so memory 4 ('*') starts with 0xEE.
        const auto code = static_cast<std::uint8_t>(10 + k % 6);
        places.push_back({0x0400 + 16 * k, 0x040C + 16 * k, static_cast<std::uint8_t>(code << 4 | code),
                          static_cast<std::uint8_t>(k + 5)});
    }
    for (const Place& p : places) {
        EXPECT_EQ(image.byte(p.digits), p.first) << p.digits;
        EXPECT_EQ(image.byte(p.count), p.length) << p.digits;
    }
    // A load of what was saved must equal the whole struct, covering every field at once.
    EXPECT_EQ(S::decode(image), s);
}

TEST(DtmfSettings, AniIsBitTwoAloneAndSideToneOnlyOne) {
    // 0x00 has every other bit clear and 0xFB every other bit set. Flipping ANI must change only
    // bit 2 against either background.
    for (const int around : {0x00, 0xFB}) {
        for (const int ani : {0, 1}) {
            RadioImage image;
            image.setByte(kAniByte, static_cast<std::uint8_t>(around | (ani ? kAniBit : 0)));
            S s = S::decode(image);
            EXPECT_EQ(s.ani, ani) << around;
            s.ani = 1 - ani;
            s.encode(image);
            EXPECT_EQ(image.byte(kAniByte), around | (ani ? 0 : kAniBit)) << around;
        }
    }
    // Side tone is on only for byte 1. Bytes 2 and 0xFF load as off and save as 0, so a save turns
    // any other value into 0 or 1.
    for (const int stored : {0, 1, 2, 0xFF}) {
        RadioImage image;
        image.setByte(0x02ED, static_cast<std::uint8_t>(stored));
        const S s = S::decode(image);
        EXPECT_EQ(s.sideTone, stored == 1) << stored;
        s.encode(image);
        EXPECT_EQ(image.byte(0x02ED), stored == 1 ? 1 : 0) << stored;
    }
}

TEST(DtmfSettings, SelfIdIsThreeDigitBytes) {
    struct Load {
        std::array<std::uint8_t, 3> bytes;
        std::string shown;
    };
    // A byte above 9 only comes with a damaged image; what loads is what a save writes back.
    for (const Load& c : {Load{{0, 0, 1}, "001"}, Load{{9, 8, 7}, "987"}, Load{{12, 3, 4}, "123"},
                          Load{{0xFF, 0, 0}, "255"}, Load{{1, 0x10, 0}, "116"}}) {
        RadioImage image;
        for (std::size_t i = 0; i < 3; ++i) {
            image.setByte(0x02E7 + i, c.bytes[i]);
        }
        const S s = S::decode(image);
        EXPECT_EQ(s.selfId, c.shown);
        s.encode(image);
        for (std::size_t i = 0; i < 3; ++i) {
            // Each saved byte must be the digit value of the shown character, so the next load
            // shows the same text.
            EXPECT_EQ(image.byte(0x02E7 + i), c.shown[i] - '0') << c.shown;
        }
    }
    struct Save {
        std::string text;
        std::array<std::uint8_t, 3> bytes;
    };
    // Saving completes a short ID the way leaving the field does.
    for (const Save& c : {Save{"", {0, 0, 0}}, Save{"7", {7, 0, 0}}, Save{"45", {4, 5, 0}}, Save{"123", {1, 2, 3}}}) {
        RadioImage image;
        S s = S::decode(image);
        s.selfId = c.text;
        s.encode(image);
        EXPECT_EQ(image.byte(0x02E7), c.bytes[0]) << c.text;
        EXPECT_EQ(image.byte(0x02E8), c.bytes[1]) << c.text;
        EXPECT_EQ(image.byte(0x02E9), c.bytes[2]) << c.text;
    }
}

TEST(DtmfSettings, CompletingAnIdPadsWithZerosToThreeDigits) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "000"}, {"7", "700"}, {"45", "450"}, {"123", "123"}, {"12345", "12345"}};
    for (const auto& [typed, completed] : cases) {
        // completeId appends '0' until there are three characters and never shortens a longer
        // text; "12345" stays as typed.
        EXPECT_EQ(S::completeId(typed), completed) << typed;
    }
}

// changeSelfId replaces the old ID where it ends a memory longer than the ID. A memory equal to
// the ID, one holding it elsewhere ("0012") and an empty one are left as they are. Memory 15 keeps
// its 24 characters because the new ID has the old one's length.
TEST(DtmfSettings, ChangingTheSelfIdRewritesMemoriesEndingInTheOldOne) {
    RadioImage image;
    S s = S::decode(image);
    s.selfId = "001";
    s.memories[0] = "555001";
    s.memories[1] = "001";  // exactly the ID: kept
    s.memories[2] = "1001";
    s.memories[3] = "0012";  // holds the ID, but not at its end
    s.memories[4] = "*001";
    s.memories[5] = "";
    s.memories[15] = "12345678901234567890A001";
    s.changeSelfId("123");
    EXPECT_EQ(s.selfId, "123");
    EXPECT_EQ(s.memories[0], "555123");
    EXPECT_EQ(s.memories[1], "001");
    EXPECT_EQ(s.memories[2], "1123");
    EXPECT_EQ(s.memories[3], "0012");
    EXPECT_EQ(s.memories[4], "*123");
    EXPECT_EQ(s.memories[5], "");
    EXPECT_EQ(s.memories[15], "12345678901234567890A123");

    // "555123" packs to 0x55, 0x51, 0x23 with count 6. The kept "001" packs to 0x00, 0x10 at
    // 0x0410 with count 3 at 0x041C.
    s.encode(image);
    EXPECT_EQ(image.byte(0x0400), 0x55);
    EXPECT_EQ(image.byte(0x0401), 0x51);
    EXPECT_EQ(image.byte(0x0402), 0x23);
    EXPECT_EQ(image.byte(0x040C), 6);
    EXPECT_EQ(image.byte(0x0410), 0x00);
    EXPECT_EQ(image.byte(0x0411), 0x10);
    EXPECT_EQ(image.byte(0x041C), 3);
}

TEST(DtmfSettings, SelfIdFollowUpComparesTheCompletedText) {
    // Built without decode, so selfId and memories start as the struct's own defaults.
    S s;
    s.selfId = "700";
    s.memories[0] = "9700";
    // The new text is completed before it is compared, so "7" becomes "700", equals the current ID
    // and rewrites nothing. "" becomes "000" and turns "9700" into "9000". "00" again gives "000"
    // and changes nothing. "4" gives "400", making "9400".
    s.changeSelfId("7");  // completes to 700: nothing changed
    EXPECT_EQ(s.selfId, "700");
    EXPECT_EQ(s.memories[0], "9700");
    s.changeSelfId("");
    EXPECT_EQ(s.selfId, "000");
    EXPECT_EQ(s.memories[0], "9000");
    s.changeSelfId("00");  // "000" again
    EXPECT_EQ(s.memories[0], "9000");
    s.changeSelfId("4");
    EXPECT_EQ(s.memories[0], "9400");
}

// Most lists depend on the language. intervalCharacterList takes none, and memoryLabel numbers
// memories from 1, so index 15 is "M16".
TEST(DtmfSettings, ListsOfferTheTextsOfEachLanguage) {
    EXPECT_EQ(S::aniList(Language::English), (Texts{"Off", "On"}));
    EXPECT_EQ(S::aniList(Language::Chinese), (Texts{"关", "开"}));
    EXPECT_EQ(S::transmitTimeList(Language::English),
              (Texts{"30(ms)", "50(ms)", "100(ms)", "200(ms)", "300(ms)", "500(ms)"}));
    EXPECT_EQ(S::transmitTimeList(Language::Chinese)[0], "30(毫秒)");
    EXPECT_EQ(S::intervalCharacterList(), (Texts{"A", "B", "C", "D", "*", "#"}));
    EXPECT_EQ(S::groupCodeList(Language::English), (Texts{"Off", "A", "B", "C", "D", "*", "#"}));
    EXPECT_EQ(S::groupCodeList(Language::Chinese)[0], "关");
    EXPECT_EQ(S::decodingResponseList(Language::English), (Texts{"None", "Beep Tone", "Beep Tone & Respond"}));
    EXPECT_EQ(S::decodingResponseList(Language::Chinese), (Texts{"无", "提示音", "提示音并回复"}));
    EXPECT_EQ(S::memoryLabel(0), "M1");
    EXPECT_EQ(S::memoryLabel(15), "M16");
    EXPECT_EQ(S::memoryGroupCaption(Language::English), "DTMFEncode");
    EXPECT_EQ(S::memoryGroupCaption(Language::Chinese), "DTMF编码");
    EXPECT_EQ(S::memoryHint(Language::English),
              "Please Input0\xEF\xBD\x9E"
              "9,A,B,C,D,*,#");
    EXPECT_EQ(S::memoryHint(Language::Chinese), "请输入0～9,A,B,C,D,*,#");
}

// First digit time has 251 entries, 0 to 2500 in steps of 10. Pretime has 250, 10 to 2500. Auto
// reset has 251, 0.0 to 25.0 in tenths. Pause has 72: Off, then 5 to 75.
TEST(DtmfSettings, NumberListsCoverTheirRanges) {
    const Texts firstDigit = S::firstDigitTimeList();
    ASSERT_EQ(firstDigit.size(), 251u);
    EXPECT_EQ(firstDigit.front(), "0");
    EXPECT_EQ(firstDigit[1], "10");
    EXPECT_EQ(firstDigit.back(), "2500");
    const Texts pretime = S::pretimeList();
    ASSERT_EQ(pretime.size(), 250u);
    EXPECT_EQ(pretime.front(), "10");
    EXPECT_EQ(pretime.back(), "2500");
    const Texts reset = S::autoResetTimeList();
    ASSERT_EQ(reset.size(), 251u);
    EXPECT_EQ(reset.front(), "0.0");
    EXPECT_EQ(reset[1], "0.1");
    EXPECT_EQ(reset.back(), "25.0");
    // With this NumberLocale, entry 105 shows a comma where the default list shows 10.5.
    EXPECT_EQ(S::autoResetTimeList(NumberLocale{",", "."})[105], "10,5");
    const Texts pause = S::pauseTimeList(Language::English);
    ASSERT_EQ(pause.size(), 72u);
    EXPECT_EQ(pause[0], "Off");
    EXPECT_EQ(pause[1], "5");
    EXPECT_EQ(pause.back(), "75");
    EXPECT_EQ(S::pauseTimeList(Language::Chinese)[0], "关");
}

TEST(DtmfSettings, LastMemoryIndexResetsOutsideM1ToM16) {
    for (const auto& [index, valid] :
         std::vector<std::pair<int, int>>{{0, 0}, {7, 7}, {15, 15}, {16, 0}, {255, 0}, {-1, 0}}) {
        // validMemoryIndex returns an index of 0-15 unchanged and maps anything else, negative
        // ones included, to 0.
        EXPECT_EQ(S::validMemoryIndex(index), valid) << index;
    }
}

// Returns a random length from 0 to capacity, both included, so empty and completely full fields
// both occur. Each character is one of the 16 DTMF characters.
std::string randomDigits(std::mt19937& random, std::size_t capacity) {
    static const std::string kChars = "0123456789ABCD*#";
    std::uniform_int_distribution<std::size_t> length(0, capacity);
    std::uniform_int_distribution<std::size_t> pick(0, kChars.size() - 1);
    std::string text(length(random), '0');
    for (char& c : text) {
        c = kChars[pick(random)];
    }
    return text;
}

// Random images: one load and save may repair values, a second one changes nothing, and no byte
// outside the dialog's fields (nor another bit of 0x0230) ever moves.
TEST(DtmfSettings, SavingWhatWasLoadedIsStableAndStaysInItsBytes) {
    const std::set<std::size_t> owned = dialogBytes();
    std::mt19937 random(6201);
    std::uniform_int_distribution<int> anyByte(0, 255);
    // Values 0-30 hit most list ranges and digit counts up to 24, plus counts of 25-30 that exceed
    // a field.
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
        const RadioImage original = image;
        // The first load and save may repair out-of-range bytes inside the owned set. The checks
        // below only require every other byte to be unchanged.
        S::decode(image).encode(image);
        for (std::size_t address = 0; address < kImageSize; ++address) {
            if (address == kAniByte) {
                // For 0x0230 only bit 2 may differ; the other seven bits must match the original.
                ASSERT_EQ(image.byte(address) & ~kAniBit, original.byte(address) & ~kAniBit) << "round " << round;
            } else if (!owned.contains(address)) {
                ASSERT_EQ(image.byte(address), original.byte(address)) << "round " << round << " address " << address;
            }
        }
        const RadioImage once = image;
        // A second pass over an already saved image must be the identity: what a save writes
        // always loads back to the same settings.
        S::decode(image).encode(image);
        ASSERT_EQ(image, once) << "round " << round;
    }
}

// Whatever the dialog can hold survives a save and a load unchanged, over any image.
TEST(DtmfSettings, EverySettingTheDialogCanHoldReadsBackAfterASave) {
    std::mt19937 random(6202);
    std::uniform_int_distribution<int> anyByte(0, 255);
    const auto entry = [&random](int entries) { return std::uniform_int_distribution<int>(0, entries - 1)(random); };
    for (int round = 0; round < 300; ++round) {
        RadioImage image;
        for (auto& b : image.bytes()) {
            b = static_cast<std::uint8_t>(anyByte(random));
        }
        S s;
        s.ani = entry(2);
        s.transmitTime = entry(S::kTransmitTimeEntries);
        // Three random digits form a complete ID, so the save has nothing to pad and the load must
        // give the same text.
        s.selfId = std::to_string(entry(10)) + std::to_string(entry(10)) + std::to_string(entry(10));
        s.intervalCharacter = entry(S::kCharacterEntries);
        s.groupCode = entry(S::kGroupCodeEntries);
        s.decodingResponse = entry(S::kDecodingResponseEntries);
        s.firstDigitTime = entry(S::kFirstDigitTimeEntries);
        s.pretime = entry(S::kPretimeEntries);
        // Auto reset has no constant of its own here; its list has the same 251 entries as first
        // digit time.
        s.autoResetTime = entry(S::kFirstDigitTimeEntries);
        s.timeLapse = entry(S::kPretimeEntries);
        s.pauseTime = entry(S::kPauseTimeEntries);
        s.sideTone = entry(2) == 1;
        s.bot = randomDigits(random, 24);
        s.eot = randomDigits(random, 24);
        s.kill = randomDigits(random, 14);
        s.stun = randomDigits(random, 14);
        for (std::string& memory : s.memories) {
            memory = randomDigits(random, 24);
        }
        s.encode(image);
        // The background bytes are random, so this also shows that nothing outside the written
        // fields leaks into a load.
        ASSERT_EQ(S::decode(image), s) << "round " << round;
    }
}

}  // namespace
}  // namespace vm::test
