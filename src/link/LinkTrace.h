// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>

#include "LinkEvents.h"

namespace vm {

class LinkMachine;

/**
 * A readable record of one exchange with the radio, for a user to attach to a report: every
 * byte sent and received, in hexadecimal and as characters, with the milliseconds since the
 * trace began and the step of the protocol it belongs to, and the notable events in between
 * (time-outs, the Retry/Cancel question, the outcome).
 */
class LinkTrace {
public:
    using Clock = std::chrono::steady_clock;

    explicit LinkTrace(std::ostream& out, Clock::time_point start = Clock::now());

    void sent(std::span<const std::uint8_t> bytes, const std::string& phase, Clock::time_point at = Clock::now());
    void received(std::span<const std::uint8_t> bytes, const std::string& phase, Clock::time_point at = Clock::now());
    void note(const std::string& text, Clock::time_point at = Clock::now());

private:
    void bytesLine(Clock::time_point at, const char* direction, const std::string& phase,
                   std::span<const std::uint8_t> bytes);
    std::string stamp(Clock::time_point at) const;

    std::ostream& m_out;
    Clock::time_point m_start;
};

/** Where a machine stands, as a trace names it: "PROGRAM", "identity", "probe", "block 17", "END". */
std::string TracePhase(const LinkMachine& machine);

/** A time-out as a trace names it: the step and what the time-out ends ("no whole answer"…). */
std::string TraceTimeout(const LinkMachine& machine);

/** An outcome in words: "read completed", "port lost"… */
std::string TraceOutcome(LinkOutcome outcome);

/**
 * Link events that write a trace of what the machine sends and of the events it reports, then
 * pass everything on. The driver traces what it feeds the machine (received bytes, time-outs).
 */
class TracingEvents : public LinkEvents {
public:
    TracingEvents(LinkEvents& inner, LinkTrace& trace) : m_inner(inner), m_trace(trace) {}
    /** The machine whose step the sent bytes are labelled with. */
    void setMachine(const LinkMachine* machine) { m_machine = machine; }

    void send(std::span<const std::uint8_t> bytes) override;
    void armTimeout(int milliseconds) override { m_inner.armTimeout(milliseconds); }
    void cancelTimeout() override { m_inner.cancelTimeout(); }
    void flushBuffers() override;
    void restartPort() override;
    void progress(int value, int maximum) override { m_inner.progress(value, maximum); }
    void askRetryOrCancel() override;
    void finished(LinkOutcome outcome) override;

private:
    LinkEvents& m_inner;
    LinkTrace& m_trace;
    const LinkMachine* m_machine = nullptr;
};

}  // namespace vm
