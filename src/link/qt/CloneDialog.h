// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

#include "CloneMachine.h"
#include "Configuration.h"
#include "Language.h"
#include "Prompter.h"
#include "RadioImage.h"
#include "TransferPlan.h"

class QLabel;
class QProgressBar;

namespace vm {

class LinkSession;
class LinkTrace;

/**
 * The clone window: a view of the transfer plan its link session runs, a read of the whole
 * radio or a write (with the backup read before and the read back after, when asked), showing
 * what the plan is doing, its progress and, at the end, its verdict. It starts as soon as it is
 * shown and closes itself at the end. A read hands out the radio's configuration only when it
 * completes (readCompleted); the caller decides what becomes of it.
 */
class CloneDialog : public QDialog {
    Q_OBJECT
public:
    /** A read of the radio, or a write of `configuration` into it (whose model the read checks too). */
    CloneDialog(CloneDirection direction, const Configuration& configuration, Language language, Prompter& prompter,
                const QString& portPath, bool verifyWrite = false, QWidget* parent = nullptr);

    CloneDirection direction() const { return m_direction; }
    /** The progress text, e.g. "Completion percentage:  42%". */
    QString progressText() const;
    /** True when the port could not be opened (the window then closes at once). */
    bool portFailed() const { return m_portFailed; }
    /** Whether the serial port is open: it is closed as soon as it stops working. */
    bool portOpen() const;
    /** The transfer this window shows; its progress also feeds the status bar. */
    LinkSession& session() const { return *m_session; }
    /** Records the transfer, and the read-back after a write, in `trace` (which must outlive them). */
    void setTrace(LinkTrace* trace);
    /**
     * A write first reads the radio, into an image of its own, and hands that image (as a read
     * would adopt it) to `keep`; the write follows only when the read completed, the radio is of
     * the image's band and `keep` returned true. Otherwise the user is told why nothing was
     * written. Called before the window is shown.
     */
    void setBackupFirst(std::function<bool(const RadioImage&)> keep);
    /**
     * A completed read goes to `take` (adopted as a read is) instead of into the document, and no
     * "Reading completed!" is shown: the caller shows what it does with the radio's image.
     */
    void setReadInto(std::function<void(const RadioImage&)> take) { m_readInto = std::move(take); }

signals:
    /** The radio was read completely: its configuration, as the program takes it. */
    void readCompleted(const vm::Configuration& configuration);
    /** A write reached the radio, wholly or in part: the radio now holds (some of) the image. */
    void writeReachedRadio();
    /** Progress of the transfer, the verifying read included: value of maximum blocks. */
    void progressChanged(int value, int maximum);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void begin();
    void showProgress(int value, int maximum);
    void applyProgress();
    void ask();
    void onStepStarted(PlanStep step);
    void onVerdict(const TransferVerdict& verdict);
    /** Emits writeReachedRadio, once. */
    void tellWriteReachedRadio();
    void message(const QString& body, MessageIcon icon);

    Language m_language;
    Prompter& m_prompter;
    QString m_portPath;
    CloneDirection m_direction;
    Configuration m_configuration;  // what a write sends, and where a read starts from
    LinkSession* m_session;
    bool m_verifyWrite;
    std::function<bool(const RadioImage&)> m_keepBackup;  // set: the radio is read and kept before the write
    std::function<void(const RadioImage&)> m_readInto;    // set: a read is handed here, not announced
    QProgressBar* m_bar;
    QLabel* m_text;
    QElapsedTimer m_progressShown;  // since the bars last changed
    QTimer m_progressDue;           // shows the latest progress once the interval has passed
    int m_progressValue = 0;
    int m_progressMaximum = 0;
    bool m_started = false;
    bool m_stepShown = false;  // a step has been shown: the next changes the title and the bars
    bool m_portFailed = false;
    bool m_toldReached = false;
    bool m_finished = false;
};

}  // namespace vm
