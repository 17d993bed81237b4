// SPDX-License-Identifier: GPL-3.0-or-later

#include "ConnectionTester.h"

#include <QWidget>

#include "Bands.h"
#include "LinkSession.h"
#include "LinkTrace.h"
#include "Prompter.h"
#include "UiText.h"

namespace vm {

// An empty identity counts as code 0. An unknown code is shown as two uppercase hex digits, so 7
// becomes "0x07". A missing answer time is shown as the rounding of zero.
QString ConnectionAnsweredText(const ConnectionReport& report, const QString& portLabel, Language language) {
    const std::uint8_t code = report.identity.value_or(0);
    const QString model =
        KnownModel(code) ? QString::fromStdString(DescribeModelCode(code))
                         : uiText(TextId::UnknownModelCode, language)
                               .arg(QStringLiteral("0x") + QString::number(code, 16).toUpper().rightJustified(2, u'0'));
    auto ms = [](const std::optional<std::chrono::microseconds>& time) {
        return RoundedMilliseconds(time.value_or(std::chrono::microseconds{}));
    };
    QString text = uiText(TextId::ConnectionAnswered, language).arg(model, portLabel) + QLatin1Char('\n') +
                   uiText(TextId::AnswerTimes, language).arg(ms(report.programTime)).arg(ms(report.identityTime));
    // The retries line is added only when the radio needed at least one retry.
    if (report.retries > 0) {
        text += QLatin1Char('\n') + uiText(TextId::ConnectionRetries, language).arg(report.retries);
    }
    return text;
}

ConnectionTester::ConnectionTester(Language language, Prompter& prompter, const QString& portLabel,
                                   const QString& portPath, QWidget* owner)
    : QObject(owner),
      m_language(language),
      m_prompter(prompter),
      m_portLabel(portLabel),
      m_portPath(portPath),
      m_owner(owner),
      m_session(new LinkSession(this)) {
    // The machine fills m_report, and onFinished later reads the identity from it.
    m_session->setMachine<ConnectionTest>(m_report, ConnectionTest::Clock::now);
    connect(m_session, &LinkSession::finished, this, &ConnectionTester::onFinished);
    connect(m_session, &LinkSession::portError, this, &ConnectionTester::onPortError);
}

void ConnectionTester::setTrace(LinkTrace* trace) {
    m_trace = trace;
    m_session->setTrace(trace);
}

void ConnectionTester::start() {
    // The port is opened as for a clone transfer, DTR and RTS switched on.
    if (!m_session->open(m_portPath, true)) {
        return;
    }
    // The owner's earlier state is saved so that onFinished restores exactly that state, instead
    // of enabling a widget that was disabled before. A null owner counts as enabled.
    m_ownerWasEnabled = m_owner == nullptr || m_owner->isEnabled();
    if (m_owner != nullptr) {
        m_owner->setEnabled(false);
    }
    m_session->start();
}

void ConnectionTester::tell(const QString& body, bool good) {
    m_prompter.ask(m_owner,
                   Message{body, uiText(TextId::TestConnectionTitle, m_language),
                           good ? MessageIcon::Information : MessageIcon::Critical, MessageButtons::Ok, Answer::Ok});
}

void ConnectionTester::onPortError(const QString& error) {
    tell(uiText(TextId::CannotOpenPort, m_language) + QLatin1Char('\n') + m_portLabel + QStringLiteral(": ") + error,
         false);
    emit finished(false);
}

void ConnectionTester::onFinished(LinkOutcome outcome) {
    if (m_owner != nullptr) {
        m_owner->setEnabled(m_ownerWasEnabled);
    }
    // A completed exchange with no identity in the report still counts as no answer.
    const bool answered = outcome == LinkOutcome::ReadCompleted && m_report.identity.has_value();
    if (answered) {
        const QString text = ConnectionAnsweredText(m_report, m_portLabel, m_language);
        if (m_trace != nullptr) {
            m_trace->note("the radio answered: " + DescribeModelCode(*m_report.identity));
        }
        tell(text, true);
    } else if (outcome == LinkOutcome::PortLost) {
        tell(uiText(TextId::ConnectionLost, m_language), false);
    } else {
        tell(uiText(TextId::ConnectionNoAnswer, m_language).arg(m_portLabel), false);
    }
    emit finished(answered);
}

}  // namespace vm
