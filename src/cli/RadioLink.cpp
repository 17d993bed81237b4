// SPDX-License-Identifier: GPL-3.0-or-later

#include "RadioLink.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "EmbeddedMachine.h"
#include "SerialPort.h"
#include "StopSignals.h"

namespace vm::cli {

using Clock = PortRun::Clock;
using posix::SerialPort;
using posix::StopSignals;

// The lambda captures the image by value, so the maker stays usable after the caller's image is
// gone.
MachineMaker CloneTransfer(CloneDirection direction, const RadioImage& image, std::uint8_t modelCode) {
    return [direction, image, modelCode](LinkEvents& events) {
        return std::make_unique<CloneMachine>(direction, image, modelCode, events);
    };
}

PortRun::PortRun(std::string path, bool modemLines, LinkTrace* trace)
    : m_path(std::move(path)), m_modemLines(modemLines), m_trace(trace) {}

PortRun::~PortRun() = default;

// Before the port is opened this is zero. Once the port is closed it is fixed at close time; until
// then it runs to the present.
Clock::duration PortRun::elapsed() const {
    if (!m_opened) {
        return {};
    }
    return m_closed.value_or(Clock::now()) - *m_opened;
}

// The world of the link machines of one port on the command line: the serial device, one
// deadline, and a user who always answers Cancel. The loop feeds it received bytes and time.
class PortDriver : public LinkEvents {
public:
    explicit PortDriver(PortRun& run) : m_run(run) {}

    // After the first failed write, later sends are dropped. settle then reports the lost port to
    // the machine.
    void send(std::span<const std::uint8_t> bytes) override {
        if (!m_broken && !m_port.write(bytes.data(), bytes.size())) {
            m_broken = true;
        }
    }
    // A driver holds a single deadline, so arming again replaces the earlier one.
    void armTimeout(int milliseconds) override { m_deadline = Clock::now() + std::chrono::milliseconds(milliseconds); }
    void cancelTimeout() override { m_deadline.reset(); }
    void flushBuffers() override { m_port.flush(); }
    void progress(int value, int maximum) override { m_run.progress(value, maximum); }
    // The request is only recorded here; settle answers it with cancel.
    void askRetryOrCancel() override { m_asked = true; }
    void finished(LinkOutcome outcome) override { m_outcome = outcome; }

    bool active() const { return m_machine != nullptr; }
    int fd() const { return m_port.fd(); }
    std::optional<Clock::time_point> deadline() const { return m_deadline; }

    // Opens the port and starts the first transfer; a port that cannot be opened ends here.
    void open() {
        // The start time is set before the attempt, so elapsed also covers a failed open.
        m_run.m_opened = Clock::now();
        const Result<bool> opened = m_port.open(m_run.path(), m_run.modemLines());
        if (!opened) {
            LinkResult result;
            result.error = opened.error().message;
            if (m_run.trace() != nullptr) {
                m_run.trace()->note(m_run.path() + ": " + result.error);
            }
            m_run.m_closed = Clock::now();
            (void)m_run.next(result);
            return;
        }
        if (m_run.trace() != nullptr) {
            m_run.trace()->note(m_run.path() + " opened");
        }
        begin(m_run.first());
    }

    // Hands the machine what happened outside it, then follows a finished transfer with the
    // next one (or closes the port).
    void settle(int signal) {
        // endTransfer may start a following machine that finishes at once, so this repeats until a
        // machine is still running or none is left.
        while (m_machine && m_outcome) {
            endTransfer(signal);
        }
        if (!m_machine) {
            return;
        }
        // Priority runs from a stop signal to a lost port to a pending Cancel. interrupt is sent
        // only once per driver, however long the signal stays caught.
        if (signal != 0 && !m_interrupted) {
            m_interrupted = true;
            m_machine->interrupt();
        } else if (m_broken) {
            m_machine->portLost();
        } else if (m_asked) {
            m_asked = false;
            m_machine->cancel();
        }
        // The machine may have finished in response to interrupt, portLost or cancel, so finished
        // transfers are ended again here.
        while (m_machine && m_outcome) {
            endTransfer(signal);
        }
    }

    // The port is readable (or reports an error): takes what arrived.
    void readable() {
        std::uint8_t buffer[512];
        // The read does not wait (timeout 0) and takes at most 512 bytes. A negative count marks
        // the port broken; the next settle reports it.
        const long got = m_port.read(buffer, sizeof buffer, 0);
        if (got < 0) {
            m_broken = true;
        } else if (got > 0) {
            const std::span<const std::uint8_t> bytes(buffer, static_cast<std::size_t>(got));
            if (m_run.trace() != nullptr) {
                m_run.trace()->received(bytes, TracePhase(*m_machine));
            }
            m_machine->received(bytes);
        }
    }

    // The time has come: an expired deadline is the machine's time-out.
    void tick(Clock::time_point now) {
        if (m_machine && !m_outcome && m_deadline && now >= *m_deadline) {
            // A computer too busy to run this on time may find the answer waiting beside the
            // expired deadline: the bytes go first, and the time-out counts only when the
            // machine still waits on the same deadline.
            const Clock::time_point expired = *m_deadline;
            readable();
            // The timeout is dropped when the bytes just read finished the machine or made it
            // cancel or re-arm its deadline.
            if (!m_machine || m_outcome || !m_deadline || *m_deadline != expired) {
                return;
            }
            // The deadline is cleared before timeout(), so a deadline the machine arms inside
            // timeout() is kept.
            m_deadline.reset();
            if (m_run.trace() != nullptr) {
                m_run.trace()->note(TraceTimeout(*m_machine));
            }
            m_machine->timeout();
        }
    }

private:
    // Per-transfer state is cleared for each new machine. When a trace is on, the machine talks to
    // TracingEvents built over this driver and the trace. Because that wrapper exists before the
    // machine, it is given the machine afterwards.
    void begin(const MachineMaker& make) {
        m_outcome.reset();
        m_deadline.reset();
        m_asked = false;
        m_tracing.reset();
        if (m_run.trace() != nullptr) {
            m_tracing.emplace(*this, *m_run.trace());
        }
        m_machine = make(m_tracing ? static_cast<LinkEvents&>(*m_tracing) : *this);
        if (m_tracing) {
            m_tracing->setMachine(m_machine.get());
        }
        m_machine->start();
    }

    // The identity, partial-write and retry fields are filled only for a CloneMachine. A following
    // transfer starts only when no signal arrived and the port still works.
    void endTransfer(int signal) {
        if (!m_broken) {
            m_port.drain();  // "END" or "E" must leave before the next transfer or the port closes
        }
        LinkResult result;
        result.outcome = m_outcome;
        result.signal = signal;
        result.interrupted = signal != 0;
        result.staged = m_machine->staged();
        if (const auto* clone = dynamic_cast<const CloneMachine*>(m_machine.get())) {
            result.identity = clone->identity();
            result.partlyWritten = clone->radioPartlyWritten();
            result.retries = clone->retriesUsed();
        }
        MachineMaker following = m_run.next(result);
        if (following && signal == 0 && !m_broken) {
            begin(following);
            return;
        }
        // Every remaining step is still handed to the run, as Cancelled after a signal or PortLost
        // otherwise, so the run always reaches its end.
        while (following) {
            // The transfer that was to follow cannot begin: it ends as the one before did.
            LinkResult unstarted;
            unstarted.outcome = signal != 0 ? LinkOutcome::Cancelled : LinkOutcome::PortLost;
            unstarted.signal = signal;
            unstarted.interrupted = signal != 0;
            following = m_run.next(unstarted);
        }
        // The tracing wrapper holds a pointer to the machine, so it is destroyed first.
        m_tracing.reset();
        m_machine.reset();
        m_port.close();  // the line settings go back before the caller reports anything
        m_run.m_closed = Clock::now();
    }

    PortRun& m_run;
    SerialPort m_port;
    std::unique_ptr<LinkMachine> m_machine;
    std::optional<TracingEvents> m_tracing;
    // This is empty when no time-out is armed. RunPorts waits at most until the earliest deadline
    // among the drivers.
    std::optional<Clock::time_point> m_deadline;
    // finished sets this; a value here means the transfer is over but not yet ended by
    // endTransfer.
    std::optional<LinkOutcome> m_outcome;
    bool m_asked = false;
    // This is never cleared, so once the port fails, no later transfer can start on this driver.
    bool m_broken = false;
    bool m_interrupted = false;
};

// Each pass settles every driver, polls the active ones, reads ready ports and checks deadlines.
// The loop ends when no driver has a machine left. The wait is capped at one second: a deadline
// 2.3 ms away gives 3 ms, an overdue one gives 0.
void RunPorts(std::span<PortRun* const> runs) {
    const StopSignals signals;  // a stop signal ends every wait; every radio gets "E"
    std::vector<std::unique_ptr<PortDriver>> drivers;
    for (PortRun* run : runs) {
        drivers.push_back(std::make_unique<PortDriver>(*run));
        drivers.back()->open();
    }
    std::vector<pollfd> waiting;
    std::vector<PortDriver*> polled;
    while (true) {
        const int signal = signals.caught();
        waiting.clear();
        polled.clear();
        std::optional<Clock::time_point> soonest;
        for (auto& driver : drivers) {
            driver->settle(signal);
            if (!driver->active()) {
                continue;
            }
            waiting.push_back(pollfd{driver->fd(), POLLIN, 0});
            polled.push_back(driver.get());
            if (auto due = driver->deadline(); due && (!soonest || *due < *soonest)) {
                soonest = due;
            }
        }
        if (polled.empty()) {
            break;
        }
        auto wait = std::chrono::milliseconds(1000);
        if (soonest) {
            wait = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(*soonest - Clock::now()),
                              std::chrono::milliseconds(0), wait);
        }
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
        const timespec timeout{static_cast<time_t>(seconds.count()),
                               static_cast<long>(std::chrono::nanoseconds(wait - seconds).count())};
        // ppoll applies signals.waitMask() only while it waits, so a stop signal ends the wait
        // with EINTR and caught() sees it on the next pass.
        const int ready = ::ppoll(waiting.data(), waiting.size(), &timeout, signals.waitMask());
        if (ready < 0 && errno != EINTR) {
            break;  // cannot happen with valid descriptors; never spin
        }
        // After a timeout or EINTR, ready is not positive, so no descriptor is scanned.
        for (std::size_t i = 0; ready > 0 && i < polled.size(); ++i) {
            if (waiting[i].revents != 0) {
                polled[i]->readable();
            }
        }
        const Clock::time_point now = Clock::now();
        // Every polled driver is ticked, including ones with no input, because their deadlines may
        // have passed.
        for (PortDriver* driver : polled) {
            driver->tick(now);
        }
    }
}

// A plan run always uses the modem lines.
PlanRun::PlanRun(std::string path, LinkTrace* trace, TransferPlan plan)
    : PortRun(std::move(path), true, trace), m_plan(std::move(plan)) {}

MachineMaker PlanRun::first() {
    m_begun = true;
    return follow(m_plan.first());
}

// If first was never called, the port failed to open. The plan is still started so that its
// current step is the one reported as ended.
MachineMaker PlanRun::next(const LinkResult& result) {
    if (!m_begun) {
        m_begun = true;  // the port could not be opened: the first step ends before it began
        (void)m_plan.first();
    }
    stepEnded(m_plan.step());
    return follow(m_plan.next(result));
}

// KeepBackup steps are answered here through keepBackup and start no transfer. Finished reports
// the verdict and returns an empty maker, which ends the port. Any other step returns a maker that
// captures this, so the PlanRun must outlive its transfers.
MachineMaker PlanRun::follow(PlanStep step) {
    while (step == PlanStep::KeepBackup) {
        step = m_plan.next(keepBackup(m_plan.backup()) ? BackupKept::Yes : BackupKept::No);
    }
    if (step == PlanStep::Finished) {
        finished(m_plan.verdict());
        return {};
    }
    if (const std::string note = TraceNote(step); !note.empty() && trace() != nullptr) {
        trace()->note(note);
    }
    stepStarted(step);
    return [this](LinkEvents& events) -> std::unique_ptr<LinkMachine> { return m_plan.machine(events); };
}

// percent 50 with width 40 gives 20 '#' and 20 spaces, then "] 50%". The bar clamps percent to
// 0–100, but the printed number is not clamped.
std::string ProgressBar(int percent, int width) {
    const int filled = std::clamp(percent, 0, 100) * width / 100;
    return "[" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(width - filled), ' ') + "] " + std::to_string(percent) + "%";
}

namespace {

// One transfer on one port, with a progress bar on a terminal.
class SingleTransfer : public PortRun {
public:
    SingleTransfer(const std::string& path, bool modemLines, LinkTrace* trace, std::ostream* progressOut,
                   MachineMaker make)
        : PortRun(path, modemLines, trace), m_progressOut(progressOut), m_make(std::move(make)) {}

    MachineMaker first() override { return m_make; }
    // The run allows only one transfer, so the result is recorded and an empty maker ends it. If a
    // bar was drawn, a newline closes its line.
    MachineMaker next(const LinkResult& result) override {
        m_result = result;
        if (m_progressOut != nullptr && m_lastPercent >= 0) {
            *m_progressOut << '\n';
        }
        return {};
    }
    void progress(int value, int maximum) override {
        if (m_progressOut == nullptr || maximum <= 0) {
            return;
        }
        // The percentage is an integer, so 512 of 1024 gives 50. The bar is redrawn only when that
        // number changes.
        const int percent = value * 100 / maximum;
        if (percent != m_lastPercent) {
            m_lastPercent = percent;
            *m_progressOut << '\r' << ProgressBar(percent, 40) << std::flush;
        }
    }

    LinkResult m_result;

private:
    std::ostream* m_progressOut;
    MachineMaker m_make;
    int m_lastPercent = -1;
};

LinkResult runOne(const std::string& path, bool modemLines, std::ostream* progress, LinkTrace* trace,
                  MachineMaker make) {
    SingleTransfer transfer(path, modemLines, trace, progress, std::move(make));
    PortRun* runs[] = {&transfer};
    RunPorts(runs);
    // RunPorts has returned by now, so the port is closed and the result has been recorded by
    // next.
    return transfer.m_result;
}

}  // namespace

LinkResult RunClone(CloneDirection direction, const RadioImage& image, std::uint8_t modelCode, const std::string& path,
                    std::ostream* progress, LinkTrace* trace) {
    return runOne(path, true, progress, trace, CloneTransfer(direction, image, modelCode));
}

LinkResult RunEmbedded(const RadioImage& image, const std::string& path, LinkTrace* trace) {
    // The identification transfer leaves the modem lines as they are.
    return runOne(path, false, nullptr, trace,
                  [image](LinkEvents& events) { return std::make_unique<EmbeddedMachine>(image, events); });
}

ConnectionResult RunConnectionTest(const std::string& path, LinkTrace* trace) {
    ConnectionResult result;
    // The maker captures result by reference and runs within runOne, before result is returned.
    // ConnectionTest fills result.report and uses Clock::now as its clock.
    result.link = runOne(path, true, nullptr, trace, [&result](LinkEvents& events) {
        return std::make_unique<ConnectionTest>(result.report, Clock::now, events);
    });
    return result;
}

}  // namespace vm::cli
