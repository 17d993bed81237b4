// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChannelCsv.h"
#include "ChannelEdit.h"
#include "ChannelRows.h"
#include "GridRules.h"
#include "Strings.h"

namespace vm {
namespace {

const std::string kHeading =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,CrossMode,Mode,"
    "TStep,Skip,Power,Comment";

// A configuration and the text context it is read with.
struct State {
    // Builds the model's default configuration; the text context defaults to English with the
    // default NumberLocale, so cells render as an English user would see them.
    explicit State(std::uint8_t model, Language language = Language::English, NumberLocale locale = {})
        : config(model), context(language, locale) {}
    // Takes a ready configuration, such as demo data or a fresh one of another state's model,
    // together with a given text context.
    State(Configuration configuration, TextContext text) : config(std::move(configuration)), context(std::move(text)) {}
    RadioImage& image() { return config.image(); }
    const RadioImage& image() const { return config.image(); }
    // A new ChannelText is built on each call from this state's config and context, so cells are
    // rendered for this state's model and language.
    ChannelText text() const { return ChannelText(config, context); }

    Configuration config;
    TextContext context;
};

// These three wrappers pass the state's config and context on to the real functions, so each test
// names a single State instead of a configuration and a context.
CsvImport ReadChannelCsv(std::string_view text, const State& state) {
    return vm::ReadChannelCsv(text, state.config, state.context);
}
void ApplyChannelCsv(std::span<const CsvChannel> channels, State& state) {
    vm::ApplyChannelCsv(channels, state.config, state.context);
}
std::string WriteChannelCsv(const State& state) { return vm::WriteChannelCsv(state.config, state.context); }

// Copies a row's raw channel record, so the records of two images can be compared with EXPECT_EQ
// and printed when they differ.
std::vector<std::uint8_t> recordBytes(const State& state, int row) {
    const RecordView r = ChannelRecord(state.image(), row);
    return {r.begin(), r.end()};
}

// Rows count from 1 and the bitmaps from 0, hence row - 1: row 1 reads bit 0 and row 41 reads bit
// 40.
bool skipBit(const State& state, int row) { return BitmapBit(state.image(), mem::kScanSkipBitmap, row - 1); }
bool emptyBit(const State& state, int row) { return BitmapBit(state.image(), mem::kEmptyChannelBitmap, row - 1); }

// RX|TX|name|step|spacing|power|RX tone|TX tone as the grid shows them (the name without its
// padding), then "off" and "skip" when set.
std::string describe(const CsvChannel& channel, const State& state) {
    const ChannelText text = state.text();
    std::string out;
    for (int column = kColRx; column <= kColTxTone; ++column) {
        // The cell is rendered from the parsed channel, not from the image, so a row can be
        // described before ApplyChannelCsv has stored anything.
        std::string cell = text.cell(channel.channel, column);
        if (column == kColName) {
            // For an all-space name find_last_not_of returns npos, and npos + 1 wraps to 0, so the
            // whole cell is erased; that is why a blank name shows as an empty field between bars
            // in the expected strings.
            cell.erase(cell.find_last_not_of(' ') + 1);
        }
        // Only the first column goes without a leading bar, so the eight columns from RX to TX
        // tone give seven bars.
        out += (column == kColRx ? "" : "|") + cell;
    }
    return out + (channel.txOff ? " off" : "") + (channel.scanSkip ? " skip" : "");
}

// Only the note ids are compared; the values each note carries are checked in
// NotesNameWhatChanged.
std::vector<TextId> noteIds(const CsvChannel& channel) {
    std::vector<TextId> ids;
    for (const CsvMessage& note : channel.notes) {
        ids.push_back(note.id);
    }
    return ids;
}

// Rows as other programs write them, read for a VM40 (136-173.9975 MHz, steps from 2.5K).
TEST(ChannelCsvRead, RowsAsOtherToolsWriteThem) {
    struct Case {
        const char* row;
        const char* expected;  // describe() of the accepted channel, or "" when rejected
        std::vector<TextId> notes;
        // reason and reasonValues matter only for rejected rows, those whose expected text is
        // empty.
        TextId reason = TextId{};
        std::vector<std::string> reasonValues = {};
    };
    using T = TextId;
    // How the tone columns combine, as the expected texts show: polarity "NR" gives the TX code N
    // and the RX code I (D754N and D754I), so its first letter is TX and its second RX. In
    // CrossMode "Tone->DTCS" the TX tone comes from rToneFreq (67.0) and the RX code from
    // RxDtcsCode with the second polarity letter (D411I). Row 15 asks for 446 MHz on a VM40: RX
    // clamps to 173.99750 and the new channel's TX becomes 173.99500, giving two notes.
    const Case cases[] = {
        {"0,CALL,146.520000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,",
         "146.52000|146.52000|CALL|5K|25K|High|None|None",
         {}},
        {"1,RPT,145.290000,-,0.600000,Tone,100.0,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,note",
         "145.29000|144.69000|RPT|5K|25K|High|None|100.0",
         {}},
        {"2,TSQL,147.000000,+,0.600000,TSQL,88.5,123.0,023,NN,023,Tone->Tone,NFM,12.50,,Low,",
         "147.00000|147.60000|TSQL|12.5K|12.5K|Low|123.0|123.0",
         {}},
        {"3,DCS,146.550000,,0.000000,DTCS,88.5,88.5,754,NR,023,Tone->Tone,FM,6.25,S,Mid,",
         "146.55000|146.55000|DCS|6.25K|25K|Mid|D754I|D754N skip",
         {}},
        {"4,X1,146.565000,,0.000000,Cross,67.0,88.5,023,NR,411,Tone->DTCS,FM,5.00,,High,",
         "146.56500|146.56500|X1|5K|25K|High|D411I|67.0",
         {}},
        {"5,X2,146.580000,,0.000000,Cross,88.5,88.5,023,NN,155,->DTCS,FM,5.00,,High,",
         "146.58000|146.58000|X2|5K|25K|High|D155N|None",
         {}},
        {"6,X3,146.595000,,0.000000,Cross,88.5,88.5,065,RN,023,DTCS->,FM,5.00,,High,",
         "146.59500|146.59500|X3|5K|25K|High|None|D065I",
         {}},
        {"7,X4,146.610000,,0.000000,Cross,88.5,156.7,023,NN,023,->Tone,FM,5.00,,High,",
         "146.61000|146.61000|X4|5K|25K|High|156.7|None",
         {}},
        {"8,X5,146.625000,,0.000000,Cross,88.5,77.0,125,NN,023,DTCS->Tone,FM,5.00,,High,",
         "146.62500|146.62500|X5|5K|25K|High|77.0|D125N",
         {}},
        {"9,X6,146.640000,,0.000000,Cross,88.5,88.5,125,RR,632,DTCS->DTCS,FM,5.00,,High,",
         "146.64000|146.64000|X6|5K|25K|High|D632I|D125I",
         {}},
        {"10,X7,146.655000,,0.000000,Cross,100.0,110.9,023,NN,023,Tone->Tone,FM,5.00,,High,",
         "146.65500|146.65500|X7|5K|25K|High|110.9|100.0",
         {}},
        {"11,SPLIT,146.000000,split,147.500000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,",
         "146.00000|147.50000|SPLIT|5K|25K|High|None|None",
         {}},
        {"12,RXONLY,162.550000,off,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,25.00,,High,",
         "162.55000|162.55000|RXONLY|25K|25K|High|None|None off",
         {}},
        // What the grid would change is changed the same way, with a note.
        {"13,LONGNAME1,146.700000,,,,,,,,,,,,,,",
         "146.70000|146.70000|LONGNAM|2.5K|25K|High|None|None",
         {T::CsvNameCut}},
        {"14,Caf\xC3\xA9,146.700000,,,,,,,,,,,,,,",
         "146.70000|146.70000|Caf|2.5K|25K|High|None|None",
         {T::CsvNameCharacters}},
        // A clamped RX at the band edge is off the raster: the new channel's TX snaps, as in the grid.
        {"15,,446.000000,,,,,,,,,,,,,,",
         "173.99750|173.99500||2.5K|25K|High|None|None",
         {T::CsvFrequencyClamped, T::CsvFrequencySnapped}},
        {"24,,99999999999999999999.5,,,,,,,,,,,,,,",
         "173.99750|173.99500||2.5K|25K|High|None|None",
         {T::CsvFrequencyClamped, T::CsvFrequencySnapped}},
        {"16,,146.523000,,,,,,,,,,,,,,", "146.52000|146.52000||2.5K|25K|High|None|None", {T::CsvFrequencySnapped}},
        {"17,,146.520000,+,30.000000,,,,,,,,,,,,",
         "146.52000|173.99750||2.5K|25K|High|None|None",
         {T::CsvFrequencyClamped}},
        {"18,,146.520000,,,,,,,,,,,7.50,,,", "146.52000|146.52000||2.5K|25K|High|None|None", {T::CsvStepNotOffered}},
        {"19,,146.520000,,,,,,,,,,,,,5.0W,", "146.52000|146.52000||2.5K|25K|Low|None|None", {T::CsvPowerFromWatts}},
        {"20,,146.520000,,,,,,,,,,,,,50W,", "146.52000|146.52000||2.5K|25K|High|None|None", {T::CsvPowerFromWatts}},
        {"21,,146.520000,,,,,,,,,,,,P,,", "146.52000|146.52000||2.5K|25K|High|None|None", {T::CsvFieldIgnored}},
        {"22,,146.520000,,,DTCS,,,089,,,,,,,,",
         "146.52000|146.52000||2.5K|25K|High|D077N|D077N",
         {T::CsvDcsCodeChanged, T::CsvDcsCodeChanged}},
        {"23,,146.520000,,,Cross,,,023,NN,,->DTCS,,,,,", "146.52000|146.52000||2.5K|25K|High|D023N|None", {}},
        // Rows that cannot be taken.
        {"abc,,146.520000,,,,,,,,,,,,,,", "", {}, T::CsvBadNumber, {"Location", "abc"}},
        {",,146.520000,,,,,,,,,,,,,,", "", {}, T::CsvMissingValue, {"Location"}},
        {"200,,146.520000,,,,,,,,,,,,,,", "", {}, T::CsvLocationOutOfRange, {"200"}},
        {"-1,,146.520000,,,,,,,,,,,,,,", "", {}, T::CsvLocationOutOfRange, {"-1"}},
        {"30,,14x.5,,,,,,,,,,,,,,", "", {}, T::CsvBadNumber, {"Frequency", "14x.5"}},
        {"30,,146.5.2,,,,,,,,,,,,,,", "", {}, T::CsvBadNumber, {"Frequency", "146.5.2"}},
        {"30,NAME,,,,,,,,,,,,,,,", "", {}, T::CsvMissingValue, {"Frequency"}},
        {"30,,146.520000,x,,,,,,,,,,,,,", "", {}, T::CsvUnknownValue, {"Duplex", "x"}},
        {"30,,146.520000,+,,,,,,,,,,,,,", "", {}, T::CsvMissingValue, {"Offset"}},
        {"30,,146.520000,,,Foo,,,,,,,,,,,", "", {}, T::CsvUnknownValue, {"Tone", "Foo"}},
        {"30,,146.520000,,,Tone,69.4,,,,,,,,,,", "", {}, T::CsvUnknownCtcss, {"69.4"}},
        {"30,,146.520000,,,Tone,,,,,,,,,,,", "", {}, T::CsvMissingValue, {"rToneFreq"}},
        {"30,,146.520000,,,TSQL,88.5,.5,,,,,,,,,", "", {}, T::CsvBadNumber, {"cToneFreq", ".5"}},
        {"30,,146.520000,,,DTCS,,,abc,,,,,,,,", "", {}, T::CsvBadNumber, {"DtcsCode", "abc"}},
        {"30,,146.520000,,,DTCS,,,023,XY,,,,,,,", "", {}, T::CsvUnknownValue, {"DtcsPolarity", "XY"}},
        {"30,,146.520000,,,Cross,,,,,,Tone->Foo,,,,,", "", {}, T::CsvUnknownValue, {"CrossMode", "Tone->Foo"}},
        {"30,,146.520000,,,Cross,,,,,,->,,,,,", "", {}, T::CsvUnknownValue, {"CrossMode", "->"}},
        {"30,,146.520000,,,,,,,,,,AM,,,,", "", {}, T::CsvUnknownValue, {"Mode", "AM"}},
        {"30,,146.520000,,,,,,,,,,,,,Turbo,", "", {}, T::CsvUnknownValue, {"Power", "Turbo"}},
    };
    // One shared VM40 state; reading only parses against it, so each case starts from the same
    // default image.
    const State state(kModelVM40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const CsvImport result = ReadChannelCsv(kHeading + "\n" + c.row + "\n", state);
        ASSERT_FALSE(result.fileError);
        // An empty expected text marks a row that must be rejected, with exactly one rejection and
        // nothing accepted.
        if (std::string(c.expected).empty()) {
            ASSERT_TRUE(result.accepted.empty());
            ASSERT_EQ(result.rejected.size(), 1u);
            EXPECT_EQ(result.rejected[0].line, 2);
            // A rejection is compared as a whole message: the id together with its values, for
            // example the column name and the offending text.
            EXPECT_EQ(result.rejected[0].reason, (CsvMessage{c.reason, c.reasonValues}));
            continue;
        }
        // gtest evaluates the streamed text only when the assertion fails, so rejected[0] exists
        // whenever it is read; it shows the reason in English.
        ASSERT_TRUE(result.rejected.empty()) << CsvMessageText(result.rejected[0].reason, Language::English);
        ASSERT_EQ(result.accepted.size(), 1u);
        EXPECT_EQ(describe(result.accepted[0], state), c.expected);
        EXPECT_EQ(noteIds(result.accepted[0]), c.notes);
    }
}

// Notes carry the value as read, with six decimals, and the value used, in the grid's five
// decimals: 146.523 is snapped to 146.52000, and 100 MHz, below the VM40 band, is clamped to
// 136.00000.
TEST(ChannelCsvRead, NotesNameWhatChanged) {
    const State state(kModelVM40);
    const CsvImport result = ReadChannelCsv(kHeading + "\n5,,146.523000,,,,,,,,,,,,,,\n6,,100,,,,,,,,,,,,,,\n", state);
    ASSERT_EQ(result.accepted.size(), 2u);
    EXPECT_EQ(CsvMessageText(result.accepted[0].notes.at(0), Language::English),
              "RX frequency 146.523000 MHz moved onto the channel raster: 146.52000");
    EXPECT_EQ(CsvMessageText(result.accepted[1].notes.at(0), Language::English),
              "RX frequency 100.000000 MHz lies outside the band: 136.00000 used");
    // The same note renders in either language from the same stored values; only CsvMessageText's
    // language argument changes.
    EXPECT_EQ(CsvMessageText(result.accepted[1].notes.at(0), Language::Chinese),
              "RX 频率 100.000000 MHz 超出频段：改为 136.00000");
}

TEST(ChannelCsvRead, DuplicatesAndLineNumbersCountPhysicalLines) {
    const State state(kModelVM50);
    const std::string text = kHeading + "\r\n" +
                             "1,\"TWO\r\nLINES\",440.000000,,,,,,,,,,,,,,\r\n"  // lines 2-3
                             "\r\n"                                             // line 4: blank
                             "1,AGAIN,441.000000,,,,,,,,,,,,,,\r\n"             // line 5
                             "2,OK,442.000000,,,,,,,,,,,,,,\r\n"                // line 6
                             "3,\"OPEN,443.000000,,,,,,,,,,,,,,\r\n";           // line 7, never closed
    const CsvImport result = ReadChannelCsv(text, state);
    ASSERT_EQ(result.accepted.size(), 2u);
    EXPECT_EQ(result.accepted[0].line, 2);
    EXPECT_EQ(result.accepted[0].location, 1);
    // The line break is left out of the name, which is then too long.
    EXPECT_EQ(result.accepted[0].notes, (std::vector<CsvMessage>{CsvMessage{TextId::CsvNameCharacters, {}},
                                                                 CsvMessage{TextId::CsvNameCut, {"TWOLINE"}}}));
    EXPECT_EQ(ChannelText::name(result.accepted[0].channel.name), "TWOLINE");
    EXPECT_EQ(result.accepted[1].line, 6);
    ASSERT_EQ(result.rejected.size(), 2u);
    EXPECT_EQ(result.rejected[0].line, 5);
    // The values "1" and "2" match the location and the line that took it first.
    EXPECT_EQ(result.rejected[0].reason, (CsvMessage{TextId::CsvDuplicateLocation, {"1", "2"}}));
    EXPECT_EQ(result.rejected[1].line, 7);
    EXPECT_EQ(result.rejected[1].reason, (CsvMessage{TextId::CsvUnclosedQuote, {}}));
}

TEST(ChannelCsvRead, ShortRowsQuotedHeadingsAndStrayLineEnds) {
    const State state(kModelVM50);
    struct Case {
        const char* text;
        int acceptedLine;  // 0: none
        int rejectedLine;  // 0: none
        CsvMessage reason;
    };
    const Case cases[] = {
        {"\"Location\",\"Frequency\"\n\"5\",\"440\"", 2, 0, {}},
        {"Location,Frequency\r\r\n1,440", 3, 0, {}},
        {"Location,Frequency\n5", 0, 2, {TextId::CsvMissingValue, {"Frequency"}}},
        {"Location,Frequency\n\"", 0, 2, {TextId::CsvUnclosedQuote, {}}},
        {"Location,Frequency\n1,\"440\"\"", 0, 2, {TextId::CsvUnclosedQuote, {}}},
        {"Location,Frequency\n1,\"44\"0", 2, 0, {}},  // text after a closing quote belongs to the field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CsvImport result = ReadChannelCsv(c.text, state);
        ASSERT_FALSE(result.fileError);
        ASSERT_EQ(result.accepted.size(), c.acceptedLine == 0 ? 0u : 1u);
        ASSERT_EQ(result.rejected.size(), c.rejectedLine == 0 ? 0u : 1u);
        if (c.acceptedLine != 0) {
            EXPECT_EQ(result.accepted[0].line, c.acceptedLine);
            // Frequencies are held in units of 10 Hz: 440 MHz is 44000000.
            EXPECT_EQ(result.accepted[0].channel.rx, 44000000);
        } else {
            EXPECT_EQ(result.rejected[0].line, c.rejectedLine);
            EXPECT_EQ(result.rejected[0].reason, c.reason);
        }
    }
}

// Both files must read the same. Columns are found by heading name in any letter case and in any
// order, a leading byte order mark is skipped, and missing columns take their defaults. The
// separator follows the heading, so "A;B" needs quotes only in the ";" file.
TEST(ChannelCsvRead, SemicolonsByteOrderMarkAndColumnsInAnyOrder) {
    const State state(kModelVM50);
    const std::string expected = "440.50000|445.50000|A;B|5K|12.5K|Low|D023N|D023N skip";
    const std::string files[] = {
        // another column order, ";" separators, a byte order mark, columns left out, one unknown
        "\xEF\xBB\xBF"
        "Power;Frequency;Location;Name;Duplex;Offset;Tone;DtcsCode;Mode;Skip;URCALL\r\n"
        "Low;440.500000;7;\"A;B\";+;5.000000;DTCS;023;NFM;S;CQCQCQ\r\n",
        // the same with "," and heading names in other letter case
        "location,NAME,frequency,duplex,offset,tone,dtcscode,mode,skip,power,URCALL\n"
        "7,A;B,440.500000,+,5.000000,DTCS,023,NFM,S,Low,CQCQCQ\n",
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const CsvImport result = ReadChannelCsv(file, state);
        ASSERT_FALSE(result.fileError);
        // The unknown URCALL column is reported once for the file, in fileNotes, and never as a
        // note on the channel.
        EXPECT_EQ(result.fileNotes, std::vector<CsvMessage>{(CsvMessage{TextId::CsvColumnIgnored, {"URCALL"}})});
        ASSERT_EQ(result.accepted.size(), 1u);
        EXPECT_TRUE(result.rejected.empty());
        EXPECT_EQ(result.accepted[0].location, 7);
        EXPECT_EQ(describe(result.accepted[0], state), expected);
        // Duplex "+" with offset 5 gives TX 445.5, NFM gives 12.5K spacing and DTCS 023 without a
        // polarity gives N both ways; each value fits a VM50 as given, so no channel notes are
        // made.
        EXPECT_TRUE(result.accepted[0].notes.empty());
    }
}

// Location and Frequency are the columns required for a channel list. Location is checked first,
// so empty text and a bare byte order mark both report Location, and the whole file fails with
// nothing accepted or rejected.
TEST(ChannelCsvRead, TextsWithoutTheRequiredColumnsAreNoChannelList) {
    const State state(kModelVM50);
    const std::pair<std::string, const char*> cases[] = {
        {"", "Location"},
        {"Name,Frequency\nA,440\n", "Location"},
        {"Location;Name\n1;A\n", "Frequency"},
        {"\xEF\xBB\xBF", "Location"},
    };
    for (const auto& [text, missing] : cases) {
        const CsvImport result = ReadChannelCsv(text, state);
        ASSERT_TRUE(result.fileError) << text;
        EXPECT_EQ(*result.fileError, (CsvMessage{TextId::CsvMissingColumn, {missing}}));
        EXPECT_TRUE(result.accepted.empty());
        EXPECT_TRUE(result.rejected.empty());
    }
}

TEST(CsvRecords, QuotingAndLineEnds) {
    const auto records = ParseCsvRecords("a,\"b,\"\"c\"\"\",\r\n\n\"x\ny\",z\rlast", ',');
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].fields, (std::vector<std::string>{"a", "b,\"c\"", ""}));
    EXPECT_EQ(records[0].line, 1);
    EXPECT_EQ(records[1].fields, (std::vector<std::string>{"x\ny", "z"}));
    EXPECT_EQ(records[1].line, 3);
    EXPECT_EQ(records[2].fields, std::vector<std::string>{"last"});
    EXPECT_EQ(records[2].line, 5);
    EXPECT_FALSE(records[2].unclosedQuote);

    // A field is quoted only when it holds the separator in use, a quote or a line break, and
    // inner quotes are doubled; ";" needs quoting only when ";" is the separator.
    EXPECT_EQ(QuoteCsvField("plain text", ','), "plain text");
    EXPECT_EQ(QuoteCsvField("a,b", ','), "\"a,b\"");
    EXPECT_EQ(QuoteCsvField("a;b", ','), "a;b");
    EXPECT_EQ(QuoteCsvField("a;b", ';'), "\"a;b\"");
    EXPECT_EQ(QuoteCsvField("say \"hi\"", ','), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(QuoteCsvField("two\nlines", ','), "\"two\nlines\"");
    // Quoting then parsing gives back each field exactly, including a "\r\n" inside quotes and the
    // empty field, which comes back as an empty first field before "end".
    for (const std::string field : {"a,b", "say \"hi\"", "two\r\nlines", ""}) {
        const auto back = ParseCsvRecords(QuoteCsvField(field, ',') + ",end", ',');
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].fields, (std::vector<std::string>{field, "end"}));
    }
}

// A channel put in as a user would in the grid and the edit dialog.
void typeChannel(State& state, int row, const char* rx, const char* tx, const char* name, const char* power,
                 const char* rxTone, const char* txTone, bool skip, bool txOff) {
    // The channel is stored through the same entry functions the grid uses, so the image holds
    // exactly what a user's typing would leave.
    const Language language = state.context.language();
    const ChannelText text = state.text();
    const TextContext& context = state.context;
    EnterRx(state.config, text, row, rx);
    EnterTx(state.config, text, row, tx);
    EnterText(state.config, text, row, kColName, name, true);
    // Power is given as an English word and turned into the text of the state's language, so the
    // grid parses it as typed there; any word other than Mid or Low becomes High.
    EnterText(state.config, text, row, kColPower,
              Text(power == std::string("Mid")   ? TextId::Mid
                   : power == std::string("Low") ? TextId::Low
                                                 : TextId::High,
                   language),
              true);
    // Tone entries are normalised as the grid does, with the state's tone list, language and
    // locale, so "100" and "D023I" are stored as typed and an empty entry means no tone.
    const auto tone = [&](const char* typed) {
        return NormalizeToneEntry(typed, "", context.tones(), language, context.locale());
    };
    EnterText(state.config, text, row, kColRxTone, tone(rxTone), true);
    EnterText(state.config, text, row, kColTxTone, tone(txTone), true);
    // Scan skip and TX off are set through the edit fields: decoding first and encoding back keeps
    // every other field as the grid left it.
    ChannelEditFields fields = ChannelEditFields::decode(state.image(), row);
    fields.scanSkip = skip;
    fields.txOff = txOff;
    fields.encode(state.image(), row);
}

State fixture(Language language, const NumberLocale& locale) {
    State state(kModelVM50, language, locale);
    // Channels 1 to 6 cover a name with a comma, a name with a quote, an empty name, split and
    // equal TX, each DCS polarity pair, the cross modes, scan skip and TX off; row 100 holds a
    // name of spaces and a frequency needing six decimals.
    typeChannel(state, 1, "440.025", "445.025", "DCS,1", "Low", "D023I", "D023N", true, false);
    typeChannel(state, 2, "441.5", "441.5", "Q\"T", "Mid", "D411N", "D654I", false, false);
    typeChannel(state, 3, "442.5", "437.5", "", "High", "", "100", false, false);
    typeChannel(state, 4, "443.5", "443.5", "TSQL", "High", "123", "123", true, false);
    typeChannel(state, 5, "444.5", "444.5", "XTONE", "Low", "67", "D125N", false, false);
    typeChannel(state, 6, "445.5", "445.5", "RXTONE", "High", "156.7", "", false, true);
    typeChannel(state, 100, "446.00625", "446.00625", "  ", "High", "", "", false, false);
    return state;
}

TEST(ChannelCsvWrite, TheFormatIsNotLocalised) {
    // A Chinese user with "," decimals gets the same file as anyone else.
    const State english = fixture(Language::English, {".", ","});
    const State chinese = fixture(Language::Chinese, {",", "."});
    const std::string expected =
        kHeading + "\r\n" +
        "0,\"DCS,1\",440.025000,+,5.000000,DTCS,62.5,62.5,023,NR,023,Tone->Tone,FM,5.00,S,Low,\r\n"
        "1,\"Q\"\"T\",441.500000,,0.000000,Cross,62.5,62.5,654,RN,411,DTCS->DTCS,FM,5.00,,Mid,\r\n"
        "2,,442.500000,-,5.000000,Tone,100.0,62.5,000,NN,000,Tone->Tone,FM,5.00,,High,\r\n"
        "3,TSQL,443.500000,,0.000000,TSQL,123.0,123.0,000,NN,000,Tone->Tone,FM,5.00,S,High,\r\n"
        "4,XTONE,444.500000,,0.000000,Cross,62.5,67.0,125,NN,000,DTCS->Tone,FM,5.00,,Low,\r\n"
        "5,RXTONE,445.500000,off,0.000000,Cross,62.5,156.7,000,NN,000,->Tone,FM,5.00,,High,\r\n"
        "99, ,446.006250,,0.000000,,62.5,62.5,000,NN,000,Tone->Tone,FM,5.00,,High,\r\n";
    // The English state with "." decimals and the Chinese one with "," decimals must give the very
    // same bytes.
    EXPECT_EQ(WriteChannelCsv(english), expected);
    EXPECT_EQ(WriteChannelCsv(chinese), expected);
}

TEST(ChannelCsvWrite, TwentyKilohertzSpacingIsWrittenAsFmWithAComment) {
    State state(kModelVM50);
    EnterRx(state.config, state.text(), 1, "440");
    // 20K spacing has no Mode value of its own, so the row is written as FM and the spacing goes
    // into the Comment column.
    EnterText(state.config, state.text(), 1, kColSpacing, "20K", true);
    const std::string csv = WriteChannelCsv(state);
    EXPECT_NE(csv.find("\r\n0,,440.000000,,0.000000,,62.5,62.5,000,NN,000,Tone->Tone,FM,5.00,,High,spacing 20K\r\n"),
              std::string::npos)
        << csv;
}

// Exports state, imports the file into a fresh default image of the same model.
State roundTrip(const State& state) {
    // The fresh state has the default image of the same model and the same text context, so any
    // difference after import comes from the file alone.
    State fresh(Configuration(state.config.modelCode()), state.context);
    // Every exported row must read back without a rejection or a note; otherwise the image could
    // not come back unchanged.
    const CsvImport read = ReadChannelCsv(WriteChannelCsv(state), fresh);
    EXPECT_FALSE(read.fileError);
    EXPECT_TRUE(read.rejected.empty());
    for (const CsvChannel& channel : read.accepted) {
        EXPECT_TRUE(channel.notes.empty()) << "location " << channel.location;
    }
    ApplyChannelCsv(read.accepted, fresh);
    return fresh;
}

// Both languages and number locales must survive the trip, and every setting the fixture uses has
// a column, so the whole image must match byte for byte.
TEST(ChannelCsvRoundTrip, TheFixtureComesBackByteForByte) {
    for (Language language : {Language::English, Language::Chinese}) {
        const State original =
            fixture(language, language == Language::Chinese ? NumberLocale{",", "."} : NumberLocale{});
        const State back = roundTrip(original);
        EXPECT_EQ(back.image(), original.image()) << "language " << static_cast<int>(language);
    }
}

TEST(ChannelCsvRoundTrip, DemoChannelsWhoseSettingsAllHaveColumns) {
    for (std::uint8_t model : {kModelVM40, kModelVM50}) {
        SCOPED_TRACE(int(model));
        const State demo(DemoConfiguration(model), TextContext());
        const State back = roundTrip(demo);

        int identical = 0;
        for (int row = 1; row <= kMemoryChannels; ++row) {
            SCOPED_TRACE(row);
            // Scan skip is a column, so each row's skip bit comes back as it was.
            EXPECT_EQ(skipBit(back, row), skipBit(demo, row));
            // The demo data leaves its channels marked empty, which the grid corrects when it stores them.
            const std::optional<Channel> was = RowChannel(demo.config, row);
            // After import a row is marked empty exactly where the demo row held no channel.
            EXPECT_EQ(emptyBit(back, row), !was);
            // Every grid text of every row must come back equal, even where the record bytes
            // differ.
            EXPECT_EQ(RowTextsOf(back.config, back.text(), row), RowTextsOf(demo.config, demo.text(), row));
            // Settings without a column (signalling, squelch mode other than the grid's, busy lock-out,
            // compander, ...) start over as a new channel's; every other channel comes back whole.
            ChannelEditFields defaults;
            ChannelEditFields fields = ChannelEditFields::decode(demo.image(), row);
            fields.txOff = false;
            fields.scanSkip = false;
            defaults.squelchMode = was ? GridSquelchMode(*was) : std::uint8_t{kSquelchCarrier};
            // Busy lock-out is checked in the record as well, and only rows passing both checks
            // must come back byte for byte.
            const bool allInColumns = fields == defaults && ChannelAt(demo.image(), row).busyLockout() == 0;
            if (allInColumns) {
                EXPECT_EQ(recordBytes(back, row), recordBytes(demo, row));
                ++identical;
            }
        }
        EXPECT_GE(identical, 14);  // half the demo channels use nothing beyond the columns
        // Rows PA to VFO are never written by the CSV, so after import they still hold the default
        // image of the model.
        for (int row = kRowPA; row <= kRowVFO; ++row) {
            EXPECT_EQ(recordBytes(back, row), recordBytes(State(model), row));
        }
    }
}

TEST(ChannelCsvApply, OnlyTheListedLocationsChangeAndStartAsNewChannels) {
    State state(DemoConfiguration(kModelVM50), TextContext());
    // A copy taken before any change, to show which records and bits the import touched.
    const State before = state;
    // Demo channel 21 has the compander on and channel 9 a squelch mode of its own.
    ChannelAt(state.image(), 22).setSignalling(kSignallingDtmf);
    const CsvImport read = ReadChannelCsv(
        kHeading + "\n21,NEW,450.000000,,,,,,,,,,,,,,\n40,FAR,460.000000,,,TSQL,,88.5,,,,,,,S,,\n", state);
    ASSERT_EQ(read.accepted.size(), 2u);
    ApplyChannelCsv(read.accepted, state);

    // Every other row keeps its record, and its bitmap bits where it has them, because only listed
    // locations are written.
    for (int row = 1; row <= kChannelRows; ++row) {
        if (row != 22 && row != 41) {
            EXPECT_EQ(recordBytes(state, row), recordBytes(before, row)) << row;
            if (HasBitmapBits(row - 1)) {
                EXPECT_EQ(skipBit(state, row), skipBit(before, row)) << row;
                EXPECT_EQ(emptyBit(state, row), emptyBit(before, row)) << row;
            }
        }
    }
    const ChannelEditFields fields = ChannelEditFields::decode(state.image(), 22);
    // Row 22 starts over as a new channel: default edit fields, signalling 0 and busy lock-out 0,
    // whatever the old record held.
    EXPECT_EQ(fields, ChannelEditFields{});
    EXPECT_EQ(ChannelAt(state.image(), 22).signalling(), 0);
    EXPECT_EQ(ChannelAt(state.image(), 22).busyLockout(), 0);
    EXPECT_FALSE(emptyBit(state, 41));
    EXPECT_TRUE(skipBit(state, 41));
    // Row 41 is marked in use, its skip bit comes from the Skip column and its squelch mode is
    // tone, because it has an RX tone.
    EXPECT_EQ(ChannelAt(state.image(), 41).squelchMode(), kSquelchTone);  // what the grid stores for an RX tone

    const RowTexts row22 = RowTextsOf(state.config, state.text(), 22);
    const RowTexts row41 = RowTextsOf(state.config, state.text(), 41);
    // RowTexts is indexed from 0 while column numbers start at 1; the grid's name text is padded
    // to seven characters.
    EXPECT_EQ(row22[kColName - 1], "NEW    ");
    EXPECT_EQ(row22[kColRx - 1], "450.00000");
    EXPECT_EQ(row41[kColRxTone - 1], "88.5");
    EXPECT_EQ(row41[kColTxTone - 1], "88.5");
}

}  // namespace
}  // namespace vm
