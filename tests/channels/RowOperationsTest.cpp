// SPDX-License-Identifier: GPL-3.0-or-later

#include "RowOperations.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "ChannelRows.h"
#include "Strings.h"

namespace vm {
namespace {

// Copies the row's record out as a vector, so a snapshot taken before an operation can be compared
// by value with the row afterwards.
std::vector<std::uint8_t> recordBytes(const RadioImage& image, int row) {
    const RecordView r = ChannelRecord(image, row);
    return {r.begin(), r.end()};
}

// The bitmaps count from bit 0 while rows count from 1, so row r is bit r - 1.
bool emptyBit(const RadioImage& image, int row) { return BitmapBit(image, mem::kEmptyChannelBitmap, row - 1); }
bool skipBit(const RadioImage& image, int row) { return BitmapBit(image, mem::kScanSkipBitmap, row - 1); }

// A channel whose record tells it apart: its RX frequency, its name and a busy lock-out value.
void putChannel(RadioImage& image, int row, long long rx100Hz, const char* name = "", bool skip = false) {
    // The record is cleared first, so no earlier bytes remain. The channel is then defined only by
    // what is set here.
    const MutableChannelView channel = ChannelAt(image, row);
    channel.clear();
    channel.setRx100Hz(rx100Hz);
    // A busy lock-out of row % 3 makes records differ in more than frequency and name, so a moved
    // row is recognised by all its bytes.
    channel.setBusyLockout(static_cast<unsigned>(row % 3));
    // The name goes through the grid's own conversion to record bytes. "KEEP" later reads back
    // padded with blanks to seven characters.
    const ChannelName bytes = ChannelText::nameBytes(name);
    std::copy(bytes.begin(), bytes.end(), channel.name().begin());
    // The row is marked in use, and its scan-skip bit is set as asked.
    SetBitmapBit(image, mem::kEmptyChannelBitmap, row - 1, false);
    SetBitmapBit(image, mem::kScanSkipBitmap, row - 1, skip);
}

// The default image with its channel rows empty, as New leaves them.
Configuration emptyState(std::uint8_t model = kModelVM40) { return Configuration(model); }

// What a row holds, record and bits, for comparing rows before and after an operation.
struct RowContent {
    // The whole record, compared byte for byte.
    std::vector<std::uint8_t> record;
    bool empty;
    bool skip;
    // The defaulted equality compares record, empty bit and skip bit together, so a row moved
    // without its bits does not compare equal.
    friend bool operator==(const RowContent&, const RowContent&) = default;
};

RowContent content(const RadioImage& image, int row) {
    return {recordBytes(image, row), emptyBit(image, row), skipBit(image, row)};
}

// An all-zero record that is marked both empty and skipped is the state a delete leaves.
RowContent emptyRow() { return {std::vector<std::uint8_t>(kChannelRecordSize, 0), true, true}; }

// The rows are given unordered and include PA. Only the memory rows among them are cleared.
TEST(RowOperations, DeleteClearsRecordsAndMarksThemEmptyAndSkipped) {
    Configuration state = emptyState();
    RadioImage& image = state.image();
    putChannel(image, 4, 1450000);
    putChannel(image, 5, 1451000);
    putChannel(image, 6, 1452000);
    const RowContent kept = content(image, 5);
    // PA's record is kept to show that a delete list naming PA leaves it untouched.
    const std::vector<std::uint8_t> pa = recordBytes(image, kRowPA);

    const std::vector<int> rows = {6, 4, kRowPA};
    DeleteRows(image, rows);
    EXPECT_EQ(content(image, 4), emptyRow());
    EXPECT_EQ(content(image, 6), emptyRow());
    EXPECT_EQ(content(image, 5), kept);
    EXPECT_EQ(recordBytes(image, kRowPA), pa) << "PA takes no part in a delete";

    // The same result as clearing the RX cell in the grid.
    Configuration typed = emptyState();
    putChannel(typed.image(), 4, 1450000);
    const TextContext context;
    EnterRx(typed, ChannelText(typed, context), 4, "");
    EXPECT_EQ(content(typed.image(), 4), content(image, 4));
}

TEST(RowOperations, InsertMovesChannelsDownWithTheirBits) {
    Configuration state = emptyState();
    RadioImage& image = state.image();
    putChannel(image, 3, 1450000, "A");
    putChannel(image, 4, 1451000, "B", true);
    putChannel(image, 199, 1459000, "LAST");
    const RowContent a = content(image, 3);
    const RowContent b = content(image, 4);
    const RowContent last = content(image, 199);
    const RowContent above = content(image, 2);

    // Inserting at row 3 shifts rows 3 to 199 down by one, bits included, and leaves row 3 empty.
    // Row 199's channel ends up in row 200.
    const Result<bool> inserted = InsertEmptyRow(image, 3);
    ASSERT_TRUE(inserted.ok());
    EXPECT_TRUE(inserted.value());
    EXPECT_EQ(content(image, 2), above);
    EXPECT_EQ(content(image, 3), emptyRow());
    EXPECT_EQ(content(image, 4), a);
    EXPECT_EQ(content(image, 5), b);
    EXPECT_TRUE(skipBit(image, 5));
    EXPECT_EQ(content(image, 200), last);

    // Now channel 199 is in use: a further insert is refused and changes nothing.
    const RadioImage before = image;
    // With row 200 now holding a channel there is no room to shift into. The call returns an
    // error, with a message, and the image compares equal to its copy.
    const Result<bool> refused = InsertEmptyRow(image, 1);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, static_cast<int>(RowError::LastChannelInUse));
    EXPECT_FALSE(refused.error().message.empty());
    EXPECT_TRUE(image == before);

    // Freeing row 200 first means the refusal below cannot come from a full last row.
    DeleteRows(image, std::vector<int>{200});
    // A row outside the memory rows is no error, but the false value says nothing was inserted.
    const Result<bool> intoPA = InsertEmptyRow(image, kRowPA);
    ASSERT_TRUE(intoPA.ok());
    EXPECT_FALSE(intoPA.value()) << "only memory rows take an inserted row";
}

// A move swaps the block of count rows from first with the one row next to it above or below. For
// "block up", rows 3 and 4 trade places with row 2, giving 1, 3, 4, 2, 5. A block at the top or
// bottom, or PA, is not moved.
TEST(RowOperations, MoveSwapsABlockWithItsNeighbour) {
    struct Case {
        const char* name;
        int first, count;
        bool up;
        bool moved;
        std::array<int, 5> order;  // which original row ends up in rows 1-5
    };
    const Case cases[] = {
        {"one row up", 3, 1, true, true, {1, 3, 2, 4, 5}},          {"block up", 3, 2, true, true, {1, 3, 4, 2, 5}},
        {"block down", 2, 2, false, true, {1, 4, 2, 3, 5}},         {"top row up", 1, 2, true, false, {1, 2, 3, 4, 5}},
        {"bottom row down", 200, 1, false, false, {1, 2, 3, 4, 5}}, {"PA up", kRowPA, 1, true, false, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configuration state = emptyState();
        RadioImage& image = state.image();
        std::array<RowContent, 5> original;
        for (int row = 1; row <= 5; ++row) {
            // Each row's RX differs by 100 units, and row 2 is skipped in scans, so the checks
            // also catch a skip bit left behind.
            putChannel(image, row, 1450000 + row * 100, "", row == 2);  // row 2 is skipped in scans
            original[static_cast<std::size_t>(row - 1)] = content(image, row);
        }
        // Row 200 holds a channel, so the "bottom row down" case moves a real channel that has no
        // row below it.
        putChannel(image, 200, 1460000);
        // The return value says whether anything moved. In the refused cases rows 1 to 5 keep
        // their order.
        EXPECT_EQ(MoveRows(image, c.first, c.count, c.up), c.moved);
        for (int row = 1; row <= 5; ++row) {
            EXPECT_EQ(content(image, row), original[static_cast<std::size_t>(c.order[row - 1] - 1)]) << "row " << row;
        }
    }
}

// Rows 3 and 8 test the limits: an empty row among the selected ones sorts last, and an unselected
// row keeps its place.
TEST(RowOperations, SortOrdersTheSelectedRowsStablyWithEmptyRowsLast) {
    Configuration state = emptyState();
    RadioImage& image = state.image();
    putChannel(image, 2, 1460000, "delta", true);
    // row 3 stays empty
    putChannel(image, 4, 1440000, "Bravo");
    putChannel(image, 5, 1450000, "");
    putChannel(image, 6, 1440000, "alpha");
    putChannel(image, 8, 1300000, "ZULU");  // not selected: stays where it is
    std::array<RowContent, 9> was;
    for (int row = 1; row <= 8; ++row) {
        // Indexed by row number, so entry 0 is unused and entry r is row r.
        was[static_cast<std::size_t>(row)] = content(image, row);
    }
    const std::vector<int> rows = {2, 3, 4, 5, 6};

    RadioImage byFrequency = image;
    // True because the order changed. The skip bit of row 2's channel must follow it to row 5.
    EXPECT_TRUE(SortRows(byFrequency, rows, SortKey::RxFrequency));
    // 144.0 (row 4, then row 6: stable), 145.0, 146.0, the empty row last
    const int frequencyOrder[] = {4, 6, 5, 2, 3};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(content(byFrequency, 2 + i), was[static_cast<std::size_t>(frequencyOrder[i])]) << "row " << 2 + i;
    }
    EXPECT_TRUE(skipBit(byFrequency, 5)) << "the skip bit travels with its channel";
    EXPECT_EQ(content(byFrequency, 8), was[8]);
    // Sorting an already sorted block returns false and changes nothing.
    EXPECT_FALSE(SortRows(byFrequency, rows, SortKey::RxFrequency)) << "a sorted block stays as it is";

    RadioImage byName = image;
    // Names compare without case. A channel with no name comes after the named ones, and the empty
    // row stays last.
    EXPECT_TRUE(SortRows(byName, rows, SortKey::Name));
    // alpha, Bravo, delta (case ignored), the nameless channel, the empty row
    const int nameOrder[] = {6, 4, 2, 5, 3};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(content(byName, 2 + i), was[static_cast<std::size_t>(nameOrder[i])]) << "row " << 2 + i;
    }
}

// ---------------------------------------------------------------------------------------------
// The clipboard

// The rows of a configuration as the grid shows them.
class Shown {
public:
    // The configuration is held by reference, so texts read after a paste show its current state.
    // The configuration must outlive the Shown object.
    explicit Shown(const Configuration& config, TextContext context = TextContext())
        : m_config(config), m_context(std::move(context)) {}
    const TextContext& context() const { return m_context; }
    // Built anew on each call, so every read goes through the configuration as it is then.
    ChannelText channelText() const { return ChannelText(m_config, m_context); }
    std::string text(int row, int column) const {
        return RowTextsOf(m_config, channelText(), row)[static_cast<std::size_t>(column - 1)];
    }
    // A row counts as empty when RowChannel yields no channel for it.
    bool isEmptyRow(int row) const { return !RowChannel(m_config, row); }

private:
    const Configuration& m_config;
    TextContext m_context;
};

// All kRowTextCount columns of a row, in grid order, for comparing whole rows.
std::vector<std::string> rowTexts(const Shown& shown, int row) {
    std::vector<std::string> texts;
    for (int column = 1; column <= kRowTextCount; ++column) {
        texts.push_back(shown.text(row, column));
    }
    return texts;
}

// Only trailing blanks are cut. For a name of all blanks, find_last_not_of gives npos, npos + 1
// wraps to 0, and the whole string is erased.
std::string trimmedName(std::string name) {
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

// Each line holds nine tab-separated texts, an empty name included, and ends in a newline. Three
// rows are asked for and two lines come back, in the order the rows were listed.
TEST(RowOperations, CopiedTextHasTheNineGridTextsPerLine) {
    const Configuration state = DemoConfiguration(kModelVM40);
    const TextContext context;
    const std::vector<int> rows = {3, 1, kRowVFO};
    EXPECT_EQ(CopyRowsText(state, ChannelText(state, context), rows),
              "145.10000\t145.10000\t\t12.5K\t25K\tHigh\tNone\tNone\tOff\n"
              "144.07500\t144.07500\t\t12.5K\t25K\tHigh\t67.0\t67.0\tOff\n");
}

TEST(RowOperations, TextOfDemoRowsPastesIntoAFreshImageAsTheSameChannels) {
    for (const std::uint8_t model : {kModelVM40, kModelVM50}) {
        SCOPED_TRACE(static_cast<int>(model));
        Configuration source = DemoConfiguration(model);
        // Taken before the edits below, yet it shows them, since Shown reads the configuration
        // through its reference.
        const Shown shown(source);  // the name as the grid shows it, blanks and all
        const ChannelText sourceText = shown.channelText();
        // A name, DTMF and low power are entered so those columns carry more than the demo's
        // values through the copy.
        EnterText(source, sourceText, 7, kColName, "GATE 7", true);
        EnterText(source, sourceText, 8, kColSignalling, "DTMF", true);
        EnterText(source, sourceText, 9, kColPower, Text(TextId::Low, Language::English), true);
        std::vector<int> rows;
        for (int row = 1; row <= 40; ++row) {
            rows.push_back(row);
        }
        const std::string text = CopyRowsText(source, sourceText, rows);

        Configuration target = emptyState(model);
        // The target here starts at row 1, and the 0 sets no row limit: all 40 lines land.
        const Result<PasteReport> pasted = PasteRowsText(target, TextContext(), text, {1, 0});
        ASSERT_TRUE(pasted.ok());
        EXPECT_EQ(pasted.value().rows, 40);
        EXPECT_TRUE(pasted.value().badLines.empty());
        const Shown reloaded(target);
        for (const int row : rows) {
            SCOPED_TRACE(row);
            EXPECT_EQ(rowTexts(reloaded, row), rowTexts(shown, row));
            // A row's empty bit must be clear exactly when the source row held a channel.
            EXPECT_EQ(emptyBit(target.image(), row), !RowChannel(source, row));  // in use when it holds a channel
            // The record fields behind the shown columns.
            const ChannelView was = ChannelAt(source.image(), row);
            const ChannelView now = ChannelAt(target.image(), row);
            EXPECT_EQ(now.rx100Hz(), was.rx100Hz());
            EXPECT_EQ(now.txOffset100Hz(), was.txOffset100Hz());
            EXPECT_EQ(DecodeName(now), DecodeName(was));
            EXPECT_EQ(now.step(), was.step());
            EXPECT_EQ(now.spacing(), was.spacing());
            EXPECT_EQ(now.power(), was.power());
            EXPECT_EQ(now.signalling(), was.signalling());
            // CTCSS numbers and DCS codes are compared only for the tone type that uses them.
            // Bytes of an unused tone field need not survive the text round trip.
            for (const Kind kind : {Kind::Rx, Kind::Tx}) {
                EXPECT_EQ(now.toneType(kind), was.toneType(kind));
                if (was.toneType(kind) == mem::rec::kToneCtcss) {
                    EXPECT_EQ(now.ctcssNumber(kind), was.ctcssNumber(kind));
                } else if (was.toneType(kind) == mem::rec::kToneDcs) {
                    EXPECT_EQ(now.dcsCode(kind), was.dcsCode(kind));
                    EXPECT_EQ(now.dcsInverted(kind), was.dcsInverted(kind));
                }
            }
        }
    }
}

TEST(RowOperations, PastedTextFollowsTheTypingRulesAndReportsBadLines) {
    Configuration state = emptyState();
    putChannel(state.image(), 4, 1450000, "OLD");
    putChannel(state.image(), 8, 1450000, "KEEP");
    const Shown table(state);
    const std::string kept8 = table.text(8, kColName);

    // Lines are numbered from 1 in the comments. Both "\r\n" and "\n" end a line, and a line may
    // stop after any field.
    const std::string text =
        "180\t190\r\n"                                      // 1: above the bands: their tops, with the TX warning
        "145.1234\t\tHILLTOP9\t\t\tlow\t67\tD23\t\t\r\n"    // 2: raster, name cut to seven, typed tones, any case
        "14x.5\n"                                           // 3: RX not a number
        "\n"                                                // 4: an empty RX deletes channel 3 (row 4)
        "146\t146.6\t\t7K\n"                                // 5: unknown step
        "146\t146.6\t\t5K\t25K\tHigh\t300\n"                // 6: 300 Hz is no tone
        "146\t146.6\t\t5K\t25K\tHigh\tNone\tNone\tCW\n"     // 7: unknown signalling
        "146\t146.6\t\t5K\t25K\tMax\n"                      // 8: unknown power; row 8 keeps its channel
        "146\tabc\n"                                        // 9: TX not a number
        "147,5\t\tZ\t5k\t12.5K\t低\tD754I\tNone\t2Tone\n";  // 10: the other language's power, a comma
    const Result<PasteReport> result = PasteRowsText(state, table.context(), text, {1, 0});
    ASSERT_TRUE(result.ok());
    const PasteReport& report = result.value();
    EXPECT_EQ(report.first, 1);
    EXPECT_EQ(report.rows, 10);
    EXPECT_EQ(report.dropped, 0);
    EXPECT_TRUE(report.outOfRange);
    using F = BadLine::Fault;
    const std::vector<BadLine> expected = {
        {3, kColRx, F::NotANumber},          {5, kColStep, F::UnknownText},  {6, kColRxTone, F::UnknownText},
        {7, kColSignalling, F::UnknownText}, {8, kColPower, F::UnknownText}, {9, kColTx, F::NotANumber},
    };
    EXPECT_EQ(report.badLines, expected);

    EXPECT_EQ(table.text(1, kColRx), "173.99750");
    EXPECT_EQ(table.text(1, kColTx), "173.99750");
    EXPECT_EQ(rowTexts(table, 2), (std::vector<std::string>{"145.12000", "145.12000", "HILLTOP", "2.5K", "25K", "Low",
                                                            "67.0", "D023N", "Off"}));
    // Row 3's line had a bad RX, so the row stays as it was: empty.
    EXPECT_TRUE(table.isEmptyRow(3));
    EXPECT_TRUE(table.isEmptyRow(4));
    EXPECT_EQ(content(state.image(), 4), emptyRow());
    EXPECT_EQ(table.text(8, kColName), kept8);
    EXPECT_EQ(ChannelText::name(DecodeName(ChannelAt(std::as_const(state).image(), 8))), "KEEP   ");
    // "147,5" reads as 1475 in a "." locale: the grid clamps it to the top of the band, and the
    // TX of the new channel snaps to the raster below it.
    EXPECT_EQ(rowTexts(table, 10), (std::vector<std::string>{"173.99750", "173.99500", "Z      ", "5K", "12.5K", "Low",
                                                             "D754I", "None", "2Tone"}));

    // The good rows are in the image too, with the squelch mode a typed tone and signalling give.
    const ChannelView row2 = ChannelAt(std::as_const(state.image()), 2);
    // 1451200 units of 100 Hz is the 145.12000 MHz shown above.
    EXPECT_EQ(row2.rx100Hz(), 1451200);
    EXPECT_EQ(row2.power(), 2);
    // Mode 1 comes from the typed RX tone with signalling Off. Row 10, with a tone and 2Tone, gets
    // 3.
    EXPECT_EQ(row2.squelchMode(), 1);
    EXPECT_FALSE(emptyBit(state.image(), 2));
    EXPECT_EQ(ChannelAt(std::as_const(state.image()), 10).squelchMode(), 3);
    EXPECT_EQ(ChannelAt(std::as_const(state.image()), 10).signalling(), 2);
}

// A record's name holds one Latin-1 byte per character. A pasted name with a character it cannot
// hold is a bad line that leaves its row alone, rather than one the grid shows and the image
// stores as '?'; a name within Latin-1 is stored and reads back as it was pasted.
TEST(RowOperations, PastedNamesMustFitTheRecord) {
    Configuration state = emptyState();
    putChannel(state.image(), 2, 1450000, "KEEP");
    const Shown table(state);
    // Rows 2 to 4 will receive the bad names and must stay exactly as they are now.
    const RowContent kept[] = {content(state.image(), 2), content(state.image(), 3), content(state.image(), 4)};
    const std::string text =
        "146\t\tCAF\xC3\xA9 1\n"         // 1: é is Latin-1
        "146\t\t\xE2\x82\xAC 10\n"       // 2: the euro sign is not
        "146\t\tAB\xB7-CD\n"             // 3: a byte that is no UTF-8 character
        "146\t\t\xE4\xB8\xAD\n"          // 4: a CJK character
        "146\t\tABCDEFG\xE2\x82\xAC\n";  // 5: one beyond the seven kept does not matter
    const Result<PasteReport> result = PasteRowsText(state, table.context(), text, {1, 0});
    ASSERT_TRUE(result.ok());
    using F = BadLine::Fault;
    const std::vector<BadLine> expected = {
        {2, kColName, F::UnknownText}, {3, kColName, F::UnknownText}, {4, kColName, F::UnknownText}};
    EXPECT_EQ(result.value().badLines, expected);
    for (const int row : {2, 3, 4}) {
        EXPECT_EQ(content(state.image(), row), kept[row - 2]) << "row " << row;
    }

    // The é stored as one byte reads back as UTF-8, once the blank padding is trimmed.
    EXPECT_EQ(trimmedName(table.text(1, kColName)), "CAF\xC3\xA9 1");
    // Byte 3 of the name field holds é as the single Latin-1 byte 0xE9, after C, A and F.
    EXPECT_EQ(ChannelRecord(std::as_const(state.image()), 1)[mem::rec::kName.address + 3], 0xE9);
    // Only seven characters are kept, so the euro sign in eighth place is dropped before it could
    // fail.
    EXPECT_EQ(table.text(5, kColName), "ABCDEFG");
}

TEST(RowOperations, PastedTextFollowsTheLocaleAndTheLanguage) {
    Configuration state(kModelVM50);
    // Chinese texts with "," decimals: pasted numbers are read with a comma, and power, tone and
    // signalling words may come in either language.
    const Shown table(state, TextContext(Language::Chinese, NumberLocale{",", "."}));
    // The fields left blank take the grid's values, as the expected texts show: TX follows RX,
    // with step 5K and spacing 25K on this model.
    const Result<PasteReport> result =
        PasteRowsText(state, table.context(), "435,5\t\t\t\t\tHigh\t67,0\tNone\tOff\n", {kRowPB, 0});
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.value().badLines.empty());
    EXPECT_EQ(rowTexts(table, kRowPB),
              (std::vector<std::string>{
                  "435,50000", "435,50000", "", "5K", "25K", Text(TextId::High, Language::Chinese), "67,0",
                  Text(TextId::None, Language::Chinese), Text(TextId::SignallingOff, Language::Chinese)}));
    // PB is marked in use in the bitmap, as a memory row would be.
    EXPECT_FALSE(emptyBit(state.image(), kRowPB));
}

TEST(RowOperations, PasteStopsAtTheLastMemoryRowOrTheTarget) {
    Configuration state = emptyState();
    const Shown table(state);
    const std::string text = "145\n146\n147\n";

    // Starting at row 199, only rows 199 and 200 are left, so the third line is dropped rather
    // than written into PA.
    const Result<PasteReport> atEnd = PasteRowsText(state, table.context(), text, {199, 0});
    ASSERT_TRUE(atEnd.ok());
    EXPECT_EQ(atEnd.value().rows, 2);
    EXPECT_EQ(atEnd.value().dropped, 1);
    EXPECT_EQ(table.text(200, kColRx), "146.00000");
    EXPECT_TRUE(table.isEmptyRow(kRowPA)) << "a paste never runs on into PA";

    // The second value limits the paste to two rows: rows 10 and 11 are written and row 12 stays
    // empty.
    const Result<PasteReport> limited = PasteRowsText(state, table.context(), text, {10, 2});
    ASSERT_TRUE(limited.ok());
    EXPECT_EQ(limited.value().dropped, 1);
    EXPECT_TRUE(table.isEmptyRow(12));

    const std::vector<std::string> vfo = rowTexts(table, kRowVFO);
    // Several lines cannot go into the VFO. The paste is refused and the VFO's texts are
    // unchanged.
    const Result<PasteReport> intoVfo = PasteRowsText(state, table.context(), text, {kRowVFO, 0});
    ASSERT_FALSE(intoVfo.ok());
    EXPECT_EQ(intoVfo.error().kind, static_cast<int>(RowError::SingleRowOnly));
    EXPECT_EQ(rowTexts(table, kRowVFO), vfo);
    // A single line into the VFO is accepted and written to its record.
    const Result<PasteReport> oneLine = PasteRowsText(state, table.context(), "146.5\n", {kRowVFO, 0});
    ASSERT_TRUE(oneLine.ok());
    EXPECT_EQ(table.text(kRowVFO, kColRx), "146.50000");
    EXPECT_EQ(ChannelAt(std::as_const(state.image()), kRowVFO).rx100Hz(), 1465000);
}

TEST(RowOperations, ClipKeepsEveryBitOfTheRecords) {
    Configuration source = DemoConfiguration(kModelVM40);
    RadioImage& image = source.image();
    // Settings the grid does not show, from the channel edit dialog.
    const MutableChannelView hidden = ChannelAt(image, 6);
    hidden.setSquelchMode(4);
    hidden.setDtmfPttId(3);
    hidden.setFiveTonePttId(2);
    hidden.setScrambler(1);
    hidden.setTxOff(true);
    hidden.setReverse(true);
    hidden.setCompander(true);
    hidden.setTalkAround(true);
    hidden.setSignalling(3);
    hidden.setFiveToneCode(9);
    // Bit 5 is row 6's scan-skip bit, since bits count from 0.
    SetBitmapBit(image, mem::kScanSkipBitmap, 5, true);
    const std::vector<int> rows = {5, 6, 7};
    const Bytes clip = CopyRowsClip(image, source.modelCode(), rows);

    // The target uses another model code. The clip is still accepted and pasted.
    Configuration target = emptyState(0x07);  // another VM40 code with the same band
    const Result<PasteReport> pasted = PasteRowsClip(target.image(), target.modelCode(), clip, {20, 0});
    ASSERT_TRUE(pasted.ok());
    EXPECT_EQ(pasted.value().rows, 3);
    for (int i = 0; i < 3; ++i) {
        // Each pasted row matches its source in record, empty bit and skip bit.
        EXPECT_EQ(content(target.image(), 20 + i), content(image, 5 + i)) << i;
    }
    // Row 6's skip bit arrives with its record at row 21.
    EXPECT_TRUE(skipBit(target.image(), 21));

    // One row into PA and into the VFO (which has no bitmap bits); several rows are refused there.
    const std::vector<int> one = {6};
    const Bytes single = CopyRowsClip(image, source.modelCode(), one);
    ASSERT_TRUE(PasteRowsClip(target.image(), target.modelCode(), single, {kRowPA, 0}).ok());
    EXPECT_EQ(content(target.image(), kRowPA), content(image, 6));
    // For the VFO only the record is compared, as it has no bitmap bits.
    ASSERT_TRUE(PasteRowsClip(target.image(), target.modelCode(), single, {kRowVFO, 0}).ok());
    EXPECT_EQ(recordBytes(target.image(), kRowVFO), recordBytes(image, 6));
    // A clip of three rows into PB is refused as single-row-only.
    const Result<PasteReport> several = PasteRowsClip(target.image(), target.modelCode(), clip, {kRowPB, 0});
    ASSERT_FALSE(several.ok());
    EXPECT_EQ(several.error().kind, static_cast<int>(RowError::SingleRowOnly));

    // At row 199 the third row of the clip is dropped. Row 200 gets source row 6.
    const Result<PasteReport> atEnd = PasteRowsClip(target.image(), target.modelCode(), clip, {199, 0});
    ASSERT_TRUE(atEnd.ok());
    EXPECT_EQ(atEnd.value().rows, 2);
    EXPECT_EQ(atEnd.value().dropped, 1);
    EXPECT_EQ(content(target.image(), 200), content(image, 6));
}

TEST(RowOperations, MalformedOrForeignClipsAreRefusedUntouched) {
    Configuration source = DemoConfiguration(kModelVM50);
    const std::vector<int> rows = {1, 2};
    const Bytes good = CopyRowsClip(source.image(), source.modelCode(), rows);
    // A two-row clip is 8 header bytes plus 33 bytes per row.
    ASSERT_EQ(good.size(), 8u + 2 * 33);

    struct Case {
        const char* name;
        Bytes clip;
        std::uint8_t model;
        RowError error;
    };
    // Each malformed case is the good clip with one byte changed: magic at 0, version at 4, band
    // at 5, row count at 6.
    auto changed = [&good](std::size_t at, std::uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    Bytes truncated(good.begin(), good.end() - 1);
    Bytes longer = good;
    longer.push_back(0);
    const Case cases[] = {
        {"empty", {}, kModelVM50, RowError::MalformedClip},
        {"other magic", changed(0, 'X'), kModelVM50, RowError::MalformedClip},
        {"newer version", changed(4, 2), kModelVM50, RowError::MalformedClip},
        {"count too high", changed(6, 3), kModelVM50, RowError::MalformedClip},
        {"no rows", changed(6, 0), kModelVM50, RowError::MalformedClip},
        {"truncated", truncated, kModelVM50, RowError::MalformedClip},
        {"trailing byte", longer, kModelVM50, RowError::MalformedClip},
        {"UHF into VHF", good, kModelVM40, RowError::OtherBand},
        {"low VHF into VHF", changed(5, 0x00), kModelVM40, RowError::OtherBand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configuration target = emptyState(c.model);
        const RadioImage before = target.image();
        // Each case pastes into a fresh image of its own model, and its image must stay as it was.
        const Result<PasteReport> pasted = PasteRowsClip(target.image(), c.model, c.clip, {1, 0});
        ASSERT_FALSE(pasted.ok());
        EXPECT_EQ(pasted.error().kind, static_cast<int>(c.error));
        EXPECT_TRUE(target.image() == before);
    }

    // No clip cut short anywhere is read past its end or written.
    Configuration target = emptyState(kModelVM50);
    const RadioImage before = target.image();
    // Every prefix shorter than the good clip, the empty one included, must be refused without
    // changing the image.
    for (std::size_t size = 0; size < good.size(); ++size) {
        const Result<PasteReport> pasted =
            PasteRowsClip(target.image(), kModelVM50, std::span<const std::uint8_t>(good.data(), size), {1, 0});
        ASSERT_FALSE(pasted.ok()) << size;
    }
    EXPECT_TRUE(target.image() == before);
}

}  // namespace
}  // namespace vm
