// SPDX-License-Identifier: GPL-3.0-or-later

#include "EmergencySettings.h"

#include "ImageQueries.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>

#include "Strings.h"

namespace vm {

namespace {

// Moves the emergency settings between the radio image and list positions and entry texts, and
// supplies the texts of those lists. decode falls back when a stored value is out of range or
// names nothing present: an unknown alarm type becomes 0, an unknown identity type becomes Off,
// and an identity or channel that is not listed is not taken. decode and chooseIdentityType both
// draw identities from identityEntries, so a decoded identity is always one the list offers.
// encode writes every field back, clamping each value to a byte.
constexpr TextRun kAlarmTypes{TextId::Alarm, TextId::Both};

// The number a whole text spells, if it spells one.
std::optional<int> number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Partial parses such as "12x", overflow and empty text are refused; from_chars also refuses a
    // leading '+' or blank.
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// A time byte: 0 counts as 1 second.
int secondsPosition(std::uint8_t stored) { return stored == 0 ? 0 : stored - 1; }

// Out-of-range values are clamped instead of wrapping: -1 stores 0 and 300 stores 255.
std::uint8_t storedByte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// The byte an identity entry stands for; "M" k is memory k - 1, a number is a 5-tone code.
std::uint8_t identityByte(int identityType, const std::optional<std::string>& identity) {
    if (!identity) {
        return 0;
    }
    std::string_view text = *identity;
    if (identityType == EmergencySettings::kIdentityDtmf) {
        // A DTMF identity must be "M" and a memory number: "M3" stores 2, "M0" clamps to 0, and
        // any other text stores 0.
        if (text.empty() || text.front() != 'M') {
            return 0;
        }
        const auto memory = number(text.substr(1));
        return memory ? storedByte(*memory - 1) : 0;
    }
    const auto code = number(text);
    return code ? storedByte(*code) : 0;
}

}  // namespace

EmergencySettings EmergencySettings::decode(const RadioImage& image) {
    EmergencySettings s;
    const std::uint8_t alarmType = mem::ReadField(image, mem::kAlarmType);
    s.alarmType = alarmType > 3 ? 0 : alarmType;

    const std::uint8_t identityType = mem::ReadField(image, mem::kIdentityType);
    s.chooseIdentityType(identityType > kIdentityFiveTone ? int{kIdentityOff} : int{identityType}, image);
    // The stored identity overrides the first entry the type rule chose, and chooses nothing
    // when it names a memory or code that is not in the list.
    if (s.identityType != kIdentityOff) {
        const int stored = mem::ReadField(image, mem::kIdentity);
        const std::string wanted =
            s.identityType == kIdentityDtmf ? "M" + std::to_string(stored + 1) : std::to_string(stored);
        const auto entries = identityEntries(image, s.identityType);
        s.identity = std::find(entries.begin(), entries.end(), wanted) != entries.end()
                         ? std::optional<std::string>(wanted)
                         : std::nullopt;
    }

    s.alarmTime = secondsPosition(mem::ReadField(image, mem::kAlarmTime));
    s.firstDuration = secondsPosition(mem::ReadField(image, mem::kFirstDuration));
    s.secondDuration = secondsPosition(mem::ReadField(image, mem::kSecondDuration));
    // Any stored value other than 1 reads as position 0, the assigned channel.
    s.channelUsed = mem::ReadField(image, mem::kChannelUsed) == 1 ? 1 : 0;

    const int channel = mem::ReadField(image, mem::kEmergencyChannel);
    const auto occupied = OccupiedChannels(image);
    // The emergency channel is taken only when OccupiedChannels lists it; otherwise s.channel
    // keeps its default.
    if (std::find(occupied.begin(), occupied.end(), channel) != occupied.end()) {
        s.channel = channel;
    }
    s.cycle = mem::ReadField(image, mem::kCycle);
    return s;
}

void EmergencySettings::encode(RadioImage& image) const {
    mem::WriteField(image, mem::kAlarmType, storedByte(alarmType));
    mem::WriteField(image, mem::kIdentityType, storedByte(identityType));
    mem::WriteField(image, mem::kIdentity, identityByte(identityType, identity));
    // Position p stores p + 1, so both a stored 0 and a stored 1 decode back to position 0.
    mem::WriteField(image, mem::kAlarmTime, storedByte(alarmTime + 1));
    mem::WriteField(image, mem::kFirstDuration, storedByte(firstDuration + 1));
    mem::WriteField(image, mem::kSecondDuration, storedByte(secondDuration + 1));
    mem::WriteField(image, mem::kChannelUsed, storedByte(channelUsed));
    // An absent channel stores 0.
    mem::WriteField(image, mem::kEmergencyChannel, channel ? storedByte(*channel) : 0);
    mem::WriteField(image, mem::kCycle, storedByte(cycle));
}

void EmergencySettings::chooseIdentityType(int type, const RadioImage& image) {
    identityType = type;
    const auto entries = identityEntries(image, type);
    identity = entries.empty() ? std::nullopt : std::optional<std::string>(entries.front());
}

std::vector<std::string> EmergencySettings::identityEntries(const RadioImage& image, int identityType) {
    std::vector<std::string> entries;
    if (identityType == kIdentityDtmf) {
        // Memory k is listed as "Mk", counting from 1, when its digit-count byte is non-zero;
        // identityByte maps "Mk" back to k - 1.
        for (std::size_t k = 1; k <= mem::kDtmfMemoryDigitCount.count; ++k) {
            if (image.byte(mem::kDtmfMemoryDigitCount.at(k - 1)) != 0x00) {
                entries.push_back("M" + std::to_string(k));
            }
        }
    } else if (identityType == kIdentityFiveTone) {
        for (int code : DefinedCodes(image, kFiveToneEmptyCodes, kFiveToneCodeCount)) {
            entries.push_back(std::to_string(code));
        }
        if (entries.empty()) {
            entries.emplace_back("0");  // a 5-tone identity always offers code 0
        }
    }
    return entries;
}

std::vector<int> EmergencySettings::occupiedChannels(const RadioImage& image) { return vm::OccupiedChannels(image); }

std::vector<std::string> EmergencySettings::alarmTypeTexts(Language language) {
    std::vector<std::string> texts;
    for (int i = 0; i < kAlarmTypes.size(); ++i) {
        texts.push_back(Text(kAlarmTypes[i], language));
    }
    return texts;
}

std::vector<std::string> EmergencySettings::identityTypeTexts(Language language) {
    return {Text(TextId::Off, language), "DTMF", "5Tone"};
}

std::vector<std::string> EmergencySettings::secondsTexts() {
    std::vector<std::string> texts;
    for (int seconds = 1; seconds <= kSecondsCount; ++seconds) {
        texts.push_back(std::to_string(seconds));
    }
    return texts;
}

std::vector<std::string> EmergencySettings::channelUsedTexts(Language language) {
    return {Text(TextId::AssignedChannel, language), Text(TextId::SelectedChannel, language)};
}

std::vector<std::string> EmergencySettings::cycleTexts(Language language) {
    // Position 0 is Keep, so n seconds sits at position n, and cycle is stored as that position
    // unchanged.
    std::vector<std::string> texts{Text(TextId::Keep, language)};
    const auto seconds = secondsTexts();
    texts.insert(texts.end(), seconds.begin(), seconds.end());
    return texts;
}

}  // namespace vm
