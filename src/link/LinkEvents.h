// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <span>

namespace vm {

/** How a transfer with the radio ended. */
enum class LinkOutcome {
    ReadCompleted,     ///< every block arrived; the staged image is ready to adopt
    WriteCompleted,    ///< every block was acknowledged
    IdentityMismatch,  ///< the radio is of another band than the image; nothing was written
    Cancelled,         ///< the user gave up after the Retry/Cancel question, or the transfer was interrupted
    PortLost,          ///< the serial port stopped working (an adapter unplugged, the line closed)
};

/**
 * What a link state machine needs from the world around it: a serial port, one time-out
 * timer, a progress display and the user. The machines never block; they call these and
 * return, and are fed received bytes, time-outs and the user's answers.
 */
class LinkEvents {
public:
    virtual ~LinkEvents() = default;

    /** Sends bytes to the radio (the cable echoes them back). */
    virtual void send(std::span<const std::uint8_t> bytes) = 0;
    /** Arms the time-out timer, replacing any armed time-out. */
    virtual void armTimeout(int milliseconds) = 0;
    /** Disarms the time-out timer. */
    virtual void cancelTimeout() = 0;
    /** Empties the receive and transmit buffers of the port. */
    virtual void flushBuffers() = 0;
    /** Closes and reopens the port before a new start (the embedded transfer's Retry). */
    virtual void restartPort() {}
    /** Shows progress: value of maximum blocks. */
    virtual void progress(int value, int maximum) = 0;
    /** Asks the user "Check Connection. Retry or Cancel?"; the answer goes to retry() or cancel(). */
    virtual void askRetryOrCancel() = 0;
    /** The transfer is over; the port may be closed once the last bytes are out. */
    virtual void finished(LinkOutcome outcome) = 0;
};

}  // namespace vm
