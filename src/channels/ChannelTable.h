#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "AppState.h"
#include "ChannelRecord.h"

namespace vm {

/** The nine texts of a channel row, by grid column. */
enum ChannelColumn : int {
    kColRx = 1,
    kColTx = 2,
    kColName = 3,
    kColStep = 4,
    kColSpacing = 5,
    kColPower = 6,
    kColRxTone = 7,
    kColTxTone = 8,
    kColSignalling = 9,
};
inline constexpr int kRowTextCount = 9;

/**
 * The heading of grid column 0-10 in a language: "CH.", the nine row texts' headings
 * ("QT/DQT Dec" for the RX tone …), then the column that opens the edit dialog; "" beyond.
 */
std::string ChannelColumnHeading(int column, int language);

/** The label of grid row 1-203: "0"-"199", "PA", "PB", "VFO". */
std::string RowLabel(int row);

/** The step texts a model's step codes stand for (code = position). */
const std::vector<std::string>& StepTexts(std::uint8_t modelCode);
/** The text of a step code; a code outside the model's table shows as "5K". */
std::string StepText(std::uint8_t code, std::uint8_t modelCode);
/** The code of a step text; a text the model does not know is stored as 0. */
std::uint8_t StepCode(std::string_view text, std::uint8_t modelCode);

/** A channel name from record bytes 19-25: "" when byte 19 is 0, else all seven characters. */
std::string DecodeChannelName(RecordView record);
/** Writes a name: seven 0x00 for "", else up to seven characters padded with blanks. */
void EncodeChannelName(RecordSpan record, std::string_view name);

/** What an empty row stores: an all-zero record, marked empty and skipped in the bitmaps (the VFO has none). */
void StoreEmptyRow(RadioImage& image, int row);

/**
 * The channel table as the grid shows it: 203 rows of nine texts. It is the working copy of
 * the channels while a channel window is open; refreshData fills it from the image and
 * saveData writes it back.
 */
class ChannelTable {
public:
    ChannelTable() = default;

    /** Text of row 1-203, column 1-9. */
    const std::string& text(int row, int column) const { return cell(row, column); }
    void setText(int row, int column, std::string text) { cell(row, column) = std::move(text); }
    bool isEmptyRow(int row) const { return text(row, kColRx).empty(); }

    /** Decodes every record into its row; a record outside the RX band shows (and saves) empty. */
    void refreshData(AppState& state);
    /** Decodes the record of one row (1-203) into it, as refreshData does for every row. */
    void refreshRow(AppState& state, int row);

    /** Encodes every row into its record and the empty-channel bitmap. */
    void saveData(AppState& state) const;
    /** Encodes one row (1-203), as saveData does for every row. */
    void saveRow(AppState& state, int row) const { encodeRow(state, row); }

    /**
     * Applies an RX frequency entry: normalises it, creates a channel with defaults in an empty
     * row, or deletes the channel for an empty text. Returns true when the TX frequency of a
     * new channel lay above the TX band (the caller warns "Frequency is out of range").
     */
    bool setChannelRx(AppState& state, int row, std::string_view entry);

    /**
     * Applies a TX frequency entry; an empty text restores textBeforeEdit (a TX frequency
     * cannot be removed). Returns true when the entry lay above the TX band.
     */
    bool setChannelTx(const AppState& state, int row, std::string_view entry, std::string_view textBeforeEdit);

    /** How many of the memory channels 0-199 hold a channel. */
    int programmedChannels() const;

private:
    using Row = std::array<std::string, kRowTextCount>;

    std::string& cell(int row, int column);
    const std::string& cell(int row, int column) const;
    void decodeRow(AppState& state, int row);
    void encodeRow(AppState& state, int row) const;

    std::array<Row, kChannelRows> m_rows;
};

}  // namespace vm
