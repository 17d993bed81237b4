// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "NumberText.h"
#include "Strings.h"
#include "ToneCodec.h"

namespace vm {
namespace {

TEST(ToneTable, NamesInOrder) {
    const ToneTable tones = BuildToneTable(Language::English, {});
    // The 1076 entries are None, 51 CTCSS tones at 1-51, then 512 normal DCS codes (D000N-D777N)
    // at 52-563 and 512 inverted ones at 564-1075.
    ASSERT_EQ(tones.size(), 1076);
    const std::pair<int, const char*> expected[] = {
        {0, "None"},   {1, "62.5"},   {2, "67.0"},   {10, "88.5"},   {14, "100.0"},  {51, "254.1"},
        {52, "D000N"}, {53, "D001N"}, {60, "D010N"}, {563, "D777N"}, {564, "D000I"}, {1075, "D777I"},
    };
    for (auto [number, name] : expected) {
        EXPECT_EQ(tones.name(number), name) << number;
    }
    // The code digits are octal, so 023 is 19, which places D023I at 564 + 19.
    EXPECT_EQ(tones.find("D023I"), 564 + 19);
    EXPECT_FALSE(tones.find("150.0"));  // the list has no 150.0 Hz

    // The ",", "." argument makes "67.0" read as "67,0", and the Chinese table names entry 0
    // differently.
    ToneTable chinese = BuildToneTable(Language::Chinese, {",", "."});
    EXPECT_EQ(chinese.name(0), "无");
    EXPECT_EQ(chinese.name(2), "67,0");
    chinese.setName(0, "None");
    // find looks up the current names, so after a rename the old name is no longer found.
    EXPECT_EQ(chinese.find("None"), 0);
    EXPECT_FALSE(chinese.find("无"));
}

}  // namespace
}  // namespace vm
