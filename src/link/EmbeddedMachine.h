#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "LinkEvents.h"
#include "RadioImage.h"

namespace vm {

/** Time-out of each request of the embedded transfer, and after "END". */
inline constexpr int kEmbeddedAnswerTimeoutMs = 600;
inline constexpr int kEmbeddedEndTimeoutMs = 100;

/**
 * The embedded-information transfer: reads radio addresses 0x0010-0x00FF (the identification
 * rows) with "PROGRAM", the identity request, a probe of block 0x0040, fifteen block requests
 * and "END" — nineteen requests, no automatic retry. A failure asks Retry/Cancel at once.
 * The rows go to staged(); the caller copies rows 1-15 into the image on success.
 */
class EmbeddedMachine {
public:
    EmbeddedMachine(const RadioImage& image, LinkEvents& events);

    void start();
    void received(std::span<const std::uint8_t> bytes);
    void timeout();
    void retry();
    void cancel();

    /** The image with rows 1-15 as read (valid after LinkOutcome::ReadCompleted). */
    const RadioImage& staged() const { return m_staged; }
    /** Number of requests sent so far (19 for a complete transfer). */
    int requestsSent() const { return m_requests; }

private:
    static constexpr int kStartStep = 0;
    static constexpr int kIdentityStep = 1;
    static constexpr int kProbeStep = 2;
    static constexpr int kFirstBlockStep = 3;  // block k = step - 2
    static constexpr int kEndStep = 18;

    std::size_t threshold() const;
    void sendStep();
    void fail();

    RadioImage m_staged;
    LinkEvents& m_events;
    int m_step = kStartStep;
    int m_requests = 0;
    bool m_awaiting = false;
    bool m_ended = false;
    bool m_asking = false;
    std::vector<std::uint8_t> m_buffer;
};

}  // namespace vm
