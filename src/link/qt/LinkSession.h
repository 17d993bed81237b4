// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

#include "LinkEvents.h"
#include "LinkMachine.h"
#include "LinkTrace.h"
#include "SerialLink.h"
#include "TransferPlan.h"

namespace vm {

/**
 * The radio's transfers as the program runs them: a serial port and the link machine that talks
 * through it, driven by the port's signals and a time-out timer, never blocking. It runs either
 * one machine (the embedded transfer, the connection test) or a whole transfer plan, each of the
 * plan's transfers on the port opened afresh. What the user sees comes out as signals: progress,
 * the Retry/Cancel question (answered with answer()), each step, the end, and a port that cannot
 * be opened.
 */
class LinkSession : public QObject {
    Q_OBJECT
public:
    explicit LinkSession(QObject* parent = nullptr);
    ~LinkSession() override;

    /**
     * Makes the machine this session drives, as Machine(args..., events) with the session as
     * its events. Called once, before start().
     */
    template <class Machine, class... Args>
    Machine& setMachine(Args&&... args) {
        auto machine = std::make_unique<Machine>(std::forward<Args>(args)..., events());
        Machine& made = *machine;
        m_machine = std::move(machine);
        return made;
    }

    /**
     * Opens the port at path, DTR and RTS switched on when `modemLines` is set. When it cannot
     * be opened, portError tells why and the result is false.
     */
    bool open(const QString& path, bool modemLines);
    /** Starts the transfer on the open port. */
    void start();
    /** The user's answer to questionAsked: true for Retry, false for Cancel. */
    void answer(bool retry);

    bool isPortOpen() const { return m_link.isOpen(); }

    /**
     * Runs `plan` on the port at path, DTR and RTS switched on: the first step at once, each
     * following one once the port has closed after the last. stepStarted tells each transfer
     * step as it is given, verdictReached the end.
     */
    void runPlan(TransferPlan plan, const QString& path);
    /** Keeps the backups the plan asks for: true when kept. Without it nothing is kept. */
    void setBackupKeeper(std::function<bool(const Configuration&)> keep) { m_keepBackup = std::move(keep); }
    /** The plan given to runPlan. */
    const TransferPlan& plan() const { return m_plan; }
    /**
     * Nothing more of the plan starts; a transfer under way is interrupted (the radio is sent
     * "E"), one given but not begun ends the plan at once. An open question is left to its answer.
     */
    void stop();

    /** Records the exchange in `trace` (which must outlive the transfer); nullptr stops it. */
    void setTrace(LinkTrace* trace) { m_trace = trace; }

signals:
    /** Progress of the transfer: value of maximum blocks. */
    void progressChanged(int value, int maximum);
    /** "Check Connection. Retry or Cancel?": the transfer waits for answer(). */
    void questionAsked();
    /** The transfer is over and the port closed. */
    void finished(vm::LinkOutcome outcome);
    /** The port could not be opened; message is the system's description. */
    void portError(const QString& message);
    /** The plan gives its next transfer step; it begins once the port is open. */
    void stepStarted(vm::PlanStep step);
    /** The plan is finished and the port closed. */
    void verdictReached(const vm::TransferVerdict& verdict);

private:
    class Events;

    /** The world the machine talks to: this session's port, its timer and its signals. */
    LinkEvents& events();
    void portLost();
    bool openPort(const QString& path, bool modemLines, QString* error);
    /** Follows the plan from `step`: keeps what it asks kept, then gives the next transfer or the verdict. */
    void follow(PlanStep step);
    void beginStep();
    void transferEnded(LinkOutcome outcome);

    SerialLink m_link;
    std::unique_ptr<Events> m_events;
    std::unique_ptr<LinkMachine> m_machine;
    LinkTrace* m_trace = nullptr;
    bool m_asking = false;           // questionAsked is waiting for its answer
    bool m_lostWhileAsking = false;  // the port went away meanwhile
    TransferPlan m_plan = TransferPlan::read(RadioImage{});
    QString m_planPath;
    std::function<bool(const Configuration&)> m_keepBackup;
    CloneMachine* m_clone = nullptr;  // the plan's current machine, owned as m_machine
    bool m_planRunning = false;
    bool m_stepPending = false;  // a transfer step was given and waits to begin
    bool m_interrupted = false;  // stop() interrupted the current transfer
};

}  // namespace vm
