// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <utility>

#include "RadioSim.h"
#include "Result.h"

namespace vm {

/** Bytes waiting to go back to the program, each with the time it may be written. */
class PacedOutput {
public:
    using TimePoint = RadioSim::TimePoint;

    /** byteTime: how long one byte takes on the line; empty: bytes go at once. */
    explicit PacedOutput(std::optional<RadioSim::Clock::duration> byteTime) : m_byteTime(byteTime) {}

    /** Queues bytes that the radio side produced for input that arrived at `at`. */
    void add(const Bytes& bytes, TimePoint at);

    bool empty() const { return m_queue.empty(); }
    /** The last flush found the line full. */
    bool blocked() const { return m_blocked; }
    /** When the next byte is due, unless the queue is empty or the line is full. */
    std::optional<TimePoint> nextDue() const;
    /** The next byte due is the last one queued: the end of an answer, which the program waits for. */
    bool nextIsLast() const { return m_queue.size() == 1; }

    /**
     * Writes what is due by `now` to fd; false on a write error other than a full line. Bytes
     * nobody has taken off the line for a while are dropped (noted on `verbose` when given).
     */
    bool flush(int fd, TimePoint now, std::ostream* verbose);

private:
    std::optional<RadioSim::Clock::duration> m_byteTime;
    TimePoint m_lastDue{};
    std::deque<std::pair<TimePoint, std::uint8_t>> m_queue;
    bool m_blocked = false;
};

}  // namespace vm
