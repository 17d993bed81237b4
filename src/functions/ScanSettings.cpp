// SPDX-License-Identifier: GPL-3.0-or-later

#include "ScanSettings.h"

#include "ImageQueries.h"
#include "MemoryMap.h"

#include <algorithm>
#include <cstdint>

#include "Strings.h"

namespace vm {

namespace {

// Stored look-back values are tenths of a second starting at 0.5 s, delays start at 0.1 s.
constexpr int kLookBackFirst = 5;
// Delay entry 0 is stored as 1 (0.1 s) and entry 49 as 50 (5.0 s); look-back entry 0 is stored as
// 5 (0.5 s).
constexpr int kDelayFirst = 1;

// Any mode outside 0-3 becomes 0, priority channels off.
int validMode(int mode) { return mode >= 0 && mode < ScanSettings::kPriorityModes ? mode : 0; }

// The list entry a stored tenths value stands for; values the list lacks show entry 0.
int entryOf(std::uint8_t stored, int first, int entries) {
    // Look-back byte 12 gives entry 7 ("1.2"); byte 3 gives -2 and byte 51 gives 46, both outside
    // the list, so both show entry 0.
    const int entry = stored - first;
    return entry >= 0 && entry < entries ? entry : 0;
}

std::uint8_t storedOf(int entry, int first) { return static_cast<std::uint8_t>(entry + first); }

std::optional<int> occupiedChannel(std::uint8_t stored, const std::vector<int>& channels) {
    // binary_search needs the channels in ascending order, as priorityChannels returns them; a
    // stored 0 loads as channel 0 whenever channel 0 is occupied.
    if (std::binary_search(channels.begin(), channels.end(), static_cast<int>(stored))) {
        return stored;
    }
    return std::nullopt;
}

}  // namespace

ScanSettings ScanSettings::decode(const RadioImage& image) {
    ScanSettings s;
    // Only a byte of exactly 1 means On.
    s.scan = mem::ReadField(image, mem::kScan) == 1 ? 1 : 0;
    s.priorityMode = validMode(mem::ReadField(image, mem::kPriorityMode));
    // The occupied list is built once and used for both priority channels.
    const std::vector<int> channels = priorityChannels(image);
    s.priorityChannel1 = occupiedChannel(mem::ReadField(image, mem::kPriorityChannel1), channels);
    s.priorityChannel2 = occupiedChannel(mem::ReadField(image, mem::kPriorityChannel2), channels);
    // The revert list's length depends only on the mode, so any language measures it.
    const int revertEntries = static_cast<int>(revertList(s.priorityMode, Language::English).size());
    const int revert = mem::ReadField(image, mem::kRevertChannel);
    // Decoded after the mode because its range depends on it: mode 0 offers 4 entries, modes 1 and
    // 2 six, mode 3 eight; stored 5 in mode 0 loads as 0.
    s.revert = revert < revertEntries ? revert : 0;
    s.lookBackA = entryOf(mem::ReadField(image, mem::kLookBackA), kLookBackFirst, kLookBackEntries);
    s.lookBackB = entryOf(mem::ReadField(image, mem::kLookBackB), kLookBackFirst, kLookBackEntries);
    s.dropoutDelay = entryOf(mem::ReadField(image, mem::kDropoutDelay), kDelayFirst, kDelayEntries);
    s.txDwell = entryOf(mem::ReadField(image, mem::kTxDwell), kDelayFirst, kDelayEntries);
    s.scanningTone = mem::ReadField(image, mem::kScanningTone) == 1;
    return s;
}

void ScanSettings::encode(RadioImage& image) const {
    // Fields are written as they stand; encode does no range checks of its own.
    mem::WriteField(image, mem::kScan, static_cast<std::uint8_t>(scan));
    mem::WriteField(image, mem::kPriorityMode, static_cast<std::uint8_t>(priorityMode));
    // Nothing chosen is stored as 0.
    mem::WriteField(image, mem::kPriorityChannel1, static_cast<std::uint8_t>(priorityChannel1.value_or(0)));
    mem::WriteField(image, mem::kPriorityChannel2, static_cast<std::uint8_t>(priorityChannel2.value_or(0)));
    mem::WriteField(image, mem::kRevertChannel, static_cast<std::uint8_t>(revert));
    mem::WriteField(image, mem::kLookBackA, storedOf(lookBackA, kLookBackFirst));
    mem::WriteField(image, mem::kLookBackB, storedOf(lookBackB, kLookBackFirst));
    mem::WriteField(image, mem::kDropoutDelay, storedOf(dropoutDelay, kDelayFirst));
    mem::WriteField(image, mem::kTxDwell, storedOf(txDwell, kDelayFirst));
    mem::WriteField(image, mem::kScanningTone, scanningTone ? 1 : 0);
}

void ScanSettings::changePriorityMode(int mode, Language language) {
    // The text is taken before the mode changes; an out-of-range revert gives an empty string,
    // which matches no entry and so ends at 0.
    const std::vector<std::string> before = revertList(priorityMode, language);
    const std::string remembered = revert >= 0 && revert < static_cast<int>(before.size())
                                       ? before[static_cast<std::size_t>(revert)]
                                       : std::string();
    priorityMode = validMode(mode);
    // The choice follows its text, not its position: positions differ between the modes.
    const std::vector<std::string> after = revertList(priorityMode, language);
    const auto same = std::find(after.begin(), after.end(), remembered);
    // From mode 1 to 3, revert 3 ("Last called") moves to position 4, and revert 2 (priority
    // channel 1) stays at 2; from mode 3 to 0, priority channel 1 is not offered, so revert
    // becomes 0.
    revert = same != after.end() ? static_cast<int>(same - after.begin()) : 0;
}

std::vector<int> ScanSettings::priorityChannels(const RadioImage& image) { return OccupiedChannels(image); }

std::vector<std::string> ScanSettings::scanList(Language language) {
    return {Text(TextId::Off, language), Text(TextId::On, language)};
}

std::string ScanSettings::priorityChannelLabel(int which, Language language) {
    // which is not checked; the number is appended as decimal text.
    return Text(TextId::PriorityChannel, language) + std::to_string(which);
}

std::vector<std::string> ScanSettings::priorityModeList(Language language) {
    const std::string p1 = priorityChannelLabel(1, language);
    const std::string p2 = priorityChannelLabel(2, language);
    // List order matches the mode numbers 0-3, so a list position is the mode.
    return {Text(TextId::Off, language), p1, p2, p1 + "+" + p2};
}

std::vector<std::string> ScanSettings::revertList(int mode, Language language) {
    const auto t = [language](TextId n) { return Text(n, language); };
    switch (validMode(mode)) {
        case 1:
            return {t(TextId::Selected),   t(TextId::SelectedTalkBack), priorityChannelLabel(1, language),
                    t(TextId::LastCalled), t(TextId::LastUsed),         t(TextId::PriorityChannel1TalkBack)};
        case 2:
            return {t(TextId::Selected),   t(TextId::SelectedTalkBack), priorityChannelLabel(2, language),
                    t(TextId::LastCalled), t(TextId::LastUsed),         t(TextId::PriorityChannel2TalkBack)};
        case 3:
            return {t(TextId::Selected),
                    t(TextId::SelectedTalkBack),
                    priorityChannelLabel(1, language),
                    priorityChannelLabel(2, language),
                    t(TextId::LastCalled),
                    t(TextId::LastUsed),
                    t(TextId::PriorityChannel1TalkBack),
                    t(TextId::PriorityChannel2TalkBack)};
        default: return {t(TextId::Selected), t(TextId::SelectedTalkBack), t(TextId::LastCalled), t(TextId::LastUsed)};
    }
}

std::vector<std::string> ScanSettings::lookBackList(const NumberLocale& locale) {
    return TenthsList(kLookBackFirst, kLookBackEntries, locale);
}

std::vector<std::string> ScanSettings::delayList(const NumberLocale& locale) {
    return TenthsList(kDelayFirst, kDelayEntries, locale);
}

bool ScanSettings::priorityChannelEnabled(int mode, int which) {
    // Modes act as bit sets, bit 0 for channel 1 and bit 1 for channel 2: mode 3 enables both,
    // mode 2 disables channel 1 because 2 & 1 is 0.
    return (which == 1 || which == 2) && (validMode(mode) & which) != 0;
}

}  // namespace vm
