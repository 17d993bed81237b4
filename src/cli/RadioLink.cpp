#include "RadioLink.h"

#include <chrono>

#include "EmbeddedMachine.h"
#include "SerialPort.h"
#include "StopSignals.h"

namespace vm::cli {

namespace {

using Clock = std::chrono::steady_clock;
using posix::SerialPort;
using posix::StopSignals;

// The world of a link machine on the command line: a serial device, one deadline, and a
// user who always answers Cancel.
class PosixEvents : public LinkEvents {
public:
    PosixEvents(SerialPort& port, std::ostream* progressOut, LinkTrace* trace)
        : m_port(port), m_progressOut(progressOut), m_trace(trace) {}

    void send(std::span<const std::uint8_t> bytes) override {
        if (!m_broken && !m_port.write(bytes.data(), bytes.size())) {
            m_broken = true;
        }
    }
    void armTimeout(int milliseconds) override { m_deadline = Clock::now() + std::chrono::milliseconds(milliseconds); }
    void cancelTimeout() override { m_deadline.reset(); }
    void flushBuffers() override { m_port.flush(); }
    void progress(int value, int maximum) override {
        if (m_progressOut == nullptr || maximum <= 0) {
            return;
        }
        const int percent = value * 100 / maximum;
        if (percent == m_lastPercent) {
            return;
        }
        m_lastPercent = percent;
        const int filled = percent * 40 / 100;
        *m_progressOut << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
                       << std::string(static_cast<std::size_t>(40 - filled), ' ') << "] " << percent << "%"
                       << std::flush;
    }
    void askRetryOrCancel() override { m_asked = true; }
    void finished(LinkOutcome outcome) override { m_outcome = outcome; }

    // Feeds the machine until it finishes: received bytes, time-outs, the Cancel answer, a
    // port that stopped working and a stop signal.
    template <class Machine>
    void run(Machine& machine, const StopSignals& signals) {
        std::uint8_t buffer[512];
        while (!m_outcome) {
            if (signals.caught() != 0) {
                machine.interrupt();
                continue;
            }
            if (m_broken) {
                machine.portLost();
                continue;
            }
            if (m_asked) {
                m_asked = false;
                machine.cancel();
                continue;
            }
            int wait = 1000;
            if (m_deadline) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*m_deadline - Clock::now());
                wait = static_cast<int>(std::max<long long>(0, left.count()));
            }
            const long got = m_port.read(buffer, sizeof buffer, wait, signals.waitMask());
            if (got < 0) {
                m_broken = true;
            } else if (got > 0) {
                const std::span<const std::uint8_t> bytes(buffer, static_cast<std::size_t>(got));
                if (m_trace != nullptr) {
                    m_trace->received(bytes, TracePhase(machine));
                }
                machine.received(bytes);
            } else if (m_deadline && Clock::now() >= *m_deadline) {
                m_deadline.reset();
                if (m_trace != nullptr) {
                    m_trace->note(TraceTimeout(machine));
                }
                machine.timeout();
            }
        }
        if (!m_broken) {
            m_port.drain();  // "END" or "E" must leave before the port closes
        }
        if (m_progressOut != nullptr && m_lastPercent >= 0) {
            *m_progressOut << '\n';
        }
    }

    std::optional<LinkOutcome> outcome() const { return m_outcome; }

private:
    SerialPort& m_port;
    std::ostream* m_progressOut;
    LinkTrace* m_trace;
    std::optional<Clock::time_point> m_deadline;
    std::optional<LinkOutcome> m_outcome;
    bool m_asked = false;
    bool m_broken = false;
    int m_lastPercent = -1;
};

// Opens the port and runs a machine made for it to the end.
template <class MakeMachine>
LinkResult runOn(const std::string& path, bool modemLines, std::ostream* progress, LinkTrace* trace, MakeMachine make) {
    LinkResult result;
    SerialPort port;
    Result<bool> opened = port.open(path, modemLines);
    if (!opened) {
        result.error = opened.error().message;
        if (trace != nullptr) {
            trace->note(path + ": " + result.error);
        }
        return result;
    }
    if (trace != nullptr) {
        trace->note(path + " opened");
    }
    const StopSignals signals;  // a stop signal ends the wait for the port; the radio gets "E"
    PosixEvents events(port, progress, trace);
    std::optional<TracingEvents> tracing;
    if (trace != nullptr) {
        tracing.emplace(events, *trace);
    }
    auto machine = make(tracing ? static_cast<LinkEvents&>(*tracing) : events);
    if (tracing) {
        tracing->setMachine(&machine);
    }
    machine.start();
    events.run(machine, signals);
    port.close();  // the line settings go back before the caller reports anything
    result.outcome = events.outcome();
    result.signal = signals.caught();
    result.staged = machine.staged();
    if constexpr (requires { machine.identity(); }) {
        result.identity = machine.identity();
        result.partlyWritten = machine.radioPartlyWritten();
    }
    return result;
}

}  // namespace

LinkResult RunClone(CloneDirection direction, const RadioImage& image, std::uint8_t modelCode, const std::string& path,
                    std::ostream* progress, LinkTrace* trace) {
    return runOn(path, true, progress, trace,
                 [&](LinkEvents& events) { return CloneMachine(direction, image, modelCode, events); });
}

LinkResult RunEmbedded(const RadioImage& image, const std::string& path, LinkTrace* trace) {
    // The identification transfer leaves the modem lines as they are.
    return runOn(path, false, nullptr, trace, [&](LinkEvents& events) { return EmbeddedMachine(image, events); });
}

ConnectionResult RunConnectionTest(const std::string& path, LinkTrace* trace) {
    ConnectionResult result;
    result.link = runOn(path, true, nullptr, trace,
                        [&](LinkEvents& events) { return ConnectionTest(result.report, Clock::now, events); });
    return result;
}

}  // namespace vm::cli
