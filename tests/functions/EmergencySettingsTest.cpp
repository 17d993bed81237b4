// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Configuration.h"
#include "EmergencySettings.h"
#include "RadioImage.h"
#include "Strings.h"

namespace vm::test {
namespace {

using S = EmergencySettings;
using Strings = std::vector<std::string>;

// Row addresses of the identity type and the stored identity; the single-byte test below writes
// the other row addresses directly.
constexpr std::size_t kIdentityType = 0x03A1;
constexpr std::size_t kIdentity = 0x03A2;

// Marks DTMF memory k (counted from 1) as set by writing a nonzero byte at the start of its
// 16-byte slot; for k = 3 that is 0x040C + 32 = 0x042C.
void setMemory(RadioImage& image, int k) { image.setByte(0x040C + 16 * static_cast<std::size_t>(k - 1), 5); }
// Sets every bit of the 16-byte 5-tone code table, so no code is defined until defineCode clears
// one.
void noCodes(RadioImage& image) { image.fill(0x0390, 16, 0xFF); }
void defineCode(RadioImage& image, int code) {
    // A code is defined when its bit is clear; code 37 clears bit 5 of byte 0x0390 + 4.
    image.setBit(0x0390 + static_cast<std::size_t>(code / 8), code % 8, false);
}
// Makes channel record n, 32 bytes each from 0x2000, count as occupied by writing its first byte.
void occupy(RadioImage& image, int channel) { image.setByte(0x2000 + 32 * static_cast<std::size_t>(channel), 0x14); }

// Decodes, then encodes into the same image.
S roundTrip(RadioImage& image) {
    const S settings = S::decode(image);
    // Encoding into the image that was just decoded shows in one call both what loads and what the
    // next save writes.
    settings.encode(image);
    return settings;
}

TEST(EmergencySettingsTest, IdentityListsLoadAndSave) {
    // Each row gives the stored type and identity bytes, then the expected type, entry list, shown
    // identity and the identity byte the save writes.
    struct Case {
        const char* name;
        std::function<void(RadioImage&)> prepare;
        std::uint8_t type;
        std::uint8_t stored;
        int shownType;
        Strings entries;
        std::optional<std::string> shown;
        std::uint8_t saved;
    };
    const auto m1m3 = [](RadioImage& image) {
        setMemory(image, 1);
        setMemory(image, 3);
    };
    const auto m1m3m16 = [&](RadioImage& image) {
        m1m3(image);
        setMemory(image, 16);
    };
    const auto code0 = [](RadioImage& image) {  // bit 0 of 0x0390 alone cleared
        noCodes(image);
        defineCode(image, 0);
    };
    const auto code37 = [](RadioImage& image) {
        noCodes(image);
        defineCode(image, 37);
        defineCode(image, 99);
    };
    // For DTMF the stored byte is the zero-based memory number, so 2 shows "M3" and 15 shows
    // "M16"; a number naming an unset memory, or one past 15, shows nothing and saves 0. For
    // 5-tone the byte is the code itself. With no code defined the 5-tone list still holds "0",
    // but a stored 5 is not on it.
    const Case cases[] = {
        {"DTMF memory that is set", m1m3, 1, 2, 1, {"M1", "M3"}, "M3", 2},
        {"DTMF memory that is not set", m1m3, 1, 1, 1, {"M1", "M3"}, std::nullopt, 0},
        {"DTMF last memory", m1m3m16, 1, 15, 1, {"M1", "M3", "M16"}, "M16", 15},
        {"DTMF past the memories", m1m3, 1, 16, 1, {"M1", "M3"}, std::nullopt, 0},
        {"DTMF without memories", [](RadioImage&) {}, 1, 0, 1, {}, std::nullopt, 0},
        {"5-tone code 0 only", code0, 2, 0, 2, {"0"}, "0", 0},
        {"5-tone code defined", code37, 2, 37, 2, {"37", "99"}, "37", 37},
        {"5-tone code not defined", code37, 2, 36, 2, {"37", "99"}, std::nullopt, 0},
        {"5-tone no code defined", noCodes, 2, 5, 2, {"0"}, std::nullopt, 0},
        {"Off ignores the stored identity", m1m3, 0, 9, 0, {}, std::nullopt, 0},
        {"type out of range is Off", m1m3, 3, 0, 0, {}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RadioImage image;
        c.prepare(image);
        // These run after prepare, so they overwrite none of the memory or code bytes it wrote.
        image.setByte(kIdentityType, c.type);
        image.setByte(kIdentity, c.stored);
        const S settings = roundTrip(image);
        EXPECT_EQ(settings.identityType, c.shownType);
        // The entry list is read from the saved image, so these checks also show the save left
        // memories and codes alone.
        EXPECT_EQ(S::identityEntries(image, settings.identityType), c.entries);
        EXPECT_EQ(settings.identity, c.shown);
        EXPECT_EQ(image.byte(kIdentityType), c.shownType);
        EXPECT_EQ(image.byte(kIdentity), c.saved);
    }
}

TEST(EmergencySettingsTest, ChangingTheIdentityTypeSelectsTheFirstEntry) {
    RadioImage image;
    setMemory(image, 2);
    setMemory(image, 5);
    noCodes(image);
    defineCode(image, 12);
    defineCode(image, 40);
    image.setByte(kIdentityType, 1);
    image.setByte(kIdentity, 4);
    S settings = S::decode(image);
    // Stored 4 names memory 5, which setMemory marked as set.
    ASSERT_EQ(settings.identity, "M5");

    // Changing the type picks the first entry of the new list rather than keeping the old number;
    // code 12 is the lowest defined code.
    settings.chooseIdentityType(S::kIdentityFiveTone, image);
    EXPECT_EQ(settings.identity, "12");
    settings.encode(image);
    EXPECT_EQ(image.byte(kIdentityType), 2);
    EXPECT_EQ(image.byte(kIdentity), 12);

    settings.chooseIdentityType(S::kIdentityDtmf, image);
    // Back on DTMF the first set memory is 2, not the 5 loaded at the start.
    EXPECT_EQ(settings.identity, "M2");
    settings.chooseIdentityType(S::kIdentityOff, image);
    EXPECT_EQ(settings.identity, std::nullopt);
    settings.encode(image);
    // With Off the save writes 0 to the identity byte.
    EXPECT_EQ(image.byte(kIdentity), 0);
}

// Single-byte fields: what a stored byte shows and what the next save writes.
TEST(EmergencySettingsTest, SingleByteFieldsLoadAndSave) {
    struct Case {
        const char* name;
        std::size_t address;
        std::uint8_t stored;
        int S::*field;
        int shown;
        std::uint8_t saved;
    };
    // Shown values are list positions. The time lists start at "1", so a stored 10 shows 9 and
    // saves back as 10, while a stored 0 shows the first entry and saves 1. Out-of-range type and
    // channel-used bytes fall back to 0. The cycle byte is its own position.
    const Case cases[] = {
        {"alarm type", 0x03A0, 3, &S::alarmType, 3, 3},
        {"alarm type out of range", 0x03A0, 4, &S::alarmType, 0, 0},
        {"alarm time", 0x03A3, 10, &S::alarmTime, 9, 10},
        {"alarm time 0 is 1 s", 0x03A3, 0, &S::alarmTime, 0, 1},
        {"alarm time 255", 0x03A3, 255, &S::alarmTime, 254, 255},
        {"first duration", 0x03A5, 7, &S::firstDuration, 6, 7},
        {"first duration 0 is 1 s", 0x03A5, 0, &S::firstDuration, 0, 1},
        {"second duration", 0x03A4, 30, &S::secondDuration, 29, 30},
        {"second duration 0 is 1 s", 0x03A4, 0, &S::secondDuration, 0, 1},
        {"selected channel", 0x03A6, 1, &S::channelUsed, 1, 1},
        {"channel used out of range", 0x03A6, 2, &S::channelUsed, 0, 0},
        {"cycle Keep", 0x03A9, 0, &S::cycle, 0, 0},
        {"cycle 255", 0x03A9, 255, &S::cycle, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RadioImage image;
        image.setByte(c.address, c.stored);
        const S settings = roundTrip(image);
        EXPECT_EQ(settings.*c.field, c.shown);
        EXPECT_EQ(image.byte(c.address), c.saved);
    }
}

// The first duration sits at 0x03A5, after the second at 0x03A4; a shown 19 saves as 20 in its own
// byte, and the other byte keeps 9.
TEST(EmergencySettingsTest, DurationsAreStoredCrossed) {
    RadioImage image;
    image.setByte(0x03A5, 5);
    image.setByte(0x03A4, 9);
    S settings = S::decode(image);
    EXPECT_EQ(settings.firstDuration, 4);
    EXPECT_EQ(settings.secondDuration, 8);

    settings.firstDuration = 19;
    settings.encode(image);
    EXPECT_EQ(image.byte(0x03A5), 20);
    EXPECT_EQ(image.byte(0x03A4), 9);
}

TEST(EmergencySettingsTest, EmergencyChannelMustBeOccupied) {
    RadioImage image;
    for (const int channel : {0, 5, 199}) {
        occupy(image, channel);
    }
    occupy(image, 200);  // the record after the last channel is no channel
    // Only records 0-199 are listed, so record 200 is ignored even though it is marked.
    ASSERT_EQ(S::occupiedChannels(image), (std::vector<int>{0, 5, 199}));

    const struct {
        std::uint8_t stored;
        std::optional<int> shown;
        std::uint8_t saved;
    } cases[] = {{5, 5, 5}, {199, 199, 199}, {6, std::nullopt, 0}, {200, std::nullopt, 0}};
    // All rows share one image, and each row rewrites the channel byte before its round trip.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.stored));
        image.setByte(0x03A8, c.stored);
        EXPECT_EQ(roundTrip(image).channel, c.shown);
        EXPECT_EQ(image.byte(0x03A8), c.saved);
    }
}

TEST(EmergencySettingsTest, DefaultImageShowsAlarmOffAndKeep) {
    // By the stored-minus-one rule above, alarmTime 9 means the default image holds 10 at 0x03A3.
    const S settings = S::decode(DefaultImage(kModelVM40, kDefaultPowerOnPassword));
    EXPECT_EQ(settings, (S{.alarmType = 0,
                           .identityType = S::kIdentityOff,
                           .identity = std::nullopt,
                           .alarmTime = 9,
                           .firstDuration = 0,
                           .secondDuration = 0,
                           .channelUsed = 0,
                           .channel = std::nullopt,
                           .cycle = 0}));
}

TEST(EmergencySettingsTest, ListTexts) {
    EXPECT_EQ(S::alarmTypeTexts(Language::English),
              (Strings{"Alarm", "Transpond\uFF0BBackgound", "Transpond\uFF0BAlarm", "Both"}));
    EXPECT_EQ(S::alarmTypeTexts(Language::Chinese).back(), "发送ENI和报警音(本机有报警)");
    EXPECT_EQ(S::identityTypeTexts(Language::English), (Strings{"Off", "DTMF", "5Tone"}));
    EXPECT_EQ(S::identityTypeTexts(Language::Chinese), (Strings{"关", "DTMF", "5Tone"}));
    EXPECT_EQ(S::channelUsedTexts(Language::English), (Strings{"Assigned Channel", "Selected Channel"}));
    EXPECT_EQ(S::channelUsedTexts(Language::Chinese), (Strings{"分配信道", "选择信道"}));

    const Strings seconds = S::secondsTexts();
    // Position i of secondsTexts is i + 1 seconds, so the list runs from "1" to "255".
    ASSERT_EQ(seconds.size(), 255U);
    EXPECT_EQ(seconds.front(), "1");
    EXPECT_EQ(seconds.back(), "255");
    // The cycle position is the stored byte: 0 "Keep", 255 "255".
    for (const Language language : {Language::English, Language::Chinese}) {
        // The cycle list has 256 entries, so every byte value is a position.
        const Strings cycle = S::cycleTexts(language);
        ASSERT_EQ(cycle.size(), 256U);
        EXPECT_EQ(cycle[0], language == Language::English ? "Keep" : "持续");
        EXPECT_EQ(cycle[1], "1");
        EXPECT_EQ(cycle[255], "255");
    }
}

// Images full of noise, with the dialog's row, the DTMF counts and the channel records biased
// towards values its lists hold.
RadioImage randomImage(std::mt19937& random) {
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<int> small(0, 4);
    std::bernoulli_distribution coin(0.5);
    RadioImage image;
    for (auto& b : image.bytes()) {
        b = static_cast<std::uint8_t>(anyByte(random));
    }
    // About half the row bytes get values 0-4, so most list fields hold a valid entry.
    for (std::size_t a = 0x03A0; a < 0x03B0; ++a) {
        if (coin(random)) {
            image.setByte(a, static_cast<std::uint8_t>(small(random)));
        }
    }
    // About half the DTMF memory slots and channel records get a zero first byte, so both zero and
    // noise values occur.
    for (std::size_t k = 0; k < 16; ++k) {
        if (coin(random)) {
            image.setByte(0x040C + 16 * k, 0);
        }
    }
    for (std::size_t n = 0; n < 200; ++n) {
        if (coin(random)) {
            image.setByte(0x2000 + 32 * n, 0);
        }
    }
    return image;
}

TEST(EmergencySettingsTest, SavingIsStableAndTouchesOnlyTheDialogsBytes) {
    // 0x03A7 and 0x03AA-0x03AF share the row but are not the dialog's.
    const auto owned = [](std::size_t a) { return (a >= 0x03A0 && a <= 0x03A6) || a == 0x03A8 || a == 0x03A9; };
    // A fixed seed makes a failing round repeat.
    std::mt19937 random(20240531);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const RadioImage original = randomImage(random);
        RadioImage once = original;
        roundTrip(once);
        // Every byte outside the dialog's nine must come out of the first save unchanged.
        for (std::size_t a = 0; a < kImageSize; ++a) {
            if (!owned(a)) {
                ASSERT_EQ(once.byte(a), original.byte(a)) << "address " << a;
            }
        }
        RadioImage twice = once;
        // Round-tripping an image that was already saved once must change nothing.
        roundTrip(twice);
        ASSERT_TRUE(twice == once);
    }
}

}  // namespace
}  // namespace vm::test
