#include "ChannelEdit.h"

#include <algorithm>

#include "ChannelRecord.h"
#include "Strings.h"

namespace vm {

namespace {

constexpr std::size_t kScanSkipBitmap = 0x0120;
constexpr int kLastBitmapIndex = 201;  // the VFO record has no bitmap bits

constexpr int kDtmfCodeGroups = 16;
constexpr int kPttIdEntries = 4;
constexpr int kScramblerEntries = 2;
constexpr int kBusyLockoutEntries = 3;

int withinList(int value, int entries) { return value < entries ? value : 0; }

std::uint8_t withBit(std::uint8_t byte, int bit, bool on) {
    const auto mask = static_cast<std::uint8_t>(1U << bit);
    return static_cast<std::uint8_t>(on ? (byte | mask) : (byte & ~mask));
}

}  // namespace

bool NamesTone(std::string_view toneText, int language) { return toneText != Text(TextId::None, language); }

std::string SquelchModeText(std::uint8_t mode, int language) {
    const std::string tone = "CTCSS/DCS";
    switch (mode) {
        case kSquelchCarrier: return Text(TextId::Carrier, language);
        case kSquelchTone: return tone;
        case kSquelchSignal:
            return Text(TextId::OptSignal, language);
        case kSquelchToneAndSignal:
            return tone + Text(TextId::SquelchAnd, language) + Text(TextId::OptSignal, language);
        case kSquelchToneOrSignal:
            return tone + Text(TextId::SquelchOr, language) + Text(TextId::OptSignal, language);
        default: return {};
    }
}

std::optional<std::uint8_t> SquelchModeValue(std::string_view text, int language) {
    for (std::uint8_t mode = kSquelchCarrier; mode <= kSquelchToneOrSignal; ++mode) {
        if (text == SquelchModeText(mode, language)) {
            return mode;
        }
    }
    return std::nullopt;
}

std::vector<SquelchEntry> SquelchModeEntries(bool tone, bool signalling, int language) {
    std::vector<std::uint8_t> modes = {kSquelchCarrier};
    if (tone) {
        modes.push_back(kSquelchTone);
    }
    if (signalling) {
        modes.push_back(kSquelchSignal);
    }
    if (tone && signalling) {
        modes.push_back(kSquelchToneAndSignal);
        modes.push_back(kSquelchToneOrSignal);
    }
    std::vector<SquelchEntry> entries;
    for (std::uint8_t mode : modes) {
        entries.push_back({SquelchModeText(mode, language), mode});
    }
    return entries;
}

std::uint8_t RichestSquelchMode(bool tone, bool signalling) {
    if (tone) {
        return signalling ? kSquelchToneAndSignal : kSquelchTone;
    }
    return signalling ? kSquelchSignal : kSquelchCarrier;
}

int SquelchModePosition(std::span<const SquelchEntry> entries, std::uint8_t mode) {
    const auto found =
        std::find_if(entries.begin(), entries.end(), [mode](const SquelchEntry& e) { return e.mode == mode; });
    return found == entries.end() ? 0 : static_cast<int>(found - entries.begin());
}

std::vector<std::string> SignallingCodeTexts(const RadioImage& image, int signalling) {
    std::vector<std::string> texts;
    switch (signalling) {
        case kSignallingDtmf:
            for (int group = 1; group <= kDtmfCodeGroups; ++group) {
                texts.push_back("M" + std::to_string(group));
            }
            return texts;
        case kSignalling2Tone:
        case kSignalling5Tone: {
            const bool twoTone = signalling == kSignalling2Tone;
            for (int code : DefinedCodes(image, twoTone ? kTwoToneEmptyCodes : kFiveToneEmptyCodes,
                                         twoTone ? kTwoToneCodeCount : kFiveToneCodeCount)) {
                texts.push_back(std::to_string(code));
            }
            if (texts.empty()) {
                texts.push_back("0");  // the list is never empty
            }
            return texts;
        }
        default: return texts;
    }
}

int StoredSignallingCode(const RadioImage& image, int row, int signalling) {
    const RecordView record = ChannelRecord(image, row);
    switch (signalling) {
        case kSignallingDtmf: return record[11] >> 4;
        case kSignalling2Tone:
        case kSignalling5Tone: {
            const int stored = record[signalling == kSignalling2Tone ? 17 : 18];
            return withinList(stored, static_cast<int>(SignallingCodeTexts(image, signalling).size()));
        }
        default: return 0;
    }
}

ChannelEditFields ChannelEditFields::decode(const RadioImage& image, int row) {
    const RecordView record = ChannelRecord(image, row);
    ChannelEditFields fields;
    fields.signalling = withinList(record[16], 4);
    fields.signallingCode = StoredSignallingCode(image, row, fields.signalling);
    fields.squelchMode = static_cast<std::uint8_t>(withinList(record[29], kSquelchToneOrSignal + 1));
    fields.dtmfPttId = withinList(record[28] & 0x0F, kPttIdEntries);
    fields.fiveTonePttId = withinList(record[28] >> 4, kPttIdEntries);
    fields.scrambler = withinList(record[30], kScramblerEntries);
    fields.busyLockout = withinList(record[26], kBusyLockoutEntries);
    fields.txOff = (record[9] & 0x01) != 0;
    fields.reverse = (record[9] & 0x02) != 0;
    fields.compander = (record[10] & 0x40) != 0;
    fields.talkAround = (record[10] & 0x80) != 0;
    const int index = row - 1;
    fields.scanSkip =
        index <= kLastBitmapIndex && image.bit(kScanSkipBitmap + static_cast<std::size_t>(index / 8), index % 8);
    return fields;
}

void ChannelEditFields::encode(RadioImage& image, int row) const {
    const RecordSpan record = ChannelRecord(image, row);
    switch (signalling) {
        case kSignallingDtmf:
            record[11] = static_cast<std::uint8_t>((record[11] & 0x0F) | ((signallingCode & 0x0F) << 4));
            break;
        case kSignalling2Tone: record[17] = static_cast<std::uint8_t>(signallingCode); break;
        case kSignalling5Tone: record[18] = static_cast<std::uint8_t>(signallingCode); break;
        default: record[17] = 0; break;
    }
    if (squelchMode) {
        record[29] = *squelchMode;
    }
    record[28] = static_cast<std::uint8_t>((dtmfPttId & 0x0F) | ((fiveTonePttId & 0x0F) << 4));
    record[30] = static_cast<std::uint8_t>(scrambler);
    record[26] = static_cast<std::uint8_t>(busyLockout);
    record[9] = withBit(withBit(record[9], 0, txOff), 1, reverse);
    record[10] = withBit(withBit(record[10], 6, compander), 7, talkAround);
    const int index = row - 1;
    if (index <= kLastBitmapIndex) {
        image.setBit(kScanSkipBitmap + static_cast<std::size_t>(index / 8), index % 8, scanSkip);
    }
}

void ClearChannelRecord(RadioImage& image, int row) {
    const RecordSpan record = ChannelRecord(image, row);
    std::fill(record.begin(), record.end(), std::uint8_t{0});
}

bool AcceptFrequencyKey(char key, std::size_t length, bool hasSelection) {
    if (key == '\b') {
        return true;
    }
    return ((key >= '0' && key <= '9') || key == '.') && (length < 9 || hasSelection);
}

bool AcceptNameKey(char key, std::size_t length, bool hasSelection) {
    if (key == '\b') {
        return true;
    }
    return key >= 32 && key <= 126 && (length < 7 || hasSelection);
}

RxEntryResult ApplyRxEntry(std::string_view entry, std::string_view rxTone, const AppState& state) {
    RxEntryResult result;
    if (entry.empty()) {
        return result;
    }
    result.rx = NormalizeRxFrequency(entry, state.limits(), state.locale()).text;
    if (!rxTone.empty()) {
        result.outcome = RxEntryResult::Retuned;
        return result;
    }
    result.outcome = RxEntryResult::NewChannel;
    result.tx = NormalizeTxFrequency(result.rx, state.limits(), state.locale());
    return result;
}

NormalizedFrequency ApplyTxEntry(std::string_view entry, std::string_view textAtFocus, const AppState& state) {
    if (entry.empty()) {
        return {std::string(textAtFocus), false};
    }
    return NormalizeTxFrequency(entry, state.limits(), state.locale());
}

}  // namespace vm
