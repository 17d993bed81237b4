// SPDX-License-Identifier: GPL-3.0-or-later

#include "FiveToneInfoGroup.h"

#include <array>
#include <cstdint>

#include "FiveToneDigits.h"
#include "MemoryMap.h"
#include "Strings.h"

namespace vm {

namespace {

using G = FiveToneInfoGroup;

// A non-empty name is padded with this blank after its characters; an empty name is stored as all
// 0x00.
constexpr std::uint8_t kNameBlank = 0x20;
constexpr char kFirstPrintable = 32;
constexpr char kLastPrintable = 126;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// In option order: responses offered, response chosen, response list enabled, name field enabled.
constexpr std::array<G::OptionRule, G::kOptions> kRules = {{
    {3, G::kNone, true, false},                // Squelch Off
    {2, G::kNone, true, true},                 // Call ALL
    {2, G::kNone, false, true},                // Emergency Alarm
    {3, G::kBeepToneAndRespond, false, true},  // Remotely Kill
    {3, G::kBeepToneAndRespond, false, true},  // Remotely Stun
    {3, G::kBeepToneAndRespond, false, true},  // Remotely Wake Up
    {2, G::kNone, false, false},               // Group Call
}};

// Indexed by option number, in the same order as kRules, so optionList position N is option N.
constexpr std::array<TextId, G::kOptions> kOptionTexts = {
    TextId::SquelchOff,   TextId::CallAll,        TextId::EmergencyAlarm, TextId::RemotelyKill,
    TextId::RemotelyStun, TextId::RemotelyWakeUp, TextId::GroupCall,
};

bool validGroup(int group) { return group >= 0 && group < G::kGroups; }

// An out-of-range stored or chosen option, for example 9, becomes Squelch Off.
int validOption(int option) { return option >= 0 && option < G::kOptions ? option : G::kSquelchOff; }

std::size_t copy(int group) { return static_cast<std::size_t>(group); }

void writeOptionByte(RadioImage& image, int group, int option) {
    image.setByte(mem::kFiveToneInfoOption.at(copy(group)), static_cast<std::uint8_t>(validOption(option)));
}

void writeIdBytes(RadioImage& image, int group, std::string_view id) {
    // Each digit takes a whole byte holding its value 0-15, unlike the packed code table, and a
    // non-digit is stored as 0. The area is zeroed first, so bytes past the length read as 0.
    const std::size_t length = std::min(id.size(), G::kIdDigits);
    image.setByte(mem::kFiveToneInfoIdLength.at(copy(group)), static_cast<std::uint8_t>(length));
    const std::size_t digits = mem::kFiveToneInfoId.at(copy(group));
    image.fill(digits, mem::kFiveToneInfoId.length, 0x00);
    for (std::size_t i = 0; i < length; ++i) {
        image.setByte(digits + i, static_cast<std::uint8_t>(ToneDigitValue(id[i]).value_or(0)));
    }
}

void writeNameBytes(RadioImage& image, int group, std::string_view name) {
    const std::size_t at = mem::kFiveToneInfoName.at(copy(group));
    // An empty name writes all zeros, which decode reads back as no name; "AB" writes 'A', 'B' and
    // then blanks.
    if (name.empty()) {
        image.fill(at, mem::kFiveToneInfoName.length, 0x00);
        return;
    }
    image.fill(at, mem::kFiveToneInfoName.length, kNameBlank);
    const std::size_t length = std::min(name.size(), G::kNameLength);
    for (std::size_t i = 0; i < length; ++i) {
        image.setByte(at + i, static_cast<std::uint8_t>(name[i]));
    }
}

}  // namespace

FiveToneInfoGroup::OptionRule FiveToneInfoGroup::optionRule(int option) {
    return kRules[static_cast<std::size_t>(validOption(option))];
}

FiveToneInfoGroup FiveToneInfoGroup::decode(const RadioImage& image, int group) {
    G g;
    // An out-of-range group yields a default group and reads nothing from the image.
    if (!validGroup(group)) {
        return g;
    }
    const std::size_t n = copy(group);
    g.option = validOption(image.byte(mem::kFiveToneInfoOption.at(n)));
    const OptionRule rule = optionRule(g.option);
    const int stored = image.byte(mem::kFiveToneInfoResponse.at(n));
    // A stored beep response is kept only if it lies within the first `responses` entries of
    // responseList. If it lies beyond them, the option's default response is used, and any other
    // stored value becomes None.
    if (stored == kBeepTone || stored == kBeepToneAndRespond) {
        g.response = stored < rule.responses ? stored : rule.response;
    } else {
        g.response = kNone;
    }

    // Each byte is written as its hexadecimal value: a damaged byte above 15 gives two digits.
    std::string id;
    for (const std::uint8_t b : image.range(mem::kFiveToneInfoId.at(n), mem::kFiveToneInfoId.length)) {
        if (b > 0x0F) {
            id += kHexDigits[b >> 4];
        }
        id += kHexDigits[b & 0x0F];
    }
    // The field holds twelve digits, and a save writes no more into the record.
    id.resize(std::min<std::size_t>({id.size(), image.byte(mem::kFiveToneInfoIdLength.at(n)), kIdDigits}));
    g.id = id;

    // A 0x00 byte anywhere ends the scan and discards what was read, so a name survives only when
    // the field has no zero byte. Blanks are dropped wherever they stand, so "A B" reads as "AB".
    for (const std::uint8_t b : image.range(mem::kFiveToneInfoName.at(n), mem::kFiveToneInfoName.length)) {
        if (b == 0x00) {
            g.name.clear();
            break;
        }
        if (b != kNameBlank) {
            g.name.push_back(static_cast<char>(b));
        }
    }
    return g;
}

FiveToneInfoGroup FiveToneInfoGroup::load(RadioImage& image, int group) {
    const G g = decode(image, group);
    if (validGroup(group)) {
        // The validated option is written back, so an out-of-range byte in the image is replaced
        // by the Squelch Off that the dialog shows.
        writeOptionByte(image, group, g.option);
    }
    return g;
}

void FiveToneInfoGroup::encode(RadioImage& image, int group) const {
    if (!validGroup(group)) {
        return;
    }
    writeOptionByte(image, group, option);
    // A response outside None to Beep Tone and Respond is saved as None.
    const int shown = response >= kNone && response <= kBeepToneAndRespond ? response : kNone;
    image.setByte(mem::kFiveToneInfoResponse.at(copy(group)), static_cast<std::uint8_t>(shown));
    writeIdBytes(image, group, id);
    writeNameBytes(image, group, name);
}

void FiveToneInfoGroup::chooseOption(RadioImage& image, int group, int chosen) {
    option = validOption(chosen);
    const OptionRule rule = optionRule(option);
    // Choosing an option resets the response to the option's default and empties the name when the
    // name field is disabled. Only the option byte goes to the image now; the response and name
    // are written by encode.
    response = rule.response;
    if (!rule.nameEnabled) {
        name.clear();
    }
    if (validGroup(group)) {
        writeOptionByte(image, group, option);
    }
}

void FiveToneInfoGroup::leaveId(RadioImage& image, int group, std::string_view typed) {
    // Only the length is checked here; ID characters are filtered as typed by acceptIdKey, and
    // writeIdBytes stores any non-digit as 0.
    id = std::string(typed.substr(0, kIdDigits));
    if (validGroup(group)) {
        writeIdBytes(image, group, id);
    }
}

void FiveToneInfoGroup::leaveName(RadioImage& image, int group, std::string_view typed) {
    // Characters are not checked here; acceptNameKey limits typing to 32-126.
    name = std::string(typed.substr(0, kNameLength));
    if (validGroup(group)) {
        writeNameBytes(image, group, name);
    }
}

std::optional<char> FiveToneInfoGroup::acceptIdKey(char key) { return AcceptToneDigitKey(key); }

std::optional<char> FiveToneInfoGroup::acceptNameKey(char key) {
    return key >= kFirstPrintable && key <= kLastPrintable ? std::optional<char>(key) : std::nullopt;
}

std::vector<std::string> FiveToneInfoGroup::groupList() {
    std::vector<std::string> texts;
    // The shown numbers run from 1, while the group index passed to the other methods runs from 0.
    for (int g = 1; g <= kGroups; ++g) {
        texts.push_back(std::to_string(g));
    }
    return texts;
}

std::vector<std::string> FiveToneInfoGroup::optionList(Language language) {
    std::vector<std::string> texts;
    for (const TextId id : kOptionTexts) {
        texts.push_back(Text(id, language));
    }
    return texts;
}

std::vector<std::string> FiveToneInfoGroup::responseList(int option, Language language) {
    std::vector<std::string> texts = {Text(TextId::None, language), Text(TextId::BeepTone, language),
                                      Text(TextId::BeepToneAndRespond, language)};
    // The list is cut to the option's count: 2 offers None and Beep Tone, 3 adds Beep Tone and
    // Respond.
    texts.resize(static_cast<std::size_t>(optionRule(option).responses));
    return texts;
}

}  // namespace vm
