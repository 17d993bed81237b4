// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "EmbeddedMachine.h"
#include "ScriptedRadio.h"

namespace vm {
namespace {

using test::ScriptedRadio;
using Reply = ScriptedRadio::Reply;

// Sets the first 256 bytes to their address XOR 0x5A, so neighbouring bytes differ and a misplaced
// block shows. For example, 0x0010 holds 0x4A. Bytes from 0x0100 on keep whatever a default
// RadioImage holds.
RadioImage identificationRows() {
    RadioImage image;
    for (std::size_t a = 0; a < 0x0100; ++a) {
        image.setByte(a, static_cast<std::uint8_t>(a ^ 0x5A));
    }
    return image;
}

// The live image starts as 0xEE everywhere, so the byte loop can tell what was read from what was
// left alone: only 0x0010-0x00FF must come from the radio, while row 0 and everything from 0x0100
// on stay 0xEE. The 19 requests are "PROGRAM", identity, the probe of 0x0040, fifteen blocks
// 0x0010-0x00F0 and "END".
TEST(EmbeddedMachine, ReadsRowsOneToFifteenWithNineteenRequests) {
    ScriptedRadio radio;
    radio.memory = identificationRows();
    RadioImage live;
    live.fill(0, kImageSize, 0xEE);
    EmbeddedMachine machine(live, radio);
    machine.start();
    radio.run(machine);
    EXPECT_EQ(radio.questions, 0);
    // the end step arms 100 ms; its expiry completes the transfer
    EXPECT_EQ(radio.outcomes, std::vector<LinkOutcome>{LinkOutcome::ReadCompleted});
    EXPECT_EQ(machine.requestsSent(), 19);
    EXPECT_EQ(radio.sent[2], (std::vector<std::uint8_t>{0x52, 0x00, 0x40, 0x10}));  // the probe
    EXPECT_EQ(radio.sent[3], (std::vector<std::uint8_t>{0x52, 0x00, 0x10, 0x10}));
    EXPECT_EQ(radio.sent[17], (std::vector<std::uint8_t>{0x52, 0x00, 0xF0, 0x10}));
    EXPECT_EQ(radio.sent[18], (std::vector<std::uint8_t>{'E', 'N', 'D'}));
    const RadioImage& staged = machine.staged();
    for (std::size_t a = 0; a < kImageSize; ++a) {
        const bool read = a >= 0x0010 && a < 0x0100;
        ASSERT_EQ(staged.byte(a), read ? radio.memory.byte(a) : 0xEE) << std::hex << a;
    }
}

// Start arms 600 ms for the first answer. Once every request up to "END" is answered, only the 100
// ms end time-out is armed. No outcome exists yet, because completion waits for that time-out to
// expire.
TEST(EmbeddedMachine, ArmsItsOwnTimeOuts) {
    ScriptedRadio radio;
    EmbeddedMachine machine(RadioImage(), radio);
    machine.start();
    EXPECT_EQ(radio.armed, 600);
    radio.pump(machine);  // everything answered up to "END"
    EXPECT_EQ(radio.armed, 100);
    EXPECT_TRUE(radio.outcomes.empty());
}

// The first answer is given with a bad acknowledgement and fed in two parts. The first nine bytes
// must not be judged, and the tenth completes it. The fault raises a question rather than
// resending, and retry() restarts the session.
TEST(EmbeddedMachine, StartWaitsForTheWholeAnswerAndChecksItsAck) {
    ScriptedRadio radio;
    radio.script = [](int n, const std::vector<std::uint8_t>&) { return n == 1 ? Reply::BadAck : Reply::Answer; };
    EmbeddedMachine machine(RadioImage(), radio);
    machine.start();
    // nine of the ten bytes are not yet an answer
    std::vector<std::uint8_t> answer = radio.incoming.front();
    radio.incoming.clear();
    machine.received(std::span<const std::uint8_t>(answer.data(), 9));
    EXPECT_EQ(radio.questions, 0);
    machine.received(std::span<const std::uint8_t>(answer.data() + 9, 1));
    EXPECT_EQ(radio.questions, 1);  // no automatic retry
    EXPECT_EQ(radio.sent.size(), 1u);

    machine.retry();
    EXPECT_EQ(radio.restarts, 1);
    radio.run(machine);
    EXPECT_EQ(radio.outcomes, std::vector<LinkOutcome>{LinkOutcome::ReadCompleted});
}

// Requests 1-10 are answered: "PROGRAM", identity, the probe and blocks 0x0010-0x0070. Block
// 0x0080, request 11, meets silence, so it stays at the default image's 0. Cancel after the
// question ends the transfer.
TEST(EmbeddedMachine, SilenceAfterBlockSevenAsksAndCancelEnds) {
    ScriptedRadio radio;
    radio.memory = identificationRows();
    radio.script = [](int n, const std::vector<std::uint8_t>&) { return n <= 10 ? Reply::Answer : Reply::Silent; };
    EmbeddedMachine machine(RadioImage(), radio);
    machine.start();
    radio.run(machine);
    EXPECT_EQ(radio.questions, 1);
    EXPECT_EQ(radio.sent.size(), 11u);
    EXPECT_EQ(machine.staged().byte(0x0070), radio.memory.byte(0x0070));  // block 7 arrived
    EXPECT_EQ(machine.staged().byte(0x0080), 0);
    machine.cancel();
    EXPECT_EQ(radio.outcomes, std::vector<LinkOutcome>{LinkOutcome::Cancelled});
}

}  // namespace
}  // namespace vm
