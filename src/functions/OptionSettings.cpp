// SPDX-License-Identifier: GPL-3.0-or-later

#include "OptionSettings.h"

#include <algorithm>
#include <cstdint>

#include "ChannelRecord.h"
#include "ImageQueries.h"
#include "Strings.h"

namespace vm {

namespace {

// Stored MR-channel bytes for the PA and PB entries; memory channels store their own number, which
// is below kMemoryChannels.
constexpr std::uint8_t kStoredPA = 200;
constexpr std::uint8_t kStoredPB = 201;

constexpr int kLampStep = 10;  // the lamp byte counts tenths of a second
// Lamp bytes above 250 decode as entry 0; 250 itself is 250 / 10 = entry 25, the last of the 26
// lamp entries.
constexpr int kLampMaxByte = 250;

// Entry counts of the fixed lists, by control number (the MR channel list is built).
constexpr int kEntryCounts[] = {3, 2, 0, 21, 3, 32, 4, 31, 4, 2, 2, 3, 2, 2, 26};

// Indexed by List value, so the counts must match what entries() returns: kTimeOut is "Off" plus
// 1-30 minutes = 31, kBacklightLamp is the long-bright entry plus 1-25 seconds = 26. A List value
// added without a count here reads past the array.
int entryCount(OptionSettings::List list) { return kEntryCounts[list]; }

// A stored list value, or the first entry when the list has no such entry.
int clampToList(std::uint8_t stored, OptionSettings::List list) { return stored < entryCount(list) ? stored : 0; }

// Keeps the value's low eight bits; storedMrChannel only passes numbers already checked to be
// below kMemoryChannels.
std::uint8_t asByte(int value) { return static_cast<std::uint8_t>(value); }

// The field's characters up to the first 0x00.
std::string readText(const RadioImage& image, const mem::Field& field) {
    std::string text;
    for (std::uint8_t b : mem::FieldBytes(image, field)) {
        // Reading stops at the first 0x00 only, so a field cleared with 0x00 reads as empty, while
        // blank padding written by writeText is read back as part of the text.
        if (b == 0x00) {
            break;
        }
        text.push_back(static_cast<char>(b));
    }
    return text;
}

// An empty text clears the field with 0x00; any other is padded with blanks.
void writeText(RadioImage& image, const mem::Field& field, const std::string& text) {
    const auto bytes = mem::FieldBytes(image, field);
    // Filling first sets every byte past the text: "AB" in a seven-byte field becomes 'A', 'B' and
    // five 0x20.
    std::fill(bytes.begin(), bytes.end(), static_cast<std::uint8_t>(text.empty() ? 0x00 : 0x20));
    // A text longer than the field is cut at the field's size.
    const std::size_t count = std::min(bytes.size(), text.size());
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>(text[i]);
    }
}

// The entry a stored MR channel byte selects; an absent channel falls back to "0", then to the first entry.
std::string mrChannelFor(std::uint8_t stored, const std::vector<std::string>& list) {
    // Stored 0 picks the first entry, the lowest occupied channel or "0"; stored 5 wants "5", 200
    // wants "PA", 201 wants "PB", and any other byte wants "0".
    std::string wanted = "0";
    if (stored == 0) {
        wanted = list.front();
    } else if (stored < kMemoryChannels) {
        wanted = std::to_string(stored);
    } else if (stored == kStoredPA) {
        wanted = "PA";
    } else if (stored == kStoredPB) {
        wanted = "PB";
    }
    const auto has = [&list](const std::string& text) {
        return std::find(list.begin(), list.end(), text) != list.end();
    };
    if (has(wanted)) {
        return wanted;
    }
    // A wanted entry missing from the list, such as an unoccupied channel, falls back here;
    // front() relies on mrChannelEntries never returning an empty list.
    return has("0") ? "0" : list.front();
}

// Inverse of mrChannelFor: "PA" gives 200, "PB" gives 201, a decimal number below kMemoryChannels
// gives itself, and any other text, including an empty one, gives 0.
std::uint8_t storedMrChannel(const std::string& entry) {
    if (entry == "PA") {
        return kStoredPA;
    }
    if (entry == "PB") {
        return kStoredPB;
    }
    int number = 0;
    for (char c : entry) {
        if (c < '0' || c > '9') {
            return 0;
        }
        number = number * 10 + (c - '0');
        // Checking inside the loop stops the number as soon as it is too large, so a long digit
        // string cannot overflow the int.
        if (number >= kMemoryChannels) {
            return 0;
        }
    }
    return asByte(number);
}

// numbers(1, 3, " s") gives "1 s", "2 s", "3 s"; a first greater than last gives an empty list.
std::vector<std::string> numbers(int first, int last, const std::string& suffix = {}) {
    std::vector<std::string> texts;
    for (int n = first; n <= last; ++n) {
        texts.push_back(std::to_string(n) + suffix);
    }
    return texts;
}

}  // namespace

OptionSettings OptionSettings::decode(const RadioImage& image) {
    OptionSettings s;
    s.startingText = readText(image, mem::kStartingText);
    s.displayMode = clampToList(mem::ReadField(image, mem::kDisplayMode), kDisplayMode);
    // The display-mode rule would pick VFO/MR from the mode; the stored choice is shown instead.
    s.displayLock = clampToList(mem::ReadField(image, mem::kDisplayLock), kDisplayLock);
    s.vfoMr = clampToList(mem::ReadField(image, mem::kVfoMr), kVfoMr);
    // Checked against the image's current occupied channels, so a stored channel whose record now
    // starts with 0x00 shows "0" or the first entry.
    s.mrChannel = mrChannelFor(mem::ReadField(image, mem::kMrChannel), mrChannelEntries(image));
    s.squelchLevel = clampToList(mem::ReadField(image, mem::kSquelchLevel), kSquelchLevel);
    s.frequencyScan = clampToList(mem::ReadField(image, mem::kFrequencyScan), kFrequencyScan);
    const std::uint8_t lamp = mem::ReadField(image, mem::kBacklightLamp);
    // Integer division maps the byte to seconds: 0 gives entry 0 (long bright), 30 gives 3, 37
    // also gives 3, and 251 gives 0.
    s.backlightLamp = lamp > kLampMaxByte ? 0 : lamp / kLampStep;
    s.backlightBrightness = clampToList(mem::ReadField(image, mem::kBacklightBrightness), kBacklightBrightness);
    s.tbst = clampToList(mem::ReadField(image, mem::kTbst), kTbst);
    s.timeOut = clampToList(mem::ReadField(image, mem::kTimeOutTimer), kTimeOut);
    s.autoPowerOff = clampToList(mem::ReadField(image, mem::kAutoPowerOff), kAutoPowerOff);
    s.beep = clampToList(mem::ReadField(image, mem::kBeep), kBeep);
    // Unlike the other lists this byte is not clamped; encode writes anything but 1 back as 0.
    s.sqlKey = mem::ReadField(image, mem::kSqlKey);
    s.tailEliminator = clampToList(mem::ReadField(image, mem::kTailEliminator), kTailEliminator);
    s.txPower = clampToList(mem::ReadField(image, mem::kTxPower), kTxPower);
    s.inhibitSetting = mem::ReadField(image, mem::kInhibitSetting) != 0;
    s.inhibitInitialize = mem::ReadField(image, mem::kInhibitInitialize) != 0;
    s.squelchTailElimination = mem::ReadField(image, mem::kSquelchTailElimination) != 0;
    s.keyForcedLock = mem::ReadField(image, mem::kKeyForcedLock) != 0;
    // Only a byte of exactly 1 ticks this box, while the four boxes above take any nonzero byte as
    // ticked.
    s.usePassword = mem::ReadField(image, mem::kUsePassword) == 1;
    s.password = readText(image, mem::kPowerOnPassword);
    return s;
}

void OptionSettings::encode(RadioImage& image) const {
    writeText(image, mem::kStartingText, startingText);
    // List positions are written as the stored bytes without checking them against their lists.
    mem::WriteField(image, mem::kDisplayMode, displayMode);
    mem::WriteField(image, mem::kDisplayLock, displayLock);
    mem::WriteField(image, mem::kVfoMr, vfoMr);
    mem::WriteField(image, mem::kMrChannel, storedMrChannel(mrChannel));
    mem::WriteField(image, mem::kSquelchLevel, squelchLevel);
    mem::WriteField(image, mem::kFrequencyScan, frequencyScan);
    mem::WriteField(image, mem::kBacklightBrightness, backlightBrightness);
    // Entry n is stored as n tenths-of-a-second steps: entry 3 writes 30.
    mem::WriteField(image, mem::kBacklightLamp, backlightLamp * kLampStep);
    mem::WriteField(image, mem::kTbst, tbst);
    mem::WriteField(image, mem::kTimeOutTimer, timeOut);
    mem::WriteField(image, mem::kAutoPowerOff, autoPowerOff);
    mem::WriteField(image, mem::kBeep, beep);
    mem::WriteField(image, mem::kSqlKey, sqlKey == 1 ? 1 : 0);
    mem::WriteField(image, mem::kTailEliminator, tailEliminator);
    mem::WriteField(image, mem::kTxPower, txPower);
    mem::WriteField(image, mem::kInhibitSetting, inhibitSetting ? 1 : 0);
    mem::WriteField(image, mem::kInhibitInitialize, inhibitInitialize ? 1 : 0);
    mem::WriteField(image, mem::kSquelchTailElimination, squelchTailElimination ? 1 : 0);
    mem::WriteField(image, mem::kKeyForcedLock, keyForcedLock ? 1 : 0);
    mem::WriteField(image, mem::kUsePassword, usePassword ? 1 : 0);
    writeText(image, mem::kPowerOnPassword, password);
}

// "0" stands in only when no memory channel is occupied; PA and PB are appended after it, so the
// list always has at least one entry.
std::vector<std::string> OptionSettings::mrChannelEntries(const RadioImage& image) {
    std::vector<std::string> list;
    for (int n : OccupiedChannels(image)) {
        list.push_back(std::to_string(n));
    }
    if (list.empty()) {
        list.emplace_back("0");
    }
    if (RecordOccupied(image, kRowPA)) {
        list.emplace_back("PA");
    }
    if (RecordOccupied(image, kRowPB)) {
        list.emplace_back("PB");
    }
    return list;
}

std::vector<std::string> OptionSettings::entries(List list, Language language) {
    const auto t = [language](TextId number) { return Text(number, language); };
    switch (list) {
        case kDisplayMode: return {t(TextId::Frequency), t(TextId::Channel), t(TextId::Name)};
        case kVfoMr: return {t(TextId::Vfo), t(TextId::Mr)};
        case kMrChannel: return {};
        case kSquelchLevel: return numbers(0, 20);
        case kFrequencyScan: return {"TO", "CO", "SE"};
        case kBacklightBrightness: return numbers(1, 32);
        case kTbst: return {"1750Hz", "2100Hz", "1000Hz", "1450Hz"};
        case kTimeOut: {
            // "Off" is put in front so position n is n minutes.
            std::vector<std::string> texts = numbers(1, 30, t(TextId::MinutesUnit));
            texts.insert(texts.begin(), t(TextId::Off));
            return texts;
        }
        case kAutoPowerOff:
            return {t(TextId::Off), "30" + t(TextId::MinutesUnit), "1" + t(TextId::HoursUnit),
                    "2" + t(TextId::HoursUnit)};
        case kBeep: return {t(TextId::BeepOff), t(TextId::BeepOn)};
        case kSqlKey: return {t(TextId::SquelchOffMomentary), t(TextId::SqOff)};
        case kTailEliminator: return {t(TextId::Off), "120" + t(TextId::Degree), "180" + t(TextId::Degree)};
        case kTxPower: return {"60W(VHF)   45W(UHF)", "25W(VHF)   25W(UHF)"};
        case kDisplayLock: return {t(TextId::NoLock), t(TextId::Lock)};
        case kBacklightLamp: {
            // The long-bright entry takes position 0, so position n is n seconds and matches the
            // stored lamp byte n × 10.
            std::vector<std::string> texts = numbers(1, 25, " " + t(TextId::SecondsUnit));
            texts.insert(texts.begin(), t(TextId::LongBright));
            return texts;
        }
    }
    // Reached only for a value outside the List enumerators.
    return {};
}

// Channel mode shows the lock list, disables VFO/MR and selects MR; Name selects MR but leaves it
// enabled; Frequency and any other number select VFO.
OptionSettings::DisplayRule OptionSettings::displayRule(int displayMode) {
    if (displayMode == kChannel) {
        return {true, false, kMr};
    }
    return {false, true, displayMode == kName ? kMr : kVfo};
}

namespace {

// Backspace is always taken; any other character must pass its class check and find room, or a
// selection it replaces: at length 7 with nothing selected, 'a' is refused for the starting text.
bool acceptKey(bool allowed, char typed, std::size_t length, std::size_t limit, bool hasSelection) {
    if (typed == '\b') {
        return true;
    }
    return allowed && (length < limit || hasSelection);
}

}  // namespace

bool AcceptStartingTextKey(char typed, std::size_t length, bool hasSelection) {
    // char may be signed, so bytes above 127 come in negative and fail this 32-126 range.
    const bool printable = typed >= 32 && typed <= 126;
    return acceptKey(printable, typed, length, OptionSettings::kStartingTextLength, hasSelection);
}

bool AcceptPasswordKey(char typed, std::size_t length, bool hasSelection) {
    const bool digit = typed >= '0' && typed <= '9';
    return acceptKey(digit, typed, length, OptionSettings::kPasswordLength, hasSelection);
}

}  // namespace vm
