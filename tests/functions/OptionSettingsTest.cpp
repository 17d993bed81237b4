// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "Configuration.h"
#include "OptionSettings.h"
#include "Strings.h"

namespace vm {

// Failure output shows every setting but the password, which stays out of any output.
void PrintTo(const OptionSettings& s, std::ostream* out) {
    *out << "{text \"" << s.startingText << "\", display " << s.displayMode << '/' << s.displayLock << ", vfoMr "
         << s.vfoMr << ", mr " << s.mrChannel << ", lists " << s.squelchLevel << ' ' << s.frequencyScan << ' '
         << s.backlightBrightness << ' ' << s.tbst << ' ' << s.timeOut << ' ' << s.autoPowerOff << ' ' << s.beep << ' '
         << s.sqlKey << ' ' << s.tailEliminator << ' ' << s.txPower << ' ' << s.backlightLamp << ", boxes "
         << s.inhibitSetting << s.inhibitInitialize << s.squelchTailElimination << s.usePassword << s.keyForcedLock
         << ", password length " << s.password.size() << '}';
}

namespace {

using S = OptionSettings;

// Copies count bytes from address out of the image's range view, so they can be compared with a
// vector.
std::vector<std::uint8_t> bytes(const RadioImage& image, std::size_t address, std::size_t count) {
    const auto view = image.range(address, count);
    return {view.begin(), view.end()};
}

// The record of channel n: 0-199, 200 "PA", 201 "PB".
std::size_t recordAddress(int n) {
    // PA and PB records sit outside the channel table, PB at 0x0260 before PA at 0x0280; channel 5
    // is at 0x2000 + 160 = 0x20A0.
    return n == 200 ? 0x0280 : n == 201 ? 0x0260 : 0x2000 + 32 * static_cast<std::size_t>(n);
}

TEST(OptionSettings, DefaultImageLoadsTheDefaults) {
    const RadioImage image = DefaultImage(kModelVM50, kDefaultPowerOnPassword);
    S expected;
    // Every other field of a default-constructed S already matches what the default image loads.
    expected.squelchLevel = 4;
    expected.backlightBrightness = 24;
    expected.timeOut = 3;
    expected.beep = 1;
    expected.password = kDefaultPowerOnPassword;
    EXPECT_EQ(S::decode(image), expected);

    // Saving the decoded defaults over a copy must leave the copy equal to the default image.
    RadioImage saved = image;
    S::decode(image).encode(saved);
    EXPECT_TRUE(saved == image);
}

// One byte per list: what a stored value shows and what the next save writes.
TEST(OptionSettings, ListBytesLoadWithFallBackAndSaveTheEntry) {
    struct Case {
        std::size_t address;
        std::uint8_t stored;
        int S::*field;
        int shown;
        std::uint8_t saved;
    };
    // Each list falls back to position 0 for a byte past its last entry, and the save then writes
    // 0. The backlight lamp byte counts tenths of a second: 15 shows position 1 and saves 10, 250
    // shows 25, and 251 or more falls back to 0.
    const Case cases[] = {
        {0x0220, 2, &S::displayMode, 2, 2},
        {0x0220, 3, &S::displayMode, 0, 0},
        {0x0226, 1, &S::displayLock, 1, 1},
        {0x0226, 2, &S::displayLock, 0, 0},
        {0x0221, 1, &S::vfoMr, 1, 1},
        {0x0221, 2, &S::vfoMr, 0, 0},
        {0x0223, 20, &S::squelchLevel, 20, 20},
        {0x0223, 21, &S::squelchLevel, 0, 0},
        {0x0225, 2, &S::frequencyScan, 2, 2},
        {0x0225, 3, &S::frequencyScan, 0, 0},
        {0x0228, 31, &S::backlightBrightness, 31, 31},
        {0x0228, 32, &S::backlightBrightness, 0, 0},
        {0x022B, 3, &S::tbst, 3, 3},
        {0x022B, 4, &S::tbst, 0, 0},
        {0x022C, 30, &S::timeOut, 30, 30},
        {0x022C, 31, &S::timeOut, 0, 0},
        {0x022E, 3, &S::autoPowerOff, 3, 3},
        {0x022E, 4, &S::autoPowerOff, 0, 0},
        {0x022F, 1, &S::beep, 1, 1},
        {0x022F, 2, &S::beep, 0, 0},
        {0x0234, 2, &S::tailEliminator, 2, 2},
        {0x0234, 3, &S::tailEliminator, 0, 0},
        {0x0235, 1, &S::txPower, 1, 1},
        {0x0235, 2, &S::txPower, 0, 0},
        // the backlight lamp counts tenths of a second, rounded down
        {0x0227, 15, &S::backlightLamp, 1, 10},
        {0x0227, 9, &S::backlightLamp, 0, 0},
        {0x0227, 250, &S::backlightLamp, 25, 250},
        {0x0227, 251, &S::backlightLamp, 0, 0},
        {0x0227, 255, &S::backlightLamp, 0, 0},
    };
    for (const Case& c : cases) {
        // The address prints in hex and the stored byte as a number, not as a character.
        SCOPED_TRACE(testing::Message() << std::hex << "address 0x" << c.address << std::dec << " stored "
                                        << int{c.stored});
        RadioImage image;
        image.setByte(c.address, c.stored);
        const S settings = S::decode(image);
        EXPECT_EQ(settings.*c.field, c.shown);
        settings.encode(image);
        EXPECT_EQ(image.byte(c.address), c.saved);
    }
}

TEST(OptionSettings, SwitchesChangeOnlyTheirBit) {
    struct Case {
        const char* name;
        std::size_t address;
        std::uint8_t mask;
        bool S::*field;
    };
    const Case cases[] = {
        {"inhibit setting", 0x0233, 0x02, &S::inhibitSetting},
        {"inhibit initialize", 0x0233, 0x08, &S::inhibitInitialize},
        {"squelch tail", 0x0230, 0x02, &S::squelchTailElimination},
        {"key forced lock", 0x021A, 0x02, &S::keyForcedLock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RadioImage image;
        // Every other bit starts set, so a save that touched any bit but the field's would spoil
        // the 0xFF check.
        image.setByte(c.address, static_cast<std::uint8_t>(~c.mask));
        S settings = S::decode(image);
        EXPECT_FALSE(settings.*c.field);
        settings.*c.field = true;
        settings.encode(image);
        EXPECT_EQ(image.byte(c.address), 0xFF);

        // Then the opposite: only the field's bit is set, and clearing it must leave 0x00.
        image.setByte(c.address, c.mask);
        settings = S::decode(image);
        EXPECT_TRUE(settings.*c.field);
        settings.*c.field = false;
        settings.encode(image);
        EXPECT_EQ(image.byte(c.address), 0x00);
    }
}

// Bit 0 of 0x0230 is the SQL key choice and bit 1 the squelch tail switch; the other bits pass
// through the save, so 0xFC stays 0xFC and choosing entry 1 gives 0xFD.
TEST(OptionSettings, SharedKeyByteKeepsItsOtherBits) {
    RadioImage image;
    image.setByte(0x0230, 0xFC);
    S settings = S::decode(image);
    EXPECT_EQ(settings.sqlKey, 0);
    EXPECT_FALSE(settings.squelchTailElimination);
    settings.encode(image);
    EXPECT_EQ(image.byte(0x0230), 0xFC);

    settings.sqlKey = 1;
    settings.encode(image);
    EXPECT_EQ(image.byte(0x0230), 0xFD);
    EXPECT_EQ(S::decode(image).sqlKey, 1);
}

TEST(OptionSettings, UsePasswordIsTheWholeByteEqualToOne) {
    // Only a byte of exactly 1 enables the password; 3 shows false and saves 0, although its bit 0
    // is set.
    for (auto [stored, shown, saved] : {std::tuple{0, false, 0}, std::tuple{1, true, 1}, std::tuple{3, false, 0}}) {
        RadioImage image;
        image.setByte(0x0238, static_cast<std::uint8_t>(stored));
        const S settings = S::decode(image);
        EXPECT_EQ(settings.usePassword, shown) << stored;
        settings.encode(image);
        EXPECT_EQ(image.byte(0x0238), saved) << stored;
    }
}

TEST(OptionSettings, TextsArePaddedWithBlanksAndClearedWithZeros) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::uint8_t> stored;  // 7 bytes of starting text, 6 of password
    };
    // A short text is padded with 0x20 to seven bytes, an empty one zeroes the field, and a long
    // one keeps its first seven characters.
    const Case starting[] = {
        {"ABC", "ABC", {0x41, 0x42, 0x43, 0x20, 0x20, 0x20, 0x20}},
        {"empty", "", {0, 0, 0, 0, 0, 0, 0}},
        {"too long", "ABCDEFGHI", {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47}},
    };
    const Case password[] = {
        {"two digits", "12", {0x31, 0x32, 0x20, 0x20, 0x20, 0x20}},
        {"empty", "", {0, 0, 0, 0, 0, 0}},
        {"too long", "98765432", {0x39, 0x38, 0x37, 0x36, 0x35, 0x34}},
    };
    for (const Case& c : starting) {
        SCOPED_TRACE(c.name);
        RadioImage image;
        // The byte after the field starts as 0x55 to show the save stays within seven bytes.
        image.fill(0x03E0, 8, 0x55);
        S settings;
        settings.startingText = c.text;
        settings.encode(image);
        EXPECT_EQ(bytes(image, 0x03E0, 7), c.stored);
        EXPECT_EQ(image.byte(0x03E7), 0x55);
    }
    for (const Case& c : password) {
        SCOPED_TRACE(c.name);
        RadioImage image;
        image.fill(0x0210, 7, 0x55);
        S settings;
        settings.password = c.text;
        settings.usePassword = false;  // the password is stored all the same
        settings.encode(image);
        EXPECT_TRUE(bytes(image, 0x0210, 6) == c.stored);
        EXPECT_EQ(image.byte(0x0216), 0x55);
    }

    RadioImage image;
    S settings;
    settings.startingText = "ABC";
    settings.encode(image);
    // Loading returns the padded text, so "ABC" comes back with four trailing blanks.
    EXPECT_EQ(S::decode(image).startingText, "ABC    ");

    // reading stops at the first 0x00 or at the end of the field
    const std::uint8_t text[] = {'A', 'B', 0x00, 'C', 'D', 'E', 'F', 'G'};
    for (std::size_t i = 0; i < std::size(text); ++i) {
        image.setByte(0x03E0 + i, text[i]);
    }
    EXPECT_EQ(S::decode(image).startingText, "AB");
    // Replacing the zero at 0x03E2 lets reading run to the seven-byte limit, which drops the
    // eighth byte 'G'.
    image.setByte(0x03E2, 'X');
    EXPECT_EQ(S::decode(image).startingText, "ABXCDEF");
    image.fill(0x0210, 7, '7');
    // Seven '7's at 0x0210 load as six, the password field's length.
    EXPECT_EQ(S::decode(image).password.size(), 6U);
}

TEST(OptionSettings, MrChannelListAndStoredChannel) {
    struct Case {
        const char* name;
        std::vector<int> occupied;  // 200 "PA", 201 "PB"
        std::uint8_t stored;
        std::vector<std::string> entries;
        std::string shown;
        std::uint8_t saved;
    };
    // Entries list occupied channels in order, then PA and PB; with none occupied the list is just
    // "0". A stored number not on the list, or past 201, falls back to the first entry, and that
    // entry's number is saved. With PB alone, "0" is listed ahead of PB though record 0 is free.
    const Case cases[] = {
        {"no channel", {}, 0, {"0"}, "0", 0},
        {"no channel, stale number", {}, 7, {"0"}, "0", 0},
        {"0 is the first entry", {3, 7}, 0, {"3", "7"}, "3", 3},
        {"number", {3, 7}, 7, {"3", "7"}, "7", 7},
        {"absent number without 0", {3, 7}, 5, {"3", "7"}, "3", 3},
        {"out of range", {3, 7}, 202, {"3", "7"}, "3", 3},
        {"PA", {0, 199, 200, 201}, 200, {"0", "199", "PA", "PB"}, "PA", 200},
        {"PB", {0, 199, 200, 201}, 201, {"0", "199", "PA", "PB"}, "PB", 201},
        {"199", {0, 199, 200, 201}, 199, {"0", "199", "PA", "PB"}, "199", 199},
        {"absent number with 0", {0, 199, 200, 201}, 5, {"0", "199", "PA", "PB"}, "0", 0},
        {"PA not occupied, 0 is", {0}, 200, {"0"}, "0", 0},
        {"PA not occupied, 0 is not", {5}, 200, {"5"}, "5", 5},
        {"PB without PA", {201}, 201, {"0", "PB"}, "PB", 201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RadioImage image;
        for (int n : c.occupied) {
            // Writing 0x14 to a record's first byte marks it occupied, as the expected entry lists
            // show.
            image.setByte(recordAddress(n), 0x14);
        }
        image.setByte(0x0222, c.stored);
        EXPECT_EQ(S::mrChannelEntries(image), c.entries);
        const S settings = S::decode(image);
        EXPECT_EQ(settings.mrChannel, c.shown);
        settings.encode(image);
        EXPECT_EQ(image.byte(0x0222), c.saved);
    }
}

TEST(OptionSettings, DisplayModeRule) {
    // Channel mode's rule picks MR and Frequency's picks VFO; Name also picks MR but has
    // Frequency's two flags.
    EXPECT_EQ(S::displayRule(S::kFrequency), (S::DisplayRule{false, true, S::kVfo}));
    EXPECT_EQ(S::displayRule(S::kChannel), (S::DisplayRule{true, false, S::kMr}));
    EXPECT_EQ(S::displayRule(S::kName), (S::DisplayRule{false, true, S::kMr}));

    // the stored VFO/MR choice is what loads, whatever the rule would pick
    RadioImage image;
    image.setByte(0x0220, S::kChannel);
    image.setByte(0x0221, S::kVfo);
    EXPECT_EQ(S::decode(image).vfoMr, S::kVfo);
}

TEST(OptionSettings, ListTexts) {
    using Texts = std::vector<std::string>;
    EXPECT_EQ(S::entries(S::kDisplayMode, Language::English), (Texts{"Frequency", "Channel", "Name"}));
    EXPECT_EQ(S::entries(S::kVfoMr, Language::Chinese), (Texts{"全频", "存储"}));
    EXPECT_EQ(S::entries(S::kAutoPowerOff, Language::English), (Texts{"Off", "30MIN", "1H", "2H"}));
    EXPECT_EQ(S::entries(S::kAutoPowerOff, Language::Chinese), (Texts{"关", "30分钟", "1小时", "2小时"}));
    EXPECT_EQ(S::entries(S::kTailEliminator, Language::English), (Texts{"Off", "120Degree", "180Degree"}));
    EXPECT_EQ(S::entries(S::kTxPower, Language::Chinese), (Texts{"60W(VHF)   45W(UHF)", "25W(VHF)   25W(UHF)"}));
    EXPECT_EQ(S::entries(S::kSqlKey, Language::English), (Texts{"Squelch Off Momentary", "SQ Off"}));

    struct Counted {
        S::List list;
        Language language;
        std::size_t size;
        std::size_t index;
        std::string text;
    };
    // Long numbered lists are checked by size and one position each: brightness position 0 is "1",
    // time-out 0 is "Off" then minutes, lamp 0 is "Long Bright" then seconds.
    const Counted counted[] = {
        {S::kSquelchLevel, Language::English, 21, 20, "20"},
        {S::kBacklightBrightness, Language::English, 32, 0, "1"},
        {S::kBacklightBrightness, Language::Chinese, 32, 31, "32"},
        {S::kTimeOut, Language::English, 31, 0, "Off"},
        {S::kTimeOut, Language::English, 31, 1, "1MIN"},
        {S::kTimeOut, Language::Chinese, 31, 30, "30分钟"},
        {S::kBacklightLamp, Language::English, 26, 0, "Long Bright"},
        {S::kBacklightLamp, Language::English, 26, 25, "25 s"},
        {S::kBacklightLamp, Language::Chinese, 26, 1, "1 秒"},
    };
    for (const Counted& c : counted) {
        const Texts texts = S::entries(c.list, c.language);
        ASSERT_EQ(texts.size(), c.size) << c.list << ' ' << c.language;
        EXPECT_EQ(texts[c.index], c.text) << c.list << ' ' << c.language;
    }
}

TEST(OptionSettings, KeyRulesOfTheTextFields) {
    struct Case {
        bool password;
        char typed;
        std::size_t length;
        bool selection;
        bool accepted;
    };
    // Starting-text keys from space to '~' are accepted while the text is under seven characters
    // or a selection will be replaced; DEL, tab and 0xE9 are refused. Password keys must be digits
    // with fewer than six typed. Backspace is accepted even at full length.
    const Case cases[] = {
        {false, 'A', 0, false, true},     {false, ' ', 6, false, true},   {false, '~', 0, false, true},
        {false, 'A', 7, false, false},    {false, 'A', 7, true, true},    {false, '\b', 7, false, true},
        {false, '\x7f', 0, false, false}, {false, '\t', 0, false, false}, {false, '\xE9', 0, false, false},
        {true, '5', 0, false, true},      {true, 'a', 0, false, false},   {true, ' ', 0, false, false},
        {true, '5', 6, false, false},     {true, '5', 6, true, true},     {true, '\b', 6, false, true},
    };
    for (const Case& c : cases) {
        const bool accepted = c.password ? AcceptPasswordKey(c.typed, c.length, c.selection)
                                         : AcceptStartingTextKey(c.typed, c.length, c.selection);
        EXPECT_EQ(accepted, c.accepted) << (c.password ? "password " : "text ") << int{c.typed} << ' ' << c.length
                                        << ' ' << c.selection;
    }
}

// Any image is stable after one save, and a save touches nothing outside the dialog's bytes and bits.
TEST(OptionSettings, SaveIsStableAndTouchesOnlyItsOwnBytes) {
    // Per-byte mask of the bits a save may change; zero everywhere else.
    std::array<std::uint8_t, kImageSize> owned{};
    const auto own = [&owned](std::size_t address, std::size_t count, std::uint8_t mask = 0xFF) {
        for (std::size_t i = 0; i < count; ++i) {
            owned[address + i] = mask;
        }
    };
    own(0x03E0, 7);
    own(0x0210, 6);
    own(0x0220, 4);  // display mode, VFO/MR, MR channel, squelch level
    own(0x0225, 4);  // scan, lock, lamp, brightness
    // Bytes 0x022B and 0x022C, the TBST and time-out lists.
    own(0x022B, 2);
    // Bytes 0x022E and 0x022F, auto power-off and beep.
    own(0x022E, 2);
    // Bytes 0x0234 and 0x0235, tail eliminator and TX power.
    own(0x0234, 2);
    // The use-password byte, compared whole.
    own(0x0238, 1);
    // Only the SQL key and squelch tail bits of the shared byte.
    own(0x0230, 1, 0x03);
    // The two inhibit bits, 0x02 and 0x08.
    own(0x0233, 1, 0x0A);
    // Only the key forced lock bit.
    own(0x021A, 1, 0x02);

    // A fixed seed makes a failing round repeat.
    std::mt19937 random(20240517);
    std::uniform_int_distribution<int> byteValue(0, 255);
    for (int round = 0; round < 300; ++round) {
        RadioImage original;
        for (std::size_t a = 0; a < kImageSize; ++a) {
            const int b = byteValue(random);
            // Small values half the time, so most lists hold a valid entry and texts end early.
            original.setByte(a, static_cast<std::uint8_t>(b % 2 == 0 ? b % 40 : b));
        }
        // On top of the noise, about half of the 202 records, PA and PB included, get a zero first
        // byte, so the MR channel list varies.
        for (int n = 0; n < 202; ++n) {
            if (byteValue(random) % 2 == 0) {
                original.setByte(recordAddress(n), 0x00);  // a free channel
            }
        }

        RadioImage saved = original;
        const S first = S::decode(original);
        first.encode(saved);
        RadioImage savedAgain = saved;
        const S second = S::decode(saved);
        second.encode(savedAgain);

        SCOPED_TRACE(round);
        for (std::size_t a = 0; a < kImageSize; ++a) {
            // XOR finds the bits the save changed, and masking with ~owned drops the ones it may
            // change; anything left is a write outside the dialog.
            if (((saved.byte(a) ^ original.byte(a)) & ~owned[a]) != 0) {
                ADD_FAILURE() << std::hex << "the first save changed byte 0x" << a;
                break;
            }
            // The second save, of an already saved image, must change no byte at all.
            if (savedAgain.byte(a) != saved.byte(a)) {
                ADD_FAILURE() << std::hex << "the second save changed byte 0x" << a;
                break;
            }
        }

        // the second load shows what the first did, texts now padded with blanks
        S expected = first;
        // Texts that loaded short from the first image are saved padded to full length, so the
        // second load sees the blanks; an empty text is saved as zeros and stays empty.
        if (!expected.startingText.empty()) {
            expected.startingText.resize(S::kStartingTextLength, ' ');
        }
        if (!expected.password.empty()) {
            expected.password.resize(S::kPasswordLength, ' ');
        }
        EXPECT_EQ(second, expected);
        // Stopping at the first failing round keeps the output to one image.
        if (::testing::Test::HasFailure()) {
            break;  // one failing image is enough to read
        }
    }
}

}  // namespace
}  // namespace vm
