// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "CloneMachine.h"
#include "ScriptedRadio.h"

namespace vm {
namespace {

using test::ScriptedRadio;
using Reply = ScriptedRadio::Reply;

RadioImage patterned(unsigned seed) {
    RadioImage image;
    std::mt19937 random(seed);
    for (std::size_t a = 0; a < kImageSize; ++a) {
        image.setByte(a, static_cast<std::uint8_t>(random()));
    }
    return image;
}

const std::vector<std::uint8_t> kProgram = {'P', 'R', 'O', 'G', 'R', 'A', 'M'};
const std::vector<std::uint8_t> kEnd = {'E', 'N', 'D'};
const std::vector<std::uint8_t> kAbort = {'E'};

TEST(CloneFrames, WriteFrameAndReadRequest) {
    RadioImage image = patterned(1);
    const auto frame = WriteFrame(image, 0x0100);
    EXPECT_EQ(frame[0], 0x57);
    EXPECT_EQ(frame[1], 0x01);
    EXPECT_EQ(frame[2], 0x00);
    EXPECT_EQ(frame[3], 0x10);
    unsigned sum = 0x01 + 0x00 + 0x10;
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(frame[4 + i], image.byte(0x0100 + i));
        sum += image.byte(0x0100 + i);
    }
    EXPECT_EQ(frame[20], sum % 256);
    EXPECT_EQ(frame[21], 0x06);
    EXPECT_EQ(ReadRequest(0x3FF0), (std::array<std::uint8_t, 4>{0x52, 0x3F, 0xF0, 0x10}));
}

TEST(CloneFrames, IdentityAcceptance) {
    struct Case {
        std::uint8_t identity, model;
        bool accepted;
    };
    const Case cases[] = {
        {0x03, 0x03, true}, {0x03, 0x07, true},  {0x07, 0x03, true},  {0x03, 0x31, false},
        {0x10, 0x20, true}, {0x10, 0x23, true},  {0x10, 0x27, true},  {0x25, 0x20, true},
        {0x23, 0x27, true}, {0x10, 0x21, false}, {0x20, 0x23, false},  // 0x20 itself only with 0x20
        {0x20, 0x20, true}, {0x31, 0x31, true},  {0x31, 0x30, false}, {0x30, 0x31, false},
        {0x10, 0x10, true},  // a 0x10 image on a 0x10 radio
        {0x44, 0x44, true}, {0x00, 0x03, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IdentityAccepted(c.identity, c.model), c.accepted)
            << std::hex << int(c.identity) << " / " << int(c.model);
    }
}

TEST(CloneMachine, ReadFillsTheStagedImageRowByRow) {
    ScriptedRadio radio;
    radio.memory = patterned(2);
    radio.identity = 0x03;
    const RadioImage live = patterned(3);
    CloneMachine machine(CloneDirection::Read, live, 0x31, radio);
    machine.start();
    radio.run(machine);

    ASSERT_EQ(radio.outcomes, std::vector<LinkOutcome>{LinkOutcome::ReadCompleted});
    ASSERT_EQ(radio.sent.size(), 1027u);  // PROGRAM, identity, 0x0040, 1,023 blocks, END
    EXPECT_EQ(radio.sent[0], kProgram);
    EXPECT_EQ(radio.sent[1], std::vector<std::uint8_t>{0x02});
    EXPECT_EQ(radio.sent[2], (std::vector<std::uint8_t>{0x52, 0x00, 0x40, 0x10}));
    EXPECT_EQ(radio.sent[3], (std::vector<std::uint8_t>{0x52, 0x00, 0x10, 0x10}));
    EXPECT_EQ(radio.sent[1025], (std::vector<std::uint8_t>{0x52, 0x3F, 0xF0, 0x10}));
    EXPECT_EQ(radio.sent[1026], kEnd);
    EXPECT_EQ(machine.identity(), 0x03);

    const RadioImage& staged = machine.staged();
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(staged.byte(i), radio.memory.byte(0x0040 + i));  // row 0 holds radio block 0x0040
    }
    for (std::size_t a = 0x0010; a < kImageSize; ++a) {
        ASSERT_EQ(staged.byte(a), radio.memory.byte(a)) << std::hex << a;
    }
    EXPECT_EQ(radio.progressSeen.back(), std::make_pair(1024, 1024));
    EXPECT_EQ(machine.retriesUsed(), 0);
}

TEST(CloneMachine, WriteSendsRows16To1023AndEndsWithEnd) {
    ScriptedRadio radio;
    radio.identity = 0x31;
    const RadioImage image = patterned(4);
    CloneMachine machine(CloneDirection::Write, image, 0x31, radio);
    machine.start();
    radio.run(machine);

    ASSERT_EQ(radio.outcomes, std::vector<LinkOutcome>{LinkOutcome::WriteCompleted});
    ASSERT_EQ(radio.sent.size(), 1012u);  // PROGRAM, identity, 0x0040, 1,008 frames, END
    const auto first = WriteFrame(image, 0x0100);
    EXPECT_EQ(radio.sent[3], std::vector<std::uint8_t>(first.begin(), first.end()));
    const auto last = WriteFrame(image, 0x3FF0);
    EXPECT_EQ(radio.sent[1010], std::vector<std::uint8_t>(last.begin(), last.end()));  // step 1010
    EXPECT_EQ(radio.sent[1011], kEnd);                                                 // step 1011
    for (std::size_t a = 0; a < kImageSize; ++a) {
        ASSERT_EQ(radio.memory.byte(a), a < 0x0100 ? 0 : image.byte(a)) << std::hex << a;
    }
    EXPECT_EQ(radio.progressSeen.back(), std::make_pair(1009, 1009));
}

// Showing progress takes time: each block's request leaves before the block before it is shown.
// "END" ends the transfer, so the last block is shown before it goes.
TEST(CloneMachine, TheNextRequestLeavesBeforeProgressIsShown) {
    for (const CloneDirection direction : {CloneDirection::Read, CloneDirection::Write}) {
        SCOPED_TRACE(direction == CloneDirection::Read ? "read" : "write");
        ScriptedRadio radio;
        CloneMachine machine(direction, patterned(5), 0x31, radio);
        machine.start();
        radio.run(machine);
        ASSERT_EQ(radio.outcomes.size(), 1u);
        const int maximum = radio.progressSeen.back().second;
        ASSERT_EQ(radio.progressSeen.size(), static_cast<std::size_t>(maximum) + 1);  // 0, 1, ... maximum
        for (int value = 1; value < maximum; ++value) {
            // PROGRAM, identity and the probe come first: block `value` is request value + 3
            ASSERT_EQ(radio.requestsAtProgress[static_cast<std::size_t>(value)], static_cast<std::size_t>(value) + 3)
                << value;
        }
        EXPECT_EQ(radio.requestsAtProgress.back(), static_cast<std::size_t>(maximum) + 2);  // END not yet sent
        EXPECT_EQ(radio.sent.back(), kEnd);
    }
}

TEST(CloneMachine, WriteToARadioOfAnotherBandSendsNothingAndLeavesProgrammingMode) {
    ScriptedRadio radio;
    radio.identity = 0x30;
    CloneMachine machine(CloneDirection::Write, patterned(5), 0x31, radio);
    machine.start();
    radio.run(machine);
    EXPECT_EQ(radio.outcomes, std::vector<LinkOutcome>{LinkOutcome::IdentityMismatch});
    ASSERT_EQ(radio.sent.size(), 3u);
    EXPECT_EQ(radio.sent[2], kAbort);
    EXPECT_EQ(radio.memory, RadioImage());
    EXPECT_EQ(radio.armed, 0);
}

TEST(CloneMachine, AnswerOnTheEighthAttemptStillCompletes) {
    ScriptedRadio radio;
    radio.identity = 0x31;
    radio.script = [](int n, const std::vector<std::uint8_t>&) { return n < 8 ? Reply::Silent : Reply::Answer; };
    CloneMachine machine(CloneDirection::Read, RadioImage(), 0x31, radio);
    machine.start();
    radio.run(machine);
    EXPECT_EQ(radio.outcomes, std::vector<LinkOutcome>{LinkOutcome::ReadCompleted});
    EXPECT_EQ(machine.retriesUsed(), 7);
    EXPECT_EQ(radio.questions, 0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(radio.sent[static_cast<std::size_t>(i)], kProgram);
    }
}

TEST(CloneMachine, SilentRadioLeadsToTheQuestionAfterEightRequests) {
    ScriptedRadio radio;
    radio.script = [](int, const std::vector<std::uint8_t>&) { return Reply::Silent; };
    CloneMachine machine(CloneDirection::Read, RadioImage(), 0x31, radio);
    machine.start();
    radio.run(machine);
    EXPECT_EQ(radio.questions, 1);
    EXPECT_EQ(radio.sent.size(), 8u);
    EXPECT_TRUE(radio.outcomes.empty());

    // Retry starts the whole transfer again from "PROGRAM" with a fresh retry budget.
    radio.script = nullptr;
    radio.identity = 0x03;
    machine.retry();
    EXPECT_EQ(radio.sent.size(), 8u);  // the line settles first
    EXPECT_EQ(radio.armed, kCloneSettleMs);
    machine.timeout();
    ASSERT_EQ(radio.sent.size(), 9u);
    EXPECT_EQ(radio.sent[8], kProgram);
    EXPECT_EQ(machine.retriesUsed(), 0);
    radio.run(machine);
    EXPECT_EQ(radio.outcomes, std::vector<LinkOutcome>{LinkOutcome::ReadCompleted});
}

// A silent radio keeps its 50 ms; an answer that has begun and still arrives when its time-out
// expires (a radio or a computer running late) is given longer while more of it comes.
TEST(CloneMachine, AnAnswerStillArrivingWhenItsTimeOutExpiresIsWaitedFor) {
    struct Case {
        const char* name;
        std::vector<std::size_t> arrivals;  // bytes of the probe's exchange in by each time-out
        bool failed;                        // the step went again
    };
    // The probe's exchange is its 4-byte echo and a 22-byte answer.
    const Case cases[] = {
        {"only the echo: silent radio", {4}, true},
        {"answer begun, completes in the first grace", {10, 26}, false},
        {"answer begun, then nothing more", {10, 10}, true},
        {"the echo in time, the answer after the time-out", {4, 26}, true},
        {"a byte per window until the windows run out", {5, 6, 7, 26}, true},
        {"arriving through every window", {5, 6, 26}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRadio radio;
        radio.memory = patterned(3);
        CloneMachine machine(CloneDirection::Read, RadioImage(), 0x31, radio);
        machine.start();
        radio.pump(machine);  // PROGRAM and the identity, after which the line must stay quiet
        machine.timeout();    // it did: the probe goes out
        ASSERT_EQ(radio.sent.size(), 3u);
        const std::vector<std::uint8_t> exchange = radio.incoming.back();
        ASSERT_EQ(exchange.size(), 26u);
        radio.incoming.clear();
        std::size_t delivered = 0;
        bool extended = false;
        for (const std::size_t upTo : c.arrivals) {
            machine.received(std::span(exchange).subspan(delivered, upTo - delivered));
            delivered = upTo;
            if (machine.step() != LinkMachine::Step::Probe) {
                break;  // the answer was taken
            }
            EXPECT_EQ(radio.armed, extended ? kCloneAnswerGraceMs : kCloneAnswerTimeoutMs);
            machine.timeout();
            if (machine.phase() != LinkMachine::Phase::Awaiting) {
                break;
            }
            extended = true;
        }
        EXPECT_EQ(machine.phase() == LinkMachine::Phase::Settling, c.failed);
        EXPECT_EQ(std::count(radio.sent.begin(), radio.sent.end(), radio.sent[2]), 1);  // the probe went once
        if (!c.failed) {
            EXPECT_EQ(machine.retriesUsed(), 0);
            EXPECT_EQ(machine.step(), LinkMachine::Step::Blocks);
            EXPECT_EQ(machine.block(), 0);
            for (std::size_t i = 0; i < 16; ++i) {
                EXPECT_EQ(machine.staged().byte(i), radio.memory.byte(0x0040 + i)) << i;  // the probe fills row 0
            }
        }
    }
}

// After a failed step the same request goes again only once the line has fallen quiet, so the
// rest of a late answer cannot meet it; a line that never falls quiet is not waited on for ever.
TEST(CloneMachine, SettlingWaitsForAQuietLineButNotForEver) {
    ScriptedRadio radio;
    radio.script = [](int n, const std::vector<std::uint8_t>&) { return n == 3 ? Reply::Silent : Reply::Answer; };
    CloneMachine machine(CloneDirection::Read, RadioImage(), 0x31, radio);
    machine.start();
    radio.pump(machine);
    machine.timeout();  // the identity stood: the probe goes out and is not answered
    radio.pump(machine);
    machine.timeout();
    ASSERT_EQ(machine.phase(), LinkMachine::Phase::Settling);
    const std::uint8_t stray[] = {0x57};
    for (int i = 0; i < kCloneSettleRestarts; ++i) {
        radio.armed = 0;
        machine.received(stray);
        EXPECT_EQ(radio.armed, kCloneSettleMs) << "byte " << i << " restarts the wait";
    }
    radio.armed = 0;
    machine.received(stray);
    EXPECT_EQ(radio.armed, 0) << "the wait has been restarted often enough";
    EXPECT_EQ(radio.sent.size(), 3u);
    machine.timeout();
    ASSERT_EQ(radio.sent.size(), 4u);
    EXPECT_EQ(radio.sent[3], radio.sent[2]);
    EXPECT_EQ(machine.retriesUsed(), 1);
}

TEST(CloneMachine, CancelSendsEAndEnds) {
    ScriptedRadio radio;
    radio.identity = 0x31;
    // fine up to block 100, then nothing comes back
    radio.script = [](int n, const std::vector<std::uint8_t>&) { return n <= 100 ? Reply::Answer : Reply::Silent; };
    CloneMachine machine(CloneDirection::Read, RadioImage(), 0x31, radio);
    machine.start();
    radio.run(machine);
    ASSERT_EQ(radio.questions, 1);
    EXPECT_EQ(radio.sent.size(), 108u);  // request 101 sent eight times
    machine.cancel();
    EXPECT_EQ(radio.sent.back(), kAbort);
    EXPECT_EQ(radio.outcomes, std::vector<LinkOutcome>{LinkOutcome::Cancelled});
    machine.received(std::vector<std::uint8_t>(26, 0x06));  // late bytes change nothing
    EXPECT_EQ(radio.outcomes.size(), 1u);
}

TEST(CloneMachine, BadAcknowledgementRepeatsTheStep) {
    ScriptedRadio radio;
    radio.identity = 0x31;
    radio.script = [](int n, const std::vector<std::uint8_t>&) {
        return n == 50 || n == 51 ? Reply::BadAck : Reply::Answer;
    };
    radio.memory = patterned(6);
    CloneMachine machine(CloneDirection::Read, RadioImage(), 0x31, radio);
    machine.start();
    radio.run(machine);
    EXPECT_EQ(radio.outcomes, std::vector<LinkOutcome>{LinkOutcome::ReadCompleted});
    EXPECT_EQ(machine.retriesUsed(), 2);
    EXPECT_EQ(radio.sent[49], radio.sent[50]);
    EXPECT_EQ(radio.sent[50], radio.sent[51]);
    EXPECT_EQ(machine.staged().byte(0x3FFF), radio.memory.byte(0x3FFF));
    EXPECT_EQ(machine.staged().byte(47 * 16), radio.memory.byte(47 * 16));
}

TEST(CloneMachine, StaleBytesAndTheTailOfABadAnswerAreWaitedOut) {
    ScriptedRadio radio;
    radio.identity = 0x31;
    CloneMachine machine(CloneDirection::Write, patterned(8), 0x31, radio);
    machine.start();
    // the echo of an earlier session's "END" turns up after the port was emptied
    radio.incoming.push_front({'E', 'N', 'D'});
    radio.pump(machine);  // the first block is spoilt; the rest of the answer is still arriving
    EXPECT_EQ(radio.armed, kCloneSettleMs);
    EXPECT_EQ(radio.sent.size(), 1u);
    radio.run(machine);
    EXPECT_EQ(radio.outcomes, std::vector<LinkOutcome>{LinkOutcome::WriteCompleted});
    EXPECT_EQ(machine.retriesUsed(), 1);
}

TEST(CloneMachine, ReadThenWriteReproducesTheRadio) {
    ScriptedRadio source;
    source.memory = patterned(7);
    source.identity = 0x31;
    CloneMachine read(CloneDirection::Read, RadioImage(), 0x31, source);
    read.start();
    source.run(read);
    ASSERT_EQ(source.outcomes, std::vector<LinkOutcome>{LinkOutcome::ReadCompleted});

    ScriptedRadio target;
    target.identity = 0x31;
    const RadioImage staged = read.staged();
    CloneMachine write(CloneDirection::Write, staged, 0x31, target);
    write.start();
    target.run(write);
    ASSERT_EQ(target.outcomes, std::vector<LinkOutcome>{LinkOutcome::WriteCompleted});
    for (std::size_t a = 0x0100; a < kImageSize; ++a) {
        ASSERT_EQ(target.memory.byte(a), source.memory.byte(a)) << std::hex << a;
    }
}

}  // namespace
}  // namespace vm
