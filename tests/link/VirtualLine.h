// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "LinkEvents.h"
#include "RadioSim.h"

namespace vm::test {

/**
 * A clone cable in virtual time between a link machine and the simulated radio: what the
 * machine sends reaches the radio at once; the echo and the answers come back one byte per
 * byte time, and reach the machine in reads that happen every `readPeriod` (a USB adapter's
 * latency) or as each byte arrives. Time-outs fire at their virtual time; emptying the buffers
 * throws away what has arrived but not what is still on the wire. Nothing waits for real.
 */
class VirtualLine : public LinkEvents {
public:
    using Clock = RadioSim::Clock;
    using Duration = Clock::duration;

    VirtualLine(RadioSim& radio, Duration byteTime, Duration readPeriod = Duration::zero())
        : m_radio(radio), m_byteTime(byteTime), m_readPeriod(readPeriod) {}

    /** What the user answers to the Retry/Cancel question: true for Retry. Cancel when unset. */
    std::function<bool()> retryAnswer;
    /** When set, the transfer is interrupted (as a stop signal does) once this many requests went out. */
    std::optional<int> stopAfterSends;

    std::vector<LinkOutcome> outcomes;
    int questions = 0;
    int sends = 0;

    void send(std::span<const std::uint8_t> bytes) override {
        ++sends;
        if (m_dead) {
            return;
        }
        schedule(m_radio.receive(bytes, m_now));
    }
    void armTimeout(int milliseconds) override { m_timeout = m_now + std::chrono::milliseconds(milliseconds); }
    void cancelTimeout() override { m_timeout.reset(); }
    void flushBuffers() override {
        while (!m_line.empty() && m_line.front().first <= m_now) {
            m_line.pop_front();
        }
    }
    void restartPort() override { flushBuffers(); }
    void progress(int, int) override {}
    void askRetryOrCancel() override {
        ++questions;
        m_asked = true;
    }
    void finished(LinkOutcome outcome) override { outcomes.push_back(outcome); }

    Clock::time_point now() const { return m_now; }

    /** Runs the machine from start() to its end; the question is answered by retryAnswer. */
    template <class Machine>
    void run(Machine& machine) {
        machine.start();
        for (long rounds = 0; outcomes.empty(); ++rounds) {
            if (rounds > 5'000'000) {
                ADD_FAILURE() << "the transfer neither ends nor asks";
                return;
            }
            if (m_asked) {
                m_asked = false;
                if (retryAnswer && retryAnswer()) {
                    machine.retry();
                } else {
                    machine.cancel();
                }
                continue;
            }
            if (stopAfterSends && sends >= *stopAfterSends) {
                stopAfterSends.reset();
                machine.interrupt();
                continue;
            }
            if (m_radio.hungUp() && m_line.empty() && !m_dead) {
                m_dead = true;  // the port reports the line gone once the last bytes are read
                machine.portLost();
                continue;
            }
            step(machine);
        }
    }

private:
    template <class Machine>
    void step(Machine& machine) {
        std::optional<Clock::time_point> next = m_timeout;
        auto earliest = [&next](Clock::time_point t) {
            if (!next || t < *next) {
                next = t;
            }
        };
        if (!m_line.empty()) {
            earliest(readTime(m_line.front().first));
        }
        if (const auto radioDue = m_radio.deadline()) {
            earliest(*radioDue);
        }
        if (!next) {
            ADD_FAILURE() << "nothing more can happen, yet the transfer has not ended";
            outcomes.push_back(LinkOutcome::Cancelled);
            return;
        }
        m_now = std::max(m_now, *next);
        schedule(m_radio.advance(m_now));
        std::vector<std::uint8_t> arrived;
        while (!m_line.empty() && readTime(m_line.front().first) <= m_now) {
            arrived.push_back(m_line.front().second);
            m_line.pop_front();
        }
        if (!arrived.empty()) {
            machine.received(arrived);  // bytes first: an answer at the deadline still counts
            return;
        }
        if (m_timeout && *m_timeout <= m_now) {
            m_timeout.reset();
            machine.timeout();
        }
    }

    Clock::time_point readTime(Clock::time_point arrival) const {
        if (m_readPeriod == Duration::zero()) {
            return arrival;
        }
        const auto ticks = (arrival.time_since_epoch() + m_readPeriod - Duration(1)) / m_readPeriod;
        return Clock::time_point(ticks * m_readPeriod);
    }

    void schedule(const Bytes& bytes) {
        for (const std::uint8_t b : bytes) {
            m_lastArrival = std::max(m_lastArrival, m_now) + m_byteTime;
            m_line.emplace_back(m_lastArrival, b);
        }
    }

    RadioSim& m_radio;
    Duration m_byteTime;
    Duration m_readPeriod;
    Clock::time_point m_now{};
    Clock::time_point m_lastArrival{};
    std::optional<Clock::time_point> m_timeout;
    std::deque<std::pair<Clock::time_point, std::uint8_t>> m_line;
    bool m_asked = false;
    bool m_dead = false;
};

}  // namespace vm::test
