// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChannelColumns.h"
#include "ChannelRows.h"
#include "Strings.h"

namespace vm {
namespace {

// Tests how the channel grid maps rows to 32-byte channel records in a radio image and back. Each
// row reads as a label plus nine column texts. Entering text or storing a row writes the record,
// and the bitmaps at 0x0100 (empty) and 0x0120 (scan) follow each store or delete. The helpers
// read a record's raw bytes, join a row's texts into one line, poke receive-frequency bytes
// directly, and store every row back as it reads. Most tests build a Configuration for a model,
// edit it with EnterRx, EnterTx or EnterText, then compare both the image bytes and the row texts.
std::vector<std::uint8_t> recordBytes(const Configuration& config, int row) {
    RecordView r = ChannelRecord(config.image(), row);
    return {r.begin(), r.end()};
}

// Joins the label and each column text with '|'; an empty row still gives one '|' per column, as
// in "0|||||||||".
std::string rowLine(const Configuration& config, const TextContext& context, int row) {
    std::string line = RowLabel(row);
    for (const std::string& text : RowTextsOf(config, ChannelText(config, context), row)) {
        line += "|" + text;
    }
    return line;
}

// Writes the first four record bytes, which hold RX as BCD digits after a non-zero first byte:
// 0x01 0x73 0x99 0x75 reads as 173.99750. A zero first byte marks the record empty.
void putRx(Configuration& config, int row, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    RecordSpan r = ChannelRecord(config.image(), row);
    r[0] = b0;
    r[1] = b1;
    r[2] = b2;
    r[3] = b3;
}

// Every row stored again as a committed cell stores it.
void storeEveryRow(Configuration& config) {
    // Storing what RowChannel decoded erases records that read as empty and rewrites fields that
    // fell back to a default. The row range includes PA, PB and the VFO.
    for (int row = 1; row <= kChannelRows; ++row) {
        StoreRow(config, row, RowChannel(config, row));
    }
}

// Rows are 1-based while labels count from 0; rows 201 to 203 are PA, PB and VFO, whose records
// sit below the 0x2000 channel block.
TEST(ChannelRows, LabelsAndRecordAddresses) {
    EXPECT_EQ(RowLabel(1), "0");
    EXPECT_EQ(RowLabel(200), "199");
    EXPECT_EQ(RowLabel(201), "PA");
    EXPECT_EQ(RowLabel(202), "PB");
    EXPECT_EQ(RowLabel(203), "VFO");
    EXPECT_EQ(ChannelRecordAddress(1), 0x2000u);
    // Records are 32 bytes apart: row 200 is 0x2000 + 199 × 0x20 = 0x38E0.
    EXPECT_EQ(ChannelRecordAddress(200), 0x38E0u);
    EXPECT_EQ(ChannelRecordAddress(201), 0x0280u);
    EXPECT_EQ(ChannelRecordAddress(202), 0x0260u);
    EXPECT_EQ(ChannelRecordAddress(203), 0x02C0u);
    // Row 0 and any row past the VFO throw.
    EXPECT_THROW(ChannelRecordAddress(0), std::out_of_range);
    EXPECT_THROW(ChannelRecordAddress(204), std::out_of_range);
}

struct DemoRow {
    const char* rx;
    const char* tone;
};

// Row i repeats entry i % 16, so rows 16-31 copy rows 0-15, and only changedRow gets changedRx (-1
// means none). TX text equals RX and the other columns are fixed.
std::vector<std::string> expectedDemoRows(const std::vector<DemoRow>& first16, int changedRow, const char* changedRx) {
    std::vector<std::string> rows;
    for (int i = 0; i < 32; ++i) {
        DemoRow d = first16[static_cast<std::size_t>(i % 16)];
        std::string rx = i == changedRow ? changedRx : d.rx;
        rows.push_back(std::to_string(i) + "|" + rx + "|" + rx + "||12.5K|25K|High|" + d.tone + "|" + d.tone + "|Off");
    }
    return rows;
}

TEST(ChannelRows, DemoSetsReadAsTheirRows) {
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
    // The VM40 demo differs from its pattern only at row 28, which reads 145.57500; the VM50 demo
    // follows its pattern exactly.
    const Case cases[] = {
        {kModelVM40, expectedDemoRows(vhf, 28, "145.57500")},
        {kModelVM50, expectedDemoRows(uhf, -1, "")},
    };
    const TextContext context;
    for (const Case& c : cases) {
        const Configuration config = DemoConfiguration(c.model);
        for (int i = 0; i < 32; ++i) {
            EXPECT_EQ(rowLine(config, context, i + 1), c.rows[static_cast<std::size_t>(i)]);
        }
        // Rows 33 to 202, PA and PB included, hold no channel in either demo while the VFO does,
        // so ProgrammedChannels' count of 32 leaves the VFO out.
        for (int row = 33; row <= 202; ++row) {
            ASSERT_FALSE(RowChannel(config, row)) << row;
        }
        EXPECT_EQ(ProgrammedChannels(config), 32);
        EXPECT_TRUE(RowChannel(config, kRowVFO));
    }
}

TEST(ChannelRows, StoringTheDemoRowsKeepsEveryRecordAndMarksThemUsed) {
    for (std::uint8_t model : {kModelVM40, kModelVM50}) {
        Configuration config = DemoConfiguration(model);
        // Copied before storing so the expected image is the loaded one plus only the listed
        // edits.
        const RadioImage before = config.image();
        storeEveryRow(config);
        RadioImage expected = before;
        expected.fill(0x0100, 4, 0x00);  // the grid marks records 0-31 as holding channels
        expected.setByte(0x02C5, 0x00);  // the VM50 VFO's offset with a simplex direction is dropped
        EXPECT_EQ(config.image(), expected) << int(model);
    }
}

// Loading never edits the image: an empty or out-of-band record shows as an empty row and keeps its
// bytes until its row is stored.
TEST(ChannelRows, EmptyOrOutOfBandRecordsShowEmptyAndAreErasedWhenStored) {
    Configuration config(kModelVM40);
    const TextContext context;
    putRx(config, 1, 0x00, 0x45, 0x12, 0x50);  // first byte 0: empty
    // A leftover byte in the empty record shows that storing erases the whole record, not only
    // byte 0.
    ChannelRecord(config.image(), 1)[20] = 0x41;
    putRx(config, 2, 0x01, 0x80, 0x00, 0x00);  // 180 MHz: outside the VM40 band
    putRx(config, 3, 0x01, 0x73, 0x99, 0x75);  // the top of the band stays a channel
    // Clearing the first byte of each bitmap means that, after storing, any set bit in it was
    // written by the store itself.
    config.image().fill(0x0100, 1, 0x00);
    config.image().fill(0x0120, 1, 0x00);
    const RadioImage loaded = config.image();

    // Both bad records show only their label, and reading them leaves the image exactly as loaded.
    EXPECT_EQ(rowLine(config, context, 1), "0|||||||||");
    EXPECT_EQ(rowLine(config, context, 2), "1|||||||||");
    EXPECT_EQ(rowLine(config, context, 3), "2|173.99750|173.99750||2.5K|25K|High|None|None|Off");
    EXPECT_EQ(config.image(), loaded);

    storeEveryRow(config);
    // Storing an empty row zeroes all 32 bytes, including the leftover at byte 20.
    EXPECT_EQ(recordBytes(config, 1), std::vector<std::uint8_t>(32, 0));
    EXPECT_EQ(recordBytes(config, 2), std::vector<std::uint8_t>(32, 0));
    // 0xFB sets bits 0, 1 and 3-7: records 3-7 are empty in a fresh configuration too.
    EXPECT_EQ(config.image().byte(0x0100), 0xFB);  // records 0 and 1 empty, 2 used
    EXPECT_EQ(config.image().byte(0x0120), 0xFB);  // every empty record is skipped, not channel 2
    EXPECT_EQ(rowLine(config, context, 3), "2|173.99750|173.99750||2.5K|25K|High|None|None|Off");
}

// TX is not stored as a frequency: bytes 5-7 hold the BCD offset from RX and the low two bits of
// byte 10 the direction.
TEST(ChannelRows, TxIsStoredAsOffsetAndDirection) {
    struct Case {
        const char* tx;
        std::uint8_t offset1, direction;
    };
    // With RX 145: 145.6 is +0.6 MHz (0x60 in byte 6, direction 3), 144.4 is −0.6 MHz (direction
    // 2), and equal TX gives offset 0 with direction 0.
    const Case cases[] = {{"145.60000", 0x60, 3}, {"144.40000", 0x60, 2}, {"145.00000", 0x00, 0}};
    const TextContext context;
    for (const Case& c : cases) {
        Configuration config(kModelVM40);
        const ChannelText text(config, context);
        EnterRx(config, text, 5, "145");
        EnterTx(config, text, 5, c.tx);
        const auto r = recordBytes(config, 5);
        EXPECT_EQ((std::vector<std::uint8_t>{r[5], r[6], r[7]}), (std::vector<std::uint8_t>{0, c.offset1, 0})) << c.tx;
        EXPECT_EQ(r[10] & 3, c.direction) << c.tx;
        EXPECT_EQ(RowTextsOf(config, text, 5)[kColTx - 1], c.tx);
    }
}

TEST(ChannelRows, EveryColumnIsEncodedAndDecoded) {
    Configuration config(kModelVM40);
    const TextContext context;
    const ChannelText text(config, context);
    EnterRx(config, text, 10, "146.5");
    EnterText(config, text, 10, kColName, "RPT1", true);
    EnterText(config, text, 10, kColStep, "25K", true);
    EnterText(config, text, 10, kColSpacing, "12.5K", true);
    EnterText(config, text, 10, kColPower, "Low", true);
    EnterText(config, text, 10, kColRxTone, "D023I", false);
    EnterText(config, text, 10, kColTxTone, "88.5", true);
    EnterText(config, text, 10, kColSignalling, "5Tone", false);
    EnterTx(config, text, 10, "146.1");
    // Bytes 0-3 hold RX 146.5 in BCD, bytes 5-7 the 0.4 MHz offset, and byte 10 has low bits 2
    // because TX is below RX. Byte 8 holds step index 7 (25K), byte 16 signalling 3 (5Tone), and
    // bytes 19-25 the space-padded name.
    EXPECT_EQ(recordBytes(config, 10),
              (std::vector<std::uint8_t>{0x01, 0x46, 0x50, 0x00, 0x00, 0x00, 0x40, 0x00, 0x07, 0x08, 0x1A,
                                         0x09, 0x09, 0x00, 0x00, 0x13, 0x03, 0,    0,    'R',  'P',  'T',
                                         '1',  ' ',  ' ',  ' ',  0,    0,    0,    0,    0,    0}));
    // The name shows with its padding, seven characters wide.
    EXPECT_EQ(rowLine(config, context, 10), "9|146.50000|146.10000|RPT1   |25K|12.5K|Low|D023I|88.5|5Tone");
}

TEST(ChannelRows, OddStoredValuesShowTheirFallbackTexts) {
    Configuration config(kModelVM40);
    const TextContext context;
    putRx(config, 1, 0x01, 0x45, 0x00, 0x00);
    RecordSpan r = ChannelRecord(config.image(), 1);
    r[9] = 0x0C;   // spacing 3
    r[10] = 0x0C;  // power 3
    r[16] = 7;     // signalling past the list
    // Spacing 3 and power 3 show the texts of value 0, but signalling 7 shows None, while value 0
    // reads Off.
    EXPECT_EQ(rowLine(config, context, 1), "0|145.00000|145.00000||2.5K|25K|High|None|None|None");
    storeEveryRow(config);
    // Storing replaces each odd value with 0: the spacing and power bits of bytes 9 and 10 and the
    // whole signalling byte.
    EXPECT_EQ(r[9] & 0x0C, 0);
    EXPECT_EQ(r[10] & 0x0C, 0);
    EXPECT_EQ(r[16], 0);
}

TEST(ChannelRows, EnteringRxInAnEmptyRowCreatesAChannel) {
    Configuration config(kModelVM40);
    const TextContext context;
    const ChannelText text(config, context);
    RecordSpan r = ChannelRecord(config.image(), 8);
    std::fill(r.begin(), r.end(), std::uint8_t{0xAA});
    r[0] = 0;  // still an empty record, with leftovers in the other bytes

    // 145.0062 lands on 145.00500 inside the band, so EnterRx gives no warning. The new channel
    // gets TX equal to RX and default columns.
    EXPECT_FALSE(EnterRx(config, text, 8, "145.0062"));
    EXPECT_EQ(rowLine(config, context, 8), "7|145.00500|145.00500||2.5K|25K|High|None|None|Off");
    // Creating the channel clears these leftover bytes.
    for (std::size_t offset : {9, 10, 16, 17, 18, 26, 28, 29, 30}) {
        EXPECT_EQ(r[offset], 0) << offset;
    }
    EXPECT_EQ(r[11], 0x00);                       // the DTMF group bits and the tone types are cleared
    EXPECT_EQ(r[12], 0xAA);                       // a tone's number stays for a later tone
    EXPECT_EQ(r[27], 0xAA);                       // never touched
    EXPECT_FALSE(config.image().bit(0x0100, 7));  // no longer empty
    EXPECT_FALSE(config.image().bit(0x0120, 7));  // takes part in scanning

    EnterText(config, text, 8, kColPower, "Mid", true);
    // Retyping RX in an existing channel keeps its TX and other columns, such as the Mid power
    // just set.
    EXPECT_FALSE(EnterRx(config, text, 8, "146"));
    EXPECT_EQ(rowLine(config, context, 8), "7|146.00000|145.00500||2.5K|25K|Mid|None|None|Off");

    Configuration vm50(kModelVM50);
    EnterRx(vm50, ChannelText(vm50, context), 1, "435");
    // A new VM50 channel gets a 5K step where the VM40 gets 2.5K.
    EXPECT_EQ(rowLine(vm50, context, 1).substr(0, 26), "0|435.00000|435.00000||5K|");
}

TEST(ChannelRows, NewChannelWarnsWhenItsTxLiesAboveTheTxBand) {
    Configuration config(0x02);  // RX 136-173.9975, TX 144-145.9975
    const TextContext context;
    // 150 MHz is a valid RX, but the derived TX lies above the TX band, so EnterRx returns true
    // and keeps RX as typed.
    EXPECT_TRUE(EnterRx(config, ChannelText(config, context), 1, "150"));
    EXPECT_EQ(RowTextsOf(config, ChannelText(config, context), 1)[kColRx - 1], "150.00000");
    // TX is the top of the TX band, 4.0025 MHz below RX; the stored offset drops its 10 Hz digit.
    const auto r = recordBytes(config, 1);
    EXPECT_EQ((std::vector<std::uint8_t>{r[5], r[6], r[7]}), (std::vector<std::uint8_t>{0x04, 0x00, 0x25}));
    // Direction 2: TX below RX.
    EXPECT_EQ(r[10] & 3, 2);
}

TEST(ChannelRows, DeletingAChannelSetsItsBitmapBits) {
    struct Case {
        int row;
        std::size_t emptyByte, skipByte;
        int bit;
    };
    // Row r is record r − 1, at bit (r − 1) % 8 of byte 0x0100 + (r − 1) / 8. Row 128 → record 127
    // → 0x010F bit 7; PA (record 200) and PB (201) are bits 0 and 1 of 0x0119. The scan bitmap
    // mirrors this at +0x20.
    const Case cases[] = {{128, 0x010F, 0x012F, 7}, {kRowPB, 0x0119, 0x0139, 1}, {kRowPA, 0x0119, 0x0139, 0}};
    const TextContext context;
    for (const Case& c : cases) {
        Configuration config(kModelVM40);
        const ChannelText text(config, context);
        // Both bitmaps start clear, so only the bit set by the deletion remains.
        config.image().fill(0x0100, 0x40, 0x00);
        EnterRx(config, text, c.row, "145");
        // An empty RX deletes the channel, zeroing its record and leaving no texts.
        EnterRx(config, text, c.row, "");
        EXPECT_EQ(config.image().byte(c.emptyByte), 1 << c.bit) << c.row;
        EXPECT_EQ(config.image().byte(c.skipByte), 1 << c.bit) << c.row;
        EXPECT_EQ(recordBytes(config, c.row), std::vector<std::uint8_t>(32, 0));
        EXPECT_EQ(RowTextsOf(config, text, c.row), RowTexts{});
    }

    // the VFO (record index 202) has no bit: bit 2 of 0x0119 stays clear
    Configuration config(kModelVM40);
    config.image().fill(0x0100, 0x40, 0x00);
    // Deleting every row sets bits only for records 0-201: 0x0118 covers records 192-199, 0x0119
    // gets bits 0 and 1 only, and 0x011A stays clear.
    for (int row = 1; row <= kChannelRows; ++row) {
        EnterRx(config, ChannelText(config, context), row, "");
    }
    EXPECT_EQ(config.image().byte(0x0118), 0xFF);
    EXPECT_EQ(config.image().byte(0x0119), 0x03);
    EXPECT_EQ(config.image().byte(0x0139), 0x03);
    EXPECT_EQ(config.image().byte(0x011A), 0x00);
    // The VFO record is still zeroed even though it has no bitmap bit.
    EXPECT_EQ(recordBytes(config, kRowVFO), std::vector<std::uint8_t>(32, 0));
}

TEST(ChannelRows, EmptyTxEntryKeepsTheTx) {
    Configuration config(kModelVM40);
    const TextContext context;
    const ChannelText text(config, context);
    EnterRx(config, text, 3, "145");
    EnterTx(config, text, 3, "145.6");
    const RadioImage before = config.image();
    // Empty TX text is ignored: no warning and no byte changes.
    EXPECT_FALSE(EnterTx(config, text, 3, ""));
    EXPECT_EQ(config.image(), before);
    // 200 MHz exceeds the band, so EnterTx warns and clamps TX to 173.99750.
    EXPECT_TRUE(EnterTx(config, text, 3, "200"));
    EXPECT_EQ(RowTextsOf(config, text, 3)[kColTx - 1], "173.99750");
}

TEST(ChannelRows, TxEntryInARowWithoutTxToneSetsNone) {
    Configuration config(kModelVM40);
    const TextContext context;
    const ChannelText text(config, context);
    EnterRx(config, text, 4, "145");
    ChannelRecord(config.image(), 4)[11] |= 0x03;  // a TX tone type the grid shows blank
    EXPECT_EQ(RowTextsOf(config, text, 4)[kColTxTone - 1], "");
    // Entering TX replaces the unshown TX tone type with None by clearing the low two bits of byte
    // 11.
    EnterTx(config, text, 4, "145.5");
    EXPECT_EQ(RowTextsOf(config, text, 4)[kColTxTone - 1], "None");
    EXPECT_EQ(ChannelRecord(config.image(), 4)[11] & 0x03, 0);
}

TEST(ChannelRows, RetypingRxInARowWithABlankRxToneStartsTheChannelOver) {
    Configuration config(kModelVM40);
    const TextContext context;
    const ChannelText text(config, context);
    EnterRx(config, text, 6, "145");
    EnterText(config, text, 6, kColName, "KEEP", true);
    ChannelRecord(config.image(), 6)[11] |= 0x0C;  // an RX tone type the grid shows blank
    EnterRx(config, text, 6, "146");
    // The blank RX tone makes the row start over as a new channel: TX follows the new RX and the
    // name KEEP is lost.
    EXPECT_EQ(rowLine(config, context, 6), "5|146.00000|146.00000||2.5K|25K|High|None|None|Off");
}

TEST(ChannelRows, ChineseAndCommaLocaleTexts) {
    Configuration config = DemoConfiguration(kModelVM40);
    const TextContext context(Language::Chinese, NumberLocale{",", "."});
    // Power, tone None and signalling Off take Chinese texts, and the comma locale swaps the
    // decimal mark.
    EXPECT_EQ(rowLine(config, context, 1), "0|145,10000|145,10000||12.5K|25K|高|无|无|无");
    EXPECT_EQ(rowLine(config, context, 3), "2|144,07500|144,07500||12.5K|25K|高|67,0|67,0|无");
    const RadioImage before = config.image();
    storeEveryRow(config);
    RadioImage expected = before;
    // Language and locale change only the texts, so storing changes just the bitmap bytes, as for
    // the English demo.
    expected.fill(0x0100, 4, 0x00);
    EXPECT_EQ(config.image(), expected);
}

}  // namespace
}  // namespace vm
