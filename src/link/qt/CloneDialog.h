#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

#include "CloneMachine.h"
#include "Prompter.h"
#include "RadioImage.h"

class QLabel;
class QProgressBar;

namespace vm {

class AppState;
class Document;
class LinkSession;
class LinkTrace;

/**
 * The clone window: reads the whole image from the radio or writes it back, showing the
 * progress of its link session. It starts as soon as it is shown and closes itself at the end.
 * A read replaces the image only when it completes (readCompleted is then emitted for the
 * windows to refresh). A verified write reads the radio back afterwards, into an image of its
 * own, and compares the bytes the write sent.
 */
class CloneDialog : public QDialog {
    Q_OBJECT
public:
    CloneDialog(Document& document, Prompter& prompter, const QString& portPath, bool verifyWrite = false,
                QWidget* parent = nullptr);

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
    /** The image was read: the main window refreshes names, windows and caption. */
    void readCompleted();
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
    void onPortError(const QString& error);
    void onFinished(LinkOutcome outcome);
    void beginVerify();
    void onVerified(LinkOutcome outcome);
    void beginBackup();
    void onBackupRead(LinkOutcome outcome);
    void startWrite();
    void message(const QString& body, MessageIcon icon);

    Document& m_document;
    AppState& m_state;  // read only: changes go through the document
    Prompter& m_prompter;
    QString m_portPath;
    CloneDirection m_direction;
    LinkSession* m_session;
    CloneMachine* m_machine;  // owned by the session
    bool m_verifyWrite;
    RadioImage m_sent;                       // the image the write sends, to compare the radio with
    LinkSession* m_verifySession = nullptr;  // the read after a write
    LinkTrace* m_trace = nullptr;
    CloneMachine* m_verifyMachine = nullptr;              // owned by m_verifySession
    std::function<bool(const RadioImage&)> m_keepBackup;  // set: the radio is read before the write
    LinkSession* m_backupSession = nullptr;               // that read, while it runs
    CloneMachine* m_backupMachine = nullptr;              // owned by m_backupSession
    QProgressBar* m_bar;
    QLabel* m_text;
    QElapsedTimer m_progressShown;  // since the bars last changed
    QTimer m_progressDue;           // shows the latest progress once the interval has passed
    int m_progressValue = 0;
    int m_progressMaximum = 0;
    bool m_started = false;
    bool m_portFailed = false;
    std::function<void(const RadioImage&)> m_readInto;  // set: a read stays out of the document
    bool m_finished = false;
};

}  // namespace vm
