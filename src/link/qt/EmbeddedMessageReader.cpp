// SPDX-License-Identifier: GPL-3.0-or-later

#include "EmbeddedMessageReader.h"

#include <QWidget>
#include <algorithm>

#include "Bands.h"
#include "Configuration.h"
#include "Document.h"
#include "EmbeddedMachine.h"
#include "LinkSession.h"
#include "MemoryMap.h"
#include "Prompter.h"
#include "UiText.h"

namespace vm {

EmbeddedMessageReader::EmbeddedMessageReader(Document& document, Prompter& prompter, const QString& portPath,
                                             QWidget* owner)
    : QObject(owner),
      m_document(document),
      m_prompter(prompter),
      m_portPath(portPath),
      m_owner(owner),
      m_session(new LinkSession(this)),
      m_machine(&m_session->setMachine<EmbeddedMachine>(document.image())) {
    connect(m_session, &LinkSession::questionAsked, this, &EmbeddedMessageReader::ask);
    connect(m_session, &LinkSession::finished, this, &EmbeddedMessageReader::onFinished);
    connect(m_session, &LinkSession::portError, this, &EmbeddedMessageReader::onPortError);
}

void EmbeddedMessageReader::start() {
    // Unlike the clone transfer, this one leaves DTR and RTS as they are.
    if (!m_session->open(m_portPath, false)) {
        return;
    }
    // The owner's earlier enabled state is saved, and onFinished puts it back whatever the
    // outcome.
    m_ownerWasEnabled = m_owner == nullptr || m_owner->isEnabled();
    if (m_owner != nullptr) {
        m_owner->setEnabled(false);
    }
    m_session->start();
}

void EmbeddedMessageReader::setTrace(LinkTrace* trace) { m_session->setTrace(trace); }

void EmbeddedMessageReader::onPortError(const QString& error) {
    m_prompter.ask(m_owner, Message{error, QString::fromLatin1(kProductTitle), MessageIcon::Warning, MessageButtons::Ok,
                                    Answer::Ok});
    emit finished(false);
}

void EmbeddedMessageReader::ask() {
    const Message question{uiText(TextId::CheckConnectionRetry, m_document.language()),
                           QString::fromLatin1(kProductTitle), MessageIcon::Critical, MessageButtons::RetryCancel,
                           Answer::Retry};
    // Only Retry continues the transfer; any other answer cancels it.
    m_session->answer(m_prompter.ask(m_owner, question) == Answer::Retry);
}

void EmbeddedMessageReader::onFinished(LinkOutcome outcome) {
    if (m_owner != nullptr) {
        m_owner->setEnabled(m_ownerWasEnabled);
    }
    // Of the outcomes that did not complete, only a lost port gets a message. A cancelled retry
    // ends silently, because the user chose it.
    if (outcome == LinkOutcome::PortLost) {
        m_prompter.ask(
            m_owner, Message{uiText(TextId::ConnectionLost, m_document.language()), QString::fromLatin1(kProductTitle),
                             MessageIcon::Critical, MessageButtons::Ok, Answer::Ok});
    }
    if (outcome != LinkOutcome::ReadCompleted) {
        emit finished(false);
        return;
    }
    // Only a complete transfer replaces the identification rows.
    const auto rows = mem::FieldBytes(m_machine->staged(), mem::kIdentificationRows);
    // Making the change through an edit of kind EmbeddedMessage lets the document handle it like
    // any other edit of that kind.
    m_document.edit({EditKind::EmbeddedMessage}, [&rows](Configuration& config) {
        std::copy(rows.begin(), rows.end(), mem::FieldBytes(config.image(), mem::kIdentificationRows).begin());
    });
    emit finished(true);
}

}  // namespace vm
