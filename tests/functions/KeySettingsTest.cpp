// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

#include "KeySettings.h"

namespace vm::test {
namespace {

// The byte holding the key-lock flags, one bit per key.
constexpr std::size_t kByte = 0x022A;

using Ticks = std::array<bool, KeySettings::kKeyCount>;

struct KeyCase {
    const char* name;
    std::uint8_t stored;
    Ticks ticked;  // Fun, Call, SQ, V/M, MHz, TC/DCS, Up/Down, Digital
};

// Rows print as their names in test listings.
void PrintTo(const KeyCase& row, std::ostream* out) { *out << row.name; }

// Runs the load-and-save check once for each KeyCase row.
class KeyLockBytes : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyLockBytes, LoadTicksTheSetBitsAndSaveWritesThemBack) {
    const KeyCase& c = GetParam();
    RadioImage image;
    image.setByte(kByte, c.stored);
    const KeySettings loaded = KeySettings::decode(image);
    EXPECT_EQ(loaded.locked, c.ticked);

    // Every bit is written, whatever the byte held before.
    image.setByte(kByte, static_cast<std::uint8_t>(~c.stored));
    loaded.encode(image);
    EXPECT_EQ(image.byte(kByte), c.stored);
}

// Bit i of the byte is locked[i]: 0xA5 has bits 0, 2, 5 and 7 set, which are Fun, SQ, TC/DCS and
// Digital.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyLockBytes,
    ::testing::Values(KeyCase{"FunSqTcDcsDigital", 0xA5, {true, false, true, false, false, true, false, true}},
                      KeyCase{"None", 0x00, {}}, KeyCase{"All", 0xFF, {true, true, true, true, true, true, true, true}},
                      KeyCase{"CallVmMhzUpDown", 0x5A, {false, true, false, true, true, false, true, false}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(KeySettings, TickingChangesOnlyThatKeysBit) {
    RadioImage image;
    image.setByte(kByte, 0xA5);
    KeySettings keys = KeySettings::decode(image);
    keys.locked[1] = true;   // Call
    keys.locked[7] = false;  // Digital
    keys.encode(image);
    // 0xA5 gains bit 1 (Call), making 0xA7, then loses bit 7 (Digital), giving 0x27.
    EXPECT_EQ(image.byte(kByte), 0x27);
}

// Random images: loading and saving without changes rewrites nothing, anywhere.
TEST(KeySettings, SavingWhatWasLoadedLeavesEveryByte) {
    // A fixed seed makes a failing round repeat.
    std::mt19937 random(20240522);
    std::uniform_int_distribution<int> anyByte(0, 255);
    for (int round = 0; round < 200; ++round) {
        RadioImage image;
        for (auto& b : image.bytes()) {
            b = static_cast<std::uint8_t>(anyByte(random));
        }
        const RadioImage before = image;
        KeySettings::decode(image).encode(image);
        ASSERT_EQ(image, before) << "round " << round;
        // A second pass over the saved image must also change nothing.
        KeySettings::decode(image).encode(image);
        ASSERT_EQ(image, before) << "round " << round;
    }
}

}  // namespace
}  // namespace vm::test
