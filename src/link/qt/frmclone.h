#pragma once

#include <QDialog>
#include <memory>

#include "CloneMachine.h"
#include "Prompter.h"

class QLabel;
class QProgressBar;

namespace vm {

class AppState;
class SerialLink;

/**
 * The clone window: reads the whole image from the radio or writes it back, showing the
 * progress. It starts as soon as it is shown and closes itself at the end. A read replaces
 * the image only when it completes (readCompleted is then emitted for the windows to refresh).
 */
class frmclone : public QDialog {
    Q_OBJECT
public:
    frmclone(AppState& state, Prompter& prompter, const QString& portPath, QWidget* parent = nullptr);
    ~frmclone() override;

    CloneDirection direction() const { return m_direction; }
    /** The progress text, e.g. "Completion percentage:  42%". */
    QString progressText() const;
    /** True when the port could not be opened (the window then closes at once). */
    bool portFailed() const { return m_portFailed; }
    /** Whether the serial port is open: it is closed as soon as it stops working. */
    bool portOpen() const;

signals:
    /** The image was read: the main window refreshes names, windows and caption. */
    void readCompleted();
    /** Progress for the status bar's progress bar. */
    void progressChanged(int value, int maximum);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void begin();
    void showProgress(int value, int maximum);
    void ask();
    void onFinished(LinkOutcome outcome);
    void message(const QString& body, MessageIcon icon);

    AppState& m_state;
    Prompter& m_prompter;
    QString m_portPath;
    CloneDirection m_direction;
    std::unique_ptr<SerialLink> m_link;
    std::unique_ptr<CloneMachine> m_machine;
    QProgressBar* m_bar;
    QLabel* m_text;
    bool m_started = false;
    bool m_portFailed = false;
    bool m_finished = false;
    bool m_asking = false;    // the Retry/Cancel question is open
    bool m_portLost = false;  // the port stopped working
};

}  // namespace vm
