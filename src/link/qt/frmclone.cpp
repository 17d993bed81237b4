#include "frmclone.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "AppState.h"
#include "Bands.h"
#include "Prompter.h"
#include "SerialLink.h"
#include "UiText.h"

namespace vm {

frmclone::frmclone(AppState& state, Prompter& prompter, const QString& portPath, QWidget* parent)
    : QDialog(parent),
      m_state(state),
      m_prompter(prompter),
      m_portPath(portPath),
      m_direction(state.values().cloneDirection == 1 ? CloneDirection::Write : CloneDirection::Read),
      m_link(std::make_unique<SerialLink>()),
      m_bar(new QProgressBar(this)),
      m_text(new QLabel(this)) {
    setObjectName(QStringLiteral("frmclone"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);  // no close box
    const int language = state.language();
    setWindowTitle(uiText(
        m_direction == CloneDirection::Read ? TextId::ReadDataFromRadio : TextId::WriteDataToRadio,
        language));
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setTextVisible(false);
    m_text->setObjectName(QStringLiteral("Label1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(m_text);
    setMinimumWidth(420);

    m_machine = std::make_unique<CloneMachine>(m_direction, state.image(), state.modelCode(), *m_link);
    m_link->onReceived = [this](std::span<const std::uint8_t> bytes) { m_machine->received(bytes); };
    m_link->onTimeout = [this] { m_machine->timeout(); };
    m_link->onProgress = [this](int value, int maximum) { showProgress(value, maximum); };
    m_link->onAsk = [this] { ask(); };
    m_link->onFinished = [this](LinkOutcome outcome) { onFinished(outcome); };
    m_link->onPortLost = [this] {
        m_portLost = true;
        if (!m_asking) {
            m_machine->portLost();
        }
    };
    showProgress(0, m_machine->progressMaximum());
}

frmclone::~frmclone() { m_link->close(); }

QString frmclone::progressText() const { return m_text->text(); }

bool frmclone::portOpen() const { return m_link->isOpen(); }

void frmclone::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(0, this, &frmclone::begin);
    }
}

void frmclone::begin() {
    QString error;
    if (!m_link->open(m_portPath, &error)) {
        m_portFailed = true;
        m_prompter.ask(this, Message{error, QString::fromLatin1(kProductTitle), MessageIcon::Warning,
                                     MessageButtons::Ok, Answer::Ok});
        done(QDialog::Rejected);
        return;
    }
    m_machine->start();
}

void frmclone::showProgress(int value, int maximum) {
    m_bar->setMaximum(maximum);
    m_bar->setValue(value);
    const long long percent = maximum > 0 ? std::llround(100.0 * value / maximum) : 0;
    m_text->setText(uiText(TextId::CompletionPercentage, m_state.language()) +
                    QStringLiteral(":  ") + QString::number(percent) + QLatin1Char('%'));
    emit progressChanged(value, maximum);
}

void frmclone::ask() {
    m_asking = true;
    const Answer answer = m_prompter.ask(
        this, Message{uiText(TextId::CheckConnectionRetry, m_state.language()),
                      uiText(TextId::Error, m_state.language()), MessageIcon::Critical,
                      MessageButtons::RetryCancel, Answer::Retry});
    m_asking = false;
    if (m_portLost) {
        m_machine->portLost();  // the port went away while the question was open
    } else if (answer == Answer::Retry) {
        m_machine->retry();
    } else {
        m_machine->cancel();
    }
}

void frmclone::message(const QString& body, MessageIcon icon) {
    m_prompter.ask(this, Message{body, QString::fromLatin1(kProductTitle), icon, MessageButtons::Ok, Answer::Ok});
}

void frmclone::onFinished(LinkOutcome outcome) {
    m_finished = true;
    m_link->close();
    hide();
    const int language = m_state.language();
    // A write that stopped after frames went out has left the radio half old, half new.
    const QString partly = m_machine->radioPartlyWritten() ? uiText(TextId::WriteIncomplete, language) : QString();
    switch (outcome) {
        case LinkOutcome::ReadCompleted:
            // Only a complete read replaces the image, its model code and band limits.
            m_state.image() = m_machine->staged();
            m_state.setModelCode(m_machine->identity());
            m_state.CommitImage();
            m_state.ApplyModelCode();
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

void frmclone::reject() {
    // Escape does not interrupt a transfer; the Retry/Cancel question is the way out.
    if (m_finished || m_portFailed) {
        QDialog::reject();
    }
}

}  // namespace vm
