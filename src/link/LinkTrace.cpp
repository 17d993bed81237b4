// SPDX-License-Identifier: GPL-3.0-or-later

#include "LinkTrace.h"

#include <cstdio>

#include "LinkMachine.h"

namespace vm {

namespace {

constexpr std::size_t kBytesPerLine = 16;

}  // namespace

LinkTrace::LinkTrace(std::ostream& out, Clock::time_point start) : m_out(out), m_start(start) {
    m_out << "# vmprog link trace: milliseconds since the start, > sent, < received, the protocol step\n";
}

std::string LinkTrace::stamp(Clock::time_point at) const {
    // A double duration keeps fractions of a millisecond: 1234 µs after the start becomes 1.234,
    // printed as "     1.234" in ten columns.
    const double ms = std::chrono::duration<double, std::milli>(at - m_start).count();
    char text[32];
    std::snprintf(text, sizeof text, "%10.3f", ms);
    return text;
}

void LinkTrace::bytesLine(Clock::time_point at, const char* direction, const std::string& phase,
                          std::span<const std::uint8_t> bytes) {
    char label[24];
    // The step label is padded or cut to exactly 12 characters so the byte columns line up; "block
    // 17" gets four trailing spaces.
    std::snprintf(label, sizeof label, "%-12.12s", phase.c_str());
    // Bytes are written sixteen to a line: 40 bytes give lines of 16, 16 and 8.
    for (std::size_t first = 0; first < bytes.size(); first += kBytesPerLine) {
        // min keeps the last, shorter part inside the span.
        const auto part = bytes.subspan(first, std::min(kBytesPerLine, bytes.size() - first));
        std::string hex;
        std::string text;
        for (std::uint8_t b : part) {
            char digits[4];
            std::snprintf(digits, sizeof digits, "%02X ", unsigned{b});
            hex += digits;
            // Only printable ASCII is shown as itself; every other byte appears as '.'.
            text += b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
        }
        // Each byte takes three characters, so the hex column is padded to 48 and the text column
        // starts at the same place on a short last line.
        hex.resize(kBytesPerLine * 3, ' ');
        // Only the first line of a record carries the time; continuation lines are indented ten
        // spaces, the width of the stamp.
        m_out << (first == 0 ? stamp(at) : std::string(10, ' ')) << ' ' << direction << ' ' << label << ' ' << hex
              << ' ' << text << '\n';
    }
    // Each record is flushed at once so the trace is current while the transfer still runs.
    m_out.flush();
}

void LinkTrace::sent(std::span<const std::uint8_t> bytes, const std::string& phase, Clock::time_point at) {
    bytesLine(at, ">", phase, bytes);
}

void LinkTrace::received(std::span<const std::uint8_t> bytes, const std::string& phase, Clock::time_point at) {
    bytesLine(at, "<", phase, bytes);
}

void LinkTrace::note(const std::string& text, Clock::time_point at) {
    m_out << stamp(at) << " * " << text << '\n';
    m_out.flush();
}

std::string TracePhase(const LinkMachine& machine) {
    switch (machine.step()) {
        case LinkMachine::Step::Program: return "PROGRAM";
        case LinkMachine::Step::Identity: return "identity";
        case LinkMachine::Step::Probe: return "probe";
        case LinkMachine::Step::Blocks: return "block " + std::to_string(machine.block());
        case LinkMachine::Step::End: return "END";
    }
    // Reached only for a Step value outside the enumeration.
    return {};
}

std::string TraceTimeout(const LinkMachine& machine) {
    std::string what = "time-out: " + TracePhase(machine) + ", ";
    switch (machine.phase()) {
        case LinkMachine::Phase::Awaiting:
            return what +
                   (machine.answerStillComing() ? "the answer is still arriving: waiting longer" : "no whole answer");
        // A time-out while Confirming is the quiet wait after the identity answer, so it ends with
        // success, not failure.
        case LinkMachine::Phase::Confirming: return what + "the line stayed quiet: the answer counts";
        case LinkMachine::Phase::Settling: return what + "the line settled: the step goes again";
        case LinkMachine::Phase::Pausing: return what + "late duplicates had their time: on to the next step";
        case LinkMachine::Phase::Ending: return what + "END is out: done";
        case LinkMachine::Phase::Restarting: return what + "starting over";
        // Idle, Asking and Done arm no time-out of their own, so one arriving there ends nothing.
        default: return what + "nothing awaited";
    }
}

std::string TraceOutcome(LinkOutcome outcome) {
    switch (outcome) {
        case LinkOutcome::ReadCompleted: return "read completed";
        case LinkOutcome::WriteCompleted: return "write completed";
        case LinkOutcome::IdentityMismatch: return "the radio is of another band";
        case LinkOutcome::Cancelled: return "cancelled";
        case LinkOutcome::PortLost: return "port lost";
    }
    return {};
}

void TracingEvents::send(std::span<const std::uint8_t> bytes) {
    // The label is the machine's step at the moment of sending; before setMachine, sent bytes
    // carry an empty label.
    m_trace.sent(bytes, m_machine != nullptr ? TracePhase(*m_machine) : std::string());
    // The trace is written before the bytes are passed on, so the sent line comes ahead of
    // anything the inner events record.
    m_inner.send(bytes);
}

void TracingEvents::flushBuffers() {
    m_trace.note("buffers flushed");
    m_inner.flushBuffers();
}

void TracingEvents::restartPort() {
    m_trace.note("port closed and opened again");
    m_inner.restartPort();
}

void TracingEvents::askRetryOrCancel() {
    m_trace.note("no right answer after the retries: Retry or Cancel?");
    m_inner.askRetryOrCancel();
}

void TracingEvents::finished(LinkOutcome outcome) {
    m_trace.note("finished: " + TraceOutcome(outcome));
    m_inner.finished(outcome);
}

}  // namespace vm
