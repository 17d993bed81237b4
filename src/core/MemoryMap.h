// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "RadioImage.h"

/**
 * The layout of the radio image: every address, field and bit the program reads or writes, by
 * name. Codecs and editors go through these names; only the memory-map window shows raw bytes.
 *
 * Each area has its own section with its fields and a table of them (k...Fields); kImageFields
 * joins the tables, and a test checks that no two fields claim the same bit unless the byte is
 * known to be shared. A new editor adds a section and its table to kImageFields.
 */
namespace vm::mem {

/**
 * A named field: `length` bytes from `address`, of which the bits in `mask` are the field's
 * (the same mask in every byte). A field that repeats, like a table of records, has `count`
 * copies `stride` bytes apart. Image fields hold image addresses; channel-record fields (namespace
 * rec) hold offsets within the 32-byte record.
 */
struct Field {
    std::string_view name;
    std::size_t address = 0;
    std::size_t length = 1;
    std::uint8_t mask = 0xFF;
    std::size_t count = 1;
    std::size_t stride = 0;

    /** Address of copy `index` (0 for a field that does not repeat). */
    constexpr std::size_t at(std::size_t index) const { return address + index * stride; }
    /** One past the last byte of the last copy. */
    constexpr std::size_t end() const { return at(count - 1) + length; }
    /** Position of the field's lowest bit within its byte. */
    constexpr int shift() const { return std::countr_zero(mask); }
    /** The field's value in a byte that holds it, moved down to bit 0. */
    constexpr std::uint8_t from(std::uint8_t byte) const { return static_cast<std::uint8_t>((byte & mask) >> shift()); }
    /** A byte holding `value` in the field's bits (higher bits of value are dropped). */
    constexpr std::uint8_t to(unsigned value) const { return static_cast<std::uint8_t>((value << shift()) & mask); }
};

/** Joins section tables into one. */
template <std::size_t... N>
constexpr std::array<Field, (N + ...)> Join(const std::array<Field, N>&... parts) {
    std::array<Field, (N + ...)> all{};
    auto next = all.begin();
    ((next = std::copy(parts.begin(), parts.end(), next)), ...);
    return all;
}

// ---------------------------------------------------------------------------------------------
// Identification area: what a read brings from the radio's own rows.

/** Image row 0 holds the radio block read from this radio address, not radio row 0. */
inline constexpr std::size_t kProbeRadioAddress = 0x0040;
inline constexpr Field kProbeBlock{"probe block", 0x0000, 16};
/** The identification rows, the part of the image the embedded-information transfer reads. */
inline constexpr Field kIdentificationRows{"identification rows", 0x0010, 0x00F0};
/** The radio's model (band) code; the program keeps its own model code here too. */
inline constexpr Field kModelCode{"model code", 0x0017};
/** Ten single-byte characters. */
inline constexpr Field kProductionDate{"production date", 0x0030, 10};

/** What a clone write sends back to the radio: everything from the channel bitmaps on. */
inline constexpr Field kWritableArea{"written to the radio", 0x0100, kImageSize - 0x0100};

// kIdentificationRows and kWritableArea are areas around other fields, so no table lists them.

inline constexpr std::array kIdentificationFields = {kProbeBlock, kModelCode, kProductionDate};

// ---------------------------------------------------------------------------------------------
// Channels: the records and their bitmaps.

inline constexpr std::size_t kRecordSize = 32;
/** Memory channels 0-199: record n at 0x2000 + 32 * n. */
inline constexpr Field kMemoryChannelRecords{"memory channel records", 0x2000, kRecordSize, 0xFF, 200, kRecordSize};
inline constexpr Field kRecordPA{"record PA", 0x0280, kRecordSize};
inline constexpr Field kRecordPB{"record PB", 0x0260, kRecordSize};
inline constexpr Field kRecordVFO{"record VFO", 0x02C0, kRecordSize};

/**
 * One bit per record index 0-201 (memory channels, then PA and PB; the VFO has none): bit
 * i mod 8 of byte i div 8.
 */
inline constexpr int kBitmapEntries = 202;
/** A set bit: the record holds no channel. */
inline constexpr Field kEmptyChannelBitmap{"empty-channel bitmap", 0x0100, 26};
/** A set bit: the channel is skipped by scanning. */
inline constexpr Field kScanSkipBitmap{"scan-skip bitmap", 0x0120, 26};
/** The image rows around both bitmaps (an area, in no table). */
inline constexpr Field kBitmapRows{"channel bitmap rows", 0x0100, 0x0100};

inline constexpr std::array kChannelFields = {kMemoryChannelRecords, kRecordPA,      kRecordPB, kRecordVFO,
                                              kEmptyChannelBitmap,   kScanSkipBitmap};

/**
 * Offsets, bits and value codes within a 32-byte channel record. Bytes 4, 27 and 31 are never
 * touched.
 */
namespace rec {

/** 8 BCD digits in 100 Hz units; a first byte 0x00 means the record holds no channel. */
inline constexpr Field kRxFrequency{"RX frequency", 0, 4};
/** 6 BCD digits in 100 Hz units: the distance from RX to TX. */
inline constexpr Field kTxOffset{"TX offset", 5, 3};
inline constexpr Field kStep{"step", 8};
inline constexpr Field kTxOff{"TX off", 9, 1, 0x01};
inline constexpr Field kReverse{"reverse", 9, 1, 0x02};
inline constexpr Field kSpacing{"spacing", 9, 1, 0x0C};
inline constexpr Field kTxDcsInverted{"TX DCS inverted", 9, 1, 0x10};
inline constexpr Field kTxDcsBit8{"TX DCS code bit 8", 9, 1, 0x20};
/** Not used by the radio; cleared when a channel is created. */
inline constexpr Field kSpareBits{"spare bits", 9, 1, 0xC0};
inline constexpr Field kOffsetDirection{"offset direction", 10, 1, 0x03};
inline constexpr Field kPower{"power", 10, 1, 0x0C};
inline constexpr Field kRxDcsInverted{"RX DCS inverted", 10, 1, 0x10};
inline constexpr Field kRxDcsBit8{"RX DCS code bit 8", 10, 1, 0x20};
inline constexpr Field kCompander{"compander", 10, 1, 0x40};
inline constexpr Field kTalkAround{"talk-around", 10, 1, 0x80};
inline constexpr Field kTxToneType{"TX tone type", 11, 1, 0x03};
inline constexpr Field kRxToneType{"RX tone type", 11, 1, 0x0C};
/** "M1"-"M16" as 0-15. */
inline constexpr Field kDtmfCodeGroup{"DTMF code group", 11, 1, 0xF0};
inline constexpr Field kTxCtcss{"TX CTCSS number", 12};
inline constexpr Field kRxCtcss{"RX CTCSS number", 13};
inline constexpr Field kTxDcsLow{"TX DCS code bits 0-7", 14};
inline constexpr Field kRxDcsLow{"RX DCS code bits 0-7", 15};
inline constexpr Field kSignalling{"optional signalling", 16};
/** Positions in the lists of defined 2-tone and 5-tone codes. */
inline constexpr Field kTwoToneCode{"2-tone code", 17};
inline constexpr Field kFiveToneCode{"5-tone code", 18};
/** Seven single-byte characters; a first byte 0x00 means no name. */
inline constexpr Field kName{"name", 19, 7};
inline constexpr Field kBusyLockout{"busy channel lock-out", 26};
inline constexpr Field kDtmfPttId{"DTMF PTT ID", 28, 1, 0x0F};
inline constexpr Field kFiveTonePttId{"5-tone PTT ID", 28, 1, 0xF0};
inline constexpr Field kSquelchMode{"squelch mode", 29};
inline constexpr Field kScrambler{"scrambler", 30};

inline constexpr std::array kFields = {
    kRxFrequency,   kTxOffset,  kStep,        kTxOff,           kReverse,       kSpacing,
    kTxDcsInverted, kTxDcsBit8, kSpareBits,   kOffsetDirection, kPower,         kRxDcsInverted,
    kRxDcsBit8,     kCompander, kTalkAround,  kTxToneType,      kRxToneType,    kDtmfCodeGroup,
    kTxCtcss,       kRxCtcss,   kTxDcsLow,    kRxDcsLow,        kSignalling,    kTwoToneCode,
    kFiveToneCode,  kName,      kBusyLockout, kDtmfPttId,       kFiveTonePttId, kSquelchMode,
    kScrambler,
};

/** Offset direction codes: TX = RX + offset, TX = RX - offset; 0 and 1 both mean TX = RX. */
inline constexpr std::uint8_t kDirectionSimplex = 0;
inline constexpr std::uint8_t kDirectionMinus = 2;
inline constexpr std::uint8_t kDirectionPlus = 3;

/** Tone type codes of either direction; 3 stands for no tone the program can name. */
inline constexpr std::uint8_t kToneNone = 0;
inline constexpr std::uint8_t kToneCtcss = 1;
inline constexpr std::uint8_t kToneDcs = 2;

}  // namespace rec

// ---------------------------------------------------------------------------------------------
// Optional features (rows 0x0210-0x023F and the starting text).

/** Six ASCII digits, blank-padded; all 0x00 = no password. */
inline constexpr Field kPowerOnPassword{"power-on password", 0x0210, 6};
/** Only bit 1 is the program's; the radio keeps other bits in this byte. */
inline constexpr Field kKeyForcedLock{"key forced lock", 0x021A, 1, 0x02};
inline constexpr Field kDisplayMode{"display mode", 0x0220};
inline constexpr Field kVfoMr{"VFO/MR", 0x0221};
/** Channel 0-199; 200 is "PA", 201 "PB". */
inline constexpr Field kMrChannel{"MR channel", 0x0222};
inline constexpr Field kSquelchLevel{"squelch level", 0x0223};
inline constexpr Field kFrequencyScan{"frequency scan", 0x0225};
inline constexpr Field kDisplayLock{"channel-display lock", 0x0226};
/** Tenths of a second; 0 = always on. */
inline constexpr Field kBacklightLamp{"backlight lamp", 0x0227};
inline constexpr Field kBacklightBrightness{"backlight brightness", 0x0228};
inline constexpr Field kTbst{"TBST frequency", 0x022B};
inline constexpr Field kTimeOutTimer{"time-out timer", 0x022C};
inline constexpr Field kAutoPowerOff{"auto power off", 0x022E};
inline constexpr Field kBeep{"beep", 0x022F};
/** Byte 0x0230 also carries DTMF bits (kDtmfAni). */
inline constexpr Field kSqlKey{"SQL key function", 0x0230, 1, 0x01};
inline constexpr Field kSquelchTailElimination{"squelch-tail elimination", 0x0230, 1, 0x02};
inline constexpr Field kInhibitSetting{"inhibit setting", 0x0233, 1, 0x02};
inline constexpr Field kInhibitInitialize{"inhibit initialize", 0x0233, 1, 0x08};
inline constexpr Field kTailEliminator{"tail eliminator", 0x0234};
inline constexpr Field kTxPower{"TX power pair", 0x0235};
/** Whole byte: 1 = the password is asked for. */
inline constexpr Field kUsePassword{"use power-on password", 0x0238};
/** Seven ASCII characters, blank-padded; all 0x00 = no text. */
inline constexpr Field kStartingText{"starting display text", 0x03E0, 7};

inline constexpr std::array kOptionFields = {
    kPowerOnPassword,
    kKeyForcedLock,
    kDisplayMode,
    kVfoMr,
    kMrChannel,
    kSquelchLevel,
    kFrequencyScan,
    kDisplayLock,
    kBacklightLamp,
    kBacklightBrightness,
    kTbst,
    kTimeOutTimer,
    kAutoPowerOff,
    kBeep,
    kSqlKey,
    kSquelchTailElimination,
    kInhibitSetting,
    kInhibitInitialize,
    kTailEliminator,
    kTxPower,
    kUsePassword,
    kStartingText,
};

// ---------------------------------------------------------------------------------------------
// Key lock: one bit per key, all eight bits the key dialog's.

inline constexpr Field kKeyLock{"key lock", 0x022A};

inline constexpr std::array kKeyLockFields = {kKeyLock};

// ---------------------------------------------------------------------------------------------
// Scan settings (row 0x03B0).

inline constexpr Field kScan{"scan", 0x03B0};
inline constexpr Field kPriorityMode{"priority-channel mode", 0x03B1};
inline constexpr Field kRevertChannel{"revert channel", 0x03B2};
/** Tenths of a second. */
inline constexpr Field kLookBackA{"look-back time A", 0x03B3};
inline constexpr Field kLookBackB{"look-back time B", 0x03B4};
inline constexpr Field kDropoutDelay{"dropout delay", 0x03B5};
inline constexpr Field kTxDwell{"TX dwell", 0x03B6};
inline constexpr Field kScanningTone{"scanning tone", 0x03B8};
inline constexpr Field kPriorityChannel1{"priority channel 1", 0x03BB};
inline constexpr Field kPriorityChannel2{"priority channel 2", 0x03BD};

inline constexpr std::array kScanFields = {
    kScan,         kPriorityMode, kRevertChannel, kLookBackA,        kLookBackB,
    kDropoutDelay, kTxDwell,      kScanningTone,  kPriorityChannel1, kPriorityChannel2};

// ---------------------------------------------------------------------------------------------
// Emergency settings (row 0x03A0).

inline constexpr Field kAlarmType{"alarm type", 0x03A0};
inline constexpr Field kIdentityType{"emergency identity type", 0x03A1};
/** A DTMF memory number - 1 or a 5-tone code, by the identity type. */
inline constexpr Field kIdentity{"emergency identity", 0x03A2};
inline constexpr Field kAlarmTime{"alarm time", 0x03A3};
/** The durations lie crossed: the one shown first is at the higher address. */
inline constexpr Field kSecondDuration{"second duration", 0x03A4};
inline constexpr Field kFirstDuration{"first duration", 0x03A5};
inline constexpr Field kChannelUsed{"channel used", 0x03A6};
inline constexpr Field kEmergencyChannel{"emergency channel", 0x03A8};
inline constexpr Field kCycle{"emergency cycle", 0x03A9};

inline constexpr std::array kEmergencyFields = {kAlarmType,   kIdentityType,     kIdentity,
                                                kAlarmTime,   kSecondDuration,   kFirstDuration,
                                                kChannelUsed, kEmergencyChannel, kCycle};

// ---------------------------------------------------------------------------------------------
// DTMF (rows 0x02E0 and 0x02F0, bit 2 of 0x0230, 0x0232, rows 0x0340 and 0x0350, the memories).

/** Bit 2 only: the option editor owns bits 0 and 1 of this byte, the radio keeps the rest. */
inline constexpr Field kDtmfAni{"DTMF ANI", 0x0230, 1, 0x04};
/** Positions 0-5 for 30, 50, 100, 200, 300, 500 ms. */
inline constexpr Field kDtmfTransmitTime{"DTMF transmitting time", 0x0232};
/** Digit codes 10-15 ("A"-"D", "*", "#"). */
inline constexpr Field kDtmfIntervalCharacter{"DTMF interval character", 0x02E0};
/** 0xFF = off, else a digit code 10-15. */
inline constexpr Field kDtmfGroupCode{"DTMF group code", 0x02E1};
inline constexpr Field kDtmfDecodingResponse{"DTMF decoding response", 0x02E2};
/** The times are in 10 ms units, the auto reset time in 0.1 s units. */
inline constexpr Field kDtmfPretime{"DTMF pretime", 0x02E3};
inline constexpr Field kDtmfFirstDigitTime{"DTMF first digit time", 0x02E4};
inline constexpr Field kDtmfAutoResetTime{"DTMF auto reset time", 0x02E5};
/** Three bytes, one decimal digit value each, the first digit first. */
inline constexpr Field kDtmfSelfId{"DTMF self ID", 0x02E7, 3};
inline constexpr Field kDtmfSideTone{"DTMF side tone", 0x02ED};
inline constexpr Field kDtmfTimeLapse{"DTMF time-lapse after encode", 0x02EE};
/** 0 = off, else 5-75. */
inline constexpr Field kDtmfPauseTime{"DTMF PTT ID pause time", 0x02EF};

/**
 * Digit strings: 4-bit digit codes, two per byte with the first digit in the high nibble, and a
 * count byte after the digit bytes (0 = empty).
 */
inline constexpr Field kDtmfKillDigits{"DTMF kill code digits", 0x02F0, 7};
inline constexpr Field kDtmfKillDigitCount{"DTMF kill code digit count", 0x02F7};
inline constexpr Field kDtmfStunDigits{"DTMF stun code digits", 0x02F8, 7};
inline constexpr Field kDtmfStunDigitCount{"DTMF stun code digit count", 0x02FF};
inline constexpr Field kDtmfBotDigits{"DTMF BOT digits", 0x0340, 12};
inline constexpr Field kDtmfBotDigitCount{"DTMF BOT digit count", 0x034C};
inline constexpr Field kDtmfEotDigits{"DTMF EOT digits", 0x0350, 12};
inline constexpr Field kDtmfEotDigitCount{"DTMF EOT digit count", 0x035C};
/**
 * Sixteen autodial memories M1-M16, one row each from 0x0400: digit bytes 0-11, the count in
 * byte 12 (0 = not set). Bytes 13-15 of a row belong to no field and are never touched.
 */
inline constexpr Field kDtmfMemoryDigits{"DTMF memory digits", 0x0400, 12, 0xFF, 16, 16};
inline constexpr Field kDtmfMemoryDigitCount{"DTMF memory digit count", 0x040C, 1, 0xFF, 16, 16};

/** Rows 0x02E0 and 0x02F0 around the single-value fields and the kill and stun codes (an area, in no table). */
inline constexpr Field kDtmfSettings{"DTMF settings rows", 0x02E0, 32};

inline constexpr std::array kDtmfFields = {
    kDtmfAni,
    kDtmfTransmitTime,
    kDtmfIntervalCharacter,
    kDtmfGroupCode,
    kDtmfDecodingResponse,
    kDtmfPretime,
    kDtmfFirstDigitTime,
    kDtmfAutoResetTime,
    kDtmfSelfId,
    kDtmfSideTone,
    kDtmfTimeLapse,
    kDtmfPauseTime,
    kDtmfKillDigits,
    kDtmfKillDigitCount,
    kDtmfStunDigits,
    kDtmfStunDigitCount,
    kDtmfBotDigits,
    kDtmfBotDigitCount,
    kDtmfEotDigits,
    kDtmfEotDigitCount,
    kDtmfMemoryDigits,
    kDtmfMemoryDigitCount,
};

// ---------------------------------------------------------------------------------------------
// Signalling. The 2-tone, 5-tone and note editors own these areas; named here is what the rest of
// the program reads and what the default image fills in.

/** The 2-tone settings row; its fields are named in the 2-tone section below. */
inline constexpr Field kTwoToneSettings{"2-tone settings", 0x0300, 24};
inline constexpr Field kFiveToneSettings{"5-tone settings", 0x0321, 20};
inline constexpr Field kFiveToneBotCode{"5-tone BOT code", 0x0360, 16};
inline constexpr Field kFiveToneEotCode{"5-tone EOT code", 0x0370, 16};
/** Offsets within a 5-tone code record and the BOT and EOT rows alike. */
inline constexpr std::size_t kFiveToneDigitCountOffset = 2;
inline constexpr std::size_t kFiveToneLengthOffset = 3;
/** A set bit marks an empty code: codes 0-99. */
inline constexpr Field kFiveToneEmptyCodes{"5-tone empty-code bitmap", 0x0390, 13};
inline constexpr int kFiveToneCodeCount = 100;
inline constexpr Field kFiveToneCodeRecords{"5-tone code records", 0x0D00, 32, 0xFF, 100, 32};
/** The call list, which also travels alone as a ".note" file. */
inline constexpr Field kCommunicationNote{"communication note", 0x1980, 0x2000 - 0x1980};
/** 128 CALL IDs of five ASCII digits, back to back; 0x00 after the text. */
inline constexpr Field kNoteCallIds{"call list CALL IDs", 0x1980, 5, 0xFF, 128, 5};
/** 128 names of seven ASCII characters in eight-byte slots; byte 7 of a slot belongs to no entry. */
inline constexpr Field kNoteNames{"call list names", 0x1C00, 7, 0xFF, 128, 8};

// kFiveToneSettings and the BOT and EOT rows are areas around the 5-tone settings fields below.

// kCommunicationNote is the area around the call-list fields, so no table lists it.
inline constexpr std::array kSignallingFields = {
    kFiveToneEmptyCodes,
    kFiveToneCodeRecords,
    kNoteCallIds,
    kNoteNames,
};

// ---------------------------------------------------------------------------------------------
// 2-tone settings (row 0x0300), the empty-code bitmap and the code records. Frequencies are in
// tenths of a hertz; the decode tones and constants lie low byte first, A-D high byte first.

/** The frequencies of the call format's two tones; the second is 0 for a "Long" format. */
inline constexpr Field kTwoToneDecodeTone1{"2-tone first decode tone", 0x0300, 2};
inline constexpr Field kTwoToneDecodeTone2{"2-tone second decode tone", 0x0302, 2};
/** 4 800 000 divided by the decode tone in hertz; 0 for an absent second tone. */
inline constexpr Field kTwoToneDecodeConstant1{"2-tone first decode constant", 0x0304, 2};
inline constexpr Field kTwoToneDecodeConstant2{"2-tone second decode constant", 0x0306, 2};
/** 0 none, 1 beep tone, 2 beep tone and respond. */
inline constexpr Field kTwoToneDecodeResponse{"2-tone decoding response", 0x0308};
/** Tenths of a second, 5-100. */
inline constexpr Field kTwoToneFirstDuration{"2-tone 1st tone duration", 0x0309};
inline constexpr Field kTwoToneSecondDuration{"2-tone 2nd tone duration", 0x030A};
inline constexpr Field kTwoToneLongDuration{"2-tone long tone duration", 0x030B};
/** Hundreds of milliseconds, 0-200. */
inline constexpr Field kTwoToneGapTime{"2-tone gap time", 0x030C};
/** Tenths of a second, 0-250. */
inline constexpr Field kTwoToneAutoReset{"2-tone auto reset time", 0x030D};
inline constexpr Field kTwoToneSideTone{"2-tone side tone", 0x030E};
/** Decode frequencies A-D, copy n for letter n. */
inline constexpr Field kTwoToneFrequencies{"2-tone frequencies A-D", 0x0310, 2, 0xFF, 4, 2};

/** A set bit marks an empty code: bit n mod 8 of byte n div 8, codes 0-31. */
inline constexpr Field kTwoToneEmptyCodes{"2-tone empty-code bitmap", 0x0380, 4};
inline constexpr int kTwoToneCodeCount = 32;
/**
 * Code n's record. Byte 15 is never touched; an absent tone is 0xFF 0xFF in both its divisor
 * and its frequency.
 */
inline constexpr Field kTwoToneCodeRecords{"2-tone code records", 0x0B00, 16, 0xFF, 32, 16};
/** Offsets within a code record: 600 000 divided by the tone rounded to whole hertz. */
inline constexpr std::size_t kTwoToneDivisor1Offset = 0;
inline constexpr std::size_t kTwoToneDivisor2Offset = 2;
/** Offsets within a code record: the tones in tenths of a hertz. */
inline constexpr std::size_t kTwoToneTone1Offset = 4;
inline constexpr std::size_t kTwoToneTone2Offset = 6;
/** Offset and length within a code record: the name, blank-padded; all 0x00 = no name. */
inline constexpr std::size_t kTwoToneNameOffset = 8;
inline constexpr std::size_t kTwoToneNameLength = 7;

// kTwoToneSettings is the row around the fields, so no table lists it.

inline constexpr std::array kTwoToneFields = {
    kTwoToneDecodeTone1,    kTwoToneDecodeTone2,   kTwoToneDecodeConstant1, kTwoToneDecodeConstant2,
    kTwoToneDecodeResponse, kTwoToneFirstDuration, kTwoToneSecondDuration,  kTwoToneLongDuration,
    kTwoToneGapTime,        kTwoToneAutoReset,     kTwoToneSideTone,        kTwoToneFrequencies,
    kTwoToneEmptyCodes,     kTwoToneCodeRecords,
};

// ---------------------------------------------------------------------------------------------
// 5-tone settings (0x0321-0x0334), the BOT and EOT codes (rows 0x0360 and 0x0370) and the eight
// information groups (0x0500-0x05FF). Bytes 0x0320, 0x0323, 0x032A, 0x0331, 0x0335-0x033F and
// byte 0 of the BOT and EOT rows belong to no editor: the radio keeps them.

/** 0 none, 1 beep tone, 2 beep tone and respond. */
inline constexpr Field kFiveToneDecodeResponse{"5-tone decoding response", 0x0321};
/** A standard number, 0-13. */
inline constexpr Field kFiveToneDecodeStandard{"5-tone decode standard", 0x0322};
/** A tone-length code: tens of milliseconds, 3-10. */
inline constexpr Field kFiveToneDecodeToneLength{"5-tone decode tone length", 0x0324};
/** Five bytes, one decimal digit each, the first digit first. */
inline constexpr Field kFiveToneSelfId{"5-tone self ID", 0x0325, 5};
/** Tens of milliseconds, 1-255: the pre-carrier time, the delay after encoding, the first delay. */
inline constexpr Field kFiveTonePretime{"5-tone pre-carrier time", 0x032B};
inline constexpr Field kFiveToneTimeLapse{"5-tone delay after encoding", 0x032C};
/** 0 off, else seconds, 5-75. */
inline constexpr Field kFiveTonePauseTime{"5-tone PTT ID pause time", 0x032D};
/** Tenths of a second, 0-250. */
inline constexpr Field kFiveToneAutoResetTime{"5-tone auto reset time", 0x032E};
inline constexpr Field kFiveToneFirstDelay{"5-tone first delay", 0x032F};
inline constexpr Field kFiveToneSideTone{"5-tone side tone", 0x0330};
/** 0 off, else the tone digit value of "B", "C", "D" or "F". */
inline constexpr Field kFiveToneStopCode{"5-tone stop code", 0x0332};
/** Tens of milliseconds, 0-255. */
inline constexpr Field kFiveToneStopTime{"5-tone stop time", 0x0333};
/** Tens of milliseconds, 0-200. */
inline constexpr Field kFiveToneDecodeTime{"5-tone decode time", 0x0334};

/** The BOT and EOT codes: copy 0 is the BOT code (row 0x0360), copy 1 the EOT code (row 0x0370). */
inline constexpr Field kFiveTonePttStandard{"5-tone BOT/EOT standard", 0x0361, 1, 0xFF, 2, 16};
/** Digits of the code, 0-24. */
inline constexpr Field kFiveTonePttDigitCount{"5-tone BOT/EOT digit count", 0x0362, 1, 0xFF, 2, 16};
inline constexpr Field kFiveTonePttToneLength{"5-tone BOT/EOT tone length", 0x0363, 1, 0xFF, 2, 16};
/** Packed tone digits, two to a byte. */
inline constexpr Field kFiveTonePttDigits{"5-tone BOT/EOT digits", 0x0364, 12, 0xFF, 2, 16};

/** Information group g's 32-byte record; bytes 15 and 23-31 of a record belong to no editor. */
inline constexpr Field kFiveToneInfoGroups{"5-tone information groups", 0x0500, 32, 0xFF, 8, 32};
/** The function option, 0-6. */
inline constexpr Field kFiveToneInfoOption{"5-tone information function option", 0x0500, 1, 0xFF, 8, 32};
/** 0 none, 1 beep tone, 2 beep tone and respond. */
inline constexpr Field kFiveToneInfoResponse{"5-tone information decoding response", 0x0501, 1, 0xFF, 8, 32};
/** Digits of the information ID, 0-12. */
inline constexpr Field kFiveToneInfoIdLength{"5-tone information ID length", 0x0502, 1, 0xFF, 8, 32};
/** One tone digit value (0-15) per byte; 0x00 after the last digit. */
inline constexpr Field kFiveToneInfoId{"5-tone information ID", 0x0503, 12, 0xFF, 8, 32};
/** Seven single-byte characters, blank-padded; all 0x00 = no name. */
inline constexpr Field kFiveToneInfoName{"5-tone information function name", 0x0510, 7, 0xFF, 8, 32};

// kFiveToneInfoGroups is the record around the group fields, so no table lists it.

inline constexpr std::array kFiveToneSettingsFields = {
    kFiveToneDecodeResponse, kFiveToneDecodeStandard, kFiveToneDecodeToneLength, kFiveToneSelfId,
    kFiveTonePretime,        kFiveToneTimeLapse,      kFiveTonePauseTime,        kFiveToneAutoResetTime,
    kFiveToneFirstDelay,     kFiveToneSideTone,       kFiveToneStopCode,         kFiveToneStopTime,
    kFiveToneDecodeTime,     kFiveTonePttStandard,    kFiveTonePttDigitCount,    kFiveTonePttToneLength,
    kFiveTonePttDigits,      kFiveToneInfoOption,     kFiveToneInfoResponse,     kFiveToneInfoIdLength,
    kFiveToneInfoId,         kFiveToneInfoName,
};

// ---------------------------------------------------------------------------------------------
// 5-tone code table: offsets within a code record (kFiveToneCodeRecords, 32 bytes; bytes +0 and +31
// are never touched). The digit count and tone length lie at kFiveToneDigitCountOffset and
// kFiveToneLengthOffset; the empty-code bitmap is kFiveToneEmptyCodes, of which bits 4-7 of the last
// byte belong to no code.

/** The encode standard's list position. */
inline constexpr std::size_t kFiveToneTableStandardOffset = 1;
/** Packed tone digits, at most 40. */
inline constexpr std::size_t kFiveToneTableDigitsOffset = 4;
inline constexpr std::size_t kFiveToneTableDigitsLength = 20;
/** A data call's message, one character code per byte, after its 8-digit header. */
inline constexpr std::size_t kFiveToneTableMessageOffset = 8;
inline constexpr std::size_t kFiveToneTableMessageLength = 16;
/** The name, blank-padded; all 0x00 = no name. */
inline constexpr std::size_t kFiveToneTableNameOffset = 24;
inline constexpr std::size_t kFiveToneTableNameLength = 7;

// ---------------------------------------------------------------------------------------------
// Bytes no window edits: only the default image fills them, and a clone write sends them.

inline constexpr Field kEmergencyReserved{"emergency row, not edited", 0x03AB, 2};
inline constexpr Field kScanReserved{"scan row, not edited", 0x03B9};
inline constexpr Field kReservedRow{"row 0x03F0, not edited", 0x03F0, 16};

inline constexpr std::array kReservedFields = {kEmergencyReserved, kScanReserved, kReservedRow};

// ---------------------------------------------------------------------------------------------

/** Every named image field. */
inline constexpr auto kImageFields =
    Join(kIdentificationFields, kChannelFields, kOptionFields, kKeyLockFields, kScanFields, kEmergencyFields,
         kDtmfFields, kSignallingFields, kTwoToneFields, kFiveToneSettingsFields, kReservedFields);

/** The value of a one-byte image field, moved down to bit 0. */
inline std::uint8_t ReadField(const RadioImage& image, const Field& field) {
    return field.from(image.byte(field.address));
}

/** Stores a value in a one-byte image field; the byte's other bits stay as they are. */
inline void WriteField(RadioImage& image, const Field& field, unsigned value) {
    image.setBits(field.address, field.mask, field.to(value));
}

/** The bytes of a whole-byte field (its first copy). */
inline std::span<const std::uint8_t> FieldBytes(const RadioImage& image, const Field& field) {
    return image.range(field.address, field.length);
}
inline std::span<std::uint8_t> FieldBytes(RadioImage& image, const Field& field) {
    return image.range(field.address, field.length);
}

}  // namespace vm::mem
