// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChannelEdit.h"
#include "ChannelRecord.h"
#include "Strings.h"

namespace vm {
namespace {

// Keeps just the mode numbers of the entries, for comparison with the expected lists.
std::vector<std::uint8_t> modes(const std::vector<SquelchEntry>& entries) {
    std::vector<std::uint8_t> result;
    for (const SquelchEntry& e : entries) {
        result.push_back(e.mode);
    }
    return result;
}

// Copies count bytes starting at address, so that ranges of two images can be compared and
// printed.
std::vector<std::uint8_t> bytes(const RadioImage& image, std::size_t address, std::size_t count) {
    const auto view = image.range(address, count);
    return {view.begin(), view.end()};
}

// An image whose channel area and bitmaps hold a recognisable pattern, so a stray write shows.
RadioImage patterned() {
    // From 0x0100 on, each byte holds the low byte of a * 7 + 3, so 0x0100 holds 3 and 0x0101
    // holds 10; neighbouring bytes differ, so a write to the wrong offset shows. Bytes below
    // 0x0100 keep the default.
    RadioImage image;
    for (std::size_t a = 0x0100; a < kImageSize; ++a) {
        image.setByte(a, static_cast<std::uint8_t>(a * 7 + 3));
    }
    return image;
}

TEST(SquelchModes, OfferedModesFollowToneAndSignalling) {
    struct Case {
        bool tone, signalling;
        std::vector<std::uint8_t> offered;
        std::uint8_t richest;
    };
    const Case cases[] = {
        {false, false, {kSquelchCarrier}, kSquelchCarrier},
        {false, true, {kSquelchCarrier, kSquelchSignal}, kSquelchSignal},
        {true, false, {kSquelchCarrier, kSquelchTone}, kSquelchTone},
        {true, true, {0, 1, 2, 3, 4}, kSquelchToneAndSignal},
    };
    for (const Case& c : cases) {
        // Carrier is always offered, signal modes need signalling and tone modes need a tone; only
        // with both are all five modes offered.
        const auto entries = SquelchModeEntries(c.tone, c.signalling, Language::English);
        EXPECT_EQ(modes(entries), c.offered) << c.tone << c.signalling;
        EXPECT_EQ(RichestSquelchMode(c.tone, c.signalling), c.richest) << c.tone << c.signalling;
        // SquelchModePosition gives the index in the offered list, so the entry found there must
        // hold the richest mode.
        EXPECT_EQ(entries[static_cast<std::size_t>(SquelchModePosition(entries, c.richest))].mode, c.richest);
    }

    std::vector<std::string> english;
    for (const SquelchEntry& e : SquelchModeEntries(true, true, Language::English)) {
        english.push_back(e.text);
    }
    // The English texts are joined without spaces, with AND or OR between the two parts.
    EXPECT_EQ(english, (std::vector<std::string>{"Carrier", "CTCSS/DCS", "Opt.Signal", "CTCSS/DCSANDOpt.Signal",
                                                 "CTCSS/DCSOROpt.Signal"}));
    // The Chinese texts join the same parts with 与 for AND and 或 for OR.
    EXPECT_EQ(SquelchModeText(kSquelchToneAndSignal, Language::Chinese),
              "CTCSS/DCS与" + Text(TextId::OptSignal, Language::Chinese));
    EXPECT_EQ(SquelchModeText(kSquelchToneOrSignal, Language::Chinese),
              "CTCSS/DCS或" + Text(TextId::OptSignal, Language::Chinese));
    EXPECT_EQ(SquelchModeText(kSquelchCarrier, Language::Chinese), Text(TextId::Carrier, Language::Chinese));
}

TEST(SquelchModes, TextsMapBackAndStrayModesShowCarrier) {
    for (Language language : {Language::English, Language::Chinese}) {
        // Each of the five modes turns into text and back in both languages.
        for (std::uint8_t mode = 0; mode <= 4; ++mode) {
            EXPECT_EQ(SquelchModeValue(SquelchModeText(mode, language), language), mode) << static_cast<int>(language);
        }
    }
    EXPECT_EQ(SquelchModeValue("", Language::English), std::nullopt);
    // Only the given language's texts are matched, so the English AND text is no mode when read as
    // Chinese, and empty text is none either.
    EXPECT_EQ(SquelchModeValue("CTCSS/DCSANDOpt.Signal", Language::Chinese), std::nullopt);

    const auto toneOnly = SquelchModeEntries(true, false, Language::English);
    // A mode that is not offered, or is no mode at all such as 9, yields position 0, the carrier
    // entry.
    EXPECT_EQ(SquelchModePosition(toneOnly, kSquelchTone), 1);
    EXPECT_EQ(SquelchModePosition(toneOnly, kSquelchToneOrSignal), 0);  // not offered
    EXPECT_EQ(SquelchModePosition(toneOnly, 9), 0);

    // NamesTone is false for the language's own "None" text and true for a CTCSS value.
    EXPECT_FALSE(NamesTone("None", Language::English));
    EXPECT_TRUE(NamesTone("67.0", Language::English));
    EXPECT_FALSE(NamesTone(Text(TextId::None, Language::Chinese), Language::Chinese));
}

TEST(SignallingCodes, ListsFollowTheEmptyCodeBitmaps) {
    RadioImage image;
    // A set bit marks an empty code, so filling both bitmaps with 0xFF leaves no code defined; a
    // list without any defined code still offers "0".
    image.fill(kTwoToneEmptyCodes, 4, 0xFF);
    image.fill(kFiveToneEmptyCodes, 13, 0xFF);
    // The zero bytes after the 2-tone bitmap would read as defined codes, so a list of only "0"
    // shows that only the bitmap's four bytes are read.
    image.fill(0x0384, 12, 0x00);  // whatever follows the 2-tone bitmap is no code
    EXPECT_EQ(SignallingCodeTexts(image, kSignalling2Tone), (std::vector<std::string>{"0"}));  // none defined
    EXPECT_EQ(SignallingCodeTexts(image, kSignalling5Tone), (std::vector<std::string>{"0"}));

    // Bits count from the low bit, code = 8 * byte + bit: 0xFA clears bits 0 and 2 of the first
    // byte, so codes 0 and 2 are defined, and 0x7F in the fourth byte clears bit 7, code 31.
    image.setByte(0x0380, 0xFA);  // codes 0 and 2 defined, 1 empty
    image.setByte(0x0383, 0x7F);  // code 31
    EXPECT_EQ(SignallingCodeTexts(image, kSignalling2Tone), (std::vector<std::string>{"0", "2", "31"}));

    // 0x07 in the thirteenth byte leaves bit 3 clear, code 99; its clear bits 4 to 7 would be 100
    // to 103 and are not counted. 0xFD in the second byte clears bit 1, code 9.
    image.setByte(0x039C, 0x07);  // code 99 defined; the bits of 100-103 are no codes
    image.setByte(0x0391, 0xFD);  // code 9
    EXPECT_EQ(SignallingCodeTexts(image, kSignalling5Tone), (std::vector<std::string>{"9", "99"}));
    EXPECT_EQ(DefinedCodes(image, kFiveToneEmptyCodes, kFiveToneCodeCount), (std::vector<int>{9, 99}));

    // The DTMF list does not depend on the bitmaps, and signalling off offers no codes.
    const auto dtmf = SignallingCodeTexts(image, kSignallingDtmf);
    ASSERT_EQ(dtmf.size(), 16u);
    EXPECT_EQ(dtmf.front(), "M1");
    EXPECT_EQ(dtmf[3], "M4");
    EXPECT_EQ(dtmf.back(), "M16");
    EXPECT_TRUE(SignallingCodeTexts(image, kSignallingOff).empty());
}

TEST(ChannelEditFields, DecodeReadsPositionsAndClampsStrayValues) {
    RadioImage image;
    image.fill(kTwoToneEmptyCodes, 4, 0xFF);
    image.setByte(0x0380, 0xFA);  // 2-tone list "0", "2"
    const int row = 6;
    RecordSpan r = ChannelRecord(image, row);

    struct Case {
        const char* name;
        std::uint8_t b11, b16, b17, b26, b28, b29, b30;
        int signalling, code, dtmfPtt, fivePtt, busy, scrambler;
        std::uint8_t squelch;
    };
    // As the cases show, byte 16 selects the signalling, the high nibble of byte 11 is the DTMF
    // code (0x35 gives M4, index 3), byte 17 is the 2-tone list position, the low and high nibbles
    // of byte 28 are the DTMF and 5-tone PTT ids, byte 26 is busy lock-out, byte 29 the squelch
    // mode and byte 30 the scrambler. A position past the list, or any stray value, decodes as 0.
    const Case cases[] = {
        {"DTMF M4", 0x35, 1, 0, 2, 0x10, 4, 1, kSignallingDtmf, 3, 0, 1, 2, 1, 4},
        {"2-tone position kept", 0, 2, 1, 1, 0x03, 3, 0, kSignalling2Tone, 1, 3, 0, 1, 0, 3},
        {"2-tone position past the list", 0, 2, 2, 0, 0, 0, 0, kSignalling2Tone, 0, 0, 0, 0, 0, 0},
        {"stray values", 0xF0, 7, 9, 0x20, 0x5A, 9, 2, kSignallingOff, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        r[11] = c.b11;
        r[16] = c.b16;
        r[17] = c.b17;
        r[26] = c.b26;
        r[28] = c.b28;
        r[29] = c.b29;
        r[30] = c.b30;
        const ChannelEditFields f = ChannelEditFields::decode(image, row);
        EXPECT_EQ(f.signalling, c.signalling) << c.name;
        EXPECT_EQ(f.signallingCode, c.code) << c.name;
        EXPECT_EQ(f.dtmfPttId, c.dtmfPtt) << c.name;
        EXPECT_EQ(f.fiveTonePttId, c.fivePtt) << c.name;
        EXPECT_EQ(f.busyLockout, c.busy) << c.name;
        EXPECT_EQ(f.scrambler, c.scrambler) << c.name;
        EXPECT_EQ(f.squelchMode, c.squelch) << c.name;
    }

    // In byte 9, bit 0 is TX off and bit 1 reverse; in byte 10 the top two bits are compander and
    // talk around. Row 6's scan-skip bit is bit 5 of 0x0120, set here.
    r[9] = 0x03;   // TX off, reverse
    r[10] = 0xC0;  // compander, talk around
    image.setByte(0x0120, 0x20);
    const ChannelEditFields boxes = ChannelEditFields::decode(image, row);
    EXPECT_TRUE(boxes.txOff && boxes.reverse && boxes.compander && boxes.talkAround && boxes.scanSkip);
    // The inverted bytes set every other bit, so the five boxes must read false, showing that
    // decode looks only at its own bits.
    r[9] = 0xFC;
    r[10] = 0x3F;
    image.setByte(0x0120, 0xDF);
    const ChannelEditFields none = ChannelEditFields::decode(image, row);
    EXPECT_FALSE(none.txOff || none.reverse || none.compander || none.talkAround || none.scanSkip);

    // PB has a scan-skip bit at 0x0139, while VFO has none, so filling that byte with ones still
    // leaves VFO unskipped.
    image.fill(0x0139, 1, 0xFF);  // PB's bit and the bits past it
    EXPECT_TRUE(ChannelEditFields::decode(image, kRowPB).scanSkip);
    EXPECT_FALSE(ChannelEditFields::decode(image, kRowVFO).scanSkip);
}

TEST(ChannelEditFields, EncodeWritesOnlyItsOwnBits) {
    struct Case {
        const char* name;
        int row;
        ChannelEditFields fields;
        // expected record bytes by offset; every other byte keeps the pattern
        std::vector<std::pair<std::size_t, std::uint8_t>> changed;
        std::size_t skipByte;  // scan-skip bitmap byte that changes (0: none)
        std::uint8_t skipValue;
    };
    ChannelEditFields dtmf;
    dtmf.signalling = kSignallingDtmf;
    dtmf.signallingCode = 1;
    dtmf.squelchMode = kSquelchToneOrSignal;
    dtmf.dtmfPttId = 1;
    dtmf.reverse = true;
    dtmf.scanSkip = true;
    ChannelEditFields twoTone;
    twoTone.signalling = kSignalling2Tone;
    twoTone.signallingCode = 1;
    twoTone.squelchMode = std::nullopt;
    twoTone.fiveTonePttId = 3;
    twoTone.busyLockout = 2;
    twoTone.scrambler = 1;
    twoTone.txOff = twoTone.compander = twoTone.talkAround = true;
    ChannelEditFields fiveTone;
    fiveTone.signalling = kSignalling5Tone;
    fiveTone.signallingCode = 42;
    fiveTone.scanSkip = true;
    const ChannelEditFields off;  // a new channel's settings

    const RadioImage original = patterned();
    const auto at = [&](int row, std::size_t offset) { return ChannelRecord(original, row)[offset]; };
    // Each case lists the record bytes encode must write. Byte 11 keeps its low nibble, and bytes
    // 9 and 10 keep all but their flag bits. A nullopt squelch leaves byte 29 out of the list, and
    // with 5-tone only byte 18 holds the code. Off clears byte 17 but not 18, and no case writes
    // byte 16. The skip bits are row 1 bit 0 of 0x0120, row 100 bit 3 of 0x012C and PB bit 1 of
    // 0x0139.
    const Case cases[] = {
        {"DTMF",
         1,
         dtmf,
         {{11, static_cast<std::uint8_t>((at(1, 11) & 0x0F) | 0x10)},
          {29, 4},
          {28, 0x01},
          {30, 0},
          {26, 0},
          {9, static_cast<std::uint8_t>((at(1, 9) & ~0x03) | 0x02)},
          {10, static_cast<std::uint8_t>(at(1, 10) & 0x3F)}},
         0x0120,
         static_cast<std::uint8_t>(original.byte(0x0120) | 0x01)},
        {"2-tone",
         100,
         twoTone,
         {{17, 1},
          {28, 0x30},
          {30, 1},
          {26, 2},
          {9, static_cast<std::uint8_t>((at(100, 9) & ~0x03) | 0x01)},
          {10, static_cast<std::uint8_t>(at(100, 10) | 0xC0)}},
         0x012C,
         static_cast<std::uint8_t>(original.byte(0x012C) & ~0x08)},
        {"5-tone on PB",
         kRowPB,
         fiveTone,
         {{18, 42},
          {29, 0},
          {28, 0},
          {30, 0},
          {26, 0},
          {9, static_cast<std::uint8_t>(at(kRowPB, 9) & ~0x03)},
          {10, static_cast<std::uint8_t>(at(kRowPB, 10) & 0x3F)}},
         0x0139,
         static_cast<std::uint8_t>(original.byte(0x0139) | 0x02)},
        {"Off on the VFO clears the 2-tone code, no bitmap",
         kRowVFO,
         off,
         {{17, 0},
          {29, 0},
          {28, 0},
          {30, 0},
          {26, 0},
          {9, static_cast<std::uint8_t>(at(kRowVFO, 9) & ~0x03)},
          {10, static_cast<std::uint8_t>(at(kRowVFO, 10) & 0x3F)}},
         0,
         0},
    };
    for (const Case& c : cases) {
        RadioImage image = original;
        c.fields.encode(image, c.row);
        RadioImage expected = original;
        for (const auto& [offset, value] : c.changed) {
            ChannelRecord(expected, c.row)[offset] = value;
        }
        if (c.skipByte != 0) {
            expected.setByte(c.skipByte, c.skipValue);
        }
        // The 32 record bytes are compared first for a readable difference; the whole image is
        // compared next to catch a write anywhere else.
        EXPECT_EQ(bytes(image, ChannelRecordAddress(c.row), 32), bytes(expected, ChannelRecordAddress(c.row), 32))
            << c.name;
        EXPECT_TRUE(image == expected) << c.name << ": a byte outside the expected ones changed";

        // Read back as the dialog would after saveData stored the signalling, every code defined.
        ChannelRecord(image, c.row)[16] = static_cast<std::uint8_t>(c.fields.signalling);
        image.fill(kTwoToneEmptyCodes, 4, 0x00);
        image.fill(kFiveToneEmptyCodes, 13, 0x00);
        const ChannelEditFields back = ChannelEditFields::decode(image, c.row);
        ChannelEditFields sent = c.fields;
        // A nullopt squelch mode left byte 29 as the pattern had it, so the decoded value is taken
        // as the one expected.
        if (!sent.squelchMode) {
            sent.squelchMode = back.squelchMode;  // left as it was
        }
        // VFO has no scan-skip bit, so it always decodes as not skipped.
        if (c.row == kRowVFO) {
            sent.scanSkip = false;
        }
        EXPECT_EQ(back, sent) << c.name;
    }
}

TEST(ChannelEdit, ClearChannelRecordZeroesTheWholeRecordOnly) {
    RadioImage image = patterned();
    const RadioImage before = image;
    // Row 3's record is the 32 bytes at 0x2040, records being 32 bytes apart from 0x2000; the
    // bytes on both sides and the bitmaps from 0x0100 must stay as they were.
    ClearChannelRecord(image, 3);
    EXPECT_EQ(bytes(image, 0x2040, 32), std::vector<std::uint8_t>(32, 0));
    EXPECT_EQ(bytes(image, 0x2000, 0x40), bytes(before, 0x2000, 0x40));
    EXPECT_EQ(bytes(image, 0x2060, 0x100), bytes(before, 0x2060, 0x100));
    EXPECT_EQ(bytes(image, 0x0100, 0x40), bytes(before, 0x0100, 0x40));  // bitmaps untouched
}

TEST(ChannelEdit, KeyFilters) {
    struct Case {
        char key;
        std::size_t length;
        bool selection;
        bool frequency, name;
    };
    // Frequencies take digits, "." and backspace up to nine characters, names take printable
    // characters up to seven, and a selection lets a key replace text at the limit. Backspace
    // passes at any length, while Escape, Enter, Tab and Delete are refused by both.
    const Case cases[] = {
        {'1', 0, false, true, true},    {'.', 8, false, true, false},     {'5', 9, false, false, false},
        {'5', 9, true, true, true},     {',', 3, false, false, true},     {'a', 3, false, false, true},
        {'~', 6, false, false, true},   {'x', 7, false, false, false},    {'x', 7, true, false, true},
        {'\b', 9, false, true, true},   {'\x1b', 0, false, false, false}, {'\r', 0, false, false, false},
        {'\t', 0, false, false, false}, {'\x7f', 0, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AcceptFrequencyKey(c.key, c.length, c.selection), c.frequency) << int(c.key) << "/" << c.length;
        EXPECT_EQ(AcceptNameKey(c.key, c.length, c.selection), c.name) << int(c.key) << "/" << c.length;
    }
}

TEST(ChannelEdit, RxEntriesRetuneOrStartAChannel) {
    const TextContext context;
    const ChannelText vm40(context, kModelVM40);
    struct Case {
        const char* entry;
        bool holdsChannel;
        RxEntryResult::Outcome outcome;
        long long rx, tx;
    };
    // An empty entry clears the row. A row holding a channel keeps its TX, so only RX is reported,
    // while a new channel takes TX equal to RX. 180 MHz is clamped to 173.99750 without a warning,
    // giving TX 173.99500, and 145.0062 becomes 145.00500 on both.
    const Case cases[] = {
        {"", true, RxEntryResult::Cleared, 0, 0},
        {"145.1", true, RxEntryResult::Retuned, 14510000, 0},
        {"145.1", false, RxEntryResult::NewChannel, 14510000, 14510000},
        // clamped without a warning; inside the TX band the raster applies
        {"180", false, RxEntryResult::NewChannel, 17399750, 17399500},
        {"145.0062", false, RxEntryResult::NewChannel, 14500500, 14500500},
    };
    for (const Case& c : cases) {
        const RxEntryResult result = ApplyRxEntry(c.entry, c.holdsChannel, vm40);
        EXPECT_EQ(result.outcome, c.outcome) << c.entry << "/" << c.holdsChannel;
        EXPECT_EQ(result.rx, c.rx) << c.entry << "/" << c.holdsChannel;
        EXPECT_EQ(result.tx.units, c.tx) << c.entry << "/" << c.holdsChannel;
        EXPECT_FALSE(result.tx.outOfRange) << c.entry;
    }

    // Above the narrow TX band, TX clamps to its top 145.99750 and is flagged out of range; below
    // it, TX takes the band's bottom 144.00000 without a flag.
    const ChannelText narrowTx(context, 0x02);  // RX 136-173.9975, TX 144-145.9975
    const RxEntryResult high = ApplyRxEntry("150", false, narrowTx);
    EXPECT_EQ(high.rx, 15000000);
    EXPECT_EQ(high.tx.units, 14599750);
    EXPECT_TRUE(high.tx.outOfRange);
    EXPECT_EQ(ApplyRxEntry("140", false, narrowTx).tx.units, 14400000);
    EXPECT_FALSE(ApplyRxEntry("140", false, narrowTx).tx.outOfRange);  // below the band: no warning
}

TEST(ChannelEdit, TxEntriesNeverEmpty) {
    const TextContext context;
    const ChannelText vm40(context, kModelVM40);
    // An empty TX entry keeps the previous TX, so TX is never left empty.
    const FrequencyEntry kept = ApplyTxEntry("", 14560000, vm40);
    EXPECT_EQ(kept.units, 14560000);
    EXPECT_FALSE(kept.outOfRange);
    const FrequencyEntry high = ApplyTxEntry("180", 14560000, vm40);
    EXPECT_EQ(high.units, 17399750);
    EXPECT_TRUE(high.outOfRange);
    // Below the band TX clamps to the bottom, 136.00000, without a flag; only an entry above the
    // band is flagged.
    EXPECT_EQ(ApplyTxEntry("100", 0, vm40).units, 13600000);
    EXPECT_FALSE(ApplyTxEntry("100", 0, vm40).outOfRange);
}

// The dialog's value is the row as the grid shows it; storing it back as OK does changes no byte
// of a channel the grid would not change, and an empty row stores the grid's empty row.
TEST(ChannelEdit, ValueStoresTheRowAsOkDoes) {
    Configuration config = DemoConfiguration(kModelVM40);
    RadioImage expected = config.image();
    // Demo row 3 holds a channel whose RX tone is CTCSS tone 1.
    const ChannelEditValue value = ChannelEditValue::decode(config, 3);
    ASSERT_TRUE(value.channel);
    EXPECT_EQ(value.channel->rxTone, Tone::ctcssTone(1));
    value.encode(config, 3);
    // Encoding the decoded value changes only row 3's empty bit, bit 2 at 0x0100, which is cleared
    // to mark the row in use.
    expected.setBit(0x0100, 2, false);  // marked in use
    EXPECT_EQ(config.image(), expected);

    ChannelEditValue emptied = value;
    emptied.channel.reset();
    // Without a channel, encode leaves the record holding no channel and sets both the empty and
    // the scan-skip bits, as the grid's empty row does; decoding then gives no channel with the
    // fields read from the record.
    emptied.encode(config, 3);
    EXPECT_EQ(ChannelAt(std::as_const(config).image(), 3).holdsChannel(), false);
    EXPECT_TRUE(BitmapBit(config.image(), mem::kEmptyChannelBitmap, 2));
    EXPECT_TRUE(BitmapBit(config.image(), mem::kScanSkipBitmap, 2));
    EXPECT_EQ(ChannelEditValue::decode(config, 3),
              (ChannelEditValue{std::nullopt, ChannelEditFields::decode(config.image(), 3)}));
}

}  // namespace
}  // namespace vm
