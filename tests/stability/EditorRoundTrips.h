// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What each editor's dialog does to the image when it is opened and closed with OK and nothing
// was touched, done with the pure codecs; the bits each editor owns; and the rules by which the
// first OK may change owned bits. The pure suite runs these over many seeded images; the widget
// suite checks that the real dialogs give exactly the bytes these give.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "Bands.h"
#include "Bcd.h"
#include "ChannelColumns.h"
#include "ChannelEdit.h"
#include "ChannelRecord.h"
#include "ChannelRows.h"
#include "CommunicationNote.h"
#include "Configuration.h"
#include "DtmfSettings.h"
#include "EmergencySettings.h"
#include "FiveToneCodeTable.h"
#include "FiveToneInfoGroup.h"
#include "FiveToneSettings.h"
#include "GridRules.h"
#include "ImageBytes.h"
#include "KeySettings.h"
#include "MemoryMap.h"
#include "OptionSettings.h"
#include "RadioImage.h"
#include "ScanSettings.h"
#include "Strings.h"
#include "TwoToneSettings.h"

namespace vm::test {

/**
 * Bits an editor owns, and the rule by which its first OK may change them. A field without a
 * rule must come back exactly as it was read.
 */
struct OwnedField {
    mem::Field field;
    const char* rule = nullptr;
};

/** One editor: its owned fields and its untouched open-and-OK, both for a variant (a group, a row). */
struct EditorCase {
    const char* name;
    int variants = 1;
    std::function<std::vector<OwnedField>(int variant)> fields;
    std::function<void(RadioImage&, int variant)> openAndOk;
    /** Moves an image toward values the editor's lists hold, so the normal paths run too. */
    std::function<void(RadioImage&, std::mt19937&)> bias;
    /** What happens to every image before the dialog opens (none for most editors). */
    std::function<void(RadioImage&)> prepare = nullptr;
};

// ---- images -----------------------------------------------------------------------------------

/** The model of a seed's image: both models come with random and with biased images (odd seeds). */
inline std::uint8_t ModelFor(unsigned seed) { return seed / 2 % 2 == 0 ? kModelVM40 : kModelVM50; }

/** Every byte of the fields set to a small value (0-15) with probability 1/2: most lists hold those. */
inline void SmallValues(RadioImage& image, const std::vector<OwnedField>& fields, std::mt19937& random) {
    for (const OwnedField& owned : fields) {
        const mem::Field& f = owned.field;
        for (std::size_t c = 0; c < f.count; ++c) {
            for (std::size_t i = 0; i < f.length; ++i) {
                if (random() % 2 == 0) {
                    image.setBits(f.at(c) + i, f.mask, f.to(static_cast<unsigned>(random() % 16)));
                }
            }
        }
    }
}

/** A field's bytes set to printable ASCII, digits or blanks, ending early in a 0x00 now and then. */
inline void TextBytes(RadioImage& image, std::size_t address, std::size_t length, std::mt19937& random) {
    const std::size_t end = random() % 3 == 0 ? random() % (length + 1) : length;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = i >= end ? '\0' : random() % 4 == 0 ? ' ' : static_cast<char>('0' + random() % 43);
        image.setByte(address + i, static_cast<std::uint8_t>(c));
    }
}

/** Memory channels with RX frequencies inside the model's band, so the grid keeps them. */
inline void BandChannels(RadioImage& image, std::mt19937& random) {
    const bool vhf = image.byte(kModelCodeAddress) == kModelVM40;
    for (int row = 1; row <= kChannelRows; ++row) {
        if (random() % 2 != 0) {
            continue;
        }
        // 8 BCD digits in 100 Hz units: 136-173 MHz or 400-469 MHz, on a 12.5 kHz raster.
        const long long base = vhf ? 1360000 : 4000000;
        const long long span = vhf ? 370000 : 690000;
        const long long value = base + static_cast<long long>(random() % static_cast<unsigned>(span / 125)) * 125;
        const std::size_t at = ChannelRecordAddress(row);
        WriteBcd(image.range(at, mem::rec::kRxFrequency.length), value);
        image.setByte(at + mem::rec::kTxOffset.address, 0);
        image.setByte(at + mem::rec::kTxOffset.address + 1, 0);
        image.setByte(at + mem::rec::kTxOffset.address + 2, 0);
    }
}

// ---- field helpers ----------------------------------------------------------------------------

inline std::vector<OwnedField> Exact(std::initializer_list<mem::Field> fields) {
    std::vector<OwnedField> owned;
    for (const mem::Field& f : fields) {
        owned.push_back({f, nullptr});
    }
    return owned;
}

/** Copy `index` of a repeating field as a field of its own. */
inline mem::Field CopyOf(const mem::Field& f, std::size_t index) { return {f.name, f.at(index), f.length, f.mask}; }

/** Bytes `offset` to `offset + length - 1` of every record of a table of records. */
inline mem::Field InRecords(const char* name, const mem::Field& records, std::size_t offset, std::size_t length) {
    return {name, records.address + offset, length, 0xFF, records.count, records.stride};
}

/** The bit of record index `index` (grid row - 1) in a channel bitmap. */
inline mem::Field BitmapBitField(const char* name, const mem::Field& bitmap, int index) {
    return {name, bitmap.address + static_cast<std::size_t>(index / 8), 1,
            static_cast<std::uint8_t>(1U << (index % 8))};
}

// ---- the editors ------------------------------------------------------------------------------

inline std::vector<OwnedField> OptionFields() {
    using namespace mem;
    return {
        {kPowerOnPassword, "read up to its first 0x00; stored blank-padded, or all 0x00 when empty"},
        {kKeyForcedLock},
        {kDisplayMode, "a value outside 0-2 reads as 0"},
        {kVfoMr, "a value outside 0-1 reads as 0"},
        {kMrChannel, "a channel that is not occupied reads as channel 0, else the first entry"},
        {kSquelchLevel, "a value outside 0-20 reads as 0"},
        {kFrequencyScan, "a value outside 0-2 reads as 0"},
        {kDisplayLock, "a value outside 0-1 reads as 0"},
        {kBacklightLamp, "tenths of a second cut to whole seconds; above 250 reads as 0"},
        {kBacklightBrightness, "a value outside 0-31 reads as 0"},
        {kTbst, "a value outside 0-3 reads as 0"},
        {kTimeOutTimer, "a value outside 0-30 reads as 0"},
        {kAutoPowerOff, "a value outside 0-3 reads as 0"},
        {kBeep, "a value outside 0-1 reads as 0"},
        {kSqlKey},
        {kSquelchTailElimination},
        {kInhibitSetting},
        {kInhibitInitialize},
        {kTailEliminator, "a value outside 0-2 reads as 0"},
        {kTxPower, "a value outside 0-1 reads as 0"},
        {kUsePassword, "any value but 1 reads as 0 (not asked)"},
        {kStartingText, "read up to its first 0x00; stored blank-padded, or all 0x00 when empty"},
    };
}

inline std::vector<OwnedField> ScanFields() {
    using namespace mem;
    return {
        {kScan, "any value but 1 reads as 0 (Off)"},
        {kPriorityMode, "a value outside 0-3 reads as 0"},
        {kRevertChannel, "a position past the mode's revert list reads as 0"},
        {kLookBackA, "a value outside 5-50 reads as 5 (0.5 s)"},
        {kLookBackB, "a value outside 5-50 reads as 5 (0.5 s)"},
        {kDropoutDelay, "a value outside 1-50 reads as 1 (0.1 s)"},
        {kTxDwell, "a value outside 1-50 reads as 1 (0.1 s)"},
        {kScanningTone, "any value but 1 reads as 0"},
        {kPriorityChannel1, "a channel that is not occupied reads as none, stored 0"},
        {kPriorityChannel2, "a channel that is not occupied reads as none, stored 0"},
    };
}

inline std::vector<OwnedField> EmergencyFields() {
    using namespace mem;
    return {
        {kAlarmType, "a value outside 0-3 reads as 0"},
        {kIdentityType, "a value outside 0-2 reads as 0 (Off)"},
        {kIdentity, "Off, or a memory or code the list does not offer, stores 0"},
        {kAlarmTime, "0 reads as 1 second"},
        {kSecondDuration, "0 reads as 1 second"},
        {kFirstDuration, "0 reads as 1 second"},
        {kChannelUsed, "any value but 1 reads as 0"},
        {kEmergencyChannel, "a channel that is not occupied reads as none, stored 0"},
        {kCycle},
    };
}

inline std::vector<OwnedField> DtmfFields() {
    using namespace mem;
    constexpr const char* kDigits = "digits past the count cleared, a count above the capacity cut to it";
    return {
        {kDtmfAni},
        {kDtmfTransmitTime, "a value outside 0-5 reads as 0"},
        {kDtmfIntervalCharacter, "a value outside 10-15 reads as 10 (A)"},
        {kDtmfGroupCode, "a value outside 10-15 reads as 0xFF (Off)"},
        {kDtmfDecodingResponse, "a value outside 0-2 reads as 0"},
        {kDtmfPretime, "a value outside 1-250 reads as 1"},
        {kDtmfFirstDigitTime, "a value outside 0-250 reads as 0"},
        {kDtmfAutoResetTime, "a value outside 0-250 reads as 0"},
        {kDtmfSelfId, "a byte above 9 reads as its decimal digits; the first three digits are stored"},
        {kDtmfSideTone, "any value but 1 reads as 0"},
        {kDtmfTimeLapse, "a value outside 1-250 reads as 1"},
        {kDtmfPauseTime, "a value outside 5-75 reads as 0 (Off)"},
        {kDtmfKillDigits, kDigits},
        {kDtmfKillDigitCount, kDigits},
        {kDtmfStunDigits, kDigits},
        {kDtmfStunDigitCount, kDigits},
        {kDtmfBotDigits, kDigits},
        {kDtmfBotDigitCount, kDigits},
        {kDtmfEotDigits, kDigits},
        {kDtmfEotDigitCount, kDigits},
        {kDtmfMemoryDigits, kDigits},
        {kDtmfMemoryDigitCount, kDigits},
    };
}

inline std::vector<OwnedField> TwoToneFields() {
    using namespace mem;
    constexpr const char* kDuration = "a value outside 5-100 reads as 5 (0.5 s)";
    constexpr const char* kDecode =
        "rebuilt from the decode format found again from the tones (A-B when none matches) and A-D";
    return {
        {kTwoToneDecodeTone1, kDecode},
        {kTwoToneDecodeTone2, kDecode},
        {kTwoToneDecodeConstant1, kDecode},
        {kTwoToneDecodeConstant2, kDecode},
        {kTwoToneDecodeResponse, "a value outside 0-2 reads as 0"},
        {kTwoToneFirstDuration, kDuration},
        {kTwoToneSecondDuration, kDuration},
        {kTwoToneLongDuration, kDuration},
        {kTwoToneGapTime, "a value outside 0-200 reads as 0"},
        {kTwoToneAutoReset, "a value outside 0-250 reads as 0"},
        {kTwoToneSideTone, "any value but 0 reads as on, stored 1"},
        {kTwoToneFrequencies, "a frequency outside 288.0-3116.0 Hz reads as 288.0 Hz"},
        {mem::kTwoToneEmptyCodes},
        {InRecords("2-tone code divisors", kTwoToneCodeRecords, kTwoToneDivisor1Offset, 4),
         "rebuilt from the tones; an absent tone's divisor is 0xFFFF"},
        {InRecords("2-tone code tones", kTwoToneCodeRecords, kTwoToneTone1Offset, 4),
         "held to 288.0-3116.0 Hz; a second tone of 0 is absent (0xFFFF); an empty code's tones are absent"},
        {InRecords("2-tone code names", kTwoToneCodeRecords, kTwoToneNameOffset, kTwoToneNameLength),
         "read up to its first 0x00; stored blank-padded, or all 0x00 when empty or the code is empty"},
    };
}

/** Information group `g`'s fields. */
inline std::vector<OwnedField> InfoGroupFields(int g) {
    using namespace mem;
    const auto n = static_cast<std::size_t>(g);
    return {
        {CopyOf(kFiveToneInfoOption, n), "a value outside 0-6 reads as 0 (Squelch Off), written as soon as shown"},
        {CopyOf(kFiveToneInfoResponse, n), "a response the option does not offer reads as None or the option's own"},
        {CopyOf(kFiveToneInfoIdLength, n), "cut to the digits the ID has, at most 12"},
        {CopyOf(kFiveToneInfoId, n), "a byte above 15 reads as two digits; bytes past the length cleared"},
        {CopyOf(kFiveToneInfoName, n),
         "blanks are dropped, and so are characters the name field does not take (outside 32-126); a 0x00 "
         "empties the name; stored blank-padded"},
    };
}

inline std::vector<OwnedField> FiveToneFields() {
    using namespace mem;
    constexpr const char* kDelay = "a value outside 1-255 reads as 1 (10 ms)";
    constexpr const char* kLength = "a tone length outside 3-10 reads as 3 (30 ms)";
    constexpr const char* kStandard = "a standard outside 0-13 reads as 0 (ZVEI1)";
    std::vector<OwnedField> fields = {
        {kFiveToneDecodeResponse, "a value outside 0-2 reads as 0"},
        {kFiveToneDecodeStandard, kStandard},
        {kFiveToneDecodeToneLength, kLength},
        {kFiveToneSelfId, "a byte above 9 reads as its decimal digits; the first five digits are stored"},
        {kFiveTonePretime, kDelay},
        {kFiveToneTimeLapse, kDelay},
        {kFiveTonePauseTime, "a value outside 5-75 reads as 0 (Off)"},
        {kFiveToneAutoResetTime, "a value outside 0-250 reads as 0"},
        {kFiveToneFirstDelay, kDelay},
        {kFiveToneSideTone, "any value but 0 reads as on, stored 1"},
        {kFiveToneStopCode, "a value other than 0, 11, 12, 13, 15 reads as 0 (Off)"},
        {kFiveToneStopTime},
        {kFiveToneDecodeTime, "a value outside 0-200 reads as 0"},
        {kFiveTonePttStandard, kStandard},
        {kFiveTonePttDigitCount, "a count above 24 reads the whole digit area"},
        {kFiveTonePttToneLength, kLength},
        {kFiveTonePttDigits, "digits past the count cleared; an odd count padded with E"},
        // The code table: bytes +1 to +30 of each record and bits 0-99 of the bitmap.
        {InRecords("5-tone code standard", kFiveToneCodeRecords, kFiveToneTableStandardOffset, 1),
         "a standard outside 0-13 reads as 0; an empty code stores the blank row's 0"},
        {InRecords("5-tone code digit count", kFiveToneCodeRecords, kFiveToneDigitCountOffset, 1),
         "above 40 cut to 40; special calls rebuilt from their parts; an empty code stores 0"},
        {InRecords("5-tone code tone length", kFiveToneCodeRecords, kFiveToneLengthOffset, 1),
         "a tone length outside 3-10 reads as 3; an empty code stores the blank row's 7 (70 ms)"},
        {InRecords("5-tone code digits", kFiveToneCodeRecords, kFiveToneTableDigitsOffset, kFiveToneTableDigitsLength),
         "digits past the count cleared, an odd count padded with E, special calls rebuilt from their parts"},
        {InRecords("5-tone code name", kFiveToneCodeRecords, kFiveToneTableNameOffset, kFiveToneTableNameLength),
         "read up to its first 0x00; stored blank-padded, or all 0x00 when empty or the code is empty"},
        {{"5-tone empty-code bitmap, codes 0-95", mem::kFiveToneEmptyCodes.address, 12},
         "a defined code with no digits is stored empty"},
        {{"5-tone empty-code bitmap, codes 96-99", mem::kFiveToneEmptyCodes.address + 12, 1, 0x0F},
         "a defined code with no digits is stored empty"},
    };
    const std::vector<OwnedField> group = InfoGroupFields(0);  // the group on show when the dialog opens
    fields.insert(fields.end(), group.begin(), group.end());
    return fields;
}

inline std::vector<OwnedField> NoteFields() {
    using namespace mem;
    return {
        {kNoteCallIds, "read up to its first 0x00; the bytes after it cleared"},
        {kNoteNames, "read up to its first 0x00; the bytes after it cleared"},
    };
}

/** Grid row `row`'s record fields and bitmap bits, as the edit dialog's OK writes them. */
inline std::vector<OwnedField> ChannelRowFields(int row) {
    namespace rec = mem::rec;
    const std::size_t at = ChannelRecordAddress(row);
    const auto in = [at](const mem::Field& f) { return mem::Field{f.name, at + f.address, f.length, f.mask}; };
    std::vector<OwnedField> fields;
    for (const mem::Field& f : rec::kFields) {
        fields.push_back({in(f), nullptr});
    }
    const auto rule = [&fields](std::string_view name, const char* text) {
        for (OwnedField& f : fields) {
            if (f.field.name == name) {
                f.rule = text;
            }
        }
    };
    rule(rec::kSquelchMode.name, "a mode the channel's tone and signalling do not offer, or above 4, stores 0");
    rule(rec::kTwoToneCode.name, "a code past the defined codes stores 0; signalling Off stores 0");
    rule(rec::kFiveToneCode.name, "a code past the defined codes stores 0");
    rule(rec::kDtmfPttId.name, "a value outside 0-3 reads as 0");
    rule(rec::kFiveTonePttId.name, "a value outside 0-3 reads as 0");
    rule(rec::kScrambler.name, "a value outside 0-1 reads as 0");
    rule(rec::kBusyLockout.name, "a value outside 0-2 reads as 0");
    const int index = row - 1;
    if (HasBitmapBits(index)) {
        fields.push_back({BitmapBitField("empty-channel bit", mem::kEmptyChannelBitmap, index)});
        fields.push_back({BitmapBitField("scan-skip bit", mem::kScanSkipBitmap, index)});
    }
    return fields;
}

/** The channels as the grid stores them: every row stored again as it shows, as a committed cell stores its row. */
inline void StoreGrid(Configuration& config) {
    for (int row = 1; row <= kChannelRows; ++row) {
        StoreRow(config, row, RowChannel(config, row));
    }
}

/**
 * The edit dialog's untouched OK on grid row `row`: the row's value as the dialog shows it, the
 * list columns as its lists give them back (a text a list lacks comes back empty), the other
 * settings as decoded and as the squelch list offers them, stored as OK stores the row; a row
 * without a channel is stored empty.
 */
inline void ChannelEditOk(Configuration& config, int row) {
    ChannelEditValue value = ChannelEditValue::decode(config, row);
    if (value.channel) {
        const TextContext context(Language::English);
        const ChannelText text(config, context);
        for (const int column : {kColStep, kColSpacing, kColPower, kColSignalling}) {
            const std::vector<std::string> entries = FixedListEntries(column, context.language());
            if (std::find(entries.begin(), entries.end(), text.cell(*value.channel, column)) == entries.end()) {
                text.setCell(*value.channel, column, {});
            }
        }
        ChannelEditFields& fields = value.fields;
        const bool tone = NamesTone(text.cell(*value.channel, kColRxTone), context.language());
        const auto modes = SquelchModeEntries(tone, fields.signalling > kSignallingOff, context.language());
        fields.squelchMode = modes[static_cast<std::size_t>(SquelchModePosition(modes, *fields.squelchMode))].mode;
    }
    value.encode(config, row);
}

/** The configuration holding `image` with the model the image names, as opening a file leaves it. */
inline Configuration StateFor(const RadioImage& image) { return Configuration::fromImage(image); }

/**
 * Information group `g` as the dialog's frame shows it (the option written back at once): the
 * name field holds only the characters its key rule takes, so others are dropped from the name.
 */
inline FiveToneInfoGroup ShownGroup(RadioImage& image, int g) {
    FiveToneInfoGroup group = FiveToneInfoGroup::load(image, g);
    std::string name;
    for (const char c : group.name) {
        if (const auto kept = FiveToneInfoGroup::acceptNameKey(c)) {
            name.push_back(*kept);
        }
    }
    group.name = name;
    return group;
}

/** The five-tone dialog's untouched OK: information group 0 shown and saved, the settings, the code table. */
inline void FiveToneOk(RadioImage& image) {
    const FiveToneSettings settings = FiveToneSettings::decode(image);
    const FiveToneInfoGroup group = ShownGroup(image, 0);
    const FiveToneCodeTable table = FiveToneCodeTable::decode(image, settings.selfId);
    group.encode(image, 0);
    settings.encode(image);
    table.encode(image, settings.selfId);
}

/** Codes of the table turned into special calls and plain codes through the codec, with the image's self ID. */
inline void FiveToneSpecialCalls(RadioImage& image, std::mt19937& random) {
    const std::string selfId = FiveToneSettings::decode(image).selfId;
    FiveToneCodeTable table = FiveToneCodeTable::decode(image, selfId);
    for (int code = 0; code < FiveToneCodeTable::kCodes; ++code) {
        const std::string digits = std::to_string(10000 + random() % 90000);
        switch (random() % 5) {
            case 0: table.setPttId(code); break;
            case 1: table.setAni(code, random() % 2 ? digits : digits + "1"); break;
            case 2:
                table.setDataCall(code, digits, std::string(random() % 17, static_cast<char>('A' + random() % 26)));
                break;
            case 3: table.commitEncodeId(code, digits + digits, selfId); break;
            default: break;
        }
    }
    table.encode(image, selfId);
}

inline void PrintTo(const EditorCase& editor, std::ostream* out) { *out << editor.name; }

inline std::vector<EditorCase> Editors() {
    const auto single = [](std::vector<OwnedField> (*fields)()) { return [fields](int) { return fields(); }; };
    const auto small = [](std::vector<OwnedField> (*fields)()) {
        return [fields](RadioImage& image, std::mt19937& random) { SmallValues(image, fields(), random); };
    };
    return {
        {"function setup", 1, single(OptionFields),
         [](RadioImage& image, int) { OptionSettings::decode(image).encode(image); },
         [](RadioImage& image, std::mt19937& random) {
             SmallValues(image, OptionFields(), random);
             TextBytes(image, mem::kStartingText.address, mem::kStartingText.length, random);
             TextBytes(image, mem::kPowerOnPassword.address, mem::kPowerOnPassword.length, random);
             BandChannels(image, random);
         }},
        {"key lock", 1, [](int) { return Exact({mem::kKeyLock}); },
         [](RadioImage& image, int) { KeySettings::decode(image).encode(image); }, nullptr},
        {"scan", 1, single(ScanFields), [](RadioImage& image, int) { ScanSettings::decode(image).encode(image); },
         small(ScanFields)},
        {"emergency", 1, single(EmergencyFields),
         [](RadioImage& image, int) { EmergencySettings::decode(image).encode(image); }, small(EmergencyFields)},
        {"DTMF", 1, single(DtmfFields), [](RadioImage& image, int) { DtmfSettings::decode(image).encode(image); },
         small(DtmfFields)},
        {"2-tone", 1, single(TwoToneFields),
         [](RadioImage& image, int) { TwoToneSettings::decode(image).encode(image); },
         [](RadioImage& image, std::mt19937& random) {
             // Settings within their lists, written through the codec; then some bytes small again.
             TwoToneSettings s = TwoToneSettings::decode(image);
             for (int& f : s.frequencies) {
                 f = TwoToneSettings::kMinTone + static_cast<int>(random() % 28281);
             }
             s.format = static_cast<int>(random() % TwoToneSettings::kFormats);
             s.encode(image);
             SmallValues(image, {{mem::kTwoToneDecodeResponse}, {mem::kTwoToneSideTone}}, random);
         }},
        {"5-tone", 1, single(FiveToneFields), [](RadioImage& image, int) { FiveToneOk(image); },
         [](RadioImage& image, std::mt19937& random) {
             SmallValues(image, FiveToneFields(), random);
             FiveToneSpecialCalls(image, random);
         }},
        {"5-tone information group", FiveToneInfoGroup::kGroups, InfoGroupFields,
         [](RadioImage& image, int g) { ShownGroup(image, g).encode(image, g); },
         [](RadioImage& image, std::mt19937& random) {
             for (int g = 0; g < FiveToneInfoGroup::kGroups; ++g) {
                 SmallValues(image, InfoGroupFields(g), random);
                 TextBytes(image, mem::kFiveToneInfoName.at(static_cast<std::size_t>(g)), 7, random);
             }
         }},
        {"call list", 1, single(NoteFields),
         [](RadioImage& image, int) { CommunicationNote::decode(image).encode(image); },
         [](RadioImage& image, std::mt19937& random) {
             for (std::size_t k = 0; k < mem::kNoteCallIds.count; ++k) {
                 TextBytes(image, mem::kNoteCallIds.at(k), mem::kNoteCallIds.length, random);
                 TextBytes(image, mem::kNoteNames.at(k), mem::kNoteNames.length, random);
             }
         }},
        // Variant v edits grid row v + 1.
        {"channel edit", kChannelRows, [](int v) { return ChannelRowFields(v + 1); },
         [](RadioImage& image, int v) {
             Configuration config = StateFor(image);
             ChannelEditOk(config, v + 1);
             image = config.image();
         },
         [](RadioImage& image, std::mt19937& random) {
             for (int row = 1; row <= kChannelRows; ++row) {
                 SmallValues(image, ChannelRowFields(row), random);  // settings within their lists
             }
             BandChannels(image, random);  // then frequencies the band holds
         },
         // Starting from the image as the grid stores its rows shows what the dialog itself
         // changes beyond the grid's own rules.
         [](RadioImage& image) {
             Configuration config = StateFor(image);
             StoreGrid(config);
             image = config.image();
         }},
    };
}

}  // namespace vm::test
