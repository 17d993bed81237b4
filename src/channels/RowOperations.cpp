// SPDX-License-Identifier: GPL-3.0-or-later

#include "RowOperations.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

#include "ChannelRows.h"
#include "GridRules.h"
#include "Strings.h"

namespace vm {

namespace {

// A channel as it moves between rows: its record and its two bitmap bits.
struct Slot {
    // Copy of the row's record bytes, kChannelRecordSize wide, so a slot can be written back into
    // any row that has a record.
    std::array<std::uint8_t, kChannelRecordSize> record{};
    // A slot read from a row where HasBitmapBits is false keeps these defaults, so it counts as
    // empty and skipped.
    bool empty = true;
    bool skip = true;
};

// Memory rows are 1 to kMemoryChannels. Zero, negative rows and the rows after the last memory row
// all fail this test.
bool isMemoryRow(int row) { return row >= 1 && row <= kMemoryChannels; }

// The bitmaps are indexed from 0, hence row - 1: row 1 is bit 0. A row without bitmap bits gives a
// slot with only its record read.
Slot readSlot(const RadioImage& image, int row) {
    Slot slot;
    const RecordView record = ChannelRecord(image, row);
    std::copy(record.begin(), record.end(), slot.record.begin());
    if (HasBitmapBits(row - 1)) {
        slot.empty = BitmapBit(image, mem::kEmptyChannelBitmap, row - 1);
        slot.skip = BitmapBit(image, mem::kScanSkipBitmap, row - 1);
    }
    return slot;
}

// Mirrors readSlot. The record is always written, but the two bits only where the row has them, so
// a slot written into a row without bits stores its record alone.
void writeSlot(RadioImage& image, int row, const Slot& slot) {
    const RecordSpan record = ChannelRecord(image, row);
    std::copy(slot.record.begin(), slot.record.end(), record.begin());
    if (HasBitmapBits(row - 1)) {
        SetBitmapBit(image, mem::kEmptyChannelBitmap, row - 1, slot.empty);
        SetBitmapBit(image, mem::kScanSkipBitmap, row - 1, slot.skip);
    }
}

// The memory rows of a row list, ascending and each once.
std::vector<int> memoryRows(std::span<const int> rows) {
    // Filter first, then sort, because std::unique only drops adjacent duplicates. Example: {5, 0,
    // 3, 5, -1} becomes {3, 5}.
    std::vector<int> result;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(result), isMemoryRow);
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

// ---------------------------------------------------------------------------------------------
// Sorting

std::optional<long long> frequencyKey(const Slot& slot) {
    // A record that holds no channel has no key, and rank puts it in the last group. Otherwise the
    // key is the rx100Hz value, compared as an integer.
    const ChannelView channel(RecordView(slot.record.data(), kChannelRecordSize));
    return channel.holdsChannel() ? channel.rx100Hz() : std::nullopt;
}

std::string nameKey(const Slot& slot) {
    std::string name = ChannelText::name(DecodeName(ChannelView(RecordView(slot.record.data(), kChannelRecordSize))));
    // For an all-blank name, find_last_not_of returns npos and npos + 1 wraps to 0, so the whole
    // name is erased and the key is empty. Example: "abc  " becomes "ABC".
    name.erase(name.find_last_not_of(' ') + 1);
    // Only ASCII a-z are upper-cased. Every other byte compares unchanged.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return name;
}

// Ranks for the sort: 0 a channel with a key, 1 a channel without a name, 2 no channel.
int rank(const Slot& slot, SortKey key) {
    // Worked out again on each comparison, so both keys are decoded each time. With
    // SortKey::RxFrequency the result is only 0 or 2.
    if (!frequencyKey(slot)) {
        return 2;
    }
    return key == SortKey::Name && nameKey(slot).empty() ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// The raw clip: "VMCH", version, model code, row count (little-endian), then per row 32 record
// bytes and a byte with the empty-channel bit (bit 0) and the scan-skip bit (bit 1).

constexpr std::array<std::uint8_t, 4> kClipMagic = {'V', 'M', 'C', 'H'};
// The only version PasteRowsClip accepts.
constexpr std::uint8_t kClipVersion = 1;
// Four magic bytes, then the version, the model code and two count bytes: 8 bytes in all.
constexpr std::size_t kClipHeaderSize = 8;
// A record plus one flag byte. Example: 3 rows make 8 + 3 × (kChannelRecordSize + 1) bytes.
constexpr std::size_t kClipRowSize = kChannelRecordSize + 1;

// The RowError value goes into the error's int kind, so callers can tell the refusals apart.
Error rowError(RowError kind, std::string message) { return Error{std::move(message), static_cast<int>(kind)}; }

bool bandsOverlap(std::uint8_t a, std::uint8_t b) {
    const BandLimits x = BandLimitsFor(a);
    const BandLimits y = BandLimitsFor(b);
    // Closed-interval overlap of the two models' RX limits. Example: 100–200 and 150–300 give 100
    // ≤ 300 and 150 ≤ 200, so they overlap. For 100–140 and 150–300 the second test fails.
    return x.rxLower <= y.rxUpper && y.rxLower <= x.rxUpper;
}

// How many of `wanted` clip rows fit from `target` on, or an error for several rows into PA-VFO.
Result<int> rowsThatFit(PasteTarget target, int wanted) {
    // Rows past the memory rows take a single row. One wanted row is returned as it is, and the
    // target's limit is not consulted here.
    if (target.first > kMemoryChannels) {
        if (wanted > 1) {
            return rowError(RowError::SingleRowOnly, "Only one row can be pasted into PA, PB or VFO.");
        }
        return wanted;
    }
    // The room from first to the last memory row, inclusive. Example: wanting 10 rows from the
    // sixth-last memory row gives min(10, 6) = 6, and a limit of 4 then gives 4. The caller
    // reports the other 6 as dropped.
    int fit = std::min(wanted, kMemoryChannels - target.first + 1);
    if (target.limit > 0) {
        fit = std::min(fit, target.limit);
    }
    return fit;
}

// ---------------------------------------------------------------------------------------------
// Reading pasted text

std::vector<std::string_view> split(std::string_view text, char separator) {
    // Empty pieces are kept: "a\t\tb" gives "a", "", "b". A text ending in the separator gives a
    // last empty piece. An empty text gives one empty piece, never an empty vector. The pieces are
    // views into text and live only as long as it does.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

std::string_view trimmed(std::string_view text) {
    // Only spaces are trimmed; tabs and other blanks stay. An all-space text gives an empty view.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A frequency as the grid's text editor takes it: digits and separators only, reading as a
// number the way the grid reads it (in the locale when it holds a comma).
bool readsAsFrequency(std::string_view text, const NumberLocale& locale) {
    // The text needs at least one digit and nothing but digits, dots and commas. "." alone fails
    // the first test, and "145.5MHz" fails the second.
    if (std::none_of(text.begin(), text.end(), isDigit) ||
        !std::all_of(text.begin(), text.end(), [](char c) { return isDigit(c) || c == '.' || c == ','; })) {
        return false;
    }
    // With a comma present, the locale parser decides, so "145,500" passes only where the locale
    // reads it as a number.
    if (text.find(',') != std::string_view::npos) {
        return ParseLocaleNumber(text, locale).has_value();
    }
    // Without a comma, at most one dot is allowed: "145.500" passes and "1.2.3" fails.
    return std::count(text.begin(), text.end(), '.') <= 1;
}

// Texts typed into a spreadsheet: "high" and "12.5k" name the grid's "High" and "12.5K".
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The case folding is ASCII-only. The four-iterator std::equal also requires equal lengths, so
    // a prefix is not a match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The entry of a list that a text names, as the list holds it.
std::optional<std::string> findEntry(const std::vector<std::string>& entries, std::string_view text) {
    // The first match wins. It is returned in the list's own spelling, so setCell gets an entry
    // exactly as the list holds it.
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [text](const std::string& e) { return sameIgnoringCase(e, text); });
    return found != entries.end() ? std::optional<std::string>(*found) : std::nullopt;
}

// The entry of a fixed list in the current language that a text names in either language.
std::optional<std::string> listEntry(int column, std::string_view text, Language language) {
    // The current language is tried first, then the other. A match is carried over by position:
    // entry n of either list stands for entry n of the current language's list, so text typed in
    // the other language is stored as the current language shows it.
    for (const Language inLanguage :
         {language, language == Language::English ? Language::Chinese : Language::English}) {
        const std::vector<std::string> entries = FixedListEntries(column, inLanguage);
        const std::optional<std::string> found = findEntry(entries, text);
        if (found) {
            const auto position = std::find(entries.begin(), entries.end(), *found) - entries.begin();
            return FixedListEntries(column, language)[static_cast<std::size_t>(position)];
        }
    }
    return std::nullopt;
}

// A tone as the grid shows it ("67.0", "D023N", "None" in either language) or as it could be
// typed into the tone editor ("67", "D23"): each character must pass the editor's key filter
// and the entry must name a tone.
std::optional<std::string> toneEntry(std::string_view text, const TextContext& context) {
    const Language language = context.language();
    // A text found in the tone list as it stands is kept unchanged.
    if (context.tones().find(text)) {
        return std::string(text);
    }
    // "None" in either language is stored in the current language's wording.
    if (text == Text(TextId::None, Language::English) || text == Text(TextId::None, Language::Chinese)) {
        return Text(TextId::None, language);
    }
    const NumberLocale& locale = context.locale();
    std::string typed;
    for (const char c : text) {
        // Only a one-character locale decimal separator is recognised. The key filter sees it as
        // '.', but typed keeps the locale's own character, which NormalizeToneEntry then reads
        // with the locale.
        const bool decimal = locale.decimal.size() == 1 && c == locale.decimal.front();
        const ToneKey key = FilterToneKey(typed, false, decimal ? '.' : c);
        // Any character the filter refuses rejects the whole cell, as the editor would not have
        // let it be typed.
        if (!key.pass) {
            return std::nullopt;
        }
        typed += decimal ? c : key.character;
    }
    // The at-focus text is passed empty, so there is no earlier tone to fall back on. An empty
    // result means the text names no tone.
    std::string tone = NormalizeToneEntry(typed, {}, context.tones(), language, locale);
    if (tone.empty()) {
        return std::nullopt;  // a number that is no CTCSS tone
    }
    return tone;
}

// One pasted line, read cell by cell; nullopt cells are not given (left as they are).
struct PastedRow {
    // Always read. When it is empty, reading stops, because the line then deletes the channel.
    std::string rx;
    std::optional<std::string> tx;
    std::optional<std::string> name;
    // Indexed by the grid column number itself, hence one more slot than there are columns. The
    // slots below kColStep stay empty.
    std::array<std::optional<std::string>, kRowTextCount + 1> lists;  // by grid column 4-9
};

// Keeps the first seven characters of a UTF-8 text, as the name editor holds seven.
std::string firstCharacters(std::string_view text, std::size_t count) {
    // Only lead bytes are counted (any byte not of the form 10xxxxxx), so a multi-byte character
    // counts once.
    std::size_t end = 0;
    for (std::size_t seen = 0; end < text.size(); ++end) {
        // The loop stops at the lead byte of character count + 1. Example: count 7 on "ABCDEFGHI"
        // stops at index 7 and keeps "ABCDEFG". A shorter text is kept whole.
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && seen++ == count) {
            break;
        }
    }
    return std::string(text.substr(0, end));
}

// True when every character of a UTF-8 text has a byte of its own in a record's name (Latin-1).
// Any other character would be stored as '?' while the grid still showed it.
bool fitsRecordName(std::string_view text) {
    // ASCII bytes pass. A lead 0xC2 or 0xC3 followed by a continuation byte encodes U+0080 to
    // U+00FF, the rest of Latin-1. Example: "é" (C3 A9) passes, while "€" (E2 82 AC) fails, as
    // does a lead byte cut off at the end.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
        } else if ((lead == 0xC2 || lead == 0xC3) && i + 1 < text.size() &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

std::optional<BadLine> readLine(std::string_view line, const Configuration& config, const TextContext& context,
                                PastedRow& row) {
    // Trailing blank cells are dropped, so a line padded by a spreadsheet gives only the columns
    // it fills. A blank cell in the middle stays and is skipped below.
    std::vector<std::string_view> cells = split(line, '\t');
    while (!cells.empty() && trimmed(cells.back()).empty()) {
        cells.pop_back();
    }
    // The line number is left at 0 here; PasteRowsText fills it in.
    const auto bad = [](int column, BadLine::Fault fault) { return BadLine{0, column, fault}; };
    // Cells past the grid's columns are ignored.
    const int given = std::min(static_cast<int>(cells.size()), kRowTextCount);
    row.rx = given >= kColRx ? std::string(trimmed(cells[kColRx - 1])) : std::string();
    if (row.rx.empty()) {
        return std::nullopt;  // the channel is deleted, whatever else the line holds
    }
    if (!readsAsFrequency(row.rx, context.locale())) {
        return bad(kColRx, BadLine::Fault::NotANumber);
    }
    // Columns are read left to right, and the first unreadable cell ends the line. The BadLine
    // then names that column, and nothing of the line is applied.
    for (int column = kColTx; column <= given; ++column) {
        // The name is not trimmed, because its blanks are part of the name.
        const std::string_view cell = column == kColName ? cells[column - 1] : trimmed(cells[column - 1]);
        // Handled before the empty-cell test below. A blank name cell followed by other cells
        // therefore clears the name; only a trailing blank name, dropped above, leaves the name as
        // it is.
        if (column == kColName) {
            // Bytes below 32 are control characters, which the name editor would not take.
            if (std::any_of(cell.begin(), cell.end(), [](char c) { return static_cast<unsigned char>(c) < 32; })) {
                return bad(column, BadLine::Fault::UnknownText);
            }
            // The name is cut to seven characters before the Latin-1 test, so a character past the
            // seventh cannot reject the line.
            row.name = firstCharacters(cell, 7);
            if (!fitsRecordName(*row.name)) {
                return bad(column, BadLine::Fault::UnknownText);
            }
            continue;
        }
        // Other blank cells leave their column as it is.
        if (cell.empty()) {
            continue;
        }
        if (column == kColTx) {
            if (!readsAsFrequency(cell, context.locale())) {
                return bad(column, BadLine::Fault::NotANumber);
            }
            row.tx = std::string(cell);
            continue;
        }
        std::optional<std::string> entry;
        switch (column) {
            // Step texts depend on the model, so they come from the configuration's model code
            // instead of the fixed lists.
            case kColStep: entry = findEntry(StepTexts(config.modelCode()), cell); break;
            case kColRxTone:
            case kColTxTone: entry = toneEntry(cell, context); break;
            default: entry = listEntry(column, cell, context.language()); break;
        }
        if (!entry) {
            return bad(column, BadLine::Fault::UnknownText);
        }
        row.lists[static_cast<std::size_t>(column)] = std::move(entry);
    }
    return std::nullopt;
}

// Writes a read line into grid row `row` in the order a user would type it, then stores the row.
bool applyLine(Configuration& config, const ChannelText& text, int row, const PastedRow& pasted) {
    // ApplyRx may create, retune or clear the channel. When it leaves no channel, the emptied row
    // is stored, the rest of the line is ignored and no warning is reported.
    std::optional<Channel> channel = RowChannel(config, row);
    bool warn = ApplyRx(config, text, row, channel, pasted.rx);
    if (!channel) {
        StoreRow(config, row, channel);
        return false;
    }
    if (pasted.tx) {
        // ApplyTx comes before "|| warn", so it runs even when RX already warned. Either warning
        // sets the result.
        warn = ApplyTx(text, channel, *pasted.tx) || warn;
    }
    if (pasted.name) {
        text.setCell(*channel, kColName, *pasted.name);
    }
    // Taken after TX and name but before the list columns, so only changes made by this line's own
    // lists count.
    const std::string rxToneBefore = text.cell(*channel, kColRxTone);
    const std::string signallingBefore = text.cell(*channel, kColSignalling);
    // In grid column order, as typing would go: step, spacing and power come before the tones, and
    // signalling comes last.
    for (int column = kColStep; column <= kColSignalling; ++column) {
        if (const auto& entry = pasted.lists[static_cast<std::size_t>(column)]) {
            text.setCell(*channel, column, *entry);
        }
    }
    // As in the grid's editors, a changed RX tone or signalling sets the squelch mode.
    if (text.cell(*channel, kColRxTone) != rxToneBefore || text.cell(*channel, kColSignalling) != signallingBefore) {
        // Written into the row's image record, from GridSquelchMode of the channel as it now
        // stands.
        ChannelAt(config.image(), row).setSquelchMode(GridSquelchMode(*channel));
    }
    StoreRow(config, row, channel);
    return warn;
}

}  // namespace

bool RowHoldsChannel(const RadioImage& image, int row) { return ChannelAt(image, row).holdsChannel(); }

void DeleteRows(RadioImage& image, std::span<const int> rows) {
    // Sorted and de-duplicated first, so a row listed twice or a non-memory row changes nothing
    // extra.
    for (const int row : memoryRows(rows)) {
        StoreEmptyRow(image, row);
    }
}

Result<bool> InsertEmptyRow(RadioImage& image, int row) {
    // A non-memory row is not an error: the result is false and the image is unchanged.
    if (!isMemoryRow(row)) {
        return false;
    }
    // Checked before anything moves, so a refusal leaves the image as it was. Otherwise the last
    // memory row would be overwritten by the row above it.
    if (RowHoldsChannel(image, kMemoryChannels)) {
        return rowError(RowError::LastChannelInUse,
                        "Channel 199 holds a channel: delete it first to make room for an empty row.");
    }
    // Bottom-up, so each row takes the one above it before that one is overwritten. Example: row =
    // 5 copies the second-last memory row into the last, and so on down to 5 into 6, then empties
    // 5.
    for (int r = kMemoryChannels; r > row; --r) {
        writeSlot(image, r, readSlot(image, r - 1));
    }
    StoreEmptyRow(image, row);
    return true;
}

bool MoveRows(RadioImage& image, int first, int count, bool up) {
    // last is inclusive. A count below 1 is refused by the first test.
    const int last = first + count - 1;
    if (count < 1 || !isMemoryRow(first) || !isMemoryRow(last) || (up && first == 1) ||
        (!up && last == kMemoryChannels)) {
        return false;
    }
    // Up: the neighbour above is saved, the block shifts up top first, and the neighbour goes
    // under it. Example: first 3, count 2 saves row 2, copies 3→2 and 4→3, then writes the saved
    // row to 4.
    if (up) {
        const Slot above = readSlot(image, first - 1);
        for (int r = first; r <= last; ++r) {
            writeSlot(image, r - 1, readSlot(image, r));
        }
        writeSlot(image, last, above);
    } else {
        const Slot below = readSlot(image, last + 1);
        for (int r = last; r >= first; --r) {
            writeSlot(image, r + 1, readSlot(image, r));
        }
        writeSlot(image, first, below);
    }
    return true;
}

bool SortRows(RadioImage& image, std::span<const int> rows, SortKey key) {
    // Ascending row numbers; slot i comes from targets[i].
    const std::vector<int> targets = memoryRows(rows);
    std::vector<Slot> slots;
    for (const int row : targets) {
        slots.push_back(readSlot(image, row));
    }
    // Sorting indices rather than slots keeps each slot's starting position for the write-back
    // test below.
    std::vector<std::size_t> order(slots.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // stable_sort keeps the starting order among equal keys, among unnamed channels and among rows
    // without a channel.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int rankA = rank(slots[a], key);
        const int rankB = rank(slots[b], key);
        // Equal nonzero ranks return false, so such pairs count as equal. Only pairs of rank 0
        // compare by key.
        if (rankA != rankB || rankA != 0) {
            return rankA < rankB;
        }
        if (key == SortKey::RxFrequency) {
            // Rank 0 needs frequencyKey to have a value, so both dereferences hold one.
            return *frequencyKey(slots[a]) < *frequencyKey(slots[b]);
        }
        return nameKey(slots[a]) < nameKey(slots[b]);
    });
    bool moved = false;
    // Only positions whose slot changed are written. moved stays false when every index is still
    // in place.
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] != i) {
            writeSlot(image, targets[i], slots[order[i]]);
            moved = true;
        }
    }
    return moved;
}

std::string CopyRowsText(const Configuration& config, const ChannelText& text, std::span<const int> rows) {
    std::string out;
    // Rows come out in ascending order, whatever the order of the selection.
    for (const int row : memoryRows(rows)) {
        const RowTexts texts = RowTextsOf(config, text, row);
        // Tabs go between the columns and "\n" after the last, so every line, the last one too,
        // ends in a newline.
        for (int column = 1; column <= kRowTextCount; ++column) {
            out += texts[static_cast<std::size_t>(column - 1)];
            out += column < kRowTextCount ? '\t' : '\n';
        }
    }
    return out;
}

Bytes CopyRowsClip(const RadioImage& image, std::uint8_t modelCode, std::span<const int> rows) {
    const std::vector<int> copied = memoryRows(rows);
    Bytes clip(kClipMagic.begin(), kClipMagic.end());
    clip.push_back(kClipVersion);
    clip.push_back(modelCode);
    // The row count is little-endian, low byte first. Example: 150 rows give 0x96, 0x00.
    clip.push_back(static_cast<std::uint8_t>(copied.size() & 0xFF));
    clip.push_back(static_cast<std::uint8_t>(copied.size() >> 8));
    for (const int row : copied) {
        const Slot slot = readSlot(image, row);
        clip.insert(clip.end(), slot.record.begin(), slot.record.end());
        // Bit 0 is empty and bit 1 is skip. Example: a channel in use that is skipped in scans
        // gives 2.
        clip.push_back(static_cast<std::uint8_t>((slot.empty ? 1 : 0) | (slot.skip ? 2 : 0)));
    }
    return clip;
}

Result<PasteReport> PasteRowsClip(RadioImage& image, std::uint8_t modelCode, std::span<const std::uint8_t> clip,
                                  PasteTarget target) {
    const auto malformed = [] { return rowError(RowError::MalformedClip, "The clipboard holds no channels."); };
    // The size is checked before clip[4] to clip[7] are read. The model byte clip[5] is judged
    // later, by band.
    if (clip.size() < kClipHeaderSize || !std::equal(kClipMagic.begin(), kClipMagic.end(), clip.begin()) ||
        clip[4] != kClipVersion) {
        return malformed();
    }
    // Example: the bytes 0x96, 0x00 read as 150.
    const std::size_t count = clip[6] | (static_cast<std::size_t>(clip[7]) << 8);
    // The clip must be exactly the header plus count rows, so a truncated or padded clip is
    // refused. So are zero rows and more rows than there are memory rows.
    if (count == 0 || count > static_cast<std::size_t>(kMemoryChannels) ||
        clip.size() != kClipHeaderSize + count * kClipRowSize) {
        return malformed();
    }
    if (!bandsOverlap(clip[5], modelCode)) {
        return rowError(RowError::OtherBand, "The channels were copied from a radio of another band.");
    }
    // A target outside the grid pastes nothing but is not an error: the result is an empty report.
    if (target.first < 1 || target.first > kChannelRows) {
        return PasteReport{};
    }
    const Result<int> fit = rowsThatFit(target, static_cast<int>(count));
    if (!fit) {
        return fit.error();
    }
    PasteReport report;
    report.first = target.first;
    report.rows = fit.value();
    report.dropped = static_cast<int>(count) - fit.value();
    for (int i = 0; i < fit.value(); ++i) {
        // Row i starts at kClipHeaderSize + i × kClipRowSize. The exact-size check above keeps
        // every such row inside the clip.
        const auto bytes = clip.subspan(kClipHeaderSize + static_cast<std::size_t>(i) * kClipRowSize, kClipRowSize);
        Slot slot;
        std::copy(bytes.begin(), bytes.begin() + kChannelRecordSize, slot.record.begin());
        slot.empty = (bytes[kChannelRecordSize] & 1) != 0;
        slot.skip = (bytes[kChannelRecordSize] & 2) != 0;
        // For a row where HasBitmapBits is false, writeSlot stores only the record, and the two
        // flags are not kept.
        writeSlot(image, target.first + i, slot);
    }
    return report;
}

Result<PasteReport> PasteRowsText(Configuration& config, const TextContext& context, std::string_view text,
                                  PasteTarget target) {
    const ChannelText rowText(config, context);
    std::vector<std::string_view> lines = split(text, '\n');
    // A text ending in "\n" gives a last empty piece, which is not a line. An empty text becomes
    // no lines at all.
    if (!lines.empty() && lines.back().empty()) {
        lines.pop_back();  // the end of the last line
    }
    for (std::string_view& line : lines) {
        // The '\r' is removed after splitting, so CRLF and LF texts read the same. A lone '\r'
        // inside a line stays.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
    }
    if (target.first < 1 || target.first > kChannelRows || lines.empty()) {
        return PasteReport{};
    }
    // Lines past the fit are dropped unread, so a bad line among them is not reported.
    const Result<int> fit = rowsThatFit(target, static_cast<int>(lines.size()));
    if (!fit) {
        return fit.error();
    }
    PasteReport report;
    report.first = target.first;
    report.rows = fit.value();
    report.dropped = static_cast<int>(lines.size()) - fit.value();
    for (int i = 0; i < fit.value(); ++i) {
        PastedRow pasted;
        // A bad line gets its 1-based line number and its row is left alone. It still counts in
        // report.rows.
        if (std::optional<BadLine> bad = readLine(lines[static_cast<std::size_t>(i)], config, context, pasted)) {
            bad->line = i + 1;
            report.badLines.push_back(*bad);
            continue;
        }
        const int row = target.first + i;
        // applyLine comes before "|| report.outOfRange", so every line is applied. The flag stays
        // set once any line has warned.
        report.outOfRange = applyLine(config, rowText, row, pasted) || report.outOfRange;
    }
    return report;
}

}  // namespace vm
