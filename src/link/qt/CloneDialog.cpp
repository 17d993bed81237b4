// SPDX-License-Identifier: GPL-3.0-or-later

#include "CloneDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "CloneVerify.h"
#include "LinkSession.h"
#include "Prompter.h"
#include "UiText.h"

namespace vm {

namespace {

// How often the bars may change during a transfer: often enough to look smooth.
constexpr qint64 kProgressIntervalMs = 100;

}  // namespace

// The session and both widgets are children of the dialog. Verification is only ever asked for on
// a write, whatever `verifyWrite` says. No transfer starts here: begin runs only after the window
// is first shown.
CloneDialog::CloneDialog(CloneDirection direction, const Configuration& configuration, Language language,
                         Prompter& prompter, const QString& portPath, bool verifyWrite, QWidget* parent)
    : QDialog(parent),
      m_language(language),
      m_prompter(prompter),
      m_portPath(portPath),
      m_direction(direction),
      m_configuration(configuration),
      m_session(new LinkSession(this)),
      m_verifyWrite(verifyWrite && m_direction == CloneDirection::Write),
      m_bar(new QProgressBar(this)),
      m_text(new QLabel(this)) {
    setObjectName(QStringLiteral("cloneDialog"));
    // With no close box, and with reject refusing until the end, the window can only go away
    // through the verdict or a port failure.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);  // no close box
    setWindowTitle(
        uiText(m_direction == CloneDirection::Read ? TextId::ReadDataFromRadio : TextId::WriteDataToRadio, language));
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setTextVisible(false);
    m_text->setObjectName(QStringLiteral("progressLabel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(m_text);
    setMinimumWidth(420);

    // The timer fires once per deferral and then shows whatever value arrived last, not the value
    // that started it.
    m_progressDue.setSingleShot(true);
    connect(&m_progressDue, &QTimer::timeout, this, &CloneDialog::applyProgress);
    connect(m_session, &LinkSession::progressChanged, this, &CloneDialog::showProgress);
    connect(m_session, &LinkSession::questionAsked, this, &CloneDialog::ask);
    connect(m_session, &LinkSession::stepStarted, this, &CloneDialog::onStepStarted);
    connect(m_session, &LinkSession::verdictReached, this, &CloneDialog::onVerdict);
    // A value of 0 applies at once, so the window opens with an empty bar and a 0% label, and the
    // interval clock starts.
    showProgress(0, CloneProgressMaximum(m_direction));
}

QString CloneDialog::progressText() const { return m_text->text(); }

bool CloneDialog::portOpen() const { return m_session->isPortOpen(); }

void CloneDialog::setTrace(LinkTrace* trace) { m_session->setTrace(trace); }

void CloneDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The flag keeps a second show from starting a second plan. The zero-delay timer runs begin
    // after the show event has returned, so the window can paint before the port work starts.
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(0, this, &CloneDialog::begin);
    }
}

void CloneDialog::setBackupFirst(std::function<bool(const RadioImage&)> keep) {
    // A read ignores the keeper. It has to be set before the window is shown, because begin
    // decides the backup rule from it.
    if (m_direction == CloneDirection::Write) {
        m_keepBackup = std::move(keep);
    }
}

void CloneDialog::begin() {
    if (m_direction == CloneDirection::Read) {
        m_session->runPlan(TransferPlan::read(m_configuration.image()), m_portPath);
        return;
    }
    // The session hands the keeper the configuration the backup read produced, and the keeper sees
    // only its image. With no keeper set, the write has no backup rule and starts right away.
    if (m_keepBackup) {
        m_session->setBackupKeeper([this](const Configuration& radio) { return m_keepBackup(radio.image()); });
    }
    m_session->runPlan(TransferPlan::write(m_configuration.image(), m_configuration.modelCode(),
                                           m_keepBackup ? BackupRule::Required : BackupRule::None, m_verifyWrite),
                       m_portPath);
}

// Example: at value 5 of 100, with the bars last changed 40 ms ago, nothing is painted and the
// timer is set for 60 ms. Values 6, 7 and so on that arrive meanwhile only overwrite the stored
// pair, and the timer shows the latest one.
void CloneDialog::showProgress(int value, int maximum) {
    // A progress bar repaints as soon as its value changes, and a block's answer arrives every
    // few milliseconds: the bars change at most every kProgressIntervalMs, the first and the
    // last value at once, so that painting never holds up the link.
    m_progressValue = value;
    m_progressMaximum = maximum;
    if (value == 0 || value == maximum || !m_progressShown.isValid() ||
        m_progressShown.elapsed() >= kProgressIntervalMs) {
        m_progressDue.stop();
        applyProgress();
    } else if (!m_progressDue.isActive()) {
        // This branch is reached only when elapsed is below the interval, so the delay is always
        // positive.
        m_progressDue.start(static_cast<int>(kProgressIntervalMs - m_progressShown.elapsed()));
    }
}

void CloneDialog::applyProgress() {
    // Restarting the clock here measures each interval from the last change that was actually
    // painted, whether it came from showProgress or from the timer.
    m_progressShown.start();
    const int value = m_progressValue;
    const int maximum = m_progressMaximum;
    m_bar->setMaximum(maximum);
    m_bar->setValue(value);
    // A maximum of 0 gives 0% rather than a division by zero. For example, 1 of 3 blocks rounds to
    // 33%, and 2 of 3 rounds to 67%.
    const long long percent = maximum > 0 ? std::llround(100.0 * value / maximum) : 0;
    m_text->setText(uiText(TextId::CompletionPercentage, m_language) + QStringLiteral(":  ") +
                    QString::number(percent) + QLatin1Char('%'));
    // Listeners such as the status bar receive only the throttled values.
    emit progressChanged(value, maximum);
}

// Retry is the default button, and only Retry continues; Cancel, or any other answer, tells the
// session to give up.
void CloneDialog::ask() {
    const Answer answer = m_prompter.ask(
        this, Message{uiText(TextId::CheckConnectionRetry, m_language), uiText(TextId::Error, m_language),
                      MessageIcon::Critical, MessageButtons::RetryCancel, Answer::Retry});
    m_session->answer(answer == Answer::Retry);
}

void CloneDialog::message(const QString& body, MessageIcon icon) {
    m_prompter.ask(this, Message{body, QString::fromLatin1(kProductTitle), icon, MessageButtons::Ok, Answer::Ok});
}

// The flag makes sure that the VerifyRead step and a verdict with reachedRadio together emit the
// signal only once.
void CloneDialog::tellWriteReachedRadio() {
    if (!m_toldReached) {
        m_toldReached = true;
        emit writeReachedRadio();
    }
}

void CloneDialog::onStepStarted(PlanStep step) {
    if (step == PlanStep::VerifyRead) {
        tellWriteReachedRadio();  // the write is through before its read back
    }
    // The constructor already set the title and the bars for a first Read or Write. A first
    // BackupRead, however, retitles the window. Example: a write with a backup shows the
    // backing-up title, then the write title, then the verifying title.
    const bool opening = !m_stepShown && (step == PlanStep::Read || step == PlanStep::Write);
    m_stepShown = true;
    if (opening) {
        return;  // the window was made showing it
    }
    const TextId title = step == PlanStep::BackupRead   ? TextId::BackingUpTitle
                         : step == PlanStep::VerifyRead ? TextId::VerifyingTitle
                         : step == PlanStep::Write      ? TextId::WriteDataToRadio
                                                        : TextId::ReadDataFromRadio;
    setWindowTitle(uiText(title, m_language));
    // The new step's maximum replaces the old one, and value 0 shows the empty bar at once.
    showProgress(0, ProgressMaximum(step));
}

void CloneDialog::onVerdict(const TransferVerdict& verdict) {
    using Kind = TransferVerdict::Kind;
    const Language language = m_language;
    // This also covers a write that stopped partway, so the caller learns that the radio may have
    // changed.
    if (verdict.reachedRadio) {
        tellWriteReachedRadio();
    }
    // A port that failed to open for the read back is the exception. The write has already gone
    // through, so that case is reported as a failed verification and accepted.
    if (verdict.failure == LinkFailure::PortNotOpened && verdict.kind != Kind::VerifyReadFailed) {
        m_portFailed = true;
        message(QString::fromStdString(verdict.portError), MessageIcon::Warning);
        done(QDialog::Rejected);
        return;
    }
    // The flag is set before done, so the reject override lets the dialog close. The window is
    // hidden so the message does not sit over a finished progress bar.
    m_finished = true;
    hide();
    // A write that stopped after frames went out has left the radio half old, half new.
    const QString partly = verdict.partlyWritten ? uiText(TextId::WriteIncomplete, language) : QString();
    const QString lost = uiText(TextId::ConnectionLost, language);
    // Whatever the read back found, the write itself went through.
    const bool accepted = verdict.kind == Kind::Read || verdict.kind == Kind::Written ||
                          verdict.kind == Kind::Verified || verdict.kind == Kind::VerifyReadFailed ||
                          verdict.kind == Kind::Differs;
    switch (verdict.kind) {
        case Kind::Read:
            // With a taker set, the read goes only to it: no readCompleted signal and no message.
            if (m_readInto) {
                m_readInto(verdict.radio->image());
                break;
            }
            // Only a complete read replaces the configuration, its model code and band limits.
            emit readCompleted(*verdict.radio);
            message(uiText(TextId::ReadingCompleted, language), MessageIcon::Information);
            break;
        case Kind::Written: message(uiText(TextId::WritingCompleted, language), MessageIcon::Information); break;
        case Kind::Verified:
            message(uiText(TextId::WritingCompleted, language) + QLatin1Char('\n') +
                        uiText(TextId::VerifiedImage, language),
                    MessageIcon::Information);
            break;
        case Kind::VerifyReadFailed: message(uiText(TextId::VerifyReadFailed, language), MessageIcon::Warning); break;
        case Kind::Differs:
            // The first argument is the count of differing blocks, and the second is the list
            // BlockList builds from their addresses, given an ellipsis string.
            message(uiText(TextId::VerifyDiffers, language)
                        .arg(verdict.blocks.size())
                        .arg(QString::fromStdString(BlockList(verdict.blocks, "\u2026"))),
                    MessageIcon::Warning);
            break;
        case Kind::WrongBand:
            // Found by the backup read, the write would have been refused: nothing was kept for it.
            message(uiText(verdict.step == PlanStep::Write ? TextId::FrequencyBandWrong : TextId::BackupWrongBand,
                           language),
                    MessageIcon::Critical);
            break;
        case Kind::BackupReadFailed:
            // When the backup read lost the connection, that reason comes first, on its own line.
            message((verdict.failure == LinkFailure::ConnectionLost ? lost + QLatin1Char('\n') : QString()) +
                        uiText(TextId::BackupReadFailed, language),
                    MessageIcon::Critical);
            break;
        case Kind::BackupNotKept: message(uiText(TextId::BackupNotSaved, language), MessageIcon::Critical); break;
        case Kind::ConnectionLost:
            message(lost + (partly.isEmpty() ? QString() : QStringLiteral("\n") + partly), MessageIcon::Critical);
            break;
        // These kinds end without a message of their own. The user hears of them only when the
        // write was left partly done.
        case Kind::NoAnswer:
        case Kind::Interrupted:
        case Kind::PortNotOpened:
            if (!partly.isEmpty()) {
                message(partly, MessageIcon::Critical);
            }
            break;
    }
    // Every kind other than the accepted ones closes the dialog as Rejected.
    done(accepted ? QDialog::Accepted : QDialog::Rejected);
}

void CloneDialog::reject() {
    // Escape does not interrupt a transfer; the Retry/Cancel question is the way out.
    if (m_finished || m_portFailed) {
        QDialog::reject();
    }
}

}  // namespace vm
