// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include "ConnectionTest.h"
#include "Language.h"
#include "LinkEvents.h"

class QWidget;

namespace vm {

class LinkSession;
class LinkTrace;
class Prompter;

/**
 * Radio > Test Connection, without a window of its own: asks the radio on the chosen port for
 * its identity and tells the user in one message which model answered and how fast, or why
 * nothing did (the port cannot be opened, no answer, the port stopped working). The document
 * is never touched.
 */
class ConnectionTester : public QObject {
    Q_OBJECT
public:
    /**
     * `portLabel` names the port in the message ("COM3 (/dev/ttyUSB0)"); `owner` (may be null)
     * takes no input while the test runs and is this object's parent.
     */
    ConnectionTester(Language language, Prompter& prompter, const QString& portLabel, const QString& portPath,
                     QWidget* owner);

    /** Records the exchange in `trace` (which must outlive the test). */
    void setTrace(LinkTrace* trace);
    /** Opens the port and starts; finished tells when the message has been shown. */
    void start();

    const ConnectionReport& report() const { return m_report; }

signals:
    /** The test is over and the user has seen its result: true when the radio answered. */
    void finished(bool answered);

private:
    void onPortError(const QString& error);
    void onFinished(LinkOutcome outcome);
    void tell(const QString& body, bool good);

    Language m_language;
    Prompter& m_prompter;
    QString m_portLabel;
    QString m_portPath;
    QWidget* m_owner;
    ConnectionReport m_report;
    LinkSession* m_session;
    LinkTrace* m_trace = nullptr;
    bool m_ownerWasEnabled = true;
};

/**
 * The result of a test as the message tells it: "VM50 (UHF) answered on COM3 (/dev/ttyUSB0).",
 * the answer times, and the automatic retries when there were any.
 */
QString ConnectionAnsweredText(const ConnectionReport& report, const QString& portLabel, Language language);

}  // namespace vm
