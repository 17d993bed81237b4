// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ChannelText.h"
#include "Configuration.h"
#include "Result.h"
#include "TextContext.h"

namespace vm {

/**
 * Row operations of the channel grid: delete, insert, move, sort, and the clipboard forms of
 * whole rows. A channel is its 32-byte record plus its bits in the empty-channel and scan-skip
 * bitmaps; every operation moves or writes the three together. Only memory rows 1-200 take
 * part, except that PA, PB and VFO can receive a single pasted row.
 *
 * The text forms go through the channel text layer: a copy shows the rows as the grid does, and
 * a text paste follows the rules of typing into the grid.
 */

/** Why a row operation was refused (Error::kind). */
enum class RowError : int {
    /** Insert needs the last memory channel (199) to be free. */
    LastChannelInUse = 1,
    /** The clip is not a channel clip this program can read. */
    MalformedClip,
    /** The clip was copied from a radio of another band. */
    OtherBand,
    /** PA, PB and VFO take one row only. */
    SingleRowOnly,
};

/** The MIME type of the raw-record clip. */
inline constexpr const char* kChannelClipMimeType = "application/x-vmprog-channels";

/** True when grid row `row` holds a channel (its record's first RX byte is not 0x00). */
bool RowHoldsChannel(const RadioImage& image, int row);

/**
 * Deletes the channels of memory rows (others are skipped) as clearing their RX cell does: an
 * empty record, marked empty and skipped in the bitmaps.
 */
void DeleteRows(RadioImage& image, std::span<const int> rows);

/**
 * Inserts an empty row at memory row `row`: the channels of rows row-199 move down one row.
 * Refused (RowError::LastChannelInUse) when row 200 holds a channel; the image stays as it was.
 */
Result<bool> InsertEmptyRow(RadioImage& image, int row);

/**
 * Moves the block of memory rows first..first+count-1 one row up (`up`) or down, swapping it
 * with its neighbour. False (nothing moved) at the ends of the memory rows or for a block that
 * is not all memory rows.
 */
bool MoveRows(RadioImage& image, int first, int count, bool up);

/** What SortRows orders by. */
enum class SortKey { RxFrequency, Name };

/**
 * Sorts the channels of the given memory rows among those rows: by RX frequency, or by name
 * (ignoring case and trailing blanks; channels without a name after the named ones). The sort
 * is stable and the rows without a channel go last. True when anything moved.
 */
bool SortRows(RadioImage& image, std::span<const int> rows, SortKey key);

/**
 * The texts of memory rows as tab-separated lines: the nine grid texts of each row as the grid
 * shows them, one line per row, each ended by "\n". Rows beyond 200 are left out.
 */
std::string CopyRowsText(const Configuration& config, const ChannelText& text, std::span<const int> rows);

/**
 * The raw clip of memory rows (rows beyond 200 are left out): a versioned header with the
 * model code and the row count, then per row its 32 record bytes and its two bitmap bits.
 */
Bytes CopyRowsClip(const RadioImage& image, std::uint8_t modelCode, std::span<const int> rows);

/** Where a paste goes: from grid row `first` (1-203) on, at most `limit` rows (0: no limit). */
struct PasteTarget {
    int first = 1;
    int limit = 0;
};

/** A line of pasted text that was not pasted. */
struct BadLine {
    /** What was wrong with the cell. */
    enum class Fault { NotANumber, UnknownText };
    int line = 0;    ///< 1-based line number in the pasted text
    int column = 0;  ///< the grid column (1-9) of the first cell that could not be read
    Fault fault = Fault::NotANumber;
    friend bool operator==(const BadLine&, const BadLine&) = default;
};

/** What a paste did. */
struct PasteReport {
    int first = 0;                  ///< the first grid row the paste covered
    int rows = 0;                   ///< rows covered from `first` on (written, or skipped as bad lines)
    int dropped = 0;                ///< clip rows not written: beyond row 200 or the target's limit
    std::vector<BadLine> badLines;  ///< text lines that could not be read, in order
    bool outOfRange = false;        ///< a TX frequency lay above the TX band (the grid's warning)
};

/**
 * Writes a raw clip from `target.first` on: records and bitmap bits (the VFO has no bits).
 * Refused, leaving the image as it was, for a malformed clip, a clip of a model whose RX band
 * does not overlap this model's, and a clip of several rows into PA, PB or VFO.
 */
Result<PasteReport> PasteRowsClip(RadioImage& image, std::uint8_t modelCode, std::span<const std::uint8_t> clip,
                                  PasteTarget target);

/**
 * Pastes tab-separated text from `target.first` on, line n into row first + n - 1, through the
 * rules of typing into the grid: RX (a new channel gets its defaults; an empty RX deletes the
 * channel), then TX, name, step, spacing, power, RX tone, TX tone and signalling, as many
 * columns as the line has. Lines end in "\n" or "\r\n"; trailing empty cells are ignored.
 * A line with a cell that cannot be read is reported and leaves its row alone; each of the
 * others stores its row. Several lines into PA, PB or VFO are refused (RowError::SingleRowOnly).
 */
Result<PasteReport> PasteRowsText(Configuration& config, const TextContext& context, std::string_view text,
                                  PasteTarget target);

}  // namespace vm
