// SPDX-License-Identifier: GPL-3.0-or-later

// The clone and identification transfers against the simulated radio on a line in virtual
// time, with the faults real cables have: every case ends either with exactly the radio's data
// (or exactly the image in the radio) or with a reported failure, never a success with wrong data.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "CloneMachine.h"
#include "EmbeddedMachine.h"
#include "ImageBytes.h"
#include "RadioSim.h"
#include "SimFaultRecords.h"
#include "VirtualLine.h"

namespace vm {
namespace {

using namespace std::chrono_literals;
using test::SimFaultRecord;
using test::Transfer;
using test::VirtualLine;

// This model code is given to the simulated radio and to every write. checkRead starts its machine
// with 0x03 yet expects identity() to equal this code.
constexpr std::uint8_t kModel = 0x31;
// One byte on a 9600-baud line: start bit, eight data bits, stop bit.
constexpr auto kByteTime = std::chrono::microseconds(1042);

// Seeded random images: seed and seed+100 give the radio's memory and the machine's image, so they
// differ and an unwritten byte shows.
RadioImage patterned(unsigned seed) { return test::RandomImage(seed, kModel); }

// The expected ending of a case, turned into a LinkOutcome for the given direction by expected().
enum class Expect { Completes, PortLost, Cancelled, WrongBand };

// Defaults to Completes, so most table entries give only a name and faults.
struct Case {
    const char* name;
    SimFaults faults;
    Expect expect = Expect::Completes;
};

// Delays the answer to one request (numbered from 1) by ms milliseconds.
SimFaults late(unsigned request, int ms) {
    SimFaults f;
    f.lateAnswer[request] = std::chrono::milliseconds(ms);
    return f;
}
// Appends stray bytes after the answer to one request.
SimFaults extra(unsigned request, Bytes bytes) {
    SimFaults f;
    f.extraBytes[request] = std::move(bytes);
    return f;
}
// The member pointer picks which set of request numbers to fill, so one helper serves dropAnswer,
// shortAnswer, badData, badChecksum, refuse and corruptAck. For example, only(&SimFaults::refuse,
// {200}) refuses request 200.
SimFaults only(std::set<unsigned> SimFaults::*field, std::set<unsigned> requests) {
    SimFaults f;
    f.*field = std::move(requests);
    return f;
}
// The line closes after this request, and the tables expect PortLost.
SimFaults hangUp(unsigned request) {
    SimFaults f;
    f.hangUpAfter = request;
    return f;
}
// The radio stops answering after this many blocks; silent(0) is used for a radio silent from the
// start.
SimFaults silent(unsigned blocks) {
    SimFaults f;
    f.silentAfter = blocks;
    return f;
}

// 0us stands for delivery byte by byte. Other periods are shown in whole milliseconds, so 16000us
// gives "reads every 16 ms".
std::string lineName(std::chrono::microseconds readPeriod) {
    return readPeriod == 0us ? "byte by byte" : "reads every " + std::to_string(readPeriod.count() / 1000) + " ms";
}

// Runs a read; a completed read must hold exactly the radio's memory.
LinkOutcome checkRead(const SimFaults& faults, std::chrono::microseconds readPeriod, unsigned seed = 1) {
    // The live image differs from the radio's memory, so a block the machine never stored cannot
    // pass the comparison by chance.
    const RadioImage memory = patterned(seed);
    RadioSim radio(memory, kModel, faults);
    VirtualLine line(radio, kByteTime, readPeriod);
    const RadioImage live = patterned(seed + 100);
    // The read is started with 0x03 while the radio answers kModel; a completed read must still
    // report kModel.
    CloneMachine machine(CloneDirection::Read, live, 0x03, line);
    line.run(machine);
    // Exactly one outcome per run. front() below assumes at least one.
    EXPECT_EQ(line.outcomes.size(), 1u);
    const LinkOutcome outcome = line.outcomes.front();
    if (outcome == LinkOutcome::ReadCompleted) {
        EXPECT_EQ(machine.identity(), kModel);
        const RadioImage& staged = machine.staged();
        // Row 0 of the staged image holds the probe's block 0x0040, not address 0x0000, so it is
        // compared apart from the rest.
        for (std::size_t a = 0; a < 16; ++a) {
            EXPECT_EQ(staged.byte(a), memory.byte(0x0040 + a)) << "row 0 holds block 0x0040";
        }
        // Stops at the first wrong byte, so a bad run reports one failure, not thousands.
        for (std::size_t a = 0x0010; a < kImageSize; ++a) {
            if (staged.byte(a) != memory.byte(a)) {
                ADD_FAILURE() << "completed with a wrong byte at 0x" << std::hex << a;
                break;
            }
        }
    }
    return outcome;
}

// Runs a write; a completed write must leave exactly the image in the radio from 0x0100 on,
// and a write that sent frames and did not complete must say the radio is partly written.
LinkOutcome checkWrite(const SimFaults& faults, std::chrono::microseconds readPeriod, unsigned seed = 2) {
    // The radio starts with one image and is sent another, so a write that stored nothing would
    // not look complete.
    const RadioImage before = patterned(seed);
    RadioSim radio(before, kModel, faults);
    VirtualLine line(radio, kByteTime, readPeriod);
    const RadioImage image = patterned(seed + 100);
    CloneMachine machine(CloneDirection::Write, image, kModel, line);
    line.run(machine);
    EXPECT_EQ(line.outcomes.size(), 1u);
    const LinkOutcome outcome = line.outcomes.front();
    const RadioImage& after = radio.memory();
    // Below 0x0100 the radio must keep its old bytes; from 0x0100 on it must hold the sent image.
    if (outcome == LinkOutcome::WriteCompleted) {
        EXPECT_FALSE(machine.radioPartlyWritten());
        for (std::size_t a = 0; a < kImageSize; ++a) {
            if (after.byte(a) != (a < 0x0100 ? before.byte(a) : image.byte(a))) {
                ADD_FAILURE() << "completed with a wrong byte in the radio at 0x" << std::hex << a;
                break;
            }
        }
    } else {
        // A failed write that left the radio unchanged is not checked for radioPartlyWritten
        // either way. Only a changed radio must be flagged.
        const bool changed = !std::equal(after.bytes().begin(), after.bytes().end(), before.bytes().begin());
        if (changed) {
            EXPECT_TRUE(machine.radioPartlyWritten()) << "a failed write that changed the radio must say so";
        }
    }
    return outcome;
}

// Maps a case's expectation onto the outcome for the direction. Completes splits into
// ReadCompleted and WriteCompleted, and WrongBand becomes IdentityMismatch.
LinkOutcome expected(Expect expect, CloneDirection direction) {
    switch (expect) {
        case Expect::Completes:
            return direction == CloneDirection::Read ? LinkOutcome::ReadCompleted : LinkOutcome::WriteCompleted;
        case Expect::PortLost: return LinkOutcome::PortLost;
        case Expect::Cancelled: return LinkOutcome::Cancelled;
        case Expect::WrongBand: return LinkOutcome::IdentityMismatch;
    }
    // Reached only for a value outside the four enumerators.
    return LinkOutcome::Cancelled;
}

// What checkRead and checkWrite assert about a transfer that ended this way, for the records.
std::string assertedOutcome(LinkOutcome outcome) {
    // Text for the fault records that matches what checkRead and checkWrite assert for each
    // ending.
    switch (outcome) {
        case LinkOutcome::ReadCompleted: return "completes with exactly the radio's data";
        case LinkOutcome::WriteCompleted: return "completes; the radio holds exactly the image";
        case LinkOutcome::Cancelled: return "question, Cancel: " + test::OutcomeText(outcome);
        default: return test::OutcomeText(outcome);
    }
}

// Request numbers of a read session: 1 "PROGRAM", 2 identity, 3 block 0x0040, 4 block 0x0010,
// ... 1026 block 0x3FF0; of a write session 4 is frame 0x0100 and 1011 frame 0x3FF0.
const std::vector<Case> kReadCases = {
    {"clean line", {}},
    {"identity answer 60 ms late", late(2, 60)},
    {"identity answer 200 ms late", late(2, 200)},
    {"stray 0x06 after the PROGRAM answer", extra(1, {0x06})},
    {"stray 0xE9 after the PROGRAM answer", extra(1, {0xE9})},
    {"stray byte after the identity answer", extra(2, {0x31})},
    {"stray 0x06 after a block", extra(100, {0x06})},
    {"two stray bytes after the probe", extra(3, {0x57, 0x00})},
    {"block answer 60 ms late", late(100, 60)},
    {"block answer 200 ms late", late(100, 200)},
    {"block answer lost", only(&SimFaults::dropAnswer, {100})},
    {"block answer one byte short", only(&SimFaults::shortAnswer, {100})},
    {"identity answer one byte short", only(&SimFaults::shortAnswer, {2})},
    {"data byte changed on the way", only(&SimFaults::badData, {100, 700})},
    {"checksum wrong", only(&SimFaults::badChecksum, {5})},
    {"final 0x06 corrupted", only(&SimFaults::corruptAck, {1026})},
    {"request refused", only(&SimFaults::refuse, {200})},
    {"line goes dead mid-way", hangUp(500), Expect::PortLost},
    {"radio falls silent: Cancel", silent(300), Expect::Cancelled},
    {"radio silent from the start: Cancel", silent(0), Expect::Cancelled},
};

// A write session numbers frame 0x0100 as request 4. Each later frame adds one, so frame 0x3FF0 is
// 4 + (0x3FF0 − 0x0100)/16 = 4 + 1007 = 1011.
const std::vector<Case> kWriteCases = {
    {"clean line", {}},
    {"identity answer 200 ms late", late(2, 200)},
    {"stray byte after the identity answer", extra(2, {0x06})},
    {"acknowledgement 60 ms late", late(100, 60)},
    {"acknowledgement 200 ms late", late(100, 200)},
    {"stray 0x06 after an acknowledgement", extra(100, {0x06})},
    {"stray 0x15 after an acknowledgement", extra(100, {0x15})},
    {"frame refused once", only(&SimFaults::refuse, {50})},
    {"frames refused soon after a late acknowledgement",
     [] {
         // The late acknowledgement is on request 60, and refusals follow two and three requests
         // after it.
         SimFaults f = late(60, 200);
         f.refuse = {62, 63};
         return f;
     }()},
    {"frame refused long after a late acknowledgement",
     [] {
         // A refusal 300 requests after a late acknowledgement.
         SimFaults f = late(100, 60);
         f.refuse = {400};
         return f;
     }()},
    {"frame refused long after a stray byte",
     [] {
         // A refusal 300 requests after a stray byte.
         SimFaults f = extra(100, {0x06});
         f.refuse = {400};
         return f;
     }()},
    {"acknowledgement lost", only(&SimFaults::dropAnswer, {1011})},
    {"acknowledgement corrupted", only(&SimFaults::corruptAck, {4})},
    {"line goes dead mid-way", hangUp(600), Expect::PortLost},
    {"every frame refused from 300 on: Cancel",
     [] {
         // Twenty consecutive refusals, requests 300-319, for which this case expects Cancelled,
         // not a completed write.
         SimFaults f;
         for (unsigned n = 300; n < 320; ++n) {
             f.refuse.insert(n);
         }
         return f;
     }(),
     Expect::Cancelled},
    {"radio of another band",
     [] {
         // The radio answers identity 0x30 while the image is for 0x31. Here the write must end
         // with IdentityMismatch; the identification table expects the same fault to complete.
         SimFaults f;
         f.identity = 0x30;
         return f;
     }(),
     Expect::WrongBand},
};

TEST(LineFaults, ReadEndsWithTheRadiosDataOrAFailure) {
    // Every case runs twice, byte by byte and with reads every 16 ms. A record is added for each
    // run.
    for (const auto period : {0us, 16000us}) {
        for (const Case& c : kReadCases) {
            SCOPED_TRACE(std::string(c.name) + ", " + lineName(period));
            const LinkOutcome want = expected(c.expect, CloneDirection::Read);
            EXPECT_EQ(checkRead(c.faults, period), want);
            test::RecordFault(SimFaultRecord("read", c.faults, Transfer::Read, assertedOutcome(want)));
        }
    }
}

// The same two line timings as the read cases, with the write table.
TEST(LineFaults, WriteEndsWithTheImageInTheRadioOrAFailure) {
    for (const auto period : {0us, 16000us}) {
        for (const Case& c : kWriteCases) {
            SCOPED_TRACE(std::string(c.name) + ", " + lineName(period));
            const LinkOutcome want = expected(c.expect, CloneDirection::Write);
            EXPECT_EQ(checkWrite(c.faults, period), want);
            test::RecordFault(SimFaultRecord("write", c.faults, Transfer::Write, assertedOutcome(want)));
        }
    }
}

// A radio (or a computer) running late: an answer that began within its time-out and is still
// arriving when it expires is taken, at no retry; one that begins after it is retried.
TEST(LineFaults, AnAnswerStillArrivingAtItsTimeOutCostsNoRetry) {
    // The answer to request 100 comes 40 ms late, which must cost no retry, or 60 ms late, which
    // must cost exactly one. Byte 0x0700 lies in a later block, showing the read went on past the
    // delay.
    for (const auto period : {0us, 16000us}) {
        for (const auto& [lateMs, retries] : {std::pair{40, 0}, std::pair{60, 1}}) {
            SCOPED_TRACE(lineName(period) + ", block answer " + std::to_string(lateMs) + " ms late");
            const RadioImage memory = patterned(5);
            RadioSim radio(memory, kModel, late(100, lateMs));
            VirtualLine line(radio, kByteTime, period);
            CloneMachine machine(CloneDirection::Read, RadioImage(), kModel, line);
            line.run(machine);
            EXPECT_EQ(line.outcomes, std::vector<LinkOutcome>{LinkOutcome::ReadCompleted});
            EXPECT_EQ(machine.retriesUsed(), retries);
            EXPECT_EQ(machine.staged().byte(0x0700), memory.byte(0x0700));
        }
    }
}

TEST(LineFaults, PartWrittenRadioIsReportedAfterCancelAndAfterALostPort) {
    struct Silence {
        SimFaults faults;
        bool partlyWritten;
    };
    // A radio that does not answer "PROGRAM" has not been touched.
    for (const Silence& c : {Silence{silent(40), true}, Silence{silent(0), false}}) {
        SCOPED_TRACE(c.partlyWritten);
        RadioSim radio(patterned(3), kModel, c.faults);
        VirtualLine line(radio, kByteTime);
        CloneMachine machine(CloneDirection::Write, patterned(4), kModel, line);
        line.run(machine);
        EXPECT_EQ(line.outcomes, std::vector<LinkOutcome>{LinkOutcome::Cancelled});
        EXPECT_EQ(machine.radioPartlyWritten(), c.partlyWritten);
        std::string outcome = assertedOutcome(LinkOutcome::Cancelled);
        if (c.partlyWritten) {
            // Advancing a second lets the lone "E" count in the radio's abort counter.
            radio.advance(line.now() + 1s);
            EXPECT_EQ(radio.counters().aborts, 1u);  // Cancel sent "E"
            outcome += ", \"E\" sent, the radio is said to be partly written";
        } else {
            outcome += ", the radio is not said to be partly written";
        }
        test::RecordFault(SimFaultRecord("write", c.faults, Transfer::Write, outcome));
    }
}

TEST(LineFaults, RetryAfterTheQuestionStartsOverAndCompletes) {
    SimFaults faults;
    // Ten lost answers in a row, requests 100-109, exceed the automatic retries, so the line asks
    // once. retryAnswer returns true, so the machine starts over and must still deliver the last
    // byte.
    for (unsigned n = 100; n < 110; ++n) {
        faults.dropAnswer.insert(n);  // eight lost answers in a row exhaust the automatic retries
    }
    RadioSim radio(patterned(5), kModel, faults);
    VirtualLine line(radio, kByteTime);
    line.retryAnswer = [] { return true; };
    CloneMachine machine(CloneDirection::Read, RadioImage(), kModel, line);
    line.run(machine);
    EXPECT_EQ(line.questions, 1);
    ASSERT_EQ(line.outcomes, std::vector<LinkOutcome>{LinkOutcome::ReadCompleted});
    EXPECT_EQ(machine.staged().byte(0x3FFF), patterned(5).byte(0x3FFF));
    test::RecordFault(SimFaultRecord("read", faults, Transfer::Read,
                                     "question, Retry: starts over and " + test::OutcomeText(line.outcomes.front())));
}

// Random mixtures of every fault, many seeds: whatever happens, a success carries exact data.
TEST(LineFaults, RandomFaultMixturesNeverCompleteWithWrongData) {
    // A fixed seed repeats the same mixtures on every run. request() returns a number from 1 to
    // last.
    std::mt19937 random(2026);
    auto request = [&random](unsigned last) { return 1 + static_cast<unsigned>(random() % last); };
    const int rounds = 40;
    for (int round = 0; round < rounds; ++round) {
        SimFaults f;
        // 1026 is the last request of a read, block 0x3FF0.
        const unsigned last = 1026;
        for (int k = 0; k < 3; ++k) {
            f.lateAnswer[request(last)] = std::chrono::milliseconds(random() % 300);
            // One or two stray bytes; a third of the time they are 0x06, otherwise a random byte.
            f.extraBytes[request(last)] =
                Bytes(1 + random() % 2, static_cast<std::uint8_t>(random() % 3 == 0 ? 0x06 : random()));
            f.dropAnswer.insert(request(last));
            f.shortAnswer.insert(request(last));
            f.badData.insert(request(last));
            f.badChecksum.insert(request(last));
            f.refuse.insert(request(last));
            f.corruptAck.insert(request(last));
        }
        // Even rounds deliver byte by byte, odd rounds read every 8 ms. The same faults and round
        // number feed both the read and the write.
        const auto period = round % 2 == 0 ? 0us : 8000us;
        SCOPED_TRACE("round " + std::to_string(round));
        const LinkOutcome read = checkRead(f, period, static_cast<unsigned>(round));
        const LinkOutcome write = checkWrite(f, period, static_cast<unsigned>(round));
        // The mixtures contain no hangUp, so PortLost is not accepted; a transfer either completes
        // or is cancelled.
        EXPECT_TRUE(read == LinkOutcome::ReadCompleted || read == LinkOutcome::Cancelled);
        EXPECT_TRUE(write == LinkOutcome::WriteCompleted || write == LinkOutcome::Cancelled);
    }
    // One summary record per table for all rounds.
    for (const auto& [table, completed] :
         {std::pair{"read", LinkOutcome::ReadCompleted}, std::pair{"write", LinkOutcome::WriteCompleted}}) {
        test::RecordFault({table, "whole transfer", "random mixtures of every answer fault",
                           std::to_string(rounds) + " rounds",
                           assertedOutcome(completed) + ", or " + assertedOutcome(LinkOutcome::Cancelled)});
    }
}

// One fault on the answer to a request, and how a transfer with automatic retries ends with it.
struct AnswerFault {
    const char* name;
    // Builds the faults for a given request number; hangUp already has this signature.
    SimFaults (*make)(unsigned request);
    bool readAnswersOnly;  // the fault changes what a read answer carries
    Expect expect;
};
// The line-closed entry is the only one not expected to complete.
const AnswerFault kAnswerFaults[] = {
    {"answer lost", [](unsigned r) { return only(&SimFaults::dropAnswer, {r}); }, false, Expect::Completes},
    {"answer 60 ms late", [](unsigned r) { return late(r, 60); }, false, Expect::Completes},
    {"answer 200 ms late", [](unsigned r) { return late(r, 200); }, false, Expect::Completes},
    {"final byte corrupted", [](unsigned r) { return only(&SimFaults::corruptAck, {r}); }, false, Expect::Completes},
    {"answer one byte short", [](unsigned r) { return only(&SimFaults::shortAnswer, {r}); }, false, Expect::Completes},
    {"refused", [](unsigned r) { return only(&SimFaults::refuse, {r}); }, false, Expect::Completes},
    {"stray 0x06", [](unsigned r) { return extra(r, {0x06}); }, false, Expect::Completes},
    {"data byte changed", [](unsigned r) { return only(&SimFaults::badData, {r}); }, true, Expect::Completes},
    {"checksum wrong", [](unsigned r) { return only(&SimFaults::badChecksum, {r}); }, true, Expect::Completes},
    {"line closed", hangUp, false, Expect::PortLost},
};

// Each fault on the answer to each opening step and to one block or frame in the middle: the
// automatic retries get over every one; a line that closes there ends the transfer.
TEST(LineFaults, EveryAnswerFaultOnEveryStepIsRetriedOrEndsTheTransfer) {
    // "PROGRAM", identity, the probe of block 0x0040, and block or frame 0x1F00.
    const unsigned kSteps[] = {1, 2, 3, 500};
    // Each direction meets each fault on "PROGRAM", the identity, the probe and request 500.
    for (const CloneDirection direction : {CloneDirection::Read, CloneDirection::Write}) {
        const bool read = direction == CloneDirection::Read;
        for (const unsigned request : kSteps) {
            for (const AnswerFault& f : kAnswerFaults) {
                // a write's only read answer is the probe's
                if (f.readAnswersOnly && (request < 3 || (!read && request != 3))) {
                    continue;
                }
                SCOPED_TRACE(std::string(read ? "read, " : "write, ") + f.name + ", request " +
                             std::to_string(request));
                const SimFaults fault = f.make(request);
                const LinkOutcome want = expected(f.expect, direction);
                // Reads and writes run byte by byte only in this test.
                EXPECT_EQ(read ? checkRead(fault, 0us) : checkWrite(fault, 0us), want);
                test::RecordFault(SimFaultRecord(read ? "read" : "write", fault,
                                                 read ? Transfer::Read : Transfer::Write, assertedOutcome(want)));
            }
        }
    }
}

// A stop in the middle (Ctrl+C or SIGTERM in vmprog-cli, Stop in the several-radios window)
// ends any transfer at once and tells the radio to leave programming mode.
TEST(LineFaults, AStopMidwayEndsTheTransferAndTheRadiosSession) {
    // The line stops the transfer once `request` requests have gone out.
    struct Stop {
        const char* table;
        Transfer transfer;
        int request;  // the stop comes while this request is out
    };
    for (const Stop& stop : {Stop{"read", Transfer::Read, 300}, Stop{"write", Transfer::Write, 300},
                             Stop{"identification", Transfer::Identification, 10}}) {
        SCOPED_TRACE(stop.table);
        RadioSim radio(patterned(6), kModel);
        VirtualLine line(radio, kByteTime);
        // stopAfterSends makes the line stop the machine after that many sends. The sends count
        // then includes the "E" as one more.
        line.stopAfterSends = stop.request;
        bool partlyWritten = false;
        if (stop.transfer == Transfer::Identification) {
            EmbeddedMachine machine(patterned(7), line);
            line.run(machine);
        } else {
            const CloneDirection direction =
                stop.transfer == Transfer::Read ? CloneDirection::Read : CloneDirection::Write;
            CloneMachine machine(direction, patterned(7), kModel, line);
            line.run(machine);
            partlyWritten = machine.radioPartlyWritten();
        }
        EXPECT_EQ(line.sends, stop.request + 1);  // and "E"
        EXPECT_EQ(line.outcomes, std::vector<LinkOutcome>{LinkOutcome::Cancelled});
        // Only a write stopped midway has changed the radio.
        EXPECT_EQ(partlyWritten, stop.transfer == Transfer::Write);
        radio.advance(line.now() + 1s);
        EXPECT_EQ(radio.counters().aborts, 1u);
        // No session may count as completed after the abort.
        EXPECT_EQ(radio.counters().sessionsCompleted, 0u);
        test::RecordFault({stop.table, test::PhaseOfRequest(stop.transfer, static_cast<unsigned>(stop.request)),
                           test::fault::kStopped, "the stop a signal gives",
                           test::OutcomeText(LinkOutcome::Cancelled) + ", the radio's session aborted by \"E\"" +
                               (partlyWritten ? ", the radio is said to be partly written" : "")});
    }
}

// ---- the identification transfer

struct EmbeddedRun {
    // rowsExact is true only when 0x0010-0x00FF match the radio and every other byte still equals
    // the live image.
    LinkOutcome outcome;
    bool rowsExact;
};

EmbeddedRun runEmbedded(const SimFaults& faults, std::chrono::microseconds readPeriod, bool retry) {
    const RadioImage memory = patterned(9);
    RadioSim radio(memory, kModel, faults);
    VirtualLine line(radio, kByteTime, readPeriod);
    int answers = 0;
    // With retry set, the first three questions are answered Retry and later ones Cancel, so a
    // fault that keeps recurring still ends. Without retry, every question is answered Cancel.
    line.retryAnswer = [&answers, retry] { return retry && ++answers <= 3; };
    const RadioImage live = patterned(10);
    EmbeddedMachine machine(live, line);
    line.run(machine);
    bool exact = true;
    // Computed for every run but asserted only when the transfer completed.
    for (std::size_t a = 0; a < kImageSize; ++a) {
        const bool read = a >= 0x0010 && a < 0x0100;
        exact = exact && machine.staged().byte(a) == (read ? memory.byte(a) : live.byte(a));
    }
    return {line.outcomes.front(), exact};
}

// Request 8 is block 0x0050, which the added answer faults use.
TEST(LineFaults, IdentificationTransferEndsWithTheRowsOrAFailure) {
    // Request numbers: 1 "PROGRAM", 2 identity, 3 probe, 4-18 blocks 0x0010-0x00F0.
    std::vector<Case> cases = {
        {"clean line", {}},
        {"stray byte after the production-date block", extra(6, {0x06})},
        {"stray byte after the probe", extra(3, {0x57})},
        {"block answer 200 ms late", late(8, 200)},
        {"checksum wrong", only(&SimFaults::badChecksum, {7})},
        {"data byte changed", only(&SimFaults::badData, {6})},
        {"block answer one byte short", only(&SimFaults::shortAnswer, {9})},
        {"line goes dead", hangUp(10), Expect::PortLost},
        {"PROGRAM answer lost", only(&SimFaults::dropAnswer, {1})},
        {"stray byte after the PROGRAM answer", extra(1, {0xE9})},
        {"PROGRAM refused", only(&SimFaults::refuse, {1})},
        {"identity answer lost", only(&SimFaults::dropAnswer, {2})},
        {"identity answer 60 ms late", late(2, 60)},
        {"identity answer one byte short", only(&SimFaults::shortAnswer, {2})},
        {"identity of another band",
         [] {
             SimFaults f;
             f.identity = 0x30;
             return f;
         }()},
        {"probe answer corrupted", only(&SimFaults::corruptAck, {3})},
        {"probe answer lost", only(&SimFaults::dropAnswer, {3})},
        {"block answer lost", only(&SimFaults::dropAnswer, {12})},
        {"block refused", only(&SimFaults::refuse, {12})},
        {"final 0x06 of a block corrupted", only(&SimFaults::corruptAck, {5})},
        {"line goes dead after PROGRAM", hangUp(1), Expect::PortLost},
        {"radio falls silent", silent(4), Expect::Cancelled},
        {"radio silent from the start", silent(0), Expect::Cancelled},
    };
    // and every answer fault on "PROGRAM", the identity, the probe and block 0x0050
    std::vector<std::string> names;
    // cases keeps c_str() pointers into names. Reserving room for every entry, ten faults at four
    // requests, keeps push_back from moving the strings and leaving those pointers dangling.
    names.reserve(std::size(kAnswerFaults) * 4);
    for (const unsigned request : {1u, 2u, 3u, 8u}) {
        for (const AnswerFault& f : kAnswerFaults) {
            // Faults on a read answer's content apply only from request 3 on, since "PROGRAM" and
            // the identity are skipped.
            if (!f.readAnswersOnly || request >= 3) {
                names.push_back(std::string(f.name) + ", request " + std::to_string(request));
                cases.push_back({names.back().c_str(), f.make(request), f.expect});
            }
        }
    }
    // Each case runs on both line timings, once answered Cancel and once Retry.
    for (const auto period : {0us, 16000us}) {
        for (const Case& c : cases) {
            // Indexed by the bool retry: 0 holds the Cancel run, 1 the Retry run.
            std::string ended[2];  // after Cancel, after Retry
            for (const bool retry : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + ", " + lineName(period) + (retry ? ", Retry" : ", Cancel"));
                const EmbeddedRun run = runEmbedded(c.faults, period, retry);
                // A completion must carry exact rows. A case expected to complete may only end as
                // Cancelled, and only without Retry. Other cases must end as the table says.
                if (run.outcome == LinkOutcome::ReadCompleted) {
                    EXPECT_TRUE(run.rowsExact) << "completed with wrong identification rows";
                } else if (c.expect == Expect::Completes) {
                    // Without automatic retries a fault asks; only Cancel may end it
                    // unsuccessfully.
                    EXPECT_FALSE(retry);
                    EXPECT_EQ(run.outcome, LinkOutcome::Cancelled);
                } else {
                    EXPECT_EQ(run.outcome, expected(c.expect, CloneDirection::Read));
                }
                ended[retry] = run.outcome == LinkOutcome::ReadCompleted ? "completes with exactly the radio's rows"
                                                                         : test::OutcomeText(run.outcome);
            }
            std::string outcome = "question, Cancel: " + ended[0] + "; Retry: " + ended[1];
            // When both runs end alike, the record gives one ending instead of two.
            if (ended[0] == ended[1]) {
                // Retry meets the same fault again until the user gives up
                outcome = ended[0] == test::OutcomeText(LinkOutcome::Cancelled)
                              ? "question, Retry meets it again, Cancel: " + ended[0]
                              : ended[0];
            }
            test::RecordFault(SimFaultRecord("identification", c.faults, Transfer::Identification, outcome));
        }
    }
}

}  // namespace
}  // namespace vm
