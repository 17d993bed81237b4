#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChannelTable.h"
#include "Strings.h"

namespace vm {
namespace {

std::vector<std::uint8_t> recordBytes(const AppState& state, int row) {
    RecordView r = ChannelRecord(state.image(), row);
    return {r.begin(), r.end()};
}

std::string rowLine(const ChannelTable& table, int row) {
    std::string line = RowLabel(row);
    for (int column = 1; column <= kRowTextCount; ++column) {
        line += "|" + table.text(row, column);
    }
    return line;
}

void putRx(AppState& state, int row, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    RecordSpan r = ChannelRecord(state.image(), row);
    r[0] = b0;
    r[1] = b1;
    r[2] = b2;
    r[3] = b3;
}

TEST(ChannelRows, LabelsAndRecordAddresses) {
    EXPECT_EQ(RowLabel(1), "0");
    EXPECT_EQ(RowLabel(200), "199");
    EXPECT_EQ(RowLabel(201), "PA");
    EXPECT_EQ(RowLabel(202), "PB");
    EXPECT_EQ(RowLabel(203), "VFO");
    EXPECT_EQ(ChannelRecordAddress(1), 0x2000u);
    EXPECT_EQ(ChannelRecordAddress(200), 0x38E0u);
    EXPECT_EQ(ChannelRecordAddress(201), 0x0280u);
    EXPECT_EQ(ChannelRecordAddress(202), 0x0260u);
    EXPECT_EQ(ChannelRecordAddress(203), 0x02C0u);
    EXPECT_THROW(ChannelRecordAddress(0), std::out_of_range);
    EXPECT_THROW(ChannelRecordAddress(204), std::out_of_range);
}

TEST(ChannelRows, StepTextsDependOnTheModel) {
    struct Case {
        std::uint8_t model, code;
        const char* text;
    };
    const Case cases[] = {
        {3, 5, "12.5K"}, {49, 4, "12.5K"}, {3, 0, "2.5K"}, {49, 0, "5K"},  {2, 9, "50K"},
        {7, 9, "50K"},   {8, 9, "5K"},     {49, 8, "50K"}, {3, 200, "5K"}, {1, 1, "6.25K"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StepText(c.code, c.model), c.text) << int(c.model) << "/" << int(c.code);
    }
    EXPECT_EQ(StepCode("12.5K", 3), 5);
    EXPECT_EQ(StepCode("12.5K", 49), 4);
    EXPECT_EQ(StepCode("2.5K", 49), 0);  // unknown to the model: stored as 0
    EXPECT_EQ(StepCode("7K", 3), 0);
}

TEST(ChannelNames, PaddedWithBlanksAndReadBackWhole) {
    std::array<std::uint8_t, kChannelRecordSize> r{};
    r.fill(0xEE);
    EncodeChannelName(r, "ABC");
    EXPECT_EQ((std::vector<std::uint8_t>(r.begin() + 19, r.begin() + 26)),
              (std::vector<std::uint8_t>{0x41, 0x42, 0x43, 0x20, 0x20, 0x20, 0x20}));
    EXPECT_EQ(r[18], 0xEE);
    EXPECT_EQ(r[26], 0xEE);
    EXPECT_EQ(DecodeChannelName(r), "ABC    ");

    EncodeChannelName(r, "");
    EXPECT_EQ((std::vector<std::uint8_t>(r.begin() + 19, r.begin() + 26)), std::vector<std::uint8_t>(7, 0));
    EXPECT_EQ(DecodeChannelName(r), "");

    EncodeChannelName(r, "LONGNAME9");
    EXPECT_EQ(DecodeChannelName(r), "LONGNAM");

    // single-byte characters round-trip; others cannot be stored
    EncodeChannelName(r, "\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD");
    EXPECT_EQ((std::vector<std::uint8_t>(r.begin() + 19, r.begin() + 26)),
              (std::vector<std::uint8_t>{0xE9, 't', 0xE9, ' ', '?', 0x20, 0x20}));
    EXPECT_EQ(DecodeChannelName(r), "\xC3\xA9t\xC3\xA9 ?  ");
}

struct DemoRow {
    const char* rx;
    const char* tone;
};

std::vector<std::string> expectedDemoRows(const std::vector<DemoRow>& first16, int changedRow, const char* changedRx) {
    std::vector<std::string> rows;
    for (int i = 0; i < 32; ++i) {
        DemoRow d = first16[static_cast<std::size_t>(i % 16)];
        std::string rx = i == changedRow ? changedRx : d.rx;
        rows.push_back(std::to_string(i) + "|" + rx + "|" + rx + "||12.5K|25K|High|" + d.tone + "|" + d.tone + "|Off");
    }
    return rows;
}

TEST(ChannelTable, DemoSetsReadAsTheirRows) {
    const std::vector<DemoRow> vhf = {
        {"145.10000", "None"},  {"145.14500", "None"},  {"144.07500", "67.0"},  {"144.37500", "131.8"},
        {"144.52500", "254.1"}, {"144.63500", "D051N"}, {"144.87500", "D226N"}, {"144.98500", "D516N"},
        {"145.60000", "D135N"}, {"145.12500", "D217N"}, {"145.22500", "D305N"}, {"145.43500", "D345N"},
        {"145.57000", "D425N"}, {"145.80500", "D534I"}, {"145.92500", "D645I"}, {"145.99500", "D765I"},
    };
    const std::vector<DemoRow> uhf = {
        {"435.32500", "None"},  {"436.43750", "None"},  {"437.65500", "67.0"},  {"438.72500", "131.8"},
        {"439.87500", "254.1"}, {"441.12500", "D051N"}, {"442.47500", "D226N"}, {"445.72500", "D516N"},
        {"446.87500", "D217N"}, {"447.92500", "D305N"}, {"448.34500", "D345N"}, {"449.52500", "D425N"},
        {"451.82500", "D254I"}, {"461.72500", "D534I"}, {"455.87500", "D645I"}, {"435.58500", "D765I"},
    };
    struct Case {
        std::uint8_t model;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {kModelVM40, expectedDemoRows(vhf, 28, "145.57500")},
        {kModelVM50, expectedDemoRows(uhf, -1, "")},
    };
    for (const Case& c : cases) {
        AppState state(c.model);
        LoadDemoChannels(state);
        ChannelTable table;
        table.refreshData(state);
        for (int i = 0; i < 32; ++i) {
            EXPECT_EQ(rowLine(table, i + 1), c.rows[static_cast<std::size_t>(i)]);
        }
        for (int row = 33; row <= 202; ++row) {
            ASSERT_TRUE(table.isEmptyRow(row)) << row;
        }
        EXPECT_EQ(table.programmedChannels(), 32);
        EXPECT_FALSE(table.isEmptyRow(kRowVFO));
    }
}

TEST(ChannelTable, SavingTheDemoRowsKeepsEveryRecordAndMarksThemUsed) {
    for (std::uint8_t model : {kModelVM40, kModelVM50}) {
        AppState state(model);
        LoadDemoChannels(state);
        const RadioImage before = state.image();
        ChannelTable table;
        table.refreshData(state);
        table.saveData(state);
        RadioImage expected = before;
        expected.fill(0x0100, 4, 0x00);  // the grid marks records 0-31 as holding channels
        expected.setByte(0x02C5, 0x00);  // the VM50 VFO's offset with a simplex direction is dropped
        EXPECT_EQ(state.image(), expected) << int(model);
    }
}

TEST(ChannelTable, EmptyOrOutOfBandRecordsAreErasedOnSave) {
    AppState state(kModelVM40);
    putRx(state, 1, 0x00, 0x45, 0x12, 0x50);  // first byte 0: empty
    ChannelRecord(state.image(), 1)[20] = 0x41;
    putRx(state, 2, 0x01, 0x80, 0x00, 0x00);  // 180 MHz: outside the VM40 band
    putRx(state, 3, 0x01, 0x73, 0x99, 0x75);  // the top of the band stays a channel
    state.image().fill(0x0100, 1, 0x00);
    state.image().fill(0x0120, 1, 0x00);

    ChannelTable table;
    table.refreshData(state);
    EXPECT_TRUE(table.isEmptyRow(1));
    EXPECT_TRUE(table.isEmptyRow(2));
    EXPECT_EQ(rowLine(table, 3), "2|173.99750|173.99750||2.5K|25K|High|None|None|Off");
    table.saveData(state);
    EXPECT_EQ(recordBytes(state, 1), std::vector<std::uint8_t>(32, 0));
    EXPECT_EQ(recordBytes(state, 2), std::vector<std::uint8_t>(32, 0));
    EXPECT_EQ(state.image().byte(0x0100), 0xFB);  // records 0 and 1 empty, 2 used
    EXPECT_EQ(state.image().byte(0x0120), 0xFB);  // every empty record is skipped, not channel 2

    table.refreshData(state);
    EXPECT_EQ(table.text(3, kColRx), "173.99750");
}

TEST(ChannelTable, TxTextIsStoredAsOffsetAndDirection) {
    struct Case {
        const char* tx;
        std::uint8_t offset1, direction;
    };
    const Case cases[] = {{"145.60000", 0x60, 3}, {"144.40000", 0x60, 2}, {"145.00000", 0x00, 0}};
    for (const Case& c : cases) {
        AppState state(kModelVM40);
        ChannelTable table;
        table.refreshData(state);
        table.setChannelRx(state, 5, "145");
        table.setChannelTx(state, 5, c.tx, "");
        table.saveData(state);
        const auto r = recordBytes(state, 5);
        EXPECT_EQ((std::vector<std::uint8_t>{r[5], r[6], r[7]}), (std::vector<std::uint8_t>{0, c.offset1, 0})) << c.tx;
        EXPECT_EQ(r[10] & 3, c.direction) << c.tx;
        table.refreshData(state);
        EXPECT_EQ(table.text(5, kColTx), c.tx);
    }
}

TEST(ChannelTable, EveryColumnIsEncodedAndDecoded) {
    AppState state(kModelVM40);
    ChannelTable table;
    table.refreshData(state);
    table.setChannelRx(state, 10, "146.5");
    table.setText(10, kColName, "RPT1");
    table.setText(10, kColStep, "25K");
    table.setText(10, kColSpacing, "12.5K");
    table.setText(10, kColPower, "Low");
    table.setText(10, kColRxTone, "D023I");
    table.setText(10, kColTxTone, "88.5");
    table.setText(10, kColSignalling, "5Tone");
    table.setChannelTx(state, 10, "146.1", "");
    table.saveData(state);
    EXPECT_EQ(recordBytes(state, 10),
              (std::vector<std::uint8_t>{0x01, 0x46, 0x50, 0x00, 0x00, 0x00, 0x40, 0x00, 0x07, 0x08, 0x1A,
                                         0x09, 0x09, 0x00, 0x00, 0x13, 0x03, 0,    0,    'R',  'P',  'T',
                                         '1',  ' ',  ' ',  ' ',  0,    0,    0,    0,    0,    0}));
    ChannelTable reread;
    reread.refreshData(state);
    EXPECT_EQ(rowLine(reread, 10), "9|146.50000|146.10000|RPT1   |25K|12.5K|Low|D023I|88.5|5Tone");
}

TEST(ChannelTable, OddStoredValuesShowTheirFallbackTexts) {
    AppState state(kModelVM40);
    putRx(state, 1, 0x01, 0x45, 0x00, 0x00);
    RecordSpan r = ChannelRecord(state.image(), 1);
    r[9] = 0x0C;   // spacing 3
    r[10] = 0x0C;  // power 3
    r[16] = 7;     // signalling past the list
    ChannelTable table;
    table.refreshData(state);
    EXPECT_EQ(rowLine(table, 1), "0|145.00000|145.00000||2.5K|25K|High|None|None|None");
    table.saveData(state);
    EXPECT_EQ(r[9] & 0x0C, 0);
    EXPECT_EQ(r[10] & 0x0C, 0);
    EXPECT_EQ(r[16], 0);
}

TEST(ChannelTable, EnteringRxInAnEmptyRowCreatesAChannel) {
    AppState state(kModelVM40);
    ChannelTable table;
    table.refreshData(state);
    RecordSpan r = ChannelRecord(state.image(), 8);
    std::fill(r.begin(), r.end(), std::uint8_t{0xAA});
    r[0] = 0;  // still an empty record, with leftovers in the other bytes

    EXPECT_FALSE(table.setChannelRx(state, 8, "145.0062"));
    EXPECT_EQ(rowLine(table, 8), "7|145.00500|145.00500||2.5K|25K|High|None|None|Off");
    for (std::size_t offset : {9, 10, 16, 17, 18, 26, 28, 29, 30}) {
        EXPECT_EQ(r[offset], 0) << offset;
    }
    EXPECT_EQ(r[11], 0x0A);                      // the DTMF group bits are cleared, the tone bits not yet
    EXPECT_EQ(r[27], 0xAA);                      // never touched
    EXPECT_FALSE(state.image().bit(0x0100, 7));  // no longer empty
    EXPECT_FALSE(state.image().bit(0x0120, 7));  // takes part in scanning

    table.setText(8, kColPower, "Mid");
    EXPECT_FALSE(table.setChannelRx(state, 8, "146"));
    EXPECT_EQ(rowLine(table, 8), "7|146.00000|145.00500||2.5K|25K|Mid|None|None|Off");

    AppState vm50(kModelVM50);
    ChannelTable uhf;
    uhf.refreshData(vm50);
    uhf.setChannelRx(vm50, 1, "435");
    EXPECT_EQ(uhf.text(1, kColStep), "5K");
}

TEST(ChannelTable, NewChannelWarnsWhenItsTxLiesAboveTheTxBand) {
    AppState state(0x02);  // RX 136-173.9975, TX 144-145.9975
    ChannelTable table;
    table.refreshData(state);
    EXPECT_TRUE(table.setChannelRx(state, 1, "150"));
    EXPECT_EQ(table.text(1, kColRx), "150.00000");
    EXPECT_EQ(table.text(1, kColTx), "145.99750");
}

TEST(ChannelTable, DeletingAChannelSetsItsBitmapBits) {
    struct Case {
        int row;
        std::size_t emptyByte, skipByte;
        int bit;
    };
    const Case cases[] = {{128, 0x010F, 0x012F, 7}, {kRowPB, 0x0119, 0x0139, 1}, {kRowPA, 0x0119, 0x0139, 0}};
    for (const Case& c : cases) {
        AppState state(kModelVM40);
        state.image().fill(0x0100, 0x40, 0x00);
        ChannelTable table;
        table.setChannelRx(state, c.row, "145");
        table.setChannelRx(state, c.row, "");
        EXPECT_EQ(state.image().byte(c.emptyByte), 1 << c.bit) << c.row;
        EXPECT_EQ(state.image().byte(c.skipByte), 1 << c.bit) << c.row;
        for (int column = 1; column <= kRowTextCount; ++column) {
            EXPECT_EQ(table.text(c.row, column), "");
        }
    }

    // the VFO (record index 202) has no bit: bit 2 of 0x0119 stays clear
    AppState state(kModelVM40);
    state.image().fill(0x0100, 0x40, 0x00);
    ChannelTable table;
    table.setChannelRx(state, kRowVFO, "");
    table.saveData(state);
    EXPECT_EQ(state.image().byte(0x0118), 0xFF);
    EXPECT_EQ(state.image().byte(0x0119), 0x03);
    EXPECT_EQ(state.image().byte(0x0139), 0x03);
    EXPECT_EQ(state.image().byte(0x011A), 0x00);
    EXPECT_EQ(recordBytes(state, kRowVFO), std::vector<std::uint8_t>(32, 0));
}

TEST(ChannelTable, EmptyTxEntryRestoresThePreviousText) {
    AppState state(kModelVM40);
    ChannelTable table;
    table.setChannelRx(state, 3, "145");
    table.setChannelTx(state, 3, "145.6", "");
    EXPECT_FALSE(table.setChannelTx(state, 3, "", "145.60000"));
    EXPECT_EQ(table.text(3, kColTx), "145.60000");
    EXPECT_TRUE(table.setChannelTx(state, 3, "200", "145.60000"));
    EXPECT_EQ(table.text(3, kColTx), "173.99750");
}

TEST(ChannelTable, TxEntryInARowWithoutTxToneSetsNone) {
    AppState state(kModelVM40);
    ChannelTable table;
    table.setText(4, kColRx, "145.00000");
    table.setChannelTx(state, 4, "145.5", "");
    EXPECT_EQ(table.text(4, kColTxTone), "None");
}

TEST(ChannelTable, ChineseAndCommaLocaleTexts) {
    AppState state(kModelVM40, Chinese, NumberLocale{",", "."});
    LoadDemoChannels(state);
    ChannelTable table;
    table.refreshData(state);
    EXPECT_EQ(rowLine(table, 1), "0|145,10000|145,10000||12.5K|25K|高|无|无|无");
    EXPECT_EQ(rowLine(table, 3), "2|144,07500|144,07500||12.5K|25K|高|67,0|67,0|无");
    const RadioImage before = state.image();
    table.saveData(state);
    RadioImage expected = before;
    expected.fill(0x0100, 4, 0x00);
    EXPECT_EQ(state.image(), expected);
}

}  // namespace
}  // namespace vm
