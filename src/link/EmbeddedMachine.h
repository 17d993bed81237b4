#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "CloneFrames.h"
#include "LinkEvents.h"
#include "RadioImage.h"

namespace vm {

/** Time-out of each request of the embedded transfer, and after "END". */
inline constexpr int kEmbeddedAnswerTimeoutMs = 600;
inline constexpr int kEmbeddedEndTimeoutMs = 100;

/**
 * The embedded-information transfer: reads radio addresses 0x0010-0x00FF (the identification
 * rows) with "PROGRAM", the identity request, a probe of block 0x0040, fifteen block requests
 * and "END" — nineteen requests, no automatic retry. Every answer is checked whole as in the
 * clone exchange; a failure asks Retry/Cancel at once. The rows go to staged(); the caller
 * copies rows 1-15 into the image on success.
 */
class EmbeddedMachine {
  public:
    /** What the machine is doing; every input is handled by the phase it arrives in. */
    enum class Phase {
        Idle,        ///< not started
        Awaiting,    ///< a request is out and its answer is being collected
        Ending,      ///< "END" is out; the transfer completes when its time-out expires
        Asking,      ///< the Retry/Cancel question is open
        Restarting,  ///< the user chose Retry: the port was reopened and the line settles
        Done,        ///< finished() has been called
    };
    /** The requests in their order; Blocks covers the fifteen identification rows. */
    enum class Step { Program, Identity, Probe, Blocks, End };

    EmbeddedMachine(const RadioImage& image, LinkEvents& events);

    void start();
    void received(std::span<const std::uint8_t> bytes);
    void timeout();
    void retry();
    void cancel();
    /** Stops at once from any phase, sending "E" so the radio leaves programming mode (Ctrl+C). */
    void interrupt();
    /** The port stopped working: ends with LinkOutcome::PortLost. */
    void portLost();

    /** The image with rows 1-15 as read (valid after LinkOutcome::ReadCompleted). */
    const RadioImage& staged() const { return m_staged; }
    /** Number of requests sent so far (19 for a complete transfer). */
    int requestsSent() const { return m_requests; }
    Phase phase() const { return m_phase; }

  private:
    RequestKind kind() const;
    void sendStep();
    void fail();
    void finish(LinkOutcome outcome);

    RadioImage m_staged;
    LinkEvents& m_events;
    Phase m_phase = Phase::Idle;
    Step m_step = Step::Program;
    int m_row = 1;  // within Step::Blocks: image row 1-15
    int m_requests = 0;
    std::vector<std::uint8_t> m_request;
    std::vector<std::uint8_t> m_buffer;
};

}  // namespace vm
