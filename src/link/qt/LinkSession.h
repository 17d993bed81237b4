#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <utility>

#include "LinkEvents.h"
#include "LinkMachine.h"
#include "LinkTrace.h"
#include "SerialLink.h"

namespace vm {

/**
 * One transfer with the radio as the program runs it: a serial port and the link machine that
 * talks through it (the clone or the embedded transfer), driven by the port's signals and a
 * time-out timer, never blocking. What the user sees comes out as signals: progress, the
 * Retry/Cancel question (answered with answer()), the end, and a port that cannot be opened.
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

private:
    class Events;

    /** The world the machine talks to: this session's port, its timer and its signals. */
    LinkEvents& events();
    void portLost();

    SerialLink m_link;
    std::unique_ptr<Events> m_events;
    std::unique_ptr<LinkMachine> m_machine;
    LinkTrace* m_trace = nullptr;
    bool m_asking = false;           // questionAsked is waiting for its answer
    bool m_lostWhileAsking = false;  // the port went away meanwhile
};

}  // namespace vm
