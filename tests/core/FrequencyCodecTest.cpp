/*
 * Checks how a channel record's frequencies convert to and from text. RX is held as packed decimal
 * digits in bytes 0 to 3 in 100 Hz units. TX is held as a six-digit offset in bytes 5 to 7 plus a
 * direction in the low two bits of byte 10. GetFrequencyText reads TX relative to an RX text and
 * PutFrequencyText writes it back, so a read after a write has to give the same text. The
 * Normalize functions clamp typed text to the band limits and snap it to a raster, and the
 * NumberText helpers they use format and parse with locale separators.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Bands.h"
#include "FrequencyCodec.h"
#include "NumberText.h"

namespace vm {
namespace {

// kDot uses a dot for decimals and a comma for grouping, and kComma swaps them; the grouping role
// is why a dot locale reads "145,025" as 145025.
const NumberLocale kDot{".", ","};
const NumberLocale kComma{",", "."};
// The expected results show this band running from 136.00000 to 173.99750.
const BandLimits kVm40 = BandLimitsFor(kModelVM40);

using Record = std::array<std::uint8_t, kChannelRecordSize>;

// The record starts zero-filled, and only the listed offsets are set.
Record withBytes(std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
    Record r{};
    for (auto [offset, value] : bytes) {
        r[offset] = value;
    }
    return r;
}

TEST(FrequencyText, RxFromStoredDigits) {
    struct Case {
        Record record;
        const char* text;
    };
    // The record keeps only 100 Hz steps, and reading puts a dropped 10 Hz digit back: 01 45 00 62
    // is 145.0062, shown as 145.00625.
    const Case cases[] = {
        {withBytes({{0, 0x01}, {1, 0x45}, {2, 0x12}, {3, 0x50}}), "145.12500"},
        {withBytes({{0, 0x01}, {1, 0x45}, {2, 0x00}, {3, 0x62}}), "145.00625"},  // dropped 10 Hz digit
        {withBytes({{0, 0x01}, {1, 0x45}, {2, 0x01}, {3, 0x66}}), "145.01665"},
        {withBytes({{0, 0x00}, {1, 0x45}, {2, 0x12}, {3, 0x50}}), ""},  // empty record
        {withBytes({{0, 0x01}, {1, 0x4A}, {2, 0x12}, {3, 0x50}}), ""},  // not decimal digits
        // the raster correction never lifts the band's top edge out of the band
        {withBytes({{0, 0x01}, {1, 0x73}, {2, 0x99}, {3, 0x75}}), "173.99750"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFrequencyText(c.record, Kind::Rx, {}, kVm40, kDot), c.text) << c.text;
    }
    EXPECT_EQ(GetFrequencyText(cases[0].record, Kind::Rx, {}, kVm40, kComma), "145,12500");
}

TEST(FrequencyText, TxFromOffsetAndDirection) {
    struct Case {
        std::uint8_t direction;
        const char* rx;
        const char* tx;
    };
    const Case cases[] = {
        {3, "145.00000", "145.60000"}, {2, "145.00000", "144.40000"}, {1, "145.00000", "145.00000"},
        {0, "145.00000", "145.00000"}, {0, "145.00625", "145.00625"}, {3, "145.01660", "145.61665"},
        {0, "145.01660", "145.01665"}, {0, "145.01666", "145.01666"},  // 8.33 kHz raster is left alone
        {0, "173.99750", "173.99750"},
    };
    for (const Case& c : cases) {
        // The high bits 0xC0 are set so that only the low two bits choose the direction: 3 adds
        // the offset, 2 subtracts it, and 1 and 0 give the RX frequency.
        Record r = withBytes({{5, 0x00}, {6, 0x60}, {7, 0x00}, {10, static_cast<std::uint8_t>(0xC0 | c.direction)}});
        EXPECT_EQ(GetFrequencyText(r, Kind::Tx, c.rx, kVm40, kDot), c.tx) << c.rx << " dir " << int(c.direction);
    }
    Record r = withBytes({{6, 0x60}, {10, 3}});
    // The RX text is read in the comma locale, and an offset of 00 60 00, that is 6000 × 100 Hz =
    // 600 kHz, is added.
    EXPECT_EQ(GetFrequencyText(r, Kind::Tx, "145,00000", kVm40, kComma), "145,60000");
}

TEST(FrequencyText, PutRxDropsThe10HzDigit) {
    Record r{};
    // 145.12345 becomes the digits 01 45 12 34; the final 5 is the 10 Hz digit and is not kept.
    PutFrequencyText(r, Kind::Rx, "145.12345", {}, kDot);
    EXPECT_EQ((std::vector<std::uint8_t>(r.begin(), r.begin() + 4)),
              (std::vector<std::uint8_t>{0x01, 0x45, 0x12, 0x34}));
    PutFrequencyText(r, Kind::Rx, "436,43750", {}, kComma);
    EXPECT_EQ((std::vector<std::uint8_t>(r.begin(), r.begin() + 4)),
              (std::vector<std::uint8_t>{0x04, 0x36, 0x43, 0x75}));
}

TEST(FrequencyText, PutTxStoresOffsetAndDirection) {
    struct Case {
        const char* rx;
        const char* tx;
        std::array<std::uint8_t, 3> offset;
        std::uint8_t direction;
    };
    const Case cases[] = {
        {"145.00000", "145.60000", {0x00, 0x60, 0x00}, 3},
        {"145.00000", "144.40000", {0x00, 0x60, 0x00}, 2},
        {"145.00000", "145.00000", {0x00, 0x00, 0x00}, 0},
        {"145.00000", "", {0x00, 0x00, 0x00}, 0},
        {"430.00000", "439.99990", {0x09, 0x99, 0x99}, 3},
        {"511.99500", "400.00000", {0x99, 0x99, 0x99}, 2},  // 111.995 MHz does not fit: limited
    };
    for (const Case& c : cases) {
        // stale offset and direction bits, plus neighbours that must survive
        Record r = withBytes({{5, 0x12}, {6, 0x34}, {7, 0x56}, {10, 0xF1}});
        PutFrequencyText(r, Kind::Tx, c.tx, c.rx, kDot);
        EXPECT_EQ((std::array<std::uint8_t, 3>{r[5], r[6], r[7]}), c.offset) << c.rx << " " << c.tx;
        EXPECT_EQ(r[10] & 3, c.direction) << c.rx << " " << c.tx;
        EXPECT_EQ(r[10] & 0xFC, 0xF0);
    }
}

// An offset between a 6.25 kHz raster frequency and a 5 kHz one loses its 10 Hz digit when stored.
// The TX read back must be the one written, below RX as above it: otherwise every save of the
// channel stored the offset 100 Hz shorter and the TX crept towards RX.
TEST(FrequencyText, TxWithADropped10HzDigitReadsBackAsWrittenAndStaysPut) {
    const std::pair<const char*, const char*> cases[] = {
        {"145.00000", "144.99375"}, {"145.00625", "144.40000"}, {"145.01250", "145.00625"},
        {"145.00000", "145.00625"}, {"145.00625", "145.60000"}, {"145.00625", "145.01250"},
    };
    for (const auto& [rx, tx] : cases) {
        SCOPED_TRACE(std::string(rx) + " / " + tx);
        Record r{};
        PutFrequencyText(r, Kind::Rx, rx, {}, kDot);
        PutFrequencyText(r, Kind::Tx, tx, rx, kDot);
        const Record stored = r;
        // The TX text is read and then written again, and the record bytes must stay the same, so
        // saving a channel twice changes nothing.
        const std::string shown = GetFrequencyText(r, Kind::Tx, rx, kVm40, kDot);
        EXPECT_EQ(shown, tx);
        PutFrequencyText(r, Kind::Tx, shown, rx, kDot);
        EXPECT_EQ(r, stored);
    }
}

TEST(NormalizeFrequency, ClampsAndSnapsToTheRaster) {
    struct Case {
        bool tx;
        const char* typed;
        const char* result;
        bool warned;
    };
    // Above the top edge both fields clamp, but only TX is flagged out of range. Below the lower
    // limit both clamp to 136 with no flag. Inside the band a value moves down to a raster point,
    // for example 145.0062 to 145.00500 and 145.00938 to 145.00625.
    const Case cases[] = {
        {false, "180", "173.99750", false},
        {true, "180", "173.99750", true},
        {true, "100", "136.00000", false},
        {false, "100", "136.00000", false},
        {false, "145.0166", "145.01660", false},
        {false, "145.01666", "145.01500", false},
        {false, "145.0049", "145.00000", false},
        {false, "145.0062", "145.00500", false},
        {false, "145.00625", "145.00625", false},
        {false, "145.00938", "145.00625", false},  // 6.25 kHz is nearer than 5 kHz
        {false, "145.00250", "145.00000", false},  // not rounded up
        {false, "145.125MHz", "145.12500", false},
        {false, "  145.5", "145.50000", false},
        {false, "abc", "136.00000", false},       // no number reads as 0
        {false, "145,025", "173.99750", false},   // a dot locale reads the comma as grouping
        {true, "1,2,x", "136.00000", false},      // no number in the locale: the lower limit
        {false, "173.9975", "173.99500", false},  // inside the band: snapped like any other
        {false, "136", "136.00000", false},
    };
    for (const Case& c : cases) {
        const NormalizedFrequency n =
            c.tx ? NormalizeTxFrequency(c.typed, kVm40, kDot) : NormalizeRxFrequency(c.typed, kVm40, kDot);
        EXPECT_EQ(n.text, c.result) << c.typed;
        EXPECT_EQ(n.outOfRange, c.warned) << c.typed;
    }
}

TEST(NormalizeFrequency, CommaLocale) {
    EXPECT_EQ(NormalizeRxFrequency("145,025", kVm40, kComma).text, "145,02500");
    EXPECT_EQ(NormalizeRxFrequency("145.025", kVm40, kComma).text, "145,02500");
    EXPECT_EQ(NormalizeTxFrequency("180", kVm40, kComma).text, "173,99750");
}

TEST(NumberText, FormattingAndParsing) {
    // The digit count sets where the separator goes: 14512500 with 5 digits gives 145.12500, and
    // -40000 gives -0.40000.
    EXPECT_EQ(FormatScaled(14512500, 5, kDot), "145.12500");
    EXPECT_EQ(FormatScaled(5, 5, kComma), "0,00005");
    EXPECT_EQ(FormatScaled(-40000, 5, kDot), "-0.40000");
    EXPECT_EQ(FormatShortest(173.9975, kDot), "173.9975");
    EXPECT_EQ(FormatShortest(136, kDot), "136");
    // A whole string must parse, with grouping allowed, or the result is empty. ParseLeadingNumber
    // instead reads only the leading number, stops before an exponent, and gives 0 when there is
    // none.
    EXPECT_EQ(ParseLocaleNumber("1.445,5", kComma), 1445.5);
    EXPECT_EQ(ParseLocaleNumber("-2,25", kComma), -2.25);
    EXPECT_EQ(ParseLocaleNumber("145,025", kDot), 145025.0);
    EXPECT_FALSE(ParseLocaleNumber("", kDot));
    EXPECT_FALSE(ParseLocaleNumber("12x", kDot));
    EXPECT_FALSE(ParseLocaleNumber(",", kComma));
    EXPECT_EQ(ParseLeadingNumber("-1.5e3"), -1.5);
    EXPECT_EQ(ParseLeadingNumber(".5"), 0.5);
    EXPECT_EQ(ParseLeadingNumber("x1"), 0.0);
}

}  // namespace
}  // namespace vm
