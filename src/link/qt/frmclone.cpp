/*
 * Runs one clone transfer with a single radio in a progress window that has no close box. The
 * stored clone direction picks read or write (1 means write). A LinkSession owns a CloneMachine
 * built from the state's image and model code. Once the window is shown it opens the port and
 * starts the session, shows progress as a percentage, and turns each Retry/Cancel question into a
 * prompt. When the session finishes it reports the outcome, adopts a complete read into the
 * document, and closes Accepted only for a completed read or write.
 */
#include "frmclone.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "AdoptRead.h"
#include "AppState.h"
#include "Bands.h"
#include "Document.h"
#include "LinkSession.h"
#include "Prompter.h"
#include "UiText.h"

namespace vm {

frmclone::frmclone(Document& document, Prompter& prompter, const QString& portPath, QWidget* parent)
    : QDialog(parent),
      m_document(document),
      m_state(document.state()),
      m_prompter(prompter),
      m_portPath(portPath),
      m_direction(m_state.values().cloneDirection == 1 ? CloneDirection::Write : CloneDirection::Read),
      m_session(new LinkSession(this)),
      m_machine(&m_session->setMachine<CloneMachine>(m_direction, m_state.image(), m_state.modelCode())),
      m_bar(new QProgressBar(this)),
      m_text(new QLabel(this)) {
    setObjectName(QStringLiteral("frmclone"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);  // no close box
    const int language = m_state.language();
    setWindowTitle(
        uiText(m_direction == CloneDirection::Read ? TextId::ReadDataFromRadio : TextId::WriteDataToRadio, language));
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setTextVisible(false);
    m_text->setObjectName(QStringLiteral("Label1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(m_text);
    setMinimumWidth(420);

    connect(m_session, &LinkSession::progressChanged, this, &frmclone::showProgress);
    connect(m_session, &LinkSession::questionAsked, this, &frmclone::ask);
    connect(m_session, &LinkSession::finished, this, &frmclone::onFinished);
    connect(m_session, &LinkSession::portError, this, &frmclone::onPortError);
    // The bar starts at 0 of the machine's maximum before anything is sent.
    showProgress(0, m_machine->progressMaximum());
}

QString frmclone::progressText() const { return m_text->text(); }

bool frmclone::portOpen() const { return m_session->isPortOpen(); }

// The start is queued, so the window is on screen before the port opens; m_started keeps a second
// show from starting again.
void frmclone::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(0, this, &frmclone::begin);
    }
}

void frmclone::begin() {
    // When open fails, the session is never started.
    if (m_session->open(m_portPath, true)) {
        m_session->start();
    }
}

void frmclone::onPortError(const QString& error) {
    // Lets reject close the window from now on; the dialog closes Rejected after the warning.
    m_portFailed = true;
    m_prompter.ask(
        this, Message{error, QString::fromLatin1(kProductTitle), MessageIcon::Warning, MessageButtons::Ok, Answer::Ok});
    done(QDialog::Rejected);
}

void frmclone::showProgress(int value, int maximum) {
    m_bar->setMaximum(maximum);
    m_bar->setValue(value);
    // Rounded to whole percent: 37 of 128 gives 28.9, shown as 29%. A zero maximum shows 0%.
    const long long percent = maximum > 0 ? std::llround(100.0 * value / maximum) : 0;
    m_text->setText(uiText(TextId::CompletionPercentage, m_state.language()) + QStringLiteral(":  ") +
                    QString::number(percent) + QLatin1Char('%'));
}

void frmclone::ask() {
    const Answer answer = m_prompter.ask(this, Message{uiText(TextId::CheckConnectionRetry, m_state.language()),
                                                       uiText(TextId::Error, m_state.language()), MessageIcon::Critical,
                                                       MessageButtons::RetryCancel, Answer::Retry});
    // Retry, which is also the default button, retries the link; any other answer gives up.
    m_session->answer(answer == Answer::Retry);
}

void frmclone::message(const QString& body, MessageIcon icon) {
    m_prompter.ask(this, Message{body, QString::fromLatin1(kProductTitle), icon, MessageButtons::Ok, Answer::Ok});
}

void frmclone::onFinished(LinkOutcome outcome) {
    m_finished = true;
    // Hidden first, so the result messages appear without the progress window behind them.
    hide();
    const int language = m_state.language();
    // A write that stopped after frames went out has left the radio half old, half new.
    const QString partly = m_machine->radioPartlyWritten() ? uiText(TextId::WriteIncomplete, language) : QString();
    // A completed write, or one that left the radio partly written, emits writeReachedRadio before
    // any message is shown.
    if (outcome == LinkOutcome::WriteCompleted || m_machine->radioPartlyWritten()) {
        emit writeReachedRadio();
    }
    switch (outcome) {
        case LinkOutcome::ReadCompleted:
            // Only a complete read replaces the image, its model code and band limits.
            m_document.AdoptRead(m_machine->staged(), m_machine->identity());
            emit readCompleted();
            message(uiText(TextId::ReadingCompleted, language), MessageIcon::Information);
            break;
        case LinkOutcome::WriteCompleted:
            message(uiText(TextId::WritingCompleted, language), MessageIcon::Information);
            break;
        case LinkOutcome::IdentityMismatch:
            message(uiText(TextId::FrequencyBandWrong, language), MessageIcon::Critical);
            break;
        // A lost port with a partial write adds the incomplete-write warning on a second line.
        case LinkOutcome::PortLost:
            message(uiText(TextId::ConnectionLost, language) +
                        (partly.isEmpty() ? QString() : QStringLiteral("\n") + partly),
                    MessageIcon::Critical);
            break;
        case LinkOutcome::Cancelled:
            // A cancel is silent unless frames already reached the radio.
            if (!partly.isEmpty()) {
                message(partly, MessageIcon::Critical);
            }
            break;
    }
    // Only the two completed outcomes close the window as Accepted.
    done(outcome == LinkOutcome::ReadCompleted || outcome == LinkOutcome::WriteCompleted ? QDialog::Accepted
                                                                                         : QDialog::Rejected);
}

void frmclone::reject() {
    // Escape does not interrupt a transfer; the Retry/Cancel question is the way out.
    if (m_finished || m_portFailed) {
        QDialog::reject();
    }
}

}  // namespace vm
