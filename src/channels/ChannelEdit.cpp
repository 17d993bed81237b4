// SPDX-License-Identifier: GPL-3.0-or-later

#include "ChannelEdit.h"

#include <algorithm>

#include "ChannelRecord.h"
#include "ChannelRows.h"
#include "Strings.h"

namespace vm {

namespace {

// The DTMF code list runs "M1" to "M16", so a stored code group is a position 0-15 and position p
// shows group p + 1.
constexpr int kDtmfCodeGroups = 16;
constexpr int kPttIdEntries = 4;
constexpr int kScramblerEntries = 2;
constexpr int kBusyLockoutEntries = 3;

// Maps any value at or past the list's length to position 0, so a byte outside its list reads as
// the first entry: withinList(5, 4) gives 0, withinList(3, 4) gives 3.
int withinList(int value, int entries) { return value < entries ? value : 0; }

}  // namespace

// Only an exact match of the language's None text counts as no tone, so the comparison must use
// the language the text was made in.
bool NamesTone(std::string_view toneText, Language language) { return toneText != Text(TextId::None, language); }

// The CTCSS/DCS part is never translated, and the AND and OR modes join tone, connective and
// Opt.Signal texts with no added separator. The result therefore depends on the connective texts.
std::string SquelchModeText(std::uint8_t mode, Language language) {
    const std::string tone = "CTCSS/DCS";
    switch (mode) {
        case kSquelchCarrier: return Text(TextId::Carrier, language);
        case kSquelchTone: return tone;
        case kSquelchSignal: return Text(TextId::OptSignal, language);
        case kSquelchToneAndSignal:
            return tone + Text(TextId::SquelchAnd, language) + Text(TextId::OptSignal, language);
        case kSquelchToneOrSignal: return tone + Text(TextId::SquelchOr, language) + Text(TextId::OptSignal, language);
        default: return {};
    }
}

// Inverts SquelchModeText by trying modes 0-4 in order and returning the first exact match, so the
// text must come from the same language.
std::optional<std::uint8_t> SquelchModeValue(std::string_view text, Language language) {
    for (std::uint8_t mode = kSquelchCarrier; mode <= kSquelchToneOrSignal; ++mode) {
        if (text == SquelchModeText(mode, language)) {
            return mode;
        }
    }
    return std::nullopt;
}

// Modes are pushed in a fixed order. The list is Carrier alone, Carrier and CTCSS/DCS, Carrier and
// Opt.Signal, or all five. List positions equal stored values only when tone and signalling are
// both present.
std::vector<SquelchEntry> SquelchModeEntries(bool tone, bool signalling, Language language) {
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

// With both tone and signalling this picks AND (3), never OR (4), so a changed tone or signalling
// never lands on OR by itself.
std::uint8_t RichestSquelchMode(bool tone, bool signalling) {
    if (tone) {
        return signalling ? kSquelchToneAndSignal : kSquelchTone;
    }
    return signalling ? kSquelchSignal : kSquelchCarrier;
}

// Linear search by stored value. A mode the list lacks, such as 3 in a tone-only list, gives 0,
// which is always the Carrier entry because Carrier is pushed first.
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
            // The texts are the numbers DefinedCodes returns, in its order. A list position can
            // therefore differ from the code number it shows.
            for (int code : DefinedCodes(image, twoTone ? kTwoToneEmptyCodes : kFiveToneEmptyCodes,
                                         twoTone ? kTwoToneCodeCount : kFiveToneCodeCount)) {
                texts.push_back(std::to_string(code));
            }
            // Keeps position 0 valid, so withinList in StoredSignallingCode can always fall back
            // to a real entry.
            if (texts.empty()) {
                texts.push_back("0");  // the list is never empty
            }
            return texts;
        }
        // Off and any unknown signalling give an empty list.
        default: return texts;
    }
}

int StoredSignallingCode(const RadioImage& image, int row, int signalling) {
    const ChannelView channel = ChannelAt(image, row);
    switch (signalling) {
        // The DTMF group is returned as stored, without withinList.
        case kSignallingDtmf: return channel.dtmfCodeGroup();
        case kSignalling2Tone:
        case kSignalling5Tone: {
            const int stored = signalling == kSignalling2Tone ? channel.twoToneCode() : channel.fiveToneCode();
            // A 2-tone or 5-tone byte is taken as a list position: stored 7 with three defined
            // codes reads as 0.
            return withinList(stored, static_cast<int>(SignallingCodeTexts(image, signalling).size()));
        }
        default: return 0;
    }
}

ChannelEditFields ChannelEditFields::decode(const RadioImage& image, int row) {
    const ChannelView channel = ChannelAt(image, row);
    ChannelEditFields fields;
    // Four signalling values exist (Off, DTMF, 2Tone, 5Tone), so a byte of 4 or more reads as Off.
    // It is decoded first because it selects which byte StoredSignallingCode reads.
    fields.signalling = withinList(channel.signalling(), 4);
    fields.signallingCode = StoredSignallingCode(image, row, fields.signalling);
    // A squelch byte above 4, e.g. 9, reads as Carrier (0).
    fields.squelchMode = static_cast<std::uint8_t>(withinList(channel.squelchMode(), kSquelchToneOrSignal + 1));
    fields.dtmfPttId = withinList(channel.dtmfPttId(), kPttIdEntries);
    fields.fiveTonePttId = withinList(channel.fiveTonePttId(), kPttIdEntries);
    fields.scrambler = withinList(channel.scrambler(), kScramblerEntries);
    fields.busyLockout = withinList(channel.busyLockout(), kBusyLockoutEntries);
    fields.txOff = channel.txOff();
    fields.reverse = channel.reverse();
    fields.compander = channel.compander();
    fields.talkAround = channel.talkAround();
    const int index = row - 1;
    // Grid row 1 uses bitmap index 0; a row without bitmap bits reads scanSkip as false.
    fields.scanSkip = HasBitmapBits(index) && BitmapBit(image, mem::kScanSkipBitmap, index);
    return fields;
}

void ChannelEditFields::encode(RadioImage& image, int row) const {
    const MutableChannelView channel = ChannelAt(image, row);
    switch (signalling) {
        case kSignallingDtmf: channel.setDtmfCodeGroup(signallingCode); break;
        case kSignalling2Tone: channel.setTwoToneCode(signallingCode); break;
        case kSignalling5Tone: channel.setFiveToneCode(signallingCode); break;
        // Off and any unknown signalling write 0 into the 2-tone code byte only; the DTMF group
        // and 5-tone bytes keep their values.
        default: channel.setTwoToneCode(0); break;
    }
    if (squelchMode) {
        channel.setSquelchMode(*squelchMode);
    }
    channel.setDtmfPttId(dtmfPttId);
    channel.setFiveTonePttId(fiveTonePttId);
    channel.setScrambler(scrambler);
    channel.setBusyLockout(busyLockout);
    channel.setTxOff(txOff);
    channel.setReverse(reverse);
    channel.setCompander(compander);
    channel.setTalkAround(talkAround);
    const int index = row - 1;
    if (HasBitmapBits(index)) {
        SetBitmapBit(image, mem::kScanSkipBitmap, index, scanSkip);
    }
}

// The fields are decoded from the record even when the row shows no channel.
ChannelEditValue ChannelEditValue::decode(const Configuration& config, int row) {
    return {RowChannel(config, row), ChannelEditFields::decode(config.image(), row)};
}

// Settings are written only with a channel. Without one, StoreRow zeroes the whole record, so
// writing them would be lost anyway.
void ChannelEditValue::encode(Configuration& config, int row) const {
    if (channel) {
        fields.encode(config.image(), row);
    }
    StoreRow(config, row, channel);
}

// Only the record is zeroed; the empty-channel and scan-skip bitmaps keep their bits.
void ClearChannelRecord(RadioImage& image, int row) { ChannelAt(image, row).clear(); }

bool AcceptFrequencyKey(char key, std::size_t length, bool hasSelection) {
    if (key == '\b') {
        return true;
    }
    // A selection is about to be replaced, so it lets a key in at full length. At length 9 with no
    // selection, '5' is refused; a letter is refused at any length.
    return ((key >= '0' && key <= '9') || key == '.') && (length < 9 || hasSelection);
}

bool AcceptNameKey(char key, std::size_t length, bool hasSelection) {
    if (key == '\b') {
        return true;
    }
    // Same rule with a 7-character limit; any key outside 32-126 other than Backspace is refused.
    return key >= 32 && key <= 126 && (length < 7 || hasSelection);
}

RxEntryResult ApplyRxEntry(std::string_view entry, bool holdsChannel, const ChannelText& text) {
    RxEntryResult result;
    // An empty entry returns Cleared with rx 0 and a default tx.
    if (entry.empty()) {
        return result;
    }
    result.rx = text.rxEntry(entry).units;
    // For an existing channel tx stays default; the dialog keeps its own TX.
    if (holdsChannel) {
        result.outcome = RxEntryResult::Retuned;
        return result;
    }
    result.outcome = RxEntryResult::NewChannel;
    // Only a new channel gets a TX, via StartChannel, which fits RX into the TX band and reports
    // whether it lay above it.
    const NewChannel fresh = StartChannel(result.rx, text.limits());
    result.tx = {fresh.channel.tx, fresh.outOfRange};
    return result;
}

FrequencyEntry ApplyTxEntry(std::string_view entry, long long txAtFocus, const ChannelText& text) {
    if (entry.empty()) {
        // An empty entry is never out of range and keeps the TX that held when the field took
        // focus.
        return {txAtFocus, false};
    }
    return text.txEntry(entry);
}

}  // namespace vm
