#include "LinkSession.h"

namespace vm {

class LinkSession::Events : public LinkEvents {
public:
    explicit Events(LinkSession& session) : m_session(session) {}

    void send(std::span<const std::uint8_t> bytes) override {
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
    }

private:
    LinkSession& m_session;
};

LinkSession::LinkSession(QObject* parent) : QObject(parent), m_events(std::make_unique<Events>(*this)) {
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
    if (!m_link.open(path, &error, modemLines)) {
        if (m_trace != nullptr) {
            m_trace->note(path.toStdString() + ": " + error.toStdString());
        }
        emit portError(error);
        return false;
    }
    if (m_trace != nullptr) {
        m_trace->note(path.toStdString() + " opened");
    }
    return true;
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
