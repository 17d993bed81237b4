// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Bands.h"
#include "ChannelRecord.h"

namespace vm {

/** Frequencies of a channel are counted in 10 Hz units: 145.125 MHz is 14512500. */
inline constexpr long long kUnitsPerMHz = 100000;

/** A squelch tone of one direction. */
struct Tone {
    enum class Type : std::uint8_t {
        None,
        Ctcss,
        Dcs,
        /** Type bits 3: no tone the program can name; shown blank and stored as None. */
        Unreadable,
    };
    Type type = Type::None;
    /** CTCSS number 0-50, the position in kCtcssTenths (Ctcss only). */
    int ctcss = 0;
    /** DCS code 0-511, D000-D777 read as an octal number (Dcs only). */
    int dcsCode = 0;
    bool inverted = false;

    static Tone none() { return {}; }
    static Tone ctcssTone(int number) { return {Type::Ctcss, number, 0, false}; }
    static Tone dcs(int code, bool inverted) { return {Type::Dcs, 0, code, inverted}; }
    static Tone unreadable() { return {Type::Unreadable, 0, 0, false}; }

    friend bool operator==(const Tone&, const Tone&) = default;
};

/** The seven name bytes of a record; all 0x00 is no name. */
using ChannelName = std::array<std::uint8_t, 7>;

/**
 * A channel as the grid holds it: what its nine columns stand for, typed. Values decoded from a
 * record are those the grid would store back: a value outside its list is already the one its
 * fallback text names (except the signalling, which shows as "None" above 3).
 */
struct Channel {
    long long rx = 0;  ///< 10 Hz units
    long long tx = 0;  ///< 10 Hz units
    ChannelName name{};
    std::uint8_t step = 0;     ///< step code of the model (see StepTexts)
    std::uint8_t spacing = 0;  ///< 0 25K, 1 20K, 2 12.5K
    std::uint8_t power = 0;    ///< 0 High, 1 Mid, 2 Low
    Tone rxTone;
    Tone txTone;
    /** 0 Off, 1 DTMF, 2 2-tone, 3 5-tone; a damaged value above 3 is kept and stored as Off. */
    std::uint8_t signalling = 0;

    friend bool operator==(const Channel&, const Channel&) = default;
};

/** The step texts a model's step codes stand for (code = position). */
const std::vector<std::string>& StepTexts(std::uint8_t modelCode);
/** The text of a step code; a code outside the model's table shows as "5K". */
std::string StepText(std::uint8_t code, std::uint8_t modelCode);
/** The code of a step text; a text the model does not know is stored as 0. */
std::uint8_t StepCode(std::string_view text, std::uint8_t modelCode);

/**
 * The RX frequency of a record: the eight stored digits (100 Hz) with the dropped 10 Hz digit
 * restored for a frequency off the 5 kHz and 6.25 kHz rasters, unless that would carry it past
 * the band's upper limit. nullopt for an empty record (first byte 0x00) or digits that are not
 * decimal.
 */
std::optional<long long> DecodeRx(ChannelView record, const BandLimits& limits);

/**
 * The TX frequency of a record whose RX is `rx`: RX moved by the offset in the stored direction,
 * its lost 10 Hz digit restored (below a TX under RX, else as for RX within the TX band).
 */
long long DecodeTx(ChannelView record, long long rx, const BandLimits& limits);

/** Writes RX into bytes 0-3; the 10 Hz digit is not stored, a negative value stores 0. */
void EncodeRx(MutableChannelView record, long long rx);

/**
 * Writes TX as the offset from RX (bytes 5-7, limited to 99.9999 MHz) and its direction (byte 10
 * bits 0-1).
 */
void EncodeTx(MutableChannelView record, long long rx, long long tx);

/** The tone of one direction. A CTCSS number past the list reads as the DCS tone its name has. */
Tone DecodeTone(ChannelView record, Kind kind);

/**
 * Writes a tone: its type bits, and the CTCSS number or the DCS code and polarity it uses. None
 * and Unreadable clear only the type bits, keeping the number and code bytes.
 */
void EncodeTone(MutableChannelView record, Kind kind, const Tone& tone);

/** The name bytes; a first byte 0x00 reads as no name at all. */
ChannelName DecodeName(ChannelView record);

/**
 * The channel a record holds as the grid shows it; nullopt for a row the grid shows empty (no
 * channel, RX digits that are not decimal, an RX outside the RX band).
 */
std::optional<Channel> DecodeChannel(ChannelView record, const BandLimits& limits, std::uint8_t modelCode);

/**
 * Writes a channel into a record: RX, the TX offset and direction, name, step, spacing, power,
 * both tones and the signalling. Every other bit of the record stays.
 */
void EncodeChannel(MutableChannelView record, const Channel& channel);

/** A typed frequency brought into a band. */
struct BandFrequency {
    long long units = 0;
    /** The entry lay above the band's upper limit. */
    bool aboveBand = false;
};

/**
 * Clamps a frequency (MHz) into lower-upper and snaps it down to the 5 kHz or the 6.25 kHz
 * raster, whichever is nearer (a tie goes to 5 kHz); a frequency on the 8.33 kHz raster
 * (x.xx166, .333, .666) stays as it is.
 */
BandFrequency FitToBand(double mhz, double lower, double upper);

}  // namespace vm
