#include "OptionSettings.h"

#include <algorithm>
#include <cstdint>

#include "ChannelRecord.h"
#include "ImageQueries.h"
#include "Strings.h"

namespace vm {

namespace {

constexpr std::size_t kPasswordAddress = 0x0210;
constexpr std::size_t kKeyLockAddress = 0x021A;  // bit 1; the other bits belong elsewhere
constexpr std::size_t kDisplayModeAddress = 0x0220;
constexpr std::size_t kVfoMrAddress = 0x0221;
constexpr std::size_t kMrChannelAddress = 0x0222;
constexpr std::size_t kSquelchAddress = 0x0223;
constexpr std::size_t kScanAddress = 0x0225;
constexpr std::size_t kDisplayLockAddress = 0x0226;
constexpr std::size_t kLampAddress = 0x0227;
constexpr std::size_t kBrightnessAddress = 0x0228;
constexpr std::size_t kTbstAddress = 0x022B;
constexpr std::size_t kTimeOutAddress = 0x022C;
constexpr std::size_t kAutoPowerOffAddress = 0x022E;
constexpr std::size_t kBeepAddress = 0x022F;
constexpr std::size_t kKeyBitsAddress = 0x0230;  // bit 0 SQL key, bit 1 tail elimination; DTMF owns the rest
constexpr std::size_t kInhibitAddress = 0x0233;  // bit 1 setting, bit 3 initialize
constexpr std::size_t kTailAddress = 0x0234;
constexpr std::size_t kTxPowerAddress = 0x0235;
constexpr std::size_t kUsePasswordAddress = 0x0238;
constexpr std::size_t kStartingTextAddress = 0x03E0;

constexpr std::uint8_t kStoredPA = 200;
constexpr std::uint8_t kStoredPB = 201;

constexpr int kLampStep = 10;   // the lamp byte counts tenths of a second
constexpr int kLampMaxByte = 250;

// Entry counts of the fixed lists, by control number (the MR channel list is built).
constexpr int kEntryCounts[] = {3, 2, 0, 21, 3, 32, 4, 31, 4, 2, 2, 3, 2, 2, 26};

int entryCount(OptionSettings::List list) { return kEntryCounts[list]; }

// A stored list value, or the first entry when the list has no such entry.
int clampToList(std::uint8_t stored, OptionSettings::List list) {
    return stored < entryCount(list) ? stored : 0;
}

std::uint8_t asByte(int value) { return static_cast<std::uint8_t>(value); }

// Characters from `address` up to the first 0x00, at most `length`.
std::string readText(const RadioImage& image, std::size_t address, std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t b = image.byte(address + i);
        if (b == 0x00) {
            break;
        }
        text.push_back(static_cast<char>(b));
    }
    return text;
}

// An empty text clears the field with 0x00; any other is padded with blanks.
void writeText(RadioImage& image, std::size_t address, std::size_t length, const std::string& text) {
    if (text.empty()) {
        image.fill(address, length, 0x00);
        return;
    }
    image.fill(address, length, 0x20);
    const std::size_t count = std::min(length, text.size());
    for (std::size_t i = 0; i < count; ++i) {
        image.setByte(address + i, static_cast<std::uint8_t>(text[i]));
    }
}

// The entry a stored MR channel byte selects; an absent channel falls back to "0", then to the first entry.
std::string mrChannelFor(std::uint8_t stored, const std::vector<std::string>& list) {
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
    const auto has = [&list](const std::string& text) { return std::find(list.begin(), list.end(), text) != list.end(); };
    if (has(wanted)) {
        return wanted;
    }
    return has("0") ? "0" : list.front();
}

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
        if (number >= kMemoryChannels) {
            return 0;
        }
    }
    return asByte(number);
}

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
    s.startingText = readText(image, kStartingTextAddress, kStartingTextLength);
    s.displayMode = clampToList(image.byte(kDisplayModeAddress), kDisplayMode);
    // The display-mode rule would pick VFO/MR from the mode; the stored choice is shown instead.
    s.displayLock = clampToList(image.byte(kDisplayLockAddress), kDisplayLock);
    s.vfoMr = clampToList(image.byte(kVfoMrAddress), kVfoMr);
    s.mrChannel = mrChannelFor(image.byte(kMrChannelAddress), mrChannelEntries(image));
    s.squelchLevel = clampToList(image.byte(kSquelchAddress), kSquelchLevel);
    s.frequencyScan = clampToList(image.byte(kScanAddress), kFrequencyScan);
    const std::uint8_t lamp = image.byte(kLampAddress);
    s.backlightLamp = lamp > kLampMaxByte ? 0 : lamp / kLampStep;
    s.backlightBrightness = clampToList(image.byte(kBrightnessAddress), kBacklightBrightness);
    s.tbst = clampToList(image.byte(kTbstAddress), kTbst);
    s.timeOut = clampToList(image.byte(kTimeOutAddress), kTimeOut);
    s.autoPowerOff = clampToList(image.byte(kAutoPowerOffAddress), kAutoPowerOff);
    s.beep = clampToList(image.byte(kBeepAddress), kBeep);
    s.sqlKey = image.bit(kKeyBitsAddress, 0) ? 1 : 0;
    s.tailEliminator = clampToList(image.byte(kTailAddress), kTailEliminator);
    s.txPower = clampToList(image.byte(kTxPowerAddress), kTxPower);
    s.inhibitSetting = image.bit(kInhibitAddress, 1);
    s.inhibitInitialize = image.bit(kInhibitAddress, 3);
    s.squelchTailElimination = image.bit(kKeyBitsAddress, 1);
    s.keyForcedLock = image.bit(kKeyLockAddress, 1);
    s.usePassword = image.byte(kUsePasswordAddress) == 1;
    s.password = readText(image, kPasswordAddress, kPasswordLength);
    return s;
}

void OptionSettings::encode(RadioImage& image) const {
    writeText(image, kStartingTextAddress, kStartingTextLength, startingText);
    image.setByte(kDisplayModeAddress, asByte(displayMode));
    image.setByte(kDisplayLockAddress, asByte(displayLock));
    image.setByte(kVfoMrAddress, asByte(vfoMr));
    image.setByte(kMrChannelAddress, storedMrChannel(mrChannel));
    image.setByte(kSquelchAddress, asByte(squelchLevel));
    image.setByte(kScanAddress, asByte(frequencyScan));
    image.setByte(kBrightnessAddress, asByte(backlightBrightness));
    image.setByte(kLampAddress, asByte(backlightLamp * kLampStep));
    image.setByte(kTbstAddress, asByte(tbst));
    image.setByte(kTimeOutAddress, asByte(timeOut));
    image.setByte(kAutoPowerOffAddress, asByte(autoPowerOff));
    image.setByte(kBeepAddress, asByte(beep));
    image.setBit(kKeyBitsAddress, 0, sqlKey == 1);
    image.setByte(kTailAddress, asByte(tailEliminator));
    image.setByte(kTxPowerAddress, asByte(txPower));
    image.setBit(kInhibitAddress, 1, inhibitSetting);
    image.setBit(kInhibitAddress, 3, inhibitInitialize);
    image.setBit(kKeyBitsAddress, 1, squelchTailElimination);
    image.setBit(kKeyLockAddress, 1, keyForcedLock);
    image.setByte(kUsePasswordAddress, usePassword ? 1 : 0);
    writeText(image, kPasswordAddress, kPasswordLength, password);
}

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

std::vector<std::string> OptionSettings::entries(List list, int language) {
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
            std::vector<std::string> texts = numbers(1, 30, t(TextId::MinutesUnit));
            texts.insert(texts.begin(), t(TextId::Off));
            return texts;
        }
        case kAutoPowerOff:
            return {t(TextId::Off), "30" + t(TextId::MinutesUnit), "1" + t(TextId::HoursUnit),
                    "2" + t(TextId::HoursUnit)};
        case kBeep:
            return {t(TextId::BeepOff), t(TextId::BeepOn)};
        case kSqlKey:
            return {t(TextId::SquelchOffMomentary), t(TextId::SqOff)};
        case kTailEliminator:
            return {t(TextId::Off), "120" + t(TextId::Degree), "180" + t(TextId::Degree)};
        case kTxPower: return {"60W(VHF)   45W(UHF)", "25W(VHF)   25W(UHF)"};
        case kDisplayLock: return {t(TextId::NoLock), t(TextId::Lock)};
        case kBacklightLamp: {
            std::vector<std::string> texts = numbers(1, 25, " " + t(TextId::SecondsUnit));
            texts.insert(texts.begin(), t(TextId::LongBright));
            return texts;
        }
    }
    return {};
}

OptionSettings::DisplayRule OptionSettings::displayRule(int displayMode) {
    if (displayMode == kChannel) {
        return {true, false, kMr};
    }
    return {false, true, displayMode == kName ? kMr : kVfo};
}

namespace {

bool acceptKey(bool allowed, char typed, std::size_t length, std::size_t limit, bool hasSelection) {
    if (typed == '\b') {
        return true;
    }
    return allowed && (length < limit || hasSelection);
}

}  // namespace

bool AcceptStartingTextKey(char typed, std::size_t length, bool hasSelection) {
    const bool printable = typed >= 32 && typed <= 126;
    return acceptKey(printable, typed, length, OptionSettings::kStartingTextLength, hasSelection);
}

bool AcceptPasswordKey(char typed, std::size_t length, bool hasSelection) {
    const bool digit = typed >= '0' && typed <= '9';
    return acceptKey(digit, typed, length, OptionSettings::kPasswordLength, hasSelection);
}

}  // namespace vm
