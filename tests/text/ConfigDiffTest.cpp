// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "ChannelColumns.h"
#include "ChannelRecord.h"
#include "ChannelRows.h"
#include "ConfigDiff.h"
#include "OptionSettings.h"

namespace vm {
namespace {

using Kind = ConfigDifference::Kind;

// A VM50 image with channels typed into rows 1-3.
RadioImage withChannels() {
    Configuration config(kModelVM50);
    const TextContext context;
    for (int row = 1; row <= 3; ++row) {
        // Row r is shown as channel r - 1, so rows 1 to 3 get 441.0, 442.0 and 443.0, and the
        // removal below can be recognised by its rx value: row 3 is channel 2, with rx 443.
        EnterRx(config, ChannelText(config, context), row, std::to_string(440 + row) + ".0");
    }
    return config.image();
}

TEST(ConfigDiff, EqualImagesHaveNoDifferences) {
    const RadioImage image = withChannels();
    // An image compared with itself must give no differences in either view, neither by field nor
    // by raw bytes.
    EXPECT_TRUE(DiffConfigs(image, image).empty());
    EXPECT_TRUE(DiffBytes(image, image).empty());
}

TEST(ConfigDiff, DifferencesAreNamedByMeaning) {
    const RadioImage before = withChannels();
    RadioImage after = before;
    // Record 2 is row 2, which the grid shows as channel 1; setting the power field to 2 is what
    // the text reads as Low.
    MutableChannelView(ChannelRecord(after, 2)).set(mem::rec::kPower, 2);  // channel 1: High -> Low
    StoreEmptyRow(after, 3);                                               // channel 2 removed
    {
        Configuration config = Configuration::fromImage(after);
        const TextContext context;
        // Row 11 is channel 10, by the same offset of one between rows and channel numbers.
        EnterRx(config, ChannelText(config, context), 11, "450.0");  // channel 10 added
        OptionSettings options = OptionSettings::decode(config.image());
        // 1 - beep turns 0 into 1 and 1 into 0; the expected line below indexes the entry list
        // with the same two values.
        options.beep = 1 - options.beep;
        options.encode(config.image());
        // The edits made through the Configuration are copied back into `after`, so one diff sees
        // the channel changes and the option change together.
        after = config.image();
    }
    // XOR with a nonzero mask changes the byte whatever it held before; since no decoded field
    // covers 0x3FF0, the diff can only report it in its raw byte form.
    after.setByte(0x3FF0, static_cast<std::uint8_t>(after.byte(0x3FF0) ^ 0x5A));  // a byte no field holds

    const std::vector<std::string> beeps = OptionSettings::entries(OptionSettings::kBeep, Language::English);
    const int beep = OptionSettings::decode(before).beep;
    const std::vector<ConfigDifference> differences = DiffConfigs(before, after);
    std::vector<std::string> lines;
    for (const ConfigDifference& difference : differences) {
        lines.push_back(DifferenceLine(difference));
    }
    char byteLine[64];
    // The expected byte line is built from the actual before and after values, because the test
    // does not fix what 0x3FF0 starts with; %02X gives two upper-case hex digits.
    std::snprintf(byteLine, sizeof byteLine, "bytes 0x3FF0: %02X -> %02X", unsigned{before.byte(0x3FF0)},
                  unsigned{after.byte(0x3FF0)});
    // Expected order: the channel changes by channel number (a changed field, a removal, an
    // addition), then the option change, then the leftover byte.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "channels 1 power: High -> Low",
                         "channels 2: removed (rx 443.00000)",
                         "channels 10: added (rx 450.00000)",
                         "options beep: " + beeps[static_cast<std::size_t>(beep)] + " -> " +
                             beeps[static_cast<std::size_t>(1 - beep)],
                         byteLine,
                     }));
}

TEST(ConfigDiff, TheByteViewGivesRunsOfUpToSixteenAddresses) {
    RadioImage a;
    RadioImage b;
    // 0x0200 to 0x0211 is 18 addresses; the first run stops at 16 (0x0200 to 0x020F), so the other
    // two start a new run at 0x0210.
    for (std::size_t address = 0x0200; address < 0x0212; ++address) {  // 18 bytes: a run of 16, then 2
        b.setByte(address, 0xAA);
    }
    // 0x0300 is far from the other changes, so it forms a run of one byte.
    b.setByte(0x0300, 0x01);
    const std::vector<ConfigDifference> runs = DiffBytes(a, b);
    ASSERT_EQ(runs.size(), 3U);
    EXPECT_EQ(runs[0].place, "bytes 0x0200");
    EXPECT_EQ(runs[0].after, "AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA");
    EXPECT_EQ(runs[1].place, "bytes 0x0210");
    // A default RadioImage reads zero at these addresses here, so the before side of the two-byte
    // run is "00 00".
    EXPECT_EQ(runs[1].before, "00 00");
    EXPECT_EQ(DifferenceLine(runs[2]), "bytes 0x0300: 00 -> 01");
}

}  // namespace
}  // namespace vm
