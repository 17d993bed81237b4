// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <span>

#include "LinkMachine.h"
#include "RadioImage.h"

namespace vm {

/** The clone direction of the editing state: 0 reads the radio, 1 writes it. */
enum class CloneDirection { Read = 0, Write = 1 };

/** Answer time-out of every request. */
inline constexpr int kCloneAnswerTimeoutMs = 50;
/**
 * An answer that has begun and is still arriving when its time-out expires comes from a radio
 * (or through a computer) running late, not from a silent one: it is given this much longer, as
 * long as more of it keeps arriving, up to kCloneAnswerGraceWindows times. Its longest remainder
 * takes 23 ms on a 9600-baud line.
 */
inline constexpr int kCloneAnswerGraceMs = 50;
inline constexpr int kCloneAnswerGraceWindows = 2;
/**
 * The identity answer carries nothing to check it by, so it counts only when the line stays
 * quiet this long after it: a stray byte inside it would show as one byte too many.
 */
inline constexpr int kCloneQuietMs = 30;
/** The progress maximum of a clone transfer: the read's 1,024 answers, the write's 1,009. */
constexpr int CloneProgressMaximum(CloneDirection direction) { return direction == CloneDirection::Read ? 1024 : 1009; }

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
class CloneMachine : public LinkMachine {
public:
    CloneMachine(CloneDirection direction, const RadioImage& image, std::uint8_t modelCode, LinkEvents& events);

    void start() override;
    void received(std::span<const std::uint8_t> bytes) override;
    void timeout() override;
    void retry() override;
    void cancel() override;

    /** The identity byte the radio answered (its model code), once the identity step is through. */
    std::uint8_t identity() const { return m_identity; }
    /**
     * True when a write sent at least one frame and did not complete: the radio holds part of
     * the new configuration and part of the old one.
     */
    bool radioPartlyWritten() const { return m_framesSent && outcome() != LinkOutcome::WriteCompleted; }

    int progressMaximum() const { return CloneProgressMaximum(m_direction); }
    int retriesUsed() const { return m_retries; }
    bool answerStillComing() const override;

private:
    void sendStep();
    void answered();
    void accept();
    void next();
    void settle(Phase phase);
    void fail();
    void resendOrAsk();

    CloneDirection m_direction;
    RadioImage m_image;  // the image a write sends, as it was when the transfer began
    std::uint8_t m_modelCode;

    int m_attempts = 0;            // sends of the current step
    std::size_t m_answerSeen = 0;  // bytes of the awaited answer (echo included) when last armed
    int m_graceWindows = 0;        // times the awaited answer was given longer
    int m_settleRestarts = 0;      // times bytes arriving restarted the current settling or pause
    int m_retries = 0;
    int m_progress = 0;
    std::uint8_t m_identity = 0;
    bool m_framesSent = false;  // a write frame has left for the radio
};

}  // namespace vm
