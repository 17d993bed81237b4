// SPDX-License-Identifier: GPL-3.0-or-later

#include "RadioSim.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "Configuration.h"
#include "FileDescriptor.h"
#include "PollRead.h"

extern char** environ;

namespace vm {
namespace {

using namespace std::chrono_literals;

const RadioSim::TimePoint kT0{};

// Takes the characters as they are, with no terminating zero, so "END" gives exactly three bytes.
Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Adds bytes[from] to bytes[from + count - 1] and keeps only the low byte; the range must lie
// inside `bytes`. For example, a sum of 0xF11 gives 0x11.
std::uint8_t sum8(const Bytes& bytes, std::size_t from, std::size_t count) {
    unsigned sum = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        sum += bytes[i];
    }
    return static_cast<std::uint8_t>(sum % 256);
}

// A read request is four bytes: 0x52, address high byte, address low byte, length. For example,
// 0x1234 gives 52 12 34 10. The length is 0x10 unless a test asks for another length to see it
// ignored.
Bytes readFrame(unsigned address, std::uint8_t length = 0x10) {
    return {0x52, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address), length};
}

// A write frame is 22 bytes: 0x57, the address high byte first, 0x10, then 16 data bytes counting
// up from `fill` and wrapping past 0xFF, then the 8-bit sum of bytes 1 to 19, then 0x06. The sum
// covers the address, the length and the data, but not the leading 0x57.
Bytes writeFrame(unsigned address, std::uint8_t fill) {
    Bytes frame = {0x57, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address), 0x10};
    for (std::uint8_t i = 0; i < 16; ++i) {
        frame.push_back(static_cast<std::uint8_t>(fill + i));
    }
    frame.push_back(sum8(frame, 1, 19));
    frame.push_back(0x06);
    return frame;
}

/** The answer a radio holding `memory` gives to a read of `address`. */
Bytes readAnswer(const RadioImage& memory, unsigned address) {
    // Has the same 22-byte layout as a write frame, with data taken from `memory`. A read reply is
    // therefore the 4-byte echo followed by these 22 bytes, 26 bytes in all.
    Bytes answer = {0x57, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address), 0x10};
    for (unsigned i = 0; i < 16; ++i) {
        answer.push_back(memory.byte(address + i));
    }
    answer.push_back(sum8(answer, 1, 19));
    answer.push_back(0x06);
    return answer;
}

const Bytes kProgram = text("PROGRAM");
const Bytes kProgramAnswer = {0x4F, 0x4B, 0x06};
const Bytes kEnd = text("END");
const Bytes kIdentity = {0x02};
// The radio reports this byte as byte 8 of its identity answer, which the tests look for after the
// echo.
constexpr std::uint8_t kModel = 0x31;

/** Memory whose bytes differ from block to block; block 0x0100 is all 0xF0 so its sum wraps. */
RadioImage patternedMemory() {
    RadioImage memory;
    for (std::size_t a = 0; a < kImageSize; ++a) {
        // With a*7 alone, the pattern would repeat every 256 addresses because 7 is odd. Adding
        // the page number a/256 shifts each page, so blocks on different pages differ. For
        // example, address 0x0101 gives 0x0707 + 1, which keeps 0x08.
        memory.setByte(a, static_cast<std::uint8_t>((a * 7 + a / 256) & 0xFF));
    }
    // 16 * 0xF0 plus the header bytes 0x01, 0x00 and 0x10 comes to 0xF11, so the checksum of this
    // block must wrap.
    memory.fill(0x0100, 16, 0xF0);
    return memory;
}

SimFaults dropAnswer(unsigned request) {
    SimFaults faults;
    faults.dropAnswer = {request};
    return faults;
}
SimFaults corruptAck(unsigned request) {
    SimFaults faults;
    faults.corruptAck = {request};
    return faults;
}
// Sets the fault given by the member pointer for one request number. Request numbers count from 1
// within a session, and PROGRAM is request 1.
SimFaults on(std::set<unsigned> SimFaults::*fault, unsigned request) {
    SimFaults faults;
    (faults.*fault).insert(request);
    return faults;
}
SimFaults silentAfter(unsigned blocks) {
    SimFaults faults;
    faults.silentAfter = blocks;
    return faults;
}

class RadioSimTest : public ::testing::Test {
protected:
    // Each call builds a fresh simulator over the fixture's memory and model byte. Tests that need
    // a clean state call it again rather than reusing one.
    RadioSim make(SimFaults faults = {}) { return RadioSim(m_memory, kModel, faults); }

    /** Feeds bytes arriving `ms` after the start. */
    static Bytes feed(RadioSim& sim, const Bytes& bytes, int ms = 0) {
        // All times are offsets from kT0. This lets tests place bytes on the simulator's clock
        // without waiting in real time.
        return sim.receive(bytes, kT0 + std::chrono::milliseconds(ms));
    }

    // Tests compare sim.memory() against this to prove that a request stored nothing.
    RadioImage m_memory = patternedMemory();
};

TEST_F(RadioSimTest, OutsideProgrammingModeEverythingButProgramIsOnlyEchoed) {
    auto sim = make();
    for (const Bytes& request :
         {kIdentity, readFrame(0x0040), writeFrame(0x0100, 1), kEnd, text("E"), text("PROGRA")}) {
        // Without PROGRAM first, every request, including the incomplete "PROGRA", comes back as a
        // bare echo.
        EXPECT_EQ(feed(sim, request), request);
    }
    EXPECT_FALSE(sim.programming());
    EXPECT_EQ(sim.memory(), m_memory);
    EXPECT_EQ(sim.counters().aborts, 0U);
}

TEST_F(RadioSimTest, ProgramAndIdentityAnswersFollowTheirEcho) {
    auto sim = make();
    // Noise before "PROGRAM", including a false start, must not keep it from being seen.
    EXPECT_EQ(feed(sim, cat({text("xPRPROGRAM")})), cat({text("xPRPROGRAM"), kProgramAnswer}));
    EXPECT_TRUE(sim.programming());

    const Bytes identity = feed(sim, kIdentity);
    // One echoed byte followed by a 16-byte identity answer.
    ASSERT_EQ(identity.size(), 17U);
    EXPECT_EQ(identity[0], 0x02);
    EXPECT_EQ(identity[9], kModel);  // identity byte 8

    SimFaults faults;
    faults.identity = 0x10;
    auto other = make(faults);
    const Bytes answer = feed(other, cat({kProgram, kIdentity}));
    // 7 echoed bytes of PROGRAM, 3 bytes of its answer, then 1 echoed byte and 16 answer bytes for
    // the identity. Index 10 + 9 is therefore identity answer byte 8.
    ASSERT_EQ(answer.size(), 7U + 3U + 17U);
    EXPECT_EQ(answer[10 + 9], 0x10);
}

TEST_F(RadioSimTest, ReadAnswersTheBlockWithChecksumAndAck) {
    auto sim = make();
    feed(sim, kProgram);
    for (unsigned address : {0x0000U, 0x0040U, 0x0100U, 0x1234U, 0x3FF0U}) {
        SCOPED_TRACE(address);
        const Bytes out = feed(sim, readFrame(address));
        // A 4-byte echo plus a 22-byte answer; index 24 below is the checksum at answer offset 20.
        ASSERT_EQ(out.size(), 26U);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), readFrame(address));
        EXPECT_EQ(Bytes(out.begin() + 4, out.end()), readAnswer(m_memory, address));
    }
    // 0x01 + 0x00 + 0x10 + 16 * 0xF0 = 0xF11, so only the low byte may be sent.
    EXPECT_EQ(feed(sim, readFrame(0x0100))[24], 0x11);
    // Five blocks come from the loop and one from the extra read of 0x0100.
    EXPECT_EQ(sim.counters().blocksRead, 6U);
}

TEST_F(RadioSimTest, ReadsBeyondTheMemoryOrOfAnotherLengthAreIgnored) {
    auto sim = make();
    feed(sim, kProgram);
    for (const Bytes& request :
         {readFrame(0x3FF8), readFrame(0x4000), readFrame(0xFFF0), readFrame(0x0040, 0x08), writeFrame(0x3FF8, 1)}) {
        EXPECT_EQ(feed(sim, request), request);
    }
    EXPECT_EQ(sim.memory(), m_memory);
    // The radio is still in step: the next good request is answered.
    EXPECT_EQ(feed(sim, readFrame(0x0040)).size(), 26U);
}

TEST_F(RadioSimTest, GoodWriteIsStoredAndAcknowledged) {
    auto sim = make();
    feed(sim, kProgram);
    const Bytes frame = writeFrame(0x0100, 0xF8);  // sum of bytes 1-19 wraps past 0xFF
    // A good write is answered with its echo and a single 0x06, with no data.
    EXPECT_EQ(feed(sim, frame), cat({frame, {0x06}}));
    for (unsigned i = 0; i < 16; ++i) {
        EXPECT_EQ(sim.memory().byte(0x0100 + i), frame[4 + i]);
    }
    // The bytes just before and just after the block must be untouched, so the write covers
    // exactly 16 bytes.
    EXPECT_EQ(sim.memory().byte(0x00FF), m_memory.byte(0x00FF));
    EXPECT_EQ(sim.memory().byte(0x0110), m_memory.byte(0x0110));
    EXPECT_EQ(sim.counters().blocksWritten, 1U);
}

TEST_F(RadioSimTest, BadWriteFramesAreRefusedWithNakAndNotStored) {
    struct Case {
        const char* name;
        std::size_t index;
        std::uint8_t delta;
    };
    for (const Case& c : {Case{"checksum", 20, 1}, Case{"end byte", 21, 1}, Case{"length byte", 3, 1},
                          Case{"data after checksum", 10, 1}}) {
        SCOPED_TRACE(c.name);
        auto sim = make();
        feed(sim, kProgram);
        Bytes frame = writeFrame(0x0200, 0x40);
        // Changing byte 10 after the sum was built leaves the checksum stale. Each case is
        // answered with the echo and 0x15, and nothing is stored.
        frame[c.index] = static_cast<std::uint8_t>(frame[c.index] + c.delta);
        EXPECT_EQ(feed(sim, frame), cat({frame, {0x15}}));
        EXPECT_EQ(sim.memory(), m_memory);
        EXPECT_EQ(sim.counters().writesRefused, 1U);
    }
}

TEST_F(RadioSimTest, RequestsSplitAcrossChunksGiveTheSameBytes) {
    const Bytes session = cat({kProgram, kIdentity, readFrame(0x0040), writeFrame(0x0100, 3), readFrame(0x0100), kEnd});
    auto whole = make();
    const Bytes expected = feed(whole, session);
    auto split = make();
    Bytes out;
    for (std::size_t i = 0; i < session.size(); ++i) {
        // Feeding one byte per call, 1 ms apart, keeps every gap below the stall and grace
        // timeouts. The split run must then give the same bytes as the whole run.
        const Bytes got = feed(split, {session[i]}, static_cast<int>(i));  // 1 ms apart
        out.insert(out.end(), got.begin(), got.end());
    }
    EXPECT_EQ(out, expected);
    EXPECT_EQ(split.memory(), whole.memory());
    EXPECT_EQ(split.counters().sessionsCompleted, 1U);
    EXPECT_EQ(split.counters().aborts, 0U);
}

TEST_F(RadioSimTest, AStalledRequestIsDroppedAndTheRepeatIsAnswered) {
    auto sim = make();
    feed(sim, kProgram);
    // A partial read frame is echoed at once and arms a deadline.
    EXPECT_EQ(feed(sim, {0x52, 0x00}, 0), (Bytes{0x52, 0x00}));
    ASSERT_TRUE(sim.deadline().has_value());
    // The partial frame is dropped by 60 ms, so the full frame that arrives then is read from its
    // start and answered.
    const Bytes out = feed(sim, readFrame(0x0040), 60);
    EXPECT_EQ(out, cat({readFrame(0x0040), readAnswer(m_memory, 0x0040)}));
}

TEST_F(RadioSimTest, EndClosesTheSessionAndALoneEAbortsIt) {
    struct Chunk {
        Bytes bytes;
        int ms;
    };
    struct Case {
        const char* name;
        std::vector<Chunk> chunks;
        int advanceTo;  // then let the clock run to this time
        unsigned completed;
        unsigned aborts;
        bool programmingAfter;
    };
    // The grace time for a lone "E" ends at 50 ms: at 49 ms the session still runs, and at 50 ms
    // it is aborted. "E then PROGRAM" aborts the session but then starts a new one, so programming
    // is on afterwards.
    const std::vector<Case> cases = {
        {"END at once", {{kEnd, 0}}, 1000, 1, 0, false},
        {"END byte by byte", {{text("E"), 0}, {text("N"), 30}, {text("D"), 60}}, 1000, 1, 0, false},
        {"E then silence", {{text("E"), 0}}, 50, 0, 1, false},
        {"EN then silence", {{text("EN"), 0}}, 50, 0, 1, false},
        {"E, still within the grace time", {{text("E"), 0}}, 49, 0, 0, true},
        {"E then N too late", {{text("E"), 0}, {text("ND"), 80}}, 1000, 0, 1, false},
        {"E then another request", {{cat({text("E"), readFrame(0x40)}), 0}}, 1000, 0, 1, false},
        {"E then PROGRAM", {{text("EPROGRAM"), 0}}, 1000, 0, 1, true},
        {"ENE", {{text("ENE"), 0}}, 1000, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sim = make();
        feed(sim, kProgram);
        for (const Chunk& chunk : c.chunks) {
            feed(sim, chunk.bytes, chunk.ms);
        }
        sim.advance(kT0 + std::chrono::milliseconds(c.advanceTo));
        EXPECT_EQ(sim.counters().sessionsCompleted, c.completed);
        EXPECT_EQ(sim.counters().aborts, c.aborts);
        EXPECT_EQ(sim.programming(), c.programmingAfter);
    }
}

TEST_F(RadioSimTest, AfterASessionEndsRequestsWaitForTheNextProgram) {
    auto sim = make();
    feed(sim, cat({kProgram, writeFrame(0x0300, 9), kEnd}));
    // Once END has closed the session, a read is only echoed.
    EXPECT_EQ(feed(sim, readFrame(0x0300)), readFrame(0x0300));
    feed(sim, text("E"), 10);
    sim.advance(kT0 + 1s);  // an "E" outside a session is no abort
    EXPECT_EQ(sim.counters().aborts, 0U);

    // A later PROGRAM opens a new session over the memory that the first session wrote.
    const Bytes second = feed(sim, cat({kProgram, readFrame(0x0300)}), 2000);
    EXPECT_EQ(second, cat({kProgram, kProgramAnswer, readFrame(0x0300), readAnswer(sim.memory(), 0x0300)}));
    EXPECT_EQ(sim.memory().byte(0x0300), 9);  // the memory outlives the session
    // Only PROGRAM and the read count, because the count starts again with each session.
    EXPECT_EQ(sim.requestsInSession(), 2U);
}

/** Per request of a fixed session: the radio's full reply, or what a fault turns it into. */
enum class Reply {
    Normal,
    EchoOnly,
    // The final acknowledge byte is replaced by 0x00.
    LastByteZero,
    Nak,
    LastByteLost,
    // Data byte 5 of the answer is XORed with 0x5A.
    DataChanged,
    ChecksumWrong,
    StrayAfter,
    // The read after a refused write shows the fixture's data at 0x0100, not the written pattern.
    Unwritten
};

TEST_F(RadioSimTest, FaultsHitTheNumberedRequestOfEverySession) {
    const std::vector<Bytes> script = {kProgram,          kIdentity, readFrame(0x0040), writeFrame(0x0100, 5),
                                       readFrame(0x0100), kEnd};
    // The unfaulted replies from this reference run are the baseline that each case alters.
    auto reference = make();
    std::vector<Bytes> normal;
    for (const auto& request : script) {
        normal.push_back(feed(reference, request));
    }

    struct Case {
        const char* name;
        SimFaults faults;
        std::vector<Reply> replies;  // one per request of the script
    };
    using R = Reply;
    // One-letter names keep the rows of the table below aligned and readable.
    const R N = R::Normal, D = R::EchoOnly, Z = R::LastByteZero, K = R::Nak, L = R::LastByteLost;
    SimFaults stray;
    // Two extra bytes are appended after the answer to request 3.
    stray.extraBytes[3] = {0xAB, 0x06};
    const std::vector<Case> cases = {
        {"drop PROGRAM", dropAnswer(1), {D, N, N, N, N, N}},
        {"drop read", dropAnswer(3), {N, N, D, N, N, N}},
        // A write whose answer is lost is still stored: the read after it sees the new data.
        {"drop write", dropAnswer(4), {N, N, N, D, N, N}},
        {"corrupt PROGRAM ack", corruptAck(1), {Z, N, N, N, N, N}},
        {"corrupt read ack", corruptAck(3), {N, N, Z, N, N, N}},
        {"corrupt write ack", corruptAck(4), {N, N, N, Z, N, N}},
        // A refused write is not stored: the read after it sees the old data.
        {"refused write", on(&SimFaults::refuse, 4), {N, N, N, K, R::Unwritten, N}},
        {"refused read", on(&SimFaults::refuse, 5), {N, N, N, N, K, N}},
        {"short identity answer", on(&SimFaults::shortAnswer, 2), {N, L, N, N, N, N}},
        {"short read answer", on(&SimFaults::shortAnswer, 3), {N, N, L, N, N, N}},
        {"data byte changed", on(&SimFaults::badData, 5), {N, N, N, N, R::DataChanged, N}},
        {"checksum wrong", on(&SimFaults::badChecksum, 3), {N, N, R::ChecksumWrong, N, N, N}},
        {"stray bytes after a read answer", stray, {N, N, R::StrayAfter, N, N, N}},
        {"silent after 1 block", silentAfter(1), {N, N, N, D, D, N}},
        {"silent from the start", silentAfter(0), {D, D, D, D, D, N}},
    };
    for (const Case& c : cases) {
        auto sim = make(c.faults);
        // Each case runs two sessions on the same simulator. Because request numbers restart with
        // each session, the fault must hit the same request both times.
        for (int session = 1; session <= 2; ++session) {
            for (std::size_t i = 0; i < script.size(); ++i) {
                SCOPED_TRACE(std::string(c.name) + ", session " + std::to_string(session) + ", request " +
                             std::to_string(i + 1));
                Bytes expected = normal[i];
                // Offsets into `expected` skip the echo. The answer header is 4 bytes, so echo + 4
                // + 5 is data byte 5 and echo + 20 is the checksum.
                const std::size_t echo = script[i].size();
                switch (c.replies[i]) {
                    case R::Normal: break;
                    case R::EchoOnly: expected = script[i]; break;
                    case R::LastByteZero: expected.back() = 0x00; break;
                    case R::Nak:
                        expected = script[i];
                        expected.push_back(0x15);
                        break;
                    case R::LastByteLost: expected.pop_back(); break;
                    case R::DataChanged: expected[echo + 4 + 5] ^= 0x5A; break;
                    case R::ChecksumWrong: ++expected[echo + 20]; break;
                    case R::StrayAfter: expected.insert(expected.end(), {0xAB, 0x06}); break;
                    case R::Unwritten: expected = cat({script[i], readAnswer(m_memory, 0x0100)}); break;
                }
                EXPECT_EQ(feed(sim, script[i]), expected);
            }
        }
        // Every case, including the silent ones, must still count both sessions as completed.
        EXPECT_EQ(sim.counters().sessionsCompleted, 2U) << c.name;
    }
}

TEST_F(RadioSimTest, ARefusedWriteIsNotStored) {
    // Request 2 of the session is the first write, to 0x0100, so that write is the one refused.
    auto sim = make(on(&SimFaults::refuse, 2));
    feed(sim, cat({kProgram, writeFrame(0x0100, 5), writeFrame(0x0110, 9), kEnd}));
    EXPECT_EQ(sim.memory().range(0x0100, 16)[0], m_memory.byte(0x0100));  // refused
    EXPECT_EQ(sim.memory().byte(0x0110), 9);
    EXPECT_EQ(sim.counters().writesRefused, 1U);
}

TEST_F(RadioSimTest, AnIgnoredWriteIsAcknowledgedButNotStoredInEverySession) {
    // Write frames are counted on their own: the read between them does not move the count.
    auto sim = make(on(&SimFaults::ignoreWrite, 2));
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("session " + std::to_string(round));
        feed(sim, cat({kProgram, writeFrame(0x0100, 5), readFrame(0x0040)}));
        EXPECT_EQ(feed(sim, writeFrame(0x0110, 9)), cat({writeFrame(0x0110, 9), Bytes{0x06}}));
        feed(sim, kEnd);
        EXPECT_EQ(sim.memory().byte(0x0100), 5);
        EXPECT_TRUE(std::ranges::equal(sim.memory().range(0x0110, 16), m_memory.range(0x0110, 16)));
    }
    // Only the first write of each session is stored, one per session.
    EXPECT_EQ(sim.counters().blocksWritten, 2U);
    EXPECT_EQ(sim.counters().writesRefused, 0U);
}

TEST_F(RadioSimTest, ALateAnswerHoldsBackTheAnswersAfterItButNotTheEcho) {
    SimFaults faults;
    // The answer to request 2, the identity, is held back by 200 ms from the time it arrives.
    faults.lateAnswer[2] = 200ms;
    auto sim = make(faults);
    feed(sim, kProgram, 0);
    EXPECT_EQ(feed(sim, kIdentity, 10), kIdentity);  // the echo at once, the answer later
    // The identity arrived at 10 ms, so the held answer is due at 210 ms.
    EXPECT_EQ(sim.deadline(), kT0 + 210ms);
    // A read sent meanwhile is echoed, but answered only after the identity answer.
    EXPECT_EQ(feed(sim, readFrame(0x0040), 20), readFrame(0x0040));
    EXPECT_TRUE(sim.advance(kT0 + 209ms).empty());
    const Bytes out = sim.advance(kT0 + 210ms);
    // The 16-byte identity answer comes first, then the 22-byte read answer. There are no echoes
    // here because both echoes already went out.
    ASSERT_EQ(out.size(), 16U + 22U);
    EXPECT_EQ(out[8], kModel);
    EXPECT_EQ(Bytes(out.begin() + 16, out.end()), readAnswer(m_memory, 0x0040));
    EXPECT_FALSE(sim.deadline());
}

TEST_F(RadioSimTest, AfterHangingUpTheLineCarriesNothing) {
    SimFaults faults;
    // After the answer to request 3, the line goes dead.
    faults.hangUpAfter = 3;
    auto sim = make(faults);
    feed(sim, cat({kProgram, kIdentity}));
    EXPECT_FALSE(sim.hungUp());
    // the answer to request 3 still goes out; what follows in the same read is never seen
    EXPECT_EQ(feed(sim, cat({readFrame(0x0040), readFrame(0x0050)})),
              cat({readFrame(0x0040), readAnswer(m_memory, 0x0040)}));
    EXPECT_TRUE(sim.hungUp());
    // Once hung up, not even an echo comes back.
    EXPECT_TRUE(feed(sim, kEnd).empty());
}

TEST_F(RadioSimTest, ASilentRadioStoresNothing) {
    auto sim = make(silentAfter(1));
    // Only the first read is answered; the write after it is neither stored nor counted.
    feed(sim, cat({kProgram, readFrame(0x0040), writeFrame(0x0100, 5), kEnd}));
    EXPECT_EQ(sim.memory(), m_memory);
    EXPECT_EQ(sim.counters().blocksRead, 1U);
    EXPECT_EQ(sim.counters().blocksWritten, 0U);
}

// ---- the real program behind a real pseudo-terminal ----

/** Kills and reaps the child whatever way the test leaves. */
class ChildGuard {
public:
    // Holds the child's pid until terminate() hands it back. The destructor then kills and reaps
    // the child with SIGKILL and waitpid, so a failed assertion leaves no running process.
    explicit ChildGuard(pid_t pid) : m_pid(pid) {}
    ChildGuard(const ChildGuard&) = delete;
    ChildGuard& operator=(const ChildGuard&) = delete;
    ~ChildGuard() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    /** Sends SIGTERM and waits; gives the wait status. */
    int terminate() {
        // Stays -1 if waitpid fails.
        int status = -1;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, &status, 0);
        // Clearing the pid stops the destructor from signalling a process that has already been
        // reaped.
        m_pid = -1;
        return status;
    }

private:
    pid_t m_pid;
};

/** Reads up to `count` bytes, giving up after a generous time so a broken run cannot hang. */
Bytes readFor(int fd, std::size_t count) { return test::ReadWithin(fd, count, 5000ms); }

TEST(RadioSimProgram, AnswersOverAPseudoTerminal) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix::FileDescriptor readEnd(out[0]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // After the dup2, the child closes both original pipe ends. That leaves only its stdout
    // holding the write end.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const char* argv[] = {VMPROG_SIM_PATH, "--no-pacing", "--quiet", nullptr};
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, VMPROG_SIM_PATH, &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ASSERT_EQ(spawned, 0);
    ChildGuard child(pid);

    std::string path;
    // Reads the child's first output line one byte at a time. It stops at the newline, or when a
    // read yields nothing because of end of file or the timeout.
    for (Bytes c; (c = readFor(readEnd.get(), 1)).size() == 1 && c[0] != '\n';) {
        path.push_back(static_cast<char>(c[0]));
    }
    // Checks that the path starts with "/dev/"; rfind with position 0 only matches at the start.
    ASSERT_EQ(path.rfind("/dev/", 0), 0U) << "first line: " << path;

    // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal.
    posix::FileDescriptor port(::open(path.c_str(), O_RDWR | O_NOCTTY));
    ASSERT_GE(port.get(), 0) << path;
    termios t{};
    ASSERT_EQ(::tcgetattr(port.get(), &t), 0);
    ::cfmakeraw(&t);
    ::cfsetispeed(&t, B9600);
    ::cfsetospeed(&t, B9600);
    // Sets the line to 8 data bits, no parity and one stop bit. CLOCAL ignores the modem lines and
    // CREAD enables the receiver.
    t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CSIZE);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    ASSERT_EQ(::tcsetattr(port.get(), TCSANOW, &t), 0);
    ::tcflush(port.get(), TCIOFLUSH);

    const Bytes request = cat({kProgram, readFrame(0x0040)});
    ASSERT_EQ(::write(port.get(), request.data(), request.size()), static_cast<ssize_t>(request.size()));
    // The expected block is taken from this default image. The test therefore passes only if the
    // program answers from that image.
    const RadioImage memory = DefaultImage(49, kDefaultPowerOnPassword);
    const Bytes expected = cat({kProgram, kProgramAnswer, readFrame(0x0040), readAnswer(memory, 0x0040)});
    EXPECT_EQ(readFor(port.get(), expected.size()), expected);

    ASSERT_EQ(::write(port.get(), kEnd.data(), kEnd.size()), 3);
    // END is answered with its echo alone.
    EXPECT_EQ(readFor(port.get(), 3), kEnd);

    const int status = child.terminate();
    // SIGTERM must end the program with exit status 0, not leave it killed by the signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
}  // namespace vm
