// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include "LinkEvents.h"

class QWidget;

namespace vm {

class Document;
class EmbeddedMachine;
class LinkSession;
class LinkTrace;
class Prompter;

/**
 * The embedded-information transfer, without a window of its own: reads the radio's
 * identification rows (0x0010-0x00FF) through its link session. The user sees only the
 * Retry/Cancel question when the radio does not answer. On success image rows 1-15 are
 * replaced, as one edit of the document.
 */
class EmbeddedMessageReader : public QObject {
    Q_OBJECT
public:
    /** `owner` (may be null) takes no input while the transfer runs and is this object's parent. */
    EmbeddedMessageReader(Document& document, Prompter& prompter, const QString& portPath, QWidget* owner);

    /** Starts the transfer; finished tells when it is over. */
    void start();
    /** Records the exchange in `trace` (which must outlive the transfer). */
    void setTrace(LinkTrace* trace);

signals:
    /** The transfer is over: true when the identification rows were replaced. */
    void finished(bool success);

private:
    void ask();
    void onPortError(const QString& error);
    void onFinished(LinkOutcome outcome);

    Document& m_document;
    Prompter& m_prompter;
    QString m_portPath;
    QWidget* m_owner;
    LinkSession* m_session;
    EmbeddedMachine* m_machine;  // owned by the session
    bool m_ownerWasEnabled = true;
};

}  // namespace vm
