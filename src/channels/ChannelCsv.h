// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Channel.h"
#include "Configuration.h"
#include "Language.h"
#include "TextContext.h"
#include "TextId.h"

namespace vm {

/**
 * Channel lists as the comma-separated text that radio programming tools exchange: one heading
 * line, then one line per memory channel. The format is not localised: "." decimals and ","
 * separators whatever the user's locale.
 */
inline constexpr std::array<std::string_view, 17> kCsvColumns = {
    "Location",     "Name",       "Frequency", "Duplex", "Offset", "Tone", "rToneFreq", "cToneFreq", "DtcsCode",
    "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode",   "TStep",  "Skip", "Power",     "Comment",
};

/** One record of a CSV text: its fields and the 1-based line it starts on. */
struct CsvRecord {
    int line = 0;
    std::vector<std::string> fields;
    bool unclosedQuote = false;  ///< the text ended inside a quoted field
};

/**
 * Splits a CSV text into records: fields quoted by '"' may hold the separator, line breaks and
 * doubled quotes; lines end with "\r\n", "\n" or "\r"; blank lines are skipped.
 */
std::vector<CsvRecord> ParseCsvRecords(std::string_view text, char separator);

/** A field as a CSV line holds it: quoted (inner quotes doubled) when it holds the separator, a quote or a line break.
 */
std::string QuoteCsvField(std::string_view field, char separator);

/** A message of the import report: a text of the string table and the values of its %1, %2, ... */
struct CsvMessage {
    TextId id{};
    std::vector<std::string> values;
    friend bool operator==(const CsvMessage&, const CsvMessage&) = default;
};

/** The text of a message in a language, its values in place of %1, %2, ... */
std::string CsvMessageText(const CsvMessage& message, Language language);

/** A CSV row that can be imported: the channel its grid row gets, the settings beside it, and what was changed. */
struct CsvChannel {
    int line = 0;      ///< 1-based line of the file the row starts on
    int location = 0;  ///< memory channel 0-199 (grid row location + 1)
    /** The channel as the grid's rules took it: in the band, on the raster, in the model's lists. */
    Channel channel;
    /**
     * CTCSS and DCS tones ([0] TX, [1] RX) for the fields a channel keeps even while its tone does
     * not use them; nullopt leaves the field alone.
     */
    std::array<std::optional<Tone>, 2> spareCtcss;
    std::array<std::optional<Tone>, 2> spareDcs;
    bool txOff = false;
    bool scanSkip = false;
    std::vector<CsvMessage> notes;  ///< what was clamped, snapped, cut or ignored
};

/** A CSV row that cannot be imported. */
struct CsvRejectedRow {
    int line = 0;
    CsvMessage reason;
};

/** What a CSV text offers to import. */
struct CsvImport {
    /** Set when the text is no channel list at all (no Location or Frequency column): nothing else is. */
    std::optional<CsvMessage> fileError;
    std::vector<CsvMessage> fileNotes;  ///< about the whole file, e.g. columns that are not known
    std::vector<CsvChannel> accepted;
    std::vector<CsvRejectedRow> rejected;
};

/**
 * Reads a channel list (UTF-8, an optional byte order mark, "," or ";" separators told apart by
 * the heading line, columns in any order). Every row goes through the rules of typing into the
 * channel grid for the state's model: band limits, channel raster, tone names, step list.
 * Nothing is changed: ApplyChannelCsv takes the accepted rows into the image.
 */
CsvImport ReadChannelCsv(std::string_view text, const Configuration& config, const TextContext& context);

/**
 * Writes channels read by ReadChannelCsv with the same state into its image. Each location starts
 * over as a new channel, with the new-channel defaults for what the list does not hold, then takes
 * the row's texts, the squelch mode the grid stores for its RX tone, TX off and the scan-skip bit.
 * Other channels stay as they are.
 */
void ApplyChannelCsv(std::span<const CsvChannel> channels, Configuration& config, const TextContext& context);

/** The memory channels in use of the state's image as a CSV text, with the heading line; lines end with "\r\n". */
std::string WriteChannelCsv(const Configuration& config, const TextContext& context);

}  // namespace vm
