// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Configuration.h"
#include "ScanSettings.h"
#include "Strings.h"

namespace vm::test {
namespace {

using Texts = std::vector<std::string>;

// First address of the scan row; imageWithRow writes its vector from here, so element 0 lands at
// 0x03B0 (scan), 1 at 0x03B1 (priority mode) and 2 at 0x03B2 (revert).
constexpr std::size_t kRow = 0x03B0;
// The ten addresses the tests below read and write through ScanSettings: scan, priority mode,
// revert, the two look-back times, dropout delay, TX dwell, scanning tone and the two priority
// channels. 0x03B7, 0x03B9, 0x03BA and 0x03BC are left out, so the random test requires that a
// load and save never touch them.
const std::set<std::size_t> kDialogBytes{0x03B0, 0x03B1, 0x03B2, 0x03B3, 0x03B4,
                                         0x03B5, 0x03B6, 0x03B8, 0x03BB, 0x03BD};

// Channel records are 32 bytes from 0x2000, so channel 7 puts 0x14 at 0x20E0. Only the record's
// first byte is written; PriorityChannelsAreTheOccupiedOnes shows that a value in the second byte
// does not make a channel occupied.
void occupy(RadioImage& image, int channel) { image.setByte(0x2000 + 32 * static_cast<std::size_t>(channel), 0x14); }

// Scan row bytes from 0x03B0 on.
RadioImage imageWithRow(const std::vector<std::uint8_t>& row) {
    RadioImage image;
    // Example: {1, 3} sets scan to 1 at 0x03B0 and priority mode to 3 at 0x03B1 and leaves every
    // later byte as the blank image has it.
    for (std::size_t i = 0; i < row.size(); ++i) {
        image.setByte(kRow + i, row[i]);
    }
    return image;
}

// The stored look-back and delay bytes decode to list indices, so each one is checked through the
// text its list shows rather than as a raw number.
TEST(ScanSettings, DefaultImageLoadsTheDefaults) {
    const ScanSettings s = ScanSettings::decode(DefaultImage(kModelVM40, "123456"));
    EXPECT_EQ(s.scan, 1);
    EXPECT_EQ(s.priorityMode, 0);
    EXPECT_EQ(s.revert, 0);
    // Index 10 of the look-back list is "1.5", as TimeListsShowOneDecimalInTheUsersLocale
    // confirms.
    EXPECT_EQ(ScanSettings::lookBackList()[static_cast<std::size_t>(s.lookBackA)], "1.5");
    EXPECT_EQ(ScanSettings::lookBackList()[static_cast<std::size_t>(s.lookBackB)], "2.5");
    EXPECT_EQ(ScanSettings::delayList()[static_cast<std::size_t>(s.dropoutDelay)], "3.0");
    EXPECT_EQ(ScanSettings::delayList()[static_cast<std::size_t>(s.txDwell)], "3.0");
    EXPECT_TRUE(s.scanningTone);
    EXPECT_EQ(s.priorityChannel1, std::nullopt);  // channel 0 of a default image is empty
}

// The revert list depends on the priority mode. Mode 0 has four entries. Modes 1 and 2 insert
// their channel label at index 2 and its talk-back at the end, giving six. Mode 3 carries both
// channels and both talk-backs, giving eight.
TEST(ScanSettings, ListsOfferTheTextsOfEachLanguage) {
    EXPECT_EQ(ScanSettings::scanList(Language::English), (Texts{"Off", "On"}));
    EXPECT_EQ(ScanSettings::priorityModeList(Language::English),
              (Texts{"Off", "priority channel1", "priority channel2", "priority channel1+priority channel2"}));
    EXPECT_EQ(ScanSettings::priorityModeList(Language::Chinese)[3], "优先信道1+优先信道2");
    EXPECT_EQ(ScanSettings::revertList(0, Language::English),
              (Texts{"Selected", "Selected + Talk Back", "Last Called", "Last Used"}));
    EXPECT_EQ(ScanSettings::revertList(1, Language::English),
              (Texts{"Selected", "Selected + Talk Back", "priority channel1", "Last Called", "Last Used",
                     "Priority Channel1+ Talk Back"}));
    EXPECT_EQ(ScanSettings::revertList(2, Language::English),
              (Texts{"Selected", "Selected + Talk Back", "priority channel2", "Last Called", "Last Used",
                     "Priority Channel2+ Talk Back"}));
    EXPECT_EQ(ScanSettings::revertList(3, Language::English),
              (Texts{"Selected", "Selected + Talk Back", "priority channel1", "priority channel2", "Last Called",
                     "Last Used", "Priority Channel1+ Talk Back", "Priority Channel2+ Talk Back"}));
    EXPECT_EQ(ScanSettings::revertList(2, Language::Chinese),
              (Texts{"选定", "选定＋当前通话", "优先信道2", "最后接收呼叫信道", "最后使用信道", "优先信道2+当前通话"}));
}

// 0.5 to 5.0 s in tenths gives (5.0 - 0.5) / 0.1 + 1 = 46 look-back entries. 0.1 to 5.0 s gives 50
// delay entries.
TEST(ScanSettings, TimeListsShowOneDecimalInTheUsersLocale) {
    const Texts lookBack = ScanSettings::lookBackList();
    ASSERT_EQ(lookBack.size(), 46u);
    EXPECT_EQ(lookBack.front(), "0.5");
    EXPECT_EQ(lookBack[10], "1.5");
    EXPECT_EQ(lookBack.back(), "5.0");
    const Texts delay = ScanSettings::delayList();
    ASSERT_EQ(delay.size(), 50u);
    EXPECT_EQ(delay.front(), "0.1");
    EXPECT_EQ(delay.back(), "5.0");
    // With "," as the first NumberLocale argument, delay index 9 (1.0 s) prints as "1,0".
    EXPECT_EQ(ScanSettings::delayList(NumberLocale{",", "."})[9], "1,0");
}

// Stored values outside a list show its first entry; in-range values survive a save.
struct StoredCase {
    // Test name suffix, also printed by PrintTo.
    const char* name;
    // Image address of the single byte under test.
    std::size_t address;
    // Byte written into a blank image before decoding.
    std::uint8_t stored;
    // Pointer to the ScanSettings member this byte decodes into, read back with `.*`.
    int ScanSettings::*field;
    // Index the member must hold after decode; 0 also marks an out-of-range byte that fell back to
    // the first entry.
    int shown;
    // Byte encode must write back. It differs from `stored` when the value was out of range, e.g.
    // look-back 3 becomes index 0 and is saved as 5.
    std::uint8_t saved;
};

// Rows print as their names in test listings.
void PrintTo(const StoredCase& row, std::ostream* out) { *out << row.name; }

class ScanStoredValues : public ::testing::TestWithParam<StoredCase> {};

// Decodes a blank image with one byte set, then encodes into the same image, so only the addressed
// byte's round trip is checked.
TEST_P(ScanStoredValues, LoadAndSave) {
    const StoredCase& c = GetParam();
    RadioImage image;
    image.setByte(c.address, c.stored);
    const ScanSettings s = ScanSettings::decode(image);
    EXPECT_EQ(s.*c.field, c.shown);
    s.encode(image);
    EXPECT_EQ(image.byte(c.address), c.saved);
}

// The cases show the stored offsets. Look-back bytes are index + 5 (5 → 0.5 s at index 0, 50 →
// index 45). Delay bytes are index + 1 (10 → index 9, 1.0 s). Zero, 3, 51 and the like fall to
// index 0 and are saved as that index's byte. RevertBeyondModeOffList relies on its priority mode
// reading as 0, whose revert list has only four entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanStoredValues,
    ::testing::Values(StoredCase{"ScanOn", 0x03B0, 1, &ScanSettings::scan, 1, 1},
                      StoredCase{"ScanOtherIsOff", 0x03B0, 2, &ScanSettings::scan, 0, 0},
                      StoredCase{"ModeBoth", 0x03B1, 3, &ScanSettings::priorityMode, 3, 3},
                      StoredCase{"ModeTooHighIsOff", 0x03B1, 4, &ScanSettings::priorityMode, 0, 0},
                      StoredCase{"RevertBeyondModeOffList", 0x03B2, 6, &ScanSettings::revert, 0, 0},
                      StoredCase{"RevertLastUsed", 0x03B2, 3, &ScanSettings::revert, 3, 3},
                      StoredCase{"LookBackBelowRange", 0x03B3, 3, &ScanSettings::lookBackA, 0, 5},
                      StoredCase{"LookBackLowest", 0x03B3, 5, &ScanSettings::lookBackA, 0, 5},
                      StoredCase{"LookBackHighest", 0x03B4, 50, &ScanSettings::lookBackB, 45, 50},
                      StoredCase{"LookBackAboveRange", 0x03B4, 51, &ScanSettings::lookBackB, 0, 5},
                      StoredCase{"DropoutZero", 0x03B5, 0, &ScanSettings::dropoutDelay, 0, 1},
                      StoredCase{"DropoutHighest", 0x03B5, 50, &ScanSettings::dropoutDelay, 49, 50},
                      StoredCase{"TxDwellAboveRange", 0x03B6, 51, &ScanSettings::txDwell, 0, 1},
                      StoredCase{"TxDwellOneSecond", 0x03B6, 10, &ScanSettings::txDwell, 9, 10}),
    [](const auto& row) { return std::string(row.param.name); });

// Only a stored 1 ticks the box. 0, 2 and 0xFF all read as unticked and are saved as 0, so a save
// can change a byte that was neither 0 nor 1.
TEST(ScanSettings, ScanningToneIsTickedOnlyByOne) {
    for (const int stored : {0, 1, 2, 0xFF}) {
        RadioImage image;
        image.setByte(0x03B8, static_cast<std::uint8_t>(stored));
        const ScanSettings s = ScanSettings::decode(image);
        EXPECT_EQ(s.scanningTone, stored == 1) << stored;
        s.encode(image);
        EXPECT_EQ(image.byte(0x03B8), stored == 1 ? 1 : 0) << stored;
    }
}

// Channels are occupied out of order, yet priorityChannels returns them ascending and limited to
// 0-199.
TEST(ScanSettings, PriorityChannelsAreTheOccupiedOnes) {
    RadioImage image;
    for (const int channel : {199, 0, 7, 42}) {
        occupy(image, channel);
    }
    // Channel 8's second byte is set while its first stays unset, so channel 8 must not be listed.
    image.setByte(0x2000 + 32 * 8 + 1, 0x45);  // only the first byte counts
    occupy(image, 200);                        // "PA" is not offered
    EXPECT_EQ(ScanSettings::priorityChannels(image), (std::vector<int>{0, 7, 42, 199}));

    // Priority channel 1 names occupied channel 42 and is kept. Priority channel 2 names channel
    // 8, which is not occupied, so it decodes to nullopt and nullopt is saved as 0.
    image.setByte(0x03BB, 42);
    image.setByte(0x03BD, 8);  // no longer occupied
    ScanSettings s = ScanSettings::decode(image);
    EXPECT_EQ(s.priorityChannel1, 42);
    EXPECT_EQ(s.priorityChannel2, std::nullopt);
    s.encode(image);
    EXPECT_EQ(image.byte(0x03BB), 42);
    EXPECT_EQ(image.byte(0x03BD), 0);

    // 200 is past the last memory channel (199), so it decodes to nullopt even though record 200
    // was occupied above.
    image.setByte(0x03BD, 200);  // beyond the memory channels
    EXPECT_EQ(ScanSettings::decode(image).priorityChannel2, std::nullopt);
}

TEST(ScanSettings, NoOccupiedChannelGivesEmptyListsAndSavesZero) {
    // Scan on with priority mode 3, and no channel record occupied, so the stored priority
    // channels 5 and 9 cannot be matched to anything.
    RadioImage image = imageWithRow({1, 3});
    image.setByte(0x03BB, 5);
    image.setByte(0x03BD, 9);
    EXPECT_TRUE(ScanSettings::priorityChannels(image).empty());
    const ScanSettings s = ScanSettings::decode(image);
    EXPECT_EQ(s.priorityChannel1, std::nullopt);
    EXPECT_EQ(s.priorityChannel2, std::nullopt);
    s.encode(image);
    EXPECT_EQ(image.byte(0x03BB), 0);
    EXPECT_EQ(image.byte(0x03BD), 0);
}

// The revert choice keeps its text across a mode change and is stored at its new position.
struct ModeChange {
    // Test name suffix, also printed by PrintTo.
    const char* name;
    // Priority mode byte stored before the change.
    int fromMode;
    // Revert index stored under fromMode; it must be valid in that mode's list.
    std::uint8_t storedRevert;
    // Mode passed to changePriorityMode.
    int toMode;
    std::optional<TextId> englishText;  // none: the priority-channel label of channel `channel`
    // 1 or 2, used only when englishText is empty, to build the expected priorityChannelLabel.
    int channel;
    // Revert index expected after the change and written to 0x03B2.
    int newPosition;
};

void PrintTo(const ModeChange& row, std::ostream* out) { *out << row.name; }

class ScanPriorityModeChange : public ::testing::TestWithParam<ModeChange> {};

// Runs in both languages because changePriorityMode receives a Language and must keep the same
// entry in each. The expected text is taken from fromMode's meaning before the change, then looked
// up at the new index in toMode's list.
TEST_P(ScanPriorityModeChange, KeepsTheRevertTextOrFallsBackToSelected) {
    const ModeChange& c = GetParam();
    for (const Language language : {Language::English, Language::Chinese}) {
        RadioImage image = imageWithRow({1, static_cast<std::uint8_t>(c.fromMode), c.storedRevert});
        ScanSettings s = ScanSettings::decode(image);
        ASSERT_EQ(s.revert, c.storedRevert);
        // Example LastCalledOffToChannel1: "Last Called" sits at index 2 in mode 0 and at index 3
        // in mode 1, so the revert moves to 3. Channel1TalkBackToChannel2IsSelected has no match
        // in mode 2's list, so it falls back to index 0, "Selected".
        const std::string expected =
            c.englishText ? Text(*c.englishText, language) : ScanSettings::priorityChannelLabel(c.channel, language);
        s.changePriorityMode(c.toMode, language);
        EXPECT_EQ(s.priorityMode, c.toMode);
        ASSERT_EQ(s.revert, c.newPosition) << "language " << language;
        EXPECT_EQ(ScanSettings::revertList(s.priorityMode, language)[static_cast<std::size_t>(s.revert)], expected);
        s.encode(image);
        EXPECT_EQ(image.byte(0x03B1), c.toMode);
        EXPECT_EQ(image.byte(0x03B2), c.newPosition);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanPriorityModeChange,
    ::testing::Values(ModeChange{"LastCalledOffToChannel1", 0, 2, 1, TextId::LastCalled, 0, 3},
                      ModeChange{"Channel1TalkBackToChannel2IsSelected", 1, 5, 2, TextId::Selected, 0, 0},
                      ModeChange{"SelectedTalkBackStays", 2, 1, 3, TextId::SelectedTalkBack, 0, 1},
                      ModeChange{"Channel1FromBothToChannel1", 3, 2, 1, std::nullopt, 1, 2},
                      ModeChange{"Channel2FromBothToChannel2", 3, 3, 2, std::nullopt, 2, 2},
                      ModeChange{"Channel2TalkBackFromBothToOff", 3, 7, 0, TextId::Selected, 0, 0},
                      ModeChange{"LastUsedFromBothToOff", 3, 5, 0, TextId::LastUsed, 0, 3},
                      ModeChange{"Channel2TalkBackToBoth", 2, 5, 3, TextId::PriorityChannel2TalkBack, 0, 7}),
    [](const auto& row) { return std::string(row.param.name); });

// Random images: one load and save may repair values, a second one changes nothing, and no byte
// outside the dialog's fields ever moves.
TEST(ScanSettings, SavingWhatWasLoadedIsStableAndStaysInItsBytes) {
    // A fixed seed makes the 300 rounds repeat exactly, so a failing round number can be rerun.
    std::mt19937 random(1529);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<int> small(0, 60);
    std::bernoulli_distribution half(0.5);
    for (int round = 0; round < 300; ++round) {
        RadioImage image;
        // Every byte of the image starts random, including channel records and scan bytes.
        for (auto& b : image.bytes()) {
            b = static_cast<std::uint8_t>(anyByte(random));
        }
        // Clears the first byte of about half of the 200 channel records so that each round has a
        // mix of free and occupied channels.
        for (int channel = 0; channel < 200; ++channel) {
            if (half(random)) {
                image.setByte(0x2000 + 32 * static_cast<std::size_t>(channel), 0);
            }
        }
        // Mostly values the lists hold, so the in-range paths get exercised too.
        for (const std::size_t address : kDialogBytes) {
            // About half the dialog bytes get a likely in-range value (priority channels 0-199,
            // other fields 0-7). A quarter get 0-60, which reaches the look-back and delay ranges.
            // The rest keep their random byte.
            if (half(random)) {
                image.setByte(address,
                              static_cast<std::uint8_t>(address == 0x03BB || address == 0x03BD ? anyByte(random) % 200
                                                                                               : small(random) % 8));
            } else if (half(random)) {
                image.setByte(address, static_cast<std::uint8_t>(small(random)));
            }
        }
        const RadioImage original = image;
        const ScanSettings first = ScanSettings::decode(image);
        first.encode(image);
        // The first save may change only the ten kDialogBytes; every other address of the image
        // must equal the original.
        for (std::size_t address = 0; address < kImageSize; ++address) {
            if (!kDialogBytes.contains(address)) {
                ASSERT_EQ(image.byte(address), original.byte(address)) << "round " << round << " address " << address;
            }
        }
        // The fields may differ (an unchosen priority channel saved as 0 can name occupied
        // channel 0), the bytes may not.
        const RadioImage once = image;
        ScanSettings::decode(image).encode(image);
        // ASSERT stops at the first unstable round instead of reporting all 300.
        ASSERT_EQ(image, once) << "round " << round;
    }
}

}  // namespace
}  // namespace vm::test
