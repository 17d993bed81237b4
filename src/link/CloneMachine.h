#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "CloneFrames.h"
#include "LinkEvents.h"
#include "RadioImage.h"

namespace vm {

/** The clone direction of the editing state: 0 reads the radio, 1 writes it. */
enum class CloneDirection { Read = 0, Write = 1 };

/** Answer time-out of every request. */
inline constexpr int kCloneAnswerTimeoutMs = 50;
/**
 * How long the line is left to fall quiet, received bytes thrown away, before a step is sent
 * again (after a time-out or a bad answer) and before the next step follows one that needed
 * another try: the rest of a bad answer, or a late answer to an earlier try, must never be
 * read as the answer to the next request.
 */
inline constexpr int kCloneSettleMs = 30;
/**
 * The identity answer carries nothing to check it by, so it counts only when the line stays
 * quiet this long after it: a stray byte inside it would show as one byte too many.
 */
inline constexpr int kCloneQuietMs = 30;
/** Automatic retries per transfer before the user is asked. */
inline constexpr int kCloneAutomaticRetries = 7;

/**
 * The clone exchange that reads the whole image from the radio or writes bytes 0x0100-0x3FFF
 * back: "PROGRAM", the identity request, the 0x0040 block, 1,023 read requests or 1,008 write
 * frames, "END". Every answer is checked whole (echo, command byte, address, checksum, 0x06,
 * and not one byte more); anything else fails the step like a time-out. A failed step is sent
 * again after the line has settled, up to seven times per transfer, then the user chooses
 * Retry (start over) or Cancel (send "E").
 *
 * A read fills a staged copy; the live image changes only when the caller adopts staged()
 * after LinkOutcome::ReadCompleted, so a broken read never leaves half of another radio.
 */
class CloneMachine {
  public:
    /** What the machine is doing; every input is handled by the phase it arrives in. */
    enum class Phase {
        Idle,        ///< not started
        Awaiting,    ///< a request is out and its answer is being collected
        Confirming,  ///< the identity answer is complete; the line must stay quiet for it to count
        Settling,    ///< a step failed: bytes are thrown away until the same step goes again
        Pausing,     ///< a step that needed another try succeeded: late duplicates pass before the
                     ///< next
        Asking,      ///< the Retry/Cancel question is open
        Restarting,  ///< the user chose Retry: the line settles, then the transfer starts over
        Done,        ///< finished() has been called
    };
    /** The requests in their order; Blocks covers every read or write block after the probe. */
    enum class Step { Program, Identity, Probe, Blocks, End };

    CloneMachine(CloneDirection direction, const RadioImage& image, std::uint8_t modelCode,
                 LinkEvents& events);

    /** Sends the first request. */
    void start();
    /** Feeds bytes that arrived from the port. */
    void received(std::span<const std::uint8_t> bytes);
    /** The armed time-out expired. */
    void timeout();
    /** The user's answers to the Retry/Cancel question. */
    void retry();
    void cancel();
    /** Stops at once from any phase, sending "E" so the radio leaves programming mode (Ctrl+C). */
    void interrupt();
    /** The port stopped working: ends with LinkOutcome::PortLost, sending nothing more. */
    void portLost();

    /** After a completed read: the image as read (row 0 from radio block 0x0040). */
    const RadioImage& staged() const { return m_staged; }
    /** The identity byte the radio answered (its model code), once the identity step is through. */
    std::uint8_t identity() const { return m_identity; }
    /**
     * True when a write sent at least one frame and did not complete: the radio holds part of
     * the new configuration and part of the old one.
     */
    bool radioPartlyWritten() const {
        return m_framesSent && m_outcome != LinkOutcome::WriteCompleted;
    }

    Phase phase() const { return m_phase; }
    Step step() const { return m_step; }
    int progressMaximum() const { return m_direction == CloneDirection::Read ? 1024 : 1009; }
    int retriesUsed() const { return m_retries; }

  private:
    RequestKind kind() const;
    std::vector<std::uint8_t> request() const;
    void sendStep();
    void answered();
    void accept();
    void next();
    void fail();
    void resendOrAsk();
    void finish(LinkOutcome outcome);

    CloneDirection m_direction;
    RadioImage m_image;   // the image a write sends, as it was when the transfer began
    RadioImage m_staged;  // what a read fills
    std::uint8_t m_modelCode;
    LinkEvents& m_events;

    Phase m_phase = Phase::Idle;
    Step m_step = Step::Program;
    int m_block = 0;     // within Step::Blocks: 0 is address 0x0010 (read) or 0x0100 (write)
    int m_attempts = 0;  // sends of the current step
    int m_retries = 0;
    int m_progress = 0;
    std::uint8_t m_identity = 0;
    bool m_framesSent = false;  // a write frame has left for the radio
    std::optional<LinkOutcome> m_outcome;
    std::vector<std::uint8_t> m_request;
    std::vector<std::uint8_t> m_buffer;
};

}  // namespace vm
