// SPDX-License-Identifier: GPL-3.0-or-later

#include "CloneVerify.h"
#include "ImageBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "CloneMachine.h"
#include "RadioSim.h"
#include "VirtualLine.h"

namespace vm {
namespace {

using test::VirtualLine;

constexpr std::uint8_t kModel = 0x31;

RadioImage patterned(unsigned seed) { return test::RandomImage(seed, kModel); }

// The estimate must agree with what the machine really takes on a line of that speed (a slower
// line than the cable's would outlast the answer time-out).
TEST(CloneVerify, ReadTimeIsWhatAReadTakesOnTheLine) {
    for (const unsigned baud : {9600U, 19200U}) {
        SCOPED_TRACE(baud);
        RadioSim radio(patterned(1), kModel);
        VirtualLine line(radio, std::chrono::nanoseconds(10'000'000'000LL / baud));
        CloneMachine machine(CloneDirection::Read, RadioImage{}, kModel, line);
        const auto began = line.now();
        line.run(machine);
        ASSERT_EQ(line.outcomes, std::vector{LinkOutcome::ReadCompleted});
        const auto took =
            static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(line.now() - began).count());
        EXPECT_NEAR(static_cast<double>(CloneReadMilliseconds(baud)), took, took * 0.01);
    }
    EXPECT_EQ(CloneReadSeconds(), 28);
    EXPECT_EQ(CloneReadSeconds(19200), 14);
}

TEST(CloneVerify, DifferingBlocksCoverOnlyTheWrittenArea) {
    const RadioImage sent = patterned(2);
    RadioImage read = sent;
    EXPECT_TRUE(DifferingBlocks(sent, read).empty());
    read.setByte(0x0000, static_cast<std::uint8_t>(~read.byte(0x0000)));  // below the area: never written
    read.setByte(0x00FF, static_cast<std::uint8_t>(~read.byte(0x00FF)));
    read.setByte(0x0100, static_cast<std::uint8_t>(~read.byte(0x0100)));  // first byte of the first block
    read.setByte(0x0A4F, static_cast<std::uint8_t>(~read.byte(0x0A4F)));  // last byte of a block
    read.setByte(0x0A48, static_cast<std::uint8_t>(~read.byte(0x0A48)));  // the same block again
    read.setByte(0x3FFF, static_cast<std::uint8_t>(~read.byte(0x3FFF)));  // last byte of the image
    EXPECT_EQ(DifferingBlocks(sent, read), (std::vector<std::size_t>{0x0100, 0x0A40, 0x3FF0}));
}

TEST(CloneVerify, BlockListNamesAtMostSixteen) {
    struct Case {
        std::vector<std::size_t> blocks;
        std::string expected;
    };
    std::vector<std::size_t> sixteen;
    for (std::size_t i = 0; i < 16; ++i) {
        sixteen.push_back(0x0100 + i * 16);
    }
    std::vector<std::size_t> seventeen = sixteen;
    seventeen.push_back(0x3FF0);
    const std::string first16 =
        "0x0100, 0x0110, 0x0120, 0x0130, 0x0140, 0x0150, 0x0160, 0x0170, 0x0180, 0x0190, 0x01A0, 0x01B0, "
        "0x01C0, 0x01D0, 0x01E0, 0x01F0";
    const std::vector<Case> cases = {
        {{}, ""},           {{0x0120}, "0x0120"},           {{0x0120, 0x0A40}, "0x0120, 0x0A40"},
        {sixteen, first16}, {seventeen, first16 + ", ..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlockList(c.blocks, "..."), c.expected);
    }
}

// A radio that drops a write frame without a word: only reading it back shows the block.
TEST(CloneVerify, AReadBackFindsTheBlockTheRadioDidNotStore) {
    SimFaults faults;
    faults.ignoreWrite = {5};
    RadioSim radio(patterned(3), kModel, faults);
    VirtualLine line(radio, std::chrono::microseconds(1042));
    const RadioImage image = patterned(4);
    CloneMachine write(CloneDirection::Write, image, kModel, line);
    line.run(write);
    ASSERT_EQ(line.outcomes, std::vector{LinkOutcome::WriteCompleted});
    line.outcomes.clear();
    CloneMachine read(CloneDirection::Read, RadioImage{}, kModel, line);
    line.run(read);
    ASSERT_EQ(line.outcomes, std::vector{LinkOutcome::ReadCompleted});
    EXPECT_EQ(DifferingBlocks(image, read.staged()), std::vector<std::size_t>{0x0140});
}

}  // namespace
}  // namespace vm
