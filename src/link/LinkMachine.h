// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "CloneFrames.h"
#include "LinkEvents.h"
#include "RadioImage.h"

namespace vm {

/**
 * How long the line is left to fall quiet, received bytes thrown away, before a step is sent
 * again (after a time-out or a bad answer) and before the next step follows one that needed
 * another try: the rest of a bad answer, or a late answer to an earlier try, must never be
 * read as the answer to the next request. The embedded transfer's Retry waits as long.
 */
inline constexpr int kCloneSettleMs = 30;
/**
 * While the clone settles or pauses, bytes that still arrive (the rest of a late answer) start
 * the wait afresh, up to this many times, so the next request meets a quiet line; a line that
 * never falls quiet is not waited on for ever.
 */
inline constexpr int kCloneSettleRestarts = 32;

/**
 * What the clone and the embedded transfer have in common: both send "PROGRAM", the identity
 * request, the 0x0040 probe, a run of blocks and "END"; both take an answer only when it is
 * whole and right; both stop the same way when interrupted or when the port goes. A driver (the
 * program's link session, the command line's loop) feeds either one through this interface.
 */
class LinkMachine {
public:
    /** What the machine is doing; every input is handled by the phase it arrives in. */
    enum class Phase {
        Idle,        ///< not started
        Awaiting,    ///< a request is out and its answer is being collected
        Confirming,  ///< clone: the identity answer is complete; the line must stay quiet for it to
                     ///< count
        Settling,    ///< clone: a step failed: bytes are thrown away until the same step goes again
        Pausing,     ///< clone: a step that needed another try succeeded: late duplicates pass before
                     ///< the next
        Ending,      ///< embedded: "END" is out; the transfer completes when its time-out expires
        Asking,      ///< the Retry/Cancel question is open
        Restarting,  ///< the user chose Retry: the line settles, then the transfer starts over
        Done,        ///< finished() has been called
    };
    /** The requests in their order; Blocks covers every read or write block after the probe. */
    enum class Step { Program, Identity, Probe, Blocks, End };

    virtual ~LinkMachine() = default;

    /** Sends the first request. */
    virtual void start() = 0;
    /** Feeds bytes that arrived from the port. */
    virtual void received(std::span<const std::uint8_t> bytes) = 0;
    /** The armed time-out expired. */
    virtual void timeout() = 0;
    /** The user's answers to the Retry/Cancel question. */
    virtual void retry() = 0;
    virtual void cancel() = 0;
    /** Stops at once from any phase, sending "E" so the radio leaves programming mode (Ctrl+C). */
    void interrupt();
    /** The port stopped working: ends with LinkOutcome::PortLost, sending nothing more. */
    void portLost();

    /** The image with the blocks read so far (what a completed read hands over). */
    const RadioImage& staged() const { return m_staged; }
    /** How the transfer ended; empty until finished() has been called. */
    std::optional<LinkOutcome> outcome() const { return m_outcome; }
    Phase phase() const { return m_phase; }
    Step step() const { return m_step; }
    /** Within Step::Blocks: the block being transferred, from 0. */
    int block() const { return m_block; }
    /**
     * While awaiting an answer: the answer has begun and more of it arrived since the time-out
     * was armed, so an expiring time-out waits a little longer instead of failing the step.
     */
    virtual bool answerStillComing() const { return false; }

protected:
    /** `blocks` is the number of requests of Step::Blocks. */
    LinkMachine(const RadioImage& image, int blocks, LinkEvents& events);

    /** Sends a request whose answer is of `kind`; the answer is collected from here on. */
    void sendRequest(RequestKind kind, std::span<const std::uint8_t> request);
    /** Sends the request of the current step when it is not Step::Blocks (those differ). */
    void sendFixedRequest();
    /** Where the awaited answer stands after collectAnswer. */
    enum class Collected { Incomplete, Right, Wrong };
    /**
     * Collects bytes of the awaited answer. Once the echo and the answer's length are in, the
     * time-out is cancelled and the answer checked whole. More bytes than the answer holds mean
     * something else is on the line, and the answer may be one of its victims: Wrong.
     */
    Collected collectAnswer(std::span<const std::uint8_t> bytes);
    /** The 16 data bytes of the read answer just taken go to row `row` of staged(). */
    void storeAnswer(std::size_t row);
    /** Moves on to the next step (block 0 after the probe, "END" after the last block). */
    void advance();
    /** Sends a lone "E": the radio leaves programming mode. */
    void sendAbort();
    /** Ends the transfer: disarms the time-out and reports `outcome`. */
    void finish(LinkOutcome outcome);

    RequestKind requestKind() const { return m_kind; }
    const std::vector<std::uint8_t>& lastRequest() const { return m_request; }
    const std::vector<std::uint8_t>& answer() const { return m_buffer; }

    LinkEvents& m_events;
    RadioImage m_staged;
    Phase m_phase = Phase::Idle;
    Step m_step = Step::Program;
    int m_block = 0;  // within Step::Blocks: 0 up to the number of blocks

private:
    int m_blocks;
    RequestKind m_kind = RequestKind::Program;
    std::optional<LinkOutcome> m_outcome;
    std::vector<std::uint8_t> m_request;
    std::vector<std::uint8_t> m_buffer;
};

}  // namespace vm
