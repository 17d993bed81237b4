// SPDX-License-Identifier: GPL-3.0-or-later

#include "LinkSession.h"

#include <QTimer>

namespace vm {

// Drives a link machine over a serial port without blocking. The port's received, timedOut and
// lost signals are passed to the current machine, and the nested Events object carries the
// machine's requests back to the port and out as signals: sending, timers, buffer flushes,
// progress, the question and the end. For a plan, runPlan takes the plan's first step, follow
// answers backup-keeping steps in place, and beginStep builds that step's machine and opens the
// port. When that machine finishes, transferEnded hands its result to the plan and queues the next
// step on a later turn of the event loop. The flags m_stepPending, m_asking and m_lostWhileAsking
// keep stop(), answer() and port loss in step with whatever is running.
class LinkSession::Events : public LinkEvents {
public:
    explicit Events(LinkSession& session) : m_session(session) {}

    void send(std::span<const std::uint8_t> bytes) override {
        // The trace records the machine's phase with the bytes, so it is written only when a
        // machine exists.
        if (m_session.m_trace != nullptr && m_session.m_machine) {
            m_session.m_trace->sent(bytes, TracePhase(*m_session.m_machine));
        }
        m_session.m_link.send(bytes);
    }
    void armTimeout(int milliseconds) override { m_session.m_link.armTimeout(milliseconds); }
    void cancelTimeout() override { m_session.m_link.cancelTimeout(); }
    void flushBuffers() override { m_session.m_link.flushBuffers(); }
    void restartPort() override { m_session.m_link.restart(); }
    void progress(int value, int maximum) override { emit m_session.progressChanged(value, maximum); }
    void askRetryOrCancel() override {
        // A failed restart leaves the port closed; it is opened again here so a Retry finds it
        // open, unless the port was lost.
        m_session.m_link.reopenIfClosed();
        m_session.m_asking = true;
        emit m_session.questionAsked();
    }
    void finished(LinkOutcome outcome) override {
        if (m_session.m_trace != nullptr) {
            m_session.m_trace->note("finished: " + TraceOutcome(outcome));
        }
        m_session.m_link.close();  // "END" or "E" leaves before the port closes
        emit m_session.finished(outcome);
        // Only a plan run hands the result back; a machine given through setMachine ends with the
        // finished signal alone, and m_clone is then null.
        if (m_session.m_planRunning) {
            m_session.transferEnded(outcome);
        }
    }

private:
    LinkSession& m_session;
};

LinkSession::LinkSession(QObject* parent) : QObject(parent), m_events(std::make_unique<Events>(*this)) {
    // Bytes that arrive while no machine exists are dropped.
    connect(&m_link, &SerialLink::received, this, [this](const QByteArray& bytes) {
        if (m_machine) {
            const std::span<const std::uint8_t> received(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                         static_cast<std::size_t>(bytes.size()));
            if (m_trace != nullptr) {
                m_trace->received(received, TracePhase(*m_machine));
            }
            m_machine->received(received);
        }
    });
    connect(&m_link, &SerialLink::timedOut, this, [this] {
        if (m_machine) {
            if (m_trace != nullptr) {
                m_trace->note(TraceTimeout(*m_machine));
            }
            m_machine->timeout();
        }
    });
    connect(&m_link, &SerialLink::lost, this, &LinkSession::portLost);
}

LinkSession::~LinkSession() = default;

LinkEvents& LinkSession::events() { return *m_events; }

bool LinkSession::open(const QString& path, bool modemLines) {
    QString error;
    if (!openPort(path, modemLines, &error)) {
        emit portError(error);
        return false;
    }
    return true;
}

bool LinkSession::openPort(const QString& path, bool modemLines, QString* error) {
    if (!m_link.open(path, error, modemLines)) {
        if (m_trace != nullptr) {
            m_trace->note(path.toStdString() + ": " + error->toStdString());
        }
        return false;
    }
    if (m_trace != nullptr) {
        m_trace->note(path.toStdString() + " opened");
    }
    return true;
}

void LinkSession::runPlan(TransferPlan plan, const QString& path) {
    m_plan = std::move(plan);
    m_planPath = path;
    m_planRunning = true;
    const PlanStep step = m_plan.first();
    follow(step);
    // follow can reach Finished at once, for instance when only keep-backup steps remain;
    // verdictReached has then been emitted and no step is pending.
    if (m_stepPending) {
        beginStep();  // the first transfer need not wait for a port to close
    }
}

void LinkSession::follow(PlanStep step) {
    // Each KeepBackup step is answered here: the keeper gets the plan's backup, and without a
    // keeper the answer is No; the loop ends at a transfer step or Finished.
    while (step == PlanStep::KeepBackup) {
        const bool kept = m_keepBackup && m_keepBackup(m_plan.backup());
        step = m_plan.next(kept ? BackupKept::Yes : BackupKept::No);
    }
    if (step == PlanStep::Finished) {
        m_planRunning = false;
        emit verdictReached(m_plan.verdict());
        return;
    }
    m_stepPending = true;
    emit stepStarted(step);
}

void LinkSession::beginStep() {
    if (!m_stepPending) {
        return;  // stopped meanwhile
    }
    m_stepPending = false;
    m_asking = false;
    m_lostWhileAsking = false;
    m_interrupted = false;
    // m_clone keeps a typed pointer to the same machine for transferEnded while m_machine owns it;
    // the assignment destroys the previous step's machine.
    auto machine = m_plan.machine(events());
    m_clone = machine.get();
    m_machine = std::move(machine);
    if (const std::string note = TraceNote(m_plan.step()); m_trace != nullptr && !note.empty()) {
        m_trace->note(note);
    }
    QString error;
    // A port that cannot be opened is reported to the plan as a failed step, and any step it gives
    // next begins on a later turn of the event loop.
    if (!openPort(m_planPath, true, &error)) {
        emit portError(error);
        TransferResult result;
        result.error = error.toStdString();
        follow(m_plan.next(result));
        if (m_stepPending) {
            QTimer::singleShot(0, this, &LinkSession::beginStep);
        }
        return;
    }
    m_machine->start();
}

void LinkSession::transferEnded(LinkOutcome outcome) {
    TransferResult result;
    result.outcome = outcome;
    // The finished machine is still alive here, since only beginStep replaces m_machine.
    result.staged = m_clone->staged();
    result.identity = m_clone->identity();
    result.partlyWritten = m_clone->radioPartlyWritten();
    result.retries = m_clone->retriesUsed();
    result.interrupted = m_interrupted;
    follow(m_plan.next(result));
    if (m_stepPending) {
        // The port has just been closed; the next transfer opens it afresh once this signal is through.
        QTimer::singleShot(0, this, &LinkSession::beginStep);
    }
}

void LinkSession::stop() {
    m_plan.stop();
    if (!m_planRunning) {
        return;
    }
    // A step given but not yet begun is reported to the plan as a cancelled, interrupted transfer
    // without the port ever being opened.
    if (m_stepPending) {
        m_stepPending = false;
        TransferResult notBegun;
        notBegun.outcome = LinkOutcome::Cancelled;
        notBegun.interrupted = true;
        follow(m_plan.next(notBegun));
    } else if (!m_asking && m_machine && m_machine->phase() != LinkMachine::Phase::Done) {
        m_interrupted = true;
        m_machine->interrupt();
    }
}

void LinkSession::start() {
    if (m_machine) {
        m_machine->start();
    }
}

void LinkSession::answer(bool retry) {
    if (!m_asking) {
        return;
    }
    m_asking = false;
    // A loss during the question overrides the user's choice: the machine is told of the loss
    // whether Retry or Cancel was picked.
    if (m_lostWhileAsking) {
        m_machine->portLost();  // the port went away while the question was open
    } else if (retry) {
        m_machine->retry();
    } else {
        m_machine->cancel();
    }
}

void LinkSession::portLost() {
    if (m_asking) {
        m_lostWhileAsking = true;  // the transfer ends once the open question is answered
    } else if (m_machine) {
        m_machine->portLost();
    }
}

}  // namespace vm
