#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "LinkEvents.h"
#include "RadioImage.h"

namespace vm {

/** The clone direction of the editing state: 0 reads the radio, 1 writes it. */
enum class CloneDirection { Read = 0, Write = 1 };

/** Answer time-out of every request. */
inline constexpr int kCloneAnswerTimeoutMs = 50;
/**
 * After a failed step the line is left to fall quiet this long (received bytes ignored) before
 * the buffers are emptied and the step is sent again: the rest of a bad answer must not
 * arrive after the emptying and spoil the next one.
 */
inline constexpr int kCloneSettleMs = 30;
/** Automatic retries per transfer before the user is asked. */
inline constexpr int kCloneAutomaticRetries = 7;

/** The 22-byte frame that writes image bytes address .. address + 15. */
std::array<std::uint8_t, 22> WriteFrame(const RadioImage& image, std::size_t address);

/** The 4-byte request that reads the 16 radio bytes at address. */
std::array<std::uint8_t, 4> ReadRequest(std::size_t address);

/**
 * Whether a radio answering identity byte `identity` may be written with an image of
 * `modelCode`: the same code always; 0x03 and 0x07 with each other; 0x10 and 0x23-0x27 with
 * 0x20 and 0x23-0x27.
 */
bool IdentityAccepted(std::uint8_t identity, std::uint8_t modelCode);

/**
 * The clone exchange that reads the whole image from the radio or writes bytes 0x0100-0x3FFF
 * back: "PROGRAM", the identity request, the 0x0040 block, 1,023 read requests or 1,008 write
 * frames, "END". Every received block starts with the cable's echo of the request. A step
 * that times out or ends without 0x06 is sent again, up to seven times per transfer, then the
 * user chooses Retry (start over) or Cancel (send "E").
 *
 * A read fills a staged copy; the live image changes only when the caller adopts staged()
 * after LinkOutcome::ReadCompleted, so a broken read never leaves half of another radio.
 */
class CloneMachine {
public:
    CloneMachine(CloneDirection direction, const RadioImage& image, std::uint8_t modelCode, LinkEvents& events);

    /** Sends the first request. */
    void start();
    /** Feeds bytes that arrived from the port. */
    void received(std::span<const std::uint8_t> bytes);
    /** The armed time-out expired. */
    void timeout();
    /** The user's answers to the Retry/Cancel question. */
    void retry();
    void cancel();

    /** After a completed read: the image as read (row 0 from radio block 0x0040). */
    const RadioImage& staged() const { return m_staged; }
    /** The identity byte the radio answered (its model code), once step 1 is through. */
    std::uint8_t identity() const { return m_identity; }

    int step() const { return m_step; }
    int lastStep() const { return m_direction == CloneDirection::Read ? 1026 : 1011; }
    int progressMaximum() const { return m_direction == CloneDirection::Read ? 1024 : 1009; }
    int retriesUsed() const { return m_retries; }
    bool done() const { return m_done; }

private:
    std::vector<std::uint8_t> request() const;
    std::size_t expectedLength() const;
    void sendStep();
    void handleBlock(std::span<const std::uint8_t> block);
    void fail();
    void next();
    void finish(LinkOutcome outcome);

    CloneDirection m_direction;
    RadioImage m_image;         // the image a write sends, as it was when the transfer began
    RadioImage m_staged;        // what a read fills
    std::uint8_t m_modelCode;
    LinkEvents& m_events;

    int m_step = 0;
    int m_retries = 0;
    int m_progress = 0;
    std::uint8_t m_identity = 0;
    bool m_awaiting = false;  // a request is out and its answer is awaited
    bool m_settling = false;  // a step failed: waiting for the line to fall quiet
    bool m_asking = false;    // the Retry/Cancel question is open
    bool m_done = false;
    std::vector<std::uint8_t> m_buffer;
};

}  // namespace vm
