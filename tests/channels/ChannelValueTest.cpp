// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "Bands.h"
#include "Channel.h"
#include "ChannelRecord.h"
#include "ToneCodec.h"

namespace vm {
namespace {

const BandLimits kVm40 = BandLimitsFor(kModelVM40);
const BandLimits kVm50 = BandLimitsFor(kModelVM50);

using Record = std::array<std::uint8_t, kChannelRecordSize>;

Record withBytes(std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
    Record r{};
    for (auto [offset, value] : bytes) {
        r[offset] = value;
    }
    return r;
}

ChannelView view(const Record& r) { return ChannelView(RecordView(r)); }
MutableChannelView edit(Record& r) { return MutableChannelView(RecordSpan(r)); }

// The bits EncodeChannel may write, by record byte: RX, offset, step, byte 9 spacing and DCS bits,
// byte 10 direction, power and DCS bits, tone types, CTCSS numbers, DCS codes, signalling, name.
constexpr std::array<std::uint8_t, kChannelRecordSize> kChannelBits = {
    0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x3C, 0x3F, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

TEST(ChannelFrequencies, RxFromStoredDigits) {
    struct Case {
        Record record;
        std::optional<long long> rx;
    };
    const Case cases[] = {
        {withBytes({{0, 0x01}, {1, 0x45}, {2, 0x12}, {3, 0x50}}), 14512500},
        {withBytes({{0, 0x01}, {1, 0x45}, {2, 0x00}, {3, 0x62}}), 14500625},  // dropped 10 Hz digit
        {withBytes({{0, 0x01}, {1, 0x45}, {2, 0x01}, {3, 0x66}}), 14501665},
        {withBytes({{0, 0x00}, {1, 0x45}, {2, 0x12}, {3, 0x50}}), std::nullopt},  // empty record
        {withBytes({{0, 0x01}, {1, 0x4A}, {2, 0x12}, {3, 0x50}}), std::nullopt},  // not decimal digits
        // the raster correction never lifts the band's top edge out of the band
        {withBytes({{0, 0x01}, {1, 0x73}, {2, 0x99}, {3, 0x75}}), 17399750},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeRx(view(c.record), kVm40), c.rx) << c.rx.value_or(-1);
    }
}

TEST(ChannelFrequencies, TxFromOffsetAndDirection) {
    struct Case {
        std::uint8_t direction;
        long long rx, tx;
    };
    const Case cases[] = {
        {3, 14500000, 14560000}, {2, 14500000, 14440000}, {1, 14500000, 14500000},
        {0, 14500000, 14500000}, {0, 14500625, 14500625}, {3, 14501660, 14561665},
        {0, 14501660, 14501665}, {0, 14501666, 14501666},  // 8.33 kHz raster is left alone
        {0, 17399750, 17399750},
    };
    for (const Case& c : cases) {
        const Record r = withBytes({{6, 0x60}, {10, static_cast<std::uint8_t>(0xC0 | c.direction)}});
        EXPECT_EQ(DecodeTx(view(r), c.rx, kVm40), c.tx) << c.rx << " dir " << int(c.direction);
    }
}

TEST(ChannelFrequencies, EncodingDropsThe10HzDigitAndLimitsTheOffset) {
    Record r{};
    EncodeRx(edit(r), 14512345);
    EXPECT_EQ((std::vector<std::uint8_t>(r.begin(), r.begin() + 4)),
              (std::vector<std::uint8_t>{0x01, 0x45, 0x12, 0x34}));
    EncodeRx(edit(r), -5);
    EXPECT_EQ((std::vector<std::uint8_t>(r.begin(), r.begin() + 4)), (std::vector<std::uint8_t>{0, 0, 0, 0}));

    struct Case {
        long long rx, tx;
        std::array<std::uint8_t, 3> offset;
        std::uint8_t direction;
    };
    const Case cases[] = {
        {14500000, 14560000, {0x00, 0x60, 0x00}, 3}, {14500000, 14440000, {0x00, 0x60, 0x00}, 2},
        {14500000, 14500000, {0x00, 0x00, 0x00}, 0}, {43000000, 43999990, {0x09, 0x99, 0x99}, 3},
        {51199500, 40000000, {0x99, 0x99, 0x99}, 2},  // 111.995 MHz does not fit: limited
    };
    for (const Case& c : cases) {
        // stale offset and direction bits, plus neighbours that must survive
        Record stale = withBytes({{5, 0x12}, {6, 0x34}, {7, 0x56}, {10, 0xF1}});
        EncodeTx(edit(stale), c.rx, c.tx);
        EXPECT_EQ((std::array<std::uint8_t, 3>{stale[5], stale[6], stale[7]}), c.offset) << c.rx << " " << c.tx;
        EXPECT_EQ(stale[10] & 3, c.direction) << c.rx << " " << c.tx;
        EXPECT_EQ(stale[10] & 0xFC, 0xF0);
    }
}

// An offset between a 6.25 kHz raster frequency and a 5 kHz one loses its 10 Hz digit when stored.
// The TX read back must be the one written, below RX as above it: otherwise every store of the
// channel put the offset 100 Hz shorter and the TX crept towards RX.
TEST(ChannelFrequencies, TxWithADropped10HzDigitReadsBackAsWrittenAndStaysPut) {
    const std::pair<long long, long long> cases[] = {
        {14500000, 14499375}, {14500625, 14440000}, {14501250, 14500625},
        {14500000, 14500625}, {14500625, 14560000}, {14500625, 14501250},
    };
    for (const auto& [rx, tx] : cases) {
        SCOPED_TRACE(std::to_string(rx) + " / " + std::to_string(tx));
        Record r{};
        EncodeRx(edit(r), rx);
        EncodeTx(edit(r), rx, tx);
        const Record stored = r;
        ASSERT_EQ(DecodeRx(view(r), kVm40), rx);
        EXPECT_EQ(DecodeTx(view(r), rx, kVm40), tx);
        EncodeTx(edit(r), rx, DecodeTx(view(r), rx, kVm40));
        EXPECT_EQ(r, stored);
    }
}

// Where each direction keeps its tone: type bits in byte 11, the CTCSS number, the DCS low byte,
// and the byte holding DCS bit 8 (0x20) and the inverted flag (0x10).
struct Layout {
    Kind kind;
    std::size_t high, ctcss, dcs;
    int shift;
};
const Layout kLayouts[] = {{Kind::Tx, 9, 12, 14, 0}, {Kind::Rx, 10, 13, 15, 2}};

TEST(ChannelTones, EachKindOfToneInItsBits) {
    struct Case {
        Tone tone;
        int type;
        std::uint8_t ctcss, dcs, high;
    };
    const Case cases[] = {
        {Tone::ctcssTone(9), 1, 9, 0, 0x00},        {Tone::ctcssTone(0), 1, 0, 0, 0x00},
        {Tone::dcs(023, false), 2, 0, 0x13, 0x00},  {Tone::dcs(023, true), 2, 0, 0x13, 0x10},
        {Tone::dcs(0777, true), 2, 0, 0xFF, 0x30},  {Tone::dcs(0377, false), 2, 0, 0xFF, 0x00},
        {Tone::dcs(0400, false), 2, 0, 0x00, 0x20},
    };
    for (const Layout& l : kLayouts) {
        for (const Case& c : cases) {
            Record r{};
            r[l.high] = 0xC5;  // unrelated bits of the shared byte stay
            r[11] = 0xF0;
            EncodeTone(edit(r), l.kind, c.tone);
            EXPECT_EQ((r[11] >> l.shift) & 3, c.type);
            EXPECT_EQ(r[11] & 0xF0, 0xF0);
            if (c.type == 1) {
                EXPECT_EQ(r[l.ctcss], c.ctcss);
                EXPECT_EQ(r[l.high], 0xC5);
            } else {
                EXPECT_EQ(r[l.dcs], c.dcs);
                EXPECT_EQ(r[l.high], (0xC5 & ~0x30) | c.high);
            }
            EXPECT_EQ(DecodeTone(view(r), l.kind), c.tone);
        }
    }
}

TEST(ChannelTones, NoneAndUnreadableClearOnlyTheTypeBits) {
    for (const Layout& l : kLayouts) {
        for (const Tone& cleared : {Tone::none(), Tone::unreadable()}) {
            Record r{};
            EncodeTone(edit(r), l.kind, Tone::dcs(0777, true));
            EncodeTone(edit(r), l.kind == Kind::Tx ? Kind::Rx : Kind::Tx, Tone::ctcssTone(7));
            Record expected = r;
            expected[11] = static_cast<std::uint8_t>(expected[11] & ~(3 << l.shift));
            EncodeTone(edit(r), l.kind, cleared);
            EXPECT_EQ(r, expected);
            EXPECT_EQ(DecodeTone(view(r), l.kind), Tone::none());
        }
    }
}

TEST(ChannelTones, DamagedBytesReadAsTheToneTheyName) {
    Record r{};
    r[11] = 0x01;
    r[12] = 60;  // a CTCSS number past the list names a DCS entry: D011N
    EXPECT_EQ(DecodeTone(view(r), Kind::Tx), Tone::dcs(011, false));
    r[12] = 50;  // the last CTCSS tone
    EXPECT_EQ(DecodeTone(view(r), Kind::Tx), Tone::ctcssTone(50));
    r[11] = 0x0F;  // type 3 in both directions
    EXPECT_EQ(DecodeTone(view(r), Kind::Tx), Tone::unreadable());
    EXPECT_EQ(DecodeTone(view(r), Kind::Rx), Tone::unreadable());
}

TEST(ChannelDecode, RowsShownEmpty) {
    struct Case {
        const char* what;
        Record record;
        BandLimits limits;
    };
    const Case cases[] = {
        {"first byte 0", withBytes({{1, 0x45}, {2, 0x12}, {3, 0x50}}), kVm40},
        {"not decimal", withBytes({{0, 0x01}, {1, 0x4A}}), kVm40},
        {"above the VM40 band", withBytes({{0, 0x01}, {1, 0x80}}), kVm40},
        {"below the VM50 band", withBytes({{0, 0x01}, {1, 0x45}}), kVm50},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(DecodeChannel(view(c.record), c.limits, kModelVM40)) << c.what;
    }
    EXPECT_TRUE(DecodeChannel(view(withBytes({{0, 0x01}, {1, 0x73}, {2, 0x99}, {3, 0x75}})), kVm40, kModelVM40));
}

TEST(ChannelDecode, ValuesOutsideTheirListsBecomeWhatTheirFallbackTextsStore) {
    struct Case {
        std::uint8_t model;
        std::size_t offset;
        std::uint8_t byte;
        Channel expected;
    };
    Channel base;
    base.rx = base.tx = 14500000;
    Channel uhf;
    uhf.rx = uhf.tx = 44000000;
    const auto with = [](Channel c, auto change) {
        change(c);
        return c;
    };
    const Case cases[] = {
        {kModelVM40, 9, 0x0C, base},                                            // spacing 3: 25K
        {kModelVM40, 10, 0x0C, base},                                           // power 3: High
        {kModelVM40, 8, 200, with(base, [](Channel& c) { c.step = 1; })},       // "5K" of the fine steps
        {kModelVM50, 8, 9, with(uhf, [](Channel& c) { c.step = 0; })},          // "5K" of the coarse steps
        {kModelVM40, 8, 9, with(base, [](Channel& c) { c.step = 9; })},         // 50K is the fine list's last
        {kModelVM40, 16, 7, with(base, [](Channel& c) { c.signalling = 7; })},  // kept, stored as Off
        {kModelVM40, 11, 0x0C, with(base, [](Channel& c) { c.rxTone = Tone::unreadable(); })},
    };
    for (const Case& c : cases) {
        Record r = c.model == kModelVM50 ? withBytes({{0, 0x04}, {1, 0x40}}) : withBytes({{0, 0x01}, {1, 0x45}});
        r[c.offset] = c.byte;
        const std::optional<Channel> channel = DecodeChannel(view(r), BandLimitsFor(c.model), c.model);
        ASSERT_TRUE(channel);
        EXPECT_EQ(*channel, c.expected) << "byte " << c.offset << " = " << int(c.byte);
    }
    Record r = withBytes({{0, 0x01}, {1, 0x45}, {16, 7}});
    EncodeChannel(edit(r), *DecodeChannel(view(r), kVm40, kModelVM40));
    EXPECT_EQ(r[16], 0);
}

TEST(ChannelDecode, NameBytesAreKeptWholeUnlessTheFirstIsZero) {
    struct Case {
        ChannelName stored, decoded;
    };
    const Case cases[] = {
        {{'A', 'B', 'C', ' ', ' ', ' ', ' '}, {'A', 'B', 'C', ' ', ' ', ' ', ' '}},
        {{'A', 0x00, 0xE9, 0xFF, 0x80, 0x00, 'z'}, {'A', 0x00, 0xE9, 0xFF, 0x80, 0x00, 'z'}},
        {{0x00, 'X', 'Y', 0xE9, 0, 0, 0}, {}},  // no name: whatever follows is not kept
    };
    for (const Case& c : cases) {
        Record r = withBytes({{0, 0x01}, {1, 0x45}});
        std::copy(c.stored.begin(), c.stored.end(), r.begin() + 19);
        const std::optional<Channel> channel = DecodeChannel(view(r), kVm40, kModelVM40);
        ASSERT_TRUE(channel);
        EXPECT_EQ(channel->name, c.decoded);
        EncodeChannel(edit(r), *channel);
        EXPECT_TRUE(std::equal(c.decoded.begin(), c.decoded.end(), r.begin() + 19));
    }
}

// Any record the grid shows as a channel goes back through decode and encode touching only the
// channel's own bits, and reads the same afterwards; a second store changes nothing more.
TEST(ChannelEncode, TouchesOnlyItsBitsAndIsStable) {
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> byte(0, 255);
    int channels = 0;
    for (int round = 0; round < 3000; ++round) {
        Record r{};
        for (std::uint8_t& b : r) {
            b = static_cast<std::uint8_t>(byte(random));
        }
        // An RX in the band, its last digits random but decimal.
        const long long rx100Hz = 1360000 + byte(random) * 1400 + byte(random) % 10;
        edit(r).setRx100Hz(rx100Hz);
        const bool vm40 = round % 2 == 0;
        const std::uint8_t model = vm40 ? kModelVM40 : kModelVM50;
        if (!vm40) {
            edit(r).setRx100Hz(rx100Hz + 2640000);  // 400-470 MHz
        }
        const BandLimits limits = BandLimitsFor(model);
        const std::optional<Channel> channel = DecodeChannel(view(r), limits, model);
        if (!channel) {
            continue;
        }
        ++channels;
        Record stored = r;
        EncodeChannel(edit(stored), *channel);
        for (std::size_t i = 0; i < r.size(); ++i) {
            ASSERT_EQ(stored[i] & ~kChannelBits[i], r[i] & ~kChannelBits[i]) << "byte " << i;
        }
        const std::optional<Channel> again = DecodeChannel(view(stored), limits, model);
        ASSERT_TRUE(again);
        Channel expected = *channel;
        if (expected.rxTone.type == Tone::Type::Unreadable) {
            expected.rxTone = Tone::none();
        }
        if (expected.txTone.type == Tone::Type::Unreadable) {
            expected.txTone = Tone::none();
        }
        expected.signalling = expected.signalling <= 3 ? expected.signalling : 0;
        ASSERT_EQ(*again, expected);
        Record twice = stored;
        EncodeChannel(edit(twice), *again);
        ASSERT_EQ(twice, stored);
    }
    EXPECT_GT(channels, 1000);  // the rounds did reach the encoder
}

TEST(ChannelBands, FitClampsAndSnapsToTheRaster) {
    struct Case {
        double mhz;
        long long units;
        bool above;
    };
    const Case cases[] = {
        {180, 17399750, true},        {100, 13600000, false},       {145.0166, 14501660, false},
        {145.01666, 14501500, false}, {145.0049, 14500000, false},  {145.0062, 14500500, false},
        {145.00625, 14500625, false}, {145.00938, 14500625, false},  // 6.25 kHz is nearer than 5 kHz
        {145.0025, 14500000, false},                                 // a tie goes to 5 kHz, not rounded up
        {173.9975, 17399500, false},                                 // inside the band: snapped like any other
        {136, 13600000, false},
    };
    for (const Case& c : cases) {
        const BandFrequency fitted = FitToBand(c.mhz, kVm40.rxLower, kVm40.rxUpper);
        EXPECT_EQ(fitted.units, c.units) << c.mhz;
        EXPECT_EQ(fitted.aboveBand, c.above) << c.mhz;
    }
}

TEST(ChannelSteps, TextsDependOnTheModel) {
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

}  // namespace
}  // namespace vm
