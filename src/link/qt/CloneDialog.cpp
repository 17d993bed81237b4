#include "CloneDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "AdoptRead.h"
#include "AppState.h"
#include "Bands.h"
#include "CloneVerify.h"
#include "Document.h"
#include "LinkSession.h"
#include "Prompter.h"
#include "UiText.h"

namespace vm {

namespace {

// How often the bars may change during a transfer: often enough to look smooth.
constexpr qint64 kProgressIntervalMs = 100;

}  // namespace

CloneDialog::CloneDialog(Document& document, Prompter& prompter, const QString& portPath, bool verifyWrite,
                         QWidget* parent)
    : QDialog(parent),
      m_document(document),
      m_state(document.state()),
      m_prompter(prompter),
      m_portPath(portPath),
      m_direction(m_state.values().cloneDirection == 1 ? CloneDirection::Write : CloneDirection::Read),
      m_session(new LinkSession(this)),
      m_machine(&m_session->setMachine<CloneMachine>(m_direction, m_state.image(), m_state.modelCode())),
      m_verifyWrite(verifyWrite && m_direction == CloneDirection::Write),
      m_sent(m_state.image()),
      m_bar(new QProgressBar(this)),
      m_text(new QLabel(this)) {
    setObjectName(QStringLiteral("cloneDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);  // no close box
    const int language = m_state.language();
    setWindowTitle(
        uiText(m_direction == CloneDirection::Read ? TextId::ReadDataFromRadio : TextId::WriteDataToRadio, language));
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setTextVisible(false);
    m_text->setObjectName(QStringLiteral("progressLabel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(m_text);
    setMinimumWidth(420);

    m_progressDue.setSingleShot(true);
    connect(&m_progressDue, &QTimer::timeout, this, &CloneDialog::applyProgress);
    connect(m_session, &LinkSession::progressChanged, this, &CloneDialog::showProgress);
    connect(m_session, &LinkSession::questionAsked, this, &CloneDialog::ask);
    connect(m_session, &LinkSession::finished, this, &CloneDialog::onFinished);
    connect(m_session, &LinkSession::portError, this, &CloneDialog::onPortError);
    showProgress(0, m_machine->progressMaximum());
}

QString CloneDialog::progressText() const { return m_text->text(); }

bool CloneDialog::portOpen() const { return m_session->isPortOpen(); }

void CloneDialog::setTrace(LinkTrace* trace) {
    m_trace = trace;
    m_session->setTrace(trace);
}

void CloneDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(0, this, &CloneDialog::begin);
    }
}

void CloneDialog::setBackupFirst(std::function<bool(const RadioImage&)> keep) {
    if (m_direction == CloneDirection::Write) {
        m_keepBackup = std::move(keep);
    }
}

void CloneDialog::begin() {
    if (m_keepBackup) {
        beginBackup();
        return;
    }
    startWrite();
}

void CloneDialog::startWrite() {
    if (m_session->open(m_portPath, true)) {
        m_session->start();
    }
}

void CloneDialog::onPortError(const QString& error) {
    m_portFailed = true;
    m_prompter.ask(
        this, Message{error, QString::fromLatin1(kProductTitle), MessageIcon::Warning, MessageButtons::Ok, Answer::Ok});
    done(QDialog::Rejected);
}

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
        m_progressDue.start(static_cast<int>(kProgressIntervalMs - m_progressShown.elapsed()));
    }
}

void CloneDialog::applyProgress() {
    m_progressShown.start();
    const int value = m_progressValue;
    const int maximum = m_progressMaximum;
    m_bar->setMaximum(maximum);
    m_bar->setValue(value);
    const long long percent = maximum > 0 ? std::llround(100.0 * value / maximum) : 0;
    m_text->setText(uiText(TextId::CompletionPercentage, m_state.language()) + QStringLiteral(":  ") +
                    QString::number(percent) + QLatin1Char('%'));
    emit progressChanged(value, maximum);
}

void CloneDialog::ask() {
    const Answer answer = m_prompter.ask(this, Message{uiText(TextId::CheckConnectionRetry, m_state.language()),
                                                       uiText(TextId::Error, m_state.language()), MessageIcon::Critical,
                                                       MessageButtons::RetryCancel, Answer::Retry});
    (m_verifySession != nullptr   ? m_verifySession
     : m_backupSession != nullptr ? m_backupSession
                                  : m_session)
        ->answer(answer == Answer::Retry);
}

void CloneDialog::message(const QString& body, MessageIcon icon) {
    m_prompter.ask(this, Message{body, QString::fromLatin1(kProductTitle), icon, MessageButtons::Ok, Answer::Ok});
}

void CloneDialog::onFinished(LinkOutcome outcome) {
    if (outcome == LinkOutcome::WriteCompleted && m_verifyWrite) {
        emit writeReachedRadio();
        // The port has just been closed; the read opens it afresh once this signal is through.
        QTimer::singleShot(0, this, &CloneDialog::beginVerify);
        return;
    }
    m_finished = true;
    hide();
    const int language = m_state.language();
    // A write that stopped after frames went out has left the radio half old, half new.
    const QString partly = m_machine->radioPartlyWritten() ? uiText(TextId::WriteIncomplete, language) : QString();
    if (outcome == LinkOutcome::WriteCompleted || m_machine->radioPartlyWritten()) {
        emit writeReachedRadio();
    }
    switch (outcome) {
        case LinkOutcome::ReadCompleted:
            if (m_readInto) {
                AppState radio;
                AdoptRead(radio, m_machine->staged(), m_machine->identity());
                m_readInto(radio.image());
                break;
            }
            // Only a complete read replaces the image, its model code and band limits.
            m_document.adoptRead(m_machine->staged(), m_machine->identity());
            emit readCompleted();
            message(uiText(TextId::ReadingCompleted, language), MessageIcon::Information);
            break;
        case LinkOutcome::WriteCompleted:
            message(uiText(TextId::WritingCompleted, language), MessageIcon::Information);
            break;
        case LinkOutcome::IdentityMismatch:
            message(uiText(TextId::FrequencyBandWrong, language), MessageIcon::Critical);
            break;
        case LinkOutcome::PortLost:
            message(uiText(TextId::ConnectionLost, language) +
                        (partly.isEmpty() ? QString() : QStringLiteral("\n") + partly),
                    MessageIcon::Critical);
            break;
        case LinkOutcome::Cancelled:
            if (!partly.isEmpty()) {
                message(partly, MessageIcon::Critical);
            }
            break;
    }
    done(outcome == LinkOutcome::ReadCompleted || outcome == LinkOutcome::WriteCompleted ? QDialog::Accepted
                                                                                         : QDialog::Rejected);
}

void CloneDialog::beginVerify() {
    setWindowTitle(uiText(TextId::VerifyingTitle, m_state.language()));
    m_verifySession = new LinkSession(this);
    m_verifyMachine = &m_verifySession->setMachine<CloneMachine>(CloneDirection::Read, m_sent,
                                                                 m_sent.byte(AppState::kModelCodeAddress));
    if (m_trace != nullptr) {
        m_trace->note("verification: reading the radio back");
        m_verifySession->setTrace(m_trace);
    }
    connect(m_verifySession, &LinkSession::progressChanged, this, &CloneDialog::showProgress);
    connect(m_verifySession, &LinkSession::questionAsked, this, &CloneDialog::ask);
    connect(m_verifySession, &LinkSession::finished, this, &CloneDialog::onVerified);
    // A port that cannot be opened again ends the read back like a lost connection.
    connect(m_verifySession, &LinkSession::portError, this, [this] { onVerified(LinkOutcome::PortLost); });
    showProgress(0, m_verifyMachine->progressMaximum());
    if (m_verifySession->open(m_portPath, true)) {
        m_verifySession->start();
    }
}

void CloneDialog::onVerified(LinkOutcome outcome) {
    if (m_finished) {
        return;
    }
    m_finished = true;
    hide();
    const int language = m_state.language();
    if (outcome != LinkOutcome::ReadCompleted) {
        message(uiText(TextId::VerifyReadFailed, language), MessageIcon::Warning);
    } else if (const auto blocks = DifferingBlocks(m_sent, m_verifyMachine->staged()); !blocks.empty()) {
        message(uiText(TextId::VerifyDiffers, language)
                    .arg(blocks.size())
                    .arg(QString::fromStdString(BlockList(blocks, "\u2026"))),
                MessageIcon::Warning);
    } else {
        message(
            uiText(TextId::WritingCompleted, language) + QLatin1Char('\n') + uiText(TextId::VerifiedImage, language),
            MessageIcon::Information);
    }
    done(QDialog::Accepted);
}

void CloneDialog::beginBackup() {
    setWindowTitle(uiText(TextId::BackingUpTitle, m_state.language()));
    m_backupSession = new LinkSession(this);
    m_backupMachine = &m_backupSession->setMachine<CloneMachine>(CloneDirection::Read, m_sent,
                                                                 m_sent.byte(AppState::kModelCodeAddress));
    if (m_trace != nullptr) {
        m_trace->note("backup: reading the radio before the write");
        m_backupSession->setTrace(m_trace);
    }
    connect(m_backupSession, &LinkSession::progressChanged, this, &CloneDialog::showProgress);
    connect(m_backupSession, &LinkSession::questionAsked, this, &CloneDialog::ask);
    connect(m_backupSession, &LinkSession::finished, this, &CloneDialog::onBackupRead);
    connect(m_backupSession, &LinkSession::portError, this, &CloneDialog::onPortError);
    showProgress(0, m_backupMachine->progressMaximum());
    if (m_backupSession->open(m_portPath, true)) {
        m_backupSession->start();
    }
}

void CloneDialog::onBackupRead(LinkOutcome outcome) {
    const int language = m_state.language();
    const std::uint8_t modelCode = m_sent.byte(AppState::kModelCodeAddress);
    QString why;
    if (outcome == LinkOutcome::PortLost) {
        why = uiText(TextId::ConnectionLost, language) + QLatin1Char('\n') + uiText(TextId::BackupReadFailed, language);
    } else if (outcome != LinkOutcome::ReadCompleted) {
        why = uiText(TextId::BackupReadFailed, language);
    } else if (!IdentityAccepted(m_backupMachine->identity(), modelCode)) {
        why = uiText(TextId::BackupWrongBand, language);  // the write would be refused: nothing to back up for
    } else {
        AppState radio;
        AdoptRead(radio, m_backupMachine->staged(), m_backupMachine->identity());  // as a read would keep it
        if (!m_keepBackup(radio.image())) {
            why = uiText(TextId::BackupNotSaved, language);
        }
    }
    m_backupSession->deleteLater();
    m_backupSession = nullptr;
    m_backupMachine = nullptr;
    if (!why.isEmpty()) {
        m_finished = true;
        hide();
        message(why, MessageIcon::Critical);
        done(QDialog::Rejected);
        return;
    }
    setWindowTitle(uiText(TextId::WriteDataToRadio, language));
    showProgress(0, m_machine->progressMaximum());
    // The port has just been closed; the write opens it afresh once this signal is through.
    QTimer::singleShot(0, this, &CloneDialog::startWrite);
}

void CloneDialog::reject() {
    // Escape does not interrupt a transfer; the Retry/Cancel question is the way out.
    if (m_finished || m_portFailed) {
        QDialog::reject();
    }
}

}  // namespace vm
