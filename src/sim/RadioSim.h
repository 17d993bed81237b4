// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>

#include "RadioImage.h"
#include "Result.h"

namespace vm {

/**
 * Faults the simulated radio can be told to show, each for a request number. Requests are
 * numbered from 1 within a session: the "PROGRAM" that opens it is request 1, and every
 * complete request frame after it counts (a repeated "PROGRAM", identity, read, write, "END"),
 * whether or not it is carried out. The cable's echo is never affected: it is the program's
 * own bytes coming back.
 */
struct SimFaults {
    /** Requests whose answer is withheld (the request is still carried out). */
    std::set<unsigned> dropAnswer;
    /** Requests whose answer ends in 0x00 instead of its last byte (0x06). */
    std::set<unsigned> corruptAck;
    /** Requests whose answer loses its last byte on the way. */
    std::set<unsigned> shortAnswer;
    /** Requests answered 0x15 instead of their answer; a refused write frame is not stored. */
    std::set<unsigned> refuse;
    /**
     * Write frames, counted from 1 in each session, that are acknowledged as usual but not
     * stored: a radio that silently loses a block.
     */
    std::set<unsigned> ignoreWrite;
    /** Read requests whose answer has one data byte changed on the way (the checksum is the true one). */
    std::set<unsigned> badData;
    /** Read requests whose answer carries a wrong checksum. */
    std::set<unsigned> badChecksum;
    /** Requests answered this much later than they would be; later answers queue behind them. */
    std::map<unsigned, std::chrono::milliseconds> lateAnswer;
    /** Requests whose answer is followed by these stray bytes. */
    std::map<unsigned, Bytes> extraBytes;
    /**
     * After this many read or write blocks in a session the radio hangs until the session
     * ends: it echoes, but carries out and answers nothing ("END" and "E" still end the session).
     */
    std::optional<unsigned> silentAfter;
    /** After this request has been answered the line goes dead (a cable pulled, an adapter unplugged). */
    std::optional<unsigned> hangUpAfter;
    /** Identity byte 8 to answer instead of the model code. */
    std::optional<std::uint8_t> identity;
};

/** What the simulated radio has done since it was made. */
struct SimCounters {
    unsigned sessionsCompleted = 0;  ///< sessions closed by "END"
    unsigned aborts = 0;             ///< sessions closed by a lone "E"
    unsigned blocksRead = 0;
    unsigned blocksWritten = 0;
    unsigned writesRefused = 0;  ///< write frames with a bad checksum, length or end byte
};

/** One request the radio recognised, for logging. */
struct SimEvent {
    enum class Kind { Program, Identity, Read, Write, WriteRefused, OutOfRange, End, Abort };
    Kind kind = Kind::Program;
    unsigned session = 0;  ///< number of the session, from 1
    unsigned request = 0;  ///< request number within the session (0 for an abort)
    unsigned address = 0;  ///< block address of a read or write
    bool silent = false;   ///< not carried out: the radio has fallen silent
    std::string fault;     ///< what a fault did to the answer, e.g. "answer dropped"
};

/** A one-line description of an event, e.g. "session 1 request 3: read 0x0040". */
std::string DescribeSimEvent(const SimEvent& event);

/**
 * The radio's side of the clone link as a pure byte engine. Bytes from the program go in with
 * the time they arrived; out come the bytes the radio side puts on the line: the cable's echo
 * of each byte, and after the last byte of a request its answer.
 *
 * Frames: "PROGRAM" answers 4F 4B 06 and enters programming mode; in that mode 02 answers 16
 * identity bytes (byte 8 the model code), 52 AH AL 10 answers 57 AH AL 10, the 16 bytes,
 * their checksum and 06, and a 22-byte write frame is stored and answered 06 when its
 * checksum, length byte and end byte are right, and answered 15 (and not stored) otherwise.
 * Blocks reaching past 0x3FFF and reads of another length are ignored. Outside programming
 * mode everything but "PROGRAM" is only echoed.
 *
 * Timing rule: a request whose bytes stop coming for longer than the grace time is thrown
 * away. "END" closes the session; an "E" (or "EN") that is followed by any other byte, or by
 * nothing within the grace time, is an abort. Either way the radio then waits for "PROGRAM".
 * Answers leave in the order of their requests: one made late holds back those after it,
 * which advance() releases when they are due. The echo is never held back.
 */
class RadioSim {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    static constexpr std::chrono::milliseconds kDefaultGrace{50};
    /** The two bytes before the 0x06 that answers "PROGRAM". */
    static constexpr std::uint8_t kProgramAnswer[3] = {0x4F, 0x4B, 0x06};
    static constexpr std::uint8_t kAck = 0x06;
    static constexpr std::uint8_t kNak = 0x15;

    explicit RadioSim(RadioImage memory, std::uint8_t modelCode, SimFaults faults = {},
                      Clock::duration grace = kDefaultGrace);

    /** Takes bytes that arrived at `now`; gives the echo and the answers due, in order. */
    Bytes receive(std::span<const std::uint8_t> bytes, TimePoint now);

    /**
     * Lets the clock run to `now`: a request left unfinished past the grace time ends, and
     * held-back answers that are due are given.
     */
    Bytes advance(TimePoint now);

    /** When advance() has something to decide, if anything waits on the clock. */
    std::optional<TimePoint> deadline() const;

    /** True once the line has gone dead (the hang-up fault) and every answer before it is out. */
    bool hungUp() const { return m_hangUpPending && m_held.empty(); }

    /** The 16 identity bytes this radio answers. */
    std::array<std::uint8_t, 16> identityBytes() const;

    bool programming() const { return m_programming; }
    /** Requests counted in the current (or last) session. */
    unsigned requestsInSession() const { return m_requests; }
    const SimCounters& counters() const { return m_counters; }
    const RadioImage& memory() const { return m_memory; }
    std::uint8_t modelCode() const { return m_modelCode; }

    /** Called once for every recognised request and every abort. */
    void setObserver(std::function<void(const SimEvent&)> observer) { m_observer = std::move(observer); }

private:
    void take(std::uint8_t byte, Bytes& out);
    void startFrame(std::uint8_t byte, Bytes& out);
    void finishFrame(Bytes& out);
    void endSession(bool completed);
    void answer(SimEvent event, Bytes answerBytes, Bytes& out);
    void release(TimePoint now, Bytes& out);
    bool silent() const;

    RadioImage m_memory;
    std::uint8_t m_modelCode;
    SimFaults m_faults;
    Clock::duration m_grace;
    std::function<void(const SimEvent&)> m_observer;

    bool m_programming = false;
    unsigned m_session = 0;
    unsigned m_requests = 0;
    unsigned m_sessionBlocks = 0;
    unsigned m_sessionWrites = 0;  // good write frames in this session
    SimCounters m_counters;

    Bytes m_frame;                  ///< bytes of the request being received
    std::size_t m_frameLength = 0;  ///< its full length once known
    TimePoint m_lastByte{};
    TimePoint m_now{};
    std::deque<std::pair<TimePoint, Bytes>> m_held;  ///< answers waiting for their time
    bool m_hangUpPending = false;
};

}  // namespace vm
