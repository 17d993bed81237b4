#include <gtest/gtest.h>

#include "ChannelTable.h"
#include "GridRules.h"
#include "Strings.h"

namespace vm {
namespace {

TEST(ToneEntry, NormalisesTypedTones) {
    const ToneTable tones = BuildToneTable(English, {});
    struct Case {
        const char* typed;
        const char* atFocus;
        const char* result;
    };
    const Case cases[] = {
        {"67", "None", "67.0"},    {"67.0", "None", "67.0"}, {"88.5", "None", "88.5"},
        {"300", "D023N", "D023N"},                           // lowered to 260.0, which is no tone
        {"40", "None", "None"},                              // raised to 60.0, no tone either
        {"62.5", "None", "62.5"},  {"150", "71.9", "71.9"},  // the list has no 150.0
        {"D23I", "None", "D023I"}, {"D23", "None", "D023N"}, {"D089I", "None", "D077I"},
        {"D800", "None", "D777N"}, {"D", "None", "D000N"},   {"D7777", "None", "D777N"},
        {"None", "67.0", "None"},  {"x", "67.0", "None"},    {"", "67.0", "None"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizeToneEntry(c.typed, c.atFocus, tones, English, {}), c.result) << c.typed;
    }
    const ToneTable comma = BuildToneTable(Chinese, {",", "."});
    EXPECT_EQ(NormalizeToneEntry("67", "无", comma, Chinese, {",", "."}), "67,0");
    EXPECT_EQ(NormalizeToneEntry("71,9", "无", comma, Chinese, {",", "."}), "71,9");
    EXPECT_EQ(NormalizeToneEntry("D23", "无", comma, Chinese, {",", "."}), "D023N");
    EXPECT_EQ(NormalizeToneEntry("无", "67,0", comma, Chinese, {",", "."}), "无");
}

TEST(ToneEntry, KeyFilter) {
    struct Case {
        const char* text;
        bool allSelected;
        char key;
        bool pass;
        char inserted;
        bool openList;
    };
    const Case cases[] = {
        {"", false, '6', true, '6', true},       {"1234", false, '5', true, '5', true},
        {"12345", false, '6', false, '6', true}, {"12345", true, '6', true, '6', true},
        {"D12", false, '3', true, '3', true},    {"D123", false, '4', false, '4', true},
        {"67", false, '.', true, '.', false},    {"", false, '.', false, '.', false},
        {"67.", false, '.', false, '.', false},  {"1234", false, '.', false, '.', false},
        {"", false, 'd', true, 'D', true},       {"D0", false, 'D', false, 'D', true},
        {"67.0", true, 'D', true, 'D', true},    {"D023", false, 'i', true, 'I', true},
        {"D023", false, 'N', true, 'N', true},   {"D02", false, 'I', false, 'I', true},
        {"6702", false, 'n', false, 'N', true},  {"67", false, '\b', true, '\b', false},
        {"67", false, 'x', false, 'x', false},   {"67", false, ' ', false, ' ', false},
    };
    for (const Case& c : cases) {
        const ToneKey verdict = FilterToneKey(c.text, c.allSelected, c.key);
        EXPECT_EQ(verdict.pass, c.pass) << c.text << " + " << c.key;
        EXPECT_EQ(verdict.character, c.inserted) << c.text << " + " << c.key;
        EXPECT_EQ(verdict.openList, c.openList) << c.text << " + " << c.key;
    }
}

TEST(GridRules, SquelchModeAndNextCell) {
    EXPECT_EQ(GridSquelchMode("67.0", "DTMF", English), 3);
    EXPECT_EQ(GridSquelchMode("67.0", "Off", English), 1);
    EXPECT_EQ(GridSquelchMode("None", "2Tone", English), 2);
    EXPECT_EQ(GridSquelchMode("None", "Off", English), 0);
    EXPECT_EQ(GridSquelchMode("无", "无", Chinese), 0);  // "None" and "Off" read the same in Chinese
    EXPECT_EQ(GridSquelchMode("D023N", "无", Chinese), 1);

    EXPECT_EQ(NextGridCell({5, 1}), (GridCell{5, 2}));
    EXPECT_EQ(NextGridCell({5, 9}), (GridCell{5, 10}));
    EXPECT_EQ(NextGridCell({5, 10}), (GridCell{6, 1}));
    EXPECT_EQ(NextGridCell({203, 10}), (GridCell{1, 1}));
}

// Whatever a fixed list offers, the record stores and the grid reads back: for both models
// (their step codes differ) and both languages.
TEST(GridRules, EveryFixedListEntrySurvivesTheRecord) {
    for (const std::uint8_t model : {kModelVM40, kModelVM50}) {
        for (const int language : {English, Chinese}) {
            AppState state(model, language);
            LoadDemoChannels(state);
            ChannelTable table;
            table.refreshData(state);
            for (const int column : {kColStep, kColSpacing, kColPower, kColSignalling}) {
                const std::vector<std::string> entries = FixedListEntries(column, language);
                ASSERT_FALSE(entries.empty()) << column;
                for (const std::string& entry : entries) {
                    table.setText(1, column, entry);
                    table.saveData(state);
                    table.refreshData(state);
                    EXPECT_EQ(table.text(1, column), entry) << int{model} << " " << language << " " << column;
                }
            }
        }
    }
}

TEST(GridRules, StoredSquelchModeLandsInTheRowsRecordOnly) {
    RadioImage image;
    image.fill(0x2000, 0x1900, 0x77);
    image.fill(0x0260, 0x80, 0x77);
    StoreGridSquelchMode(image, 6, "67.0", "DTMF", English);
    StoreGridSquelchMode(image, kRowPB, "None", "2Tone", English);
    RadioImage expected;
    expected.fill(0x2000, 0x1900, 0x77);
    expected.fill(0x0260, 0x80, 0x77);
    expected.setByte(0x2000 + 5 * 32 + 29, 3);
    expected.setByte(0x0260 + 29, 2);
    EXPECT_EQ(image, expected);
}

}  // namespace
}  // namespace vm
