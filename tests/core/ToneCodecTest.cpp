#include <gtest/gtest.h>

#include <array>

#include "NumberText.h"
#include "Strings.h"
#include "ToneCodec.h"

namespace vm {
namespace {

using Record = std::array<std::uint8_t, kChannelRecordSize>;

TEST(ToneTable, NamesInOrder) {
    const ToneTable tones = BuildToneTable(English, {});
    ASSERT_EQ(tones.size(), 1076);
    const std::pair<int, const char*> expected[] = {
        {0, "None"},   {1, "62.5"},   {2, "67.0"},   {10, "88.5"},   {14, "100.0"},  {51, "254.1"},
        {52, "D000N"}, {53, "D001N"}, {60, "D010N"}, {563, "D777N"}, {564, "D000I"}, {1075, "D777I"},
    };
    for (auto [number, name] : expected) {
        EXPECT_EQ(tones.name(number), name) << number;
    }
    EXPECT_EQ(tones.find("D023I"), 564 + 19);
    EXPECT_FALSE(tones.find("150.0"));  // the list has no 150.0 Hz

    ToneTable chinese = BuildToneTable(Chinese, {",", "."});
    EXPECT_EQ(chinese.name(0), "无");
    EXPECT_EQ(chinese.name(2), "67,0");
    chinese.setName(0, "None");
    EXPECT_EQ(chinese.find("None"), 0);
    EXPECT_FALSE(chinese.find("无"));
}

struct Layout {
    Kind kind;
    std::size_t high, ctcss, dcs;
    int shift;
};
const Layout kLayouts[] = {{Kind::Tx, 9, 12, 14, 0}, {Kind::Rx, 10, 13, 15, 2}};

TEST(ToneCodec, StoresEachKindOfTone) {
    const ToneTable tones = BuildToneTable(English, {});
    struct Case {
        const char* name;
        int type;
        std::uint8_t ctcss, dcs, high;
    };
    const Case cases[] = {
        {"88.5", 1, 9, 0, 0x00},     {"62.5", 1, 0, 0, 0x00},     {"D023N", 2, 0, 0x13, 0x00},
        {"D023I", 2, 0, 0x13, 0x10}, {"D777I", 2, 0, 0xFF, 0x30}, {"D377N", 2, 0, 0xFF, 0x00},
        {"D400N", 2, 0, 0x00, 0x20},
    };
    for (const Layout& l : kLayouts) {
        for (const Case& c : cases) {
            Record r{};
            r[l.high] = 0xC5;  // unrelated bits of the shared byte stay
            r[11] = 0xF0;
            PutToneText(r, l.kind, c.name, tones, English);
            EXPECT_EQ((r[11] >> l.shift) & 3, c.type) << c.name;
            EXPECT_EQ(r[11] & 0xF0, 0xF0);
            if (c.type == 1) {
                EXPECT_EQ(r[l.ctcss], c.ctcss) << c.name;
                EXPECT_EQ(r[l.high], 0xC5);
            } else {
                EXPECT_EQ(r[l.dcs], c.dcs) << c.name;
                EXPECT_EQ(r[l.high], (0xC5 & ~0x30) | c.high) << c.name;
            }
            EXPECT_EQ(GetToneText(r, l.kind, tones, English), c.name);
        }
    }
}

TEST(ToneCodec, NoneClearsOnlyTheTypeBits) {
    const ToneTable tones = BuildToneTable(English, {});
    for (const Layout& l : kLayouts) {
        Record r{};
        PutToneText(r, l.kind, "D777I", tones, English);
        Record before = r;
        PutToneText(r, l.kind, "None", tones, English);
        before[11] = static_cast<std::uint8_t>(before[11] & ~(3 << l.shift));
        EXPECT_EQ(r, before);
        EXPECT_EQ(GetToneText(r, l.kind, tones, English), "None");
        EXPECT_EQ(GetToneText(r, l.kind, tones, Chinese), "无");
    }
}

TEST(ToneCodec, ReadsOddStoredValues) {
    const ToneTable tones = BuildToneTable(English, {});
    Record r{};
    r[11] = 0x01;
    r[12] = 60;  // a CTCSS number past the list names a DCS entry
    EXPECT_EQ(GetToneText(r, Kind::Tx, tones, English), "D011N");
    r[11] = 0x0F;  // type 3 in both directions
    EXPECT_EQ(GetToneText(r, Kind::Tx, tones, English), "");
    EXPECT_EQ(GetToneText(r, Kind::Rx, tones, English), "");
}

TEST(ToneCodec, EveryNameRoundTrips) {
    const ToneTable tones = BuildToneTable(English, {",", "."});
    for (const Layout& l : kLayouts) {
        for (int k = 0; k < tones.size(); ++k) {
            Record r{};
            PutToneText(r, l.kind, tones.name(k), tones, English);
            ASSERT_EQ(GetToneText(r, l.kind, tones, English), tones.name(k)) << k;
        }
    }
}

}  // namespace
}  // namespace vm
