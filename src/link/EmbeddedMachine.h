// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <span>

#include "LinkMachine.h"
#include "RadioImage.h"

namespace vm {

/** Time-out of each request of the embedded transfer, and after "END". */
inline constexpr int kEmbeddedAnswerTimeoutMs = 600;
inline constexpr int kEmbeddedEndTimeoutMs = 100;

/**
 * The embedded-information transfer: reads radio addresses 0x0010-0x00FF (the identification
 * rows) with "PROGRAM", the identity request, a probe of block 0x0040, fifteen block requests
 * and "END" — nineteen requests, no automatic retry. Every answer is checked whole as in the
 * clone exchange; a failure asks Retry/Cancel at once. The rows go to staged() (the image with
 * rows 1-15 as read); the caller copies them into the image on success.
 */
class EmbeddedMachine : public LinkMachine {
public:
    EmbeddedMachine(const RadioImage& image, LinkEvents& events);

    void start() override;
    void received(std::span<const std::uint8_t> bytes) override;
    void timeout() override;
    void retry() override;
    void cancel() override;

    /** Number of requests sent so far (19 for a complete transfer). */
    int requestsSent() const { return m_requests; }

private:
    void sendStep();
    void fail();

    int m_requests = 0;
};

}  // namespace vm
