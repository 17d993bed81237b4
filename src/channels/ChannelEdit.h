// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ChannelText.h"
#include "Configuration.h"
#include "ImageQueries.h"
#include "Language.h"
#include "RadioImage.h"
#include "TextContext.h"

namespace vm {

/** Optional signalling of a channel: record byte 16 and the position in its list. */
enum SignallingKind : int { kSignallingOff = 0, kSignallingDtmf = 1, kSignalling2Tone = 2, kSignalling5Tone = 3 };

/** Squelch modes as record byte 29 stores them. */
enum SquelchMode : std::uint8_t {
    kSquelchCarrier = 0,
    kSquelchTone = 1,
    kSquelchSignal = 2,
    kSquelchToneAndSignal = 3,
    kSquelchToneOrSignal = 4,
};

/** True when a tone text names a tone, i.e. it is not the language's "None". */
bool NamesTone(std::string_view toneText, Language language);

/** The text of a squelch mode (0-4) in a language, e.g. "CTCSS/DCSANDOpt.Signal"; "" above 4. */
std::string SquelchModeText(std::uint8_t mode, Language language);

/** The stored value of a squelch-mode text; nullopt for a text that names no mode. */
std::optional<std::uint8_t> SquelchModeValue(std::string_view text, Language language);

/** One entry of the squelch-mode list. */
struct SquelchEntry {
    std::string text;
    std::uint8_t mode = kSquelchCarrier;
    friend bool operator==(const SquelchEntry&, const SquelchEntry&) = default;
};

/**
 * The squelch modes that fit a channel: Carrier always, CTCSS/DCS with an RX tone, Opt.Signal
 * with signalling, and the AND and OR modes when it has both.
 */
std::vector<SquelchEntry> SquelchModeEntries(bool tone, bool signalling, Language language);

/**
 * The mode chosen for the user when the RX tone or the signalling changes: the AND mode with
 * both, CTCSS/DCS with a tone only, Opt.Signal with signalling only, Carrier otherwise.
 */
std::uint8_t RichestSquelchMode(bool tone, bool signalling);

/** The list position of a stored mode; 0 (Carrier) when the list does not offer it. */
int SquelchModePosition(std::span<const SquelchEntry> entries, std::uint8_t mode);

/**
 * The signalling-code list for a signalling: nothing for Off, "M1"-"M16" for DTMF, the
 * defined 2-tone or 5-tone code numbers otherwise ("0" alone when none is defined).
 */
std::vector<std::string> SignallingCodeTexts(const RadioImage& image, int signalling);

/**
 * The list position a record holds for a signalling: DTMF byte 11 bits 4-7, 2-tone byte 17,
 * 5-tone byte 18; a position past the list, and Off, give 0.
 */
int StoredSignallingCode(const RadioImage& image, int row, int signalling);

/**
 * The settings of a channel that only the edit dialog shows, as list positions (the nine row
 * texts live in the channel table). Default values are those of a new channel.
 */
struct ChannelEditFields {
    int signalling = kSignallingOff;  ///< where signallingCode goes; byte 16 itself is a row text
    int signallingCode = 0;           ///< position in SignallingCodeTexts
    /** Stored squelch mode 0-4; nullopt leaves byte 29 as it is. */
    std::optional<std::uint8_t> squelchMode = kSquelchCarrier;
    int dtmfPttId = 0;      ///< 0 Off, 1 Begin, 2 End, 3 Begin/End
    int fiveTonePttId = 0;  ///< same values
    int scrambler = 0;      ///< 0 Off, 1 On
    int busyLockout = 0;    ///< 0 Off, 1 Repeater, 2 Busy
    bool txOff = false;
    bool compander = false;
    bool scanSkip = false;  ///< never stored for the VFO row, which has no scan-skip bit
    bool reverse = false;
    bool talkAround = false;

    /**
     * Reads the record of grid row 1-203 and the scan-skip bitmap. A value outside its list reads
     * as position 0 (a squelch mode above 4 as Carrier); the VFO row reads scanSkip false.
     */
    static ChannelEditFields decode(const RadioImage& image, int row);

    /**
     * Writes the fields into the record of grid row 1-203: the signalling code (Off clears the
     * 2-tone code byte), the squelch mode, PTT IDs, scrambler, busy lock-out, the TX off,
     * reverse, compander and talk-around bits and, for rows 1-202, the scan-skip bit. Every
     * other bit stays as it is.
     */
    void encode(RadioImage& image, int row) const;

    friend bool operator==(const ChannelEditFields&, const ChannelEditFields&) = default;
};

/** What the channel edit dialog edits: the channel of a row (none for an empty row) and the settings only it shows. */
struct ChannelEditValue {
    std::optional<Channel> channel;
    ChannelEditFields fields;

    /** The row as the grid shows it, with the dialog's settings from its record and bitmaps. */
    static ChannelEditValue decode(const Configuration& config, int row);
    /**
     * Stores the row as the dialog's OK does: the settings, then the channel as the grid stores a
     * row; without a channel the row is stored empty.
     */
    void encode(Configuration& config, int row) const;

    friend bool operator==(const ChannelEditValue&, const ChannelEditValue&) = default;
};

/** Sets all 32 bytes of the record of grid row 1-203 to zero (OK on a channel without RX frequency). */
void ClearChannelRecord(RadioImage& image, int row);

/** True when a character typed into a frequency field goes in: digits and "." while the text is
 *  shorter than 9 characters or has a selection, and Backspace (8). */
bool AcceptFrequencyKey(char key, std::size_t length, bool hasSelection);

/** The same for the channel name: printable ASCII 32-126 while shorter than 7 characters or
 *  with a selection, and Backspace. */
bool AcceptNameKey(char key, std::size_t length, bool hasSelection);

/** What a changed RX entry does to the dialog. */
struct RxEntryResult {
    enum Outcome {
        Cleared,     ///< empty entry: the channel is blanked
        Retuned,     ///< the channel existed: only the RX frequency changes
        NewChannel,  ///< the row was empty: a channel with default settings starts
    };
    Outcome outcome = Cleared;
    long long rx = 0;   ///< the RX frequency in the band and on the raster (Retuned, NewChannel)
    FrequencyEntry tx;  ///< the TX of a new channel: RX brought into the TX band
};

/** Applies a changed RX entry to a dialog that holds a channel (`holdsChannel`) or none. */
RxEntryResult ApplyRxEntry(std::string_view entry, bool holdsChannel, const ChannelText& text);

/**
 * The TX after the TX field is left: an empty entry gives back txAtFocus (a channel always has a
 * TX frequency), anything else is brought into the band (outOfRange asks for the warning).
 */
FrequencyEntry ApplyTxEntry(std::string_view entry, long long txAtFocus, const ChannelText& text);

}  // namespace vm
