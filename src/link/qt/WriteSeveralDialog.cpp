#include "WriteSeveralDialog.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <fstream>

#include "AdoptRead.h"
#include "AppState.h"
#include "Bands.h"
#include "ButtonRow.h"
#include "CloneFrames.h"
#include "CloneMachine.h"
#include "CloneVerify.h"
#include "LinkSession.h"
#include "LinkTrace.h"
#include "Prompter.h"
#include "UiText.h"

namespace vm {

struct WriteSeveralDialog::Radio {
    Port port;
    LinkSession* session = nullptr;        // the write, then the read back
    CloneMachine* machine = nullptr;       // the machine of `session`
    LinkSession* writeSession = nullptr;   // kept beside the read back's
    CloneMachine* writeMachine = nullptr;  // owned by writeSession
    Stage stage = Stage::Waiting;
    QString text;
    bool asking = false;    // the link asked Retry/Cancel; Cancel is on its way
    bool noAnswer = false;  // given up because the radio stopped answering
    QElapsedTimer clock;
    std::ofstream traceFile;
    std::unique_ptr<LinkTrace> trace;
    QProgressBar* bar = nullptr;
    QLabel* state = nullptr;
    QLabel* time = nullptr;

    bool ended() const { return stage == Stage::Done || stage == Stage::Failed; }
};

namespace {

QString stageText(WriteSeveralDialog::Stage stage, int language) {
    switch (stage) {
        case WriteSeveralDialog::Stage::Waiting: return uiText(TextId::SeveralWaiting, language);
        case WriteSeveralDialog::Stage::BackingUp: return uiText(TextId::SeveralBackingUp, language);
        case WriteSeveralDialog::Stage::Writing: return uiText(TextId::SeveralWriting, language);
        case WriteSeveralDialog::Stage::Verifying: return uiText(TextId::SeveralVerifying, language);
        case WriteSeveralDialog::Stage::Done: return uiText(TextId::SeveralDone, language);
        case WriteSeveralDialog::Stage::Failed: return uiText(TextId::SeveralStopped, language);
    }
    return {};
}

}  // namespace

WriteSeveralDialog::WriteSeveralDialog(const RadioImage& image, std::uint8_t modelCode, const QList<Port>& ports,
                                       bool verify, int language, Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      m_image(image),
      m_modelCode(modelCode),
      m_verify(verify),
      m_language(language),
      m_prompter(prompter),
      m_summary(new QLabel(this)),
      m_stop(new QPushButton(uiText(TextId::SeveralStop, language), this)),
      m_close(new QPushButton(uiText(TextId::SeveralClose, language), this)) {
    setObjectName(QStringLiteral("writeSeveralDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(uiText(TextId::SeveralTitle, language));

    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    // The state column is as wide as its longest text, so rows never change their layout.
    int stateWidth = 0;
    const QFontMetrics metrics(font());
    for (const QString& text :
         {uiText(TextId::SeveralWaiting, language), uiText(TextId::SeveralBackingUp, language),
          uiText(TextId::SeveralWriting, language), uiText(TextId::SeveralVerifying, language),
          uiText(TextId::SeveralDoneVerified, language), uiText(TextId::SeveralNoAnswer, language),
          uiText(TextId::SeveralOtherBand, language), uiText(TextId::SeveralCannotOpen, language),
          uiText(TextId::SeveralNotVerified, language), uiText(TextId::SeveralDiffers, language).arg(1000),
          uiText(TextId::SeveralPartlyWritten, language).arg(uiText(TextId::SeveralNoAnswer, language))}) {
        stateWidth = std::max(stateWidth, metrics.horizontalAdvance(text));
    }

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    for (const Port& port : ports) {
        const int row = static_cast<int>(m_radios.size());
        auto radio = std::make_unique<Radio>();
        radio->port = port;
        auto* name = new QLabel(QStringLiteral("COM%1").arg(port.number), this);
        name->setObjectName(QStringLiteral("portLabel%1").arg(row));
        auto* device = new QLabel(port.device, this);
        device->setObjectName(QStringLiteral("deviceLabel%1").arg(row));
        device->setFont(small);
        device->setEnabled(false);  // small grey print, as in the port dialog
        radio->bar = new QProgressBar(this);
        radio->bar->setObjectName(QStringLiteral("progressBar%1").arg(row));
        radio->bar->setTextVisible(false);
        radio->bar->setMinimumWidth(180);
        radio->bar->setValue(0);
        radio->state = new QLabel(this);
        radio->state->setObjectName(QStringLiteral("stateLabel%1").arg(row));
        radio->state->setMinimumWidth(stateWidth);
        radio->time = new QLabel(this);
        radio->time->setObjectName(QStringLiteral("timeLabel%1").arg(row));
        radio->time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        radio->time->setMinimumWidth(
            metrics.horizontalAdvance(uiText(TextId::SeveralSeconds, language).arg(QStringLiteral("888.8"))));
        grid->addWidget(name, row, 0);
        grid->addWidget(device, row, 1);
        grid->addWidget(radio->bar, row, 2);
        grid->addWidget(radio->state, row, 3);
        grid->addWidget(radio->time, row, 4);
        m_radios.push_back(std::move(radio));
        setStage(*m_radios.back(), Stage::Waiting);
    }
    grid->setColumnStretch(2, 1);

    m_summary->setObjectName(QStringLiteral("summaryLabel"));
    m_summary->setText(summaryText());
    m_stop->setObjectName(QStringLiteral("stopButton"));
    m_close->setObjectName(QStringLiteral("closeButton"));
    // No default button while radios are written: a stray Enter must not stop the fleet.
    m_stop->setAutoDefault(false);
    m_close->setAutoDefault(false);
    connect(m_stop, &QPushButton::clicked, this, &WriteSeveralDialog::stopAll);
    connect(m_close, &QPushButton::clicked, this, &WriteSeveralDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addWidget(m_summary);
    layout->addSpacing(6);
    layout->addLayout(buttonRow({m_stop, m_close}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

WriteSeveralDialog::~WriteSeveralDialog() {
    // The sessions go first: nothing they might still report can reach a radio that is gone.
    for (const auto& radio : m_radios) {
        LinkSession* readBack = radio->session != radio->writeSession ? radio->session : nullptr;
        for (LinkSession* session : {radio->writeSession, readBack}) {
            if (session != nullptr) {
                disconnect(session, nullptr, this, nullptr);
                session->setTrace(nullptr);
                delete session;
            }
        }
    }
}

bool WriteSeveralDialog::recordTraces(const QString& folder, QString* failedPath, QString* error) {
    const QDir dir(folder);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const bool made = dir.mkpath(QStringLiteral("."));
    bool all = true;
    for (const auto& radio : m_radios) {
        const QString path = dir.filePath(stamp + QStringLiteral("_COM%1_write.txt").arg(radio->port.number));
        errno = 0;
        if (made) {
            radio->traceFile.open(QFile::encodeName(path).toStdString(), std::ios::out | std::ios::trunc);
        }
        if (radio->traceFile) {
            radio->trace = std::make_unique<LinkTrace>(radio->traceFile);
        } else if (all) {
            all = false;
            *failedPath = path;
            *error = qt_error_string(errno);
        }
    }
    return all;
}

WriteSeveralDialog::Stage WriteSeveralDialog::stage(int row) const {
    return m_radios.at(static_cast<std::size_t>(row))->stage;
}

QString WriteSeveralDialog::stateText(int row) const { return m_radios.at(static_cast<std::size_t>(row))->text; }

QString WriteSeveralDialog::summaryText() const {
    if (m_running || !m_started) {
        return uiText(TextId::SeveralRunning, m_language).arg(m_radios.size());
    }
    const auto count = [this](Stage stage) {
        return std::count_if(m_radios.begin(), m_radios.end(), [stage](const auto& r) { return r->stage == stage; });
    };
    return uiText(m_verify ? TextId::SeveralSummaryVerified : TextId::SeveralSummary, m_language)
        .arg(count(Stage::Done))
        .arg(m_radios.size())
        .arg(count(Stage::Failed));
}

void WriteSeveralDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        m_running = true;
        QTimer::singleShot(0, this, &WriteSeveralDialog::begin);
    }
}

void WriteSeveralDialog::begin() {
    for (const auto& radio : m_radios) {
        if (!m_stopping) {
            startRadio(*radio);
        }
    }
    if (m_radios.empty()) {
        finishRun();
    }
}

void WriteSeveralDialog::startRadio(Radio& radio) {
    radio.clock.start();
    if (m_keepBackup) {
        beginBackup(radio);
    } else {
        beginWrite(radio);
    }
}

void WriteSeveralDialog::beginBackup(Radio& radio) {
    setStage(radio, Stage::BackingUp);
    startRead(radio, "backup: reading the radio before writing", &WriteSeveralDialog::onBackedUp);
}

void WriteSeveralDialog::onBackedUp(Radio& radio, LinkOutcome outcome) {
    if (radio.stage != Stage::BackingUp) {
        return;
    }
    if (outcome == LinkOutcome::Cancelled && m_stopping && !radio.noAnswer) {
        setStage(radio, Stage::Failed, uiText(TextId::SeveralStopped, m_language));
    } else if (outcome == LinkOutcome::PortLost) {
        setStage(radio, Stage::Failed, uiText(TextId::SeveralPortLost, m_language));
    } else if (outcome != LinkOutcome::ReadCompleted) {
        setStage(radio, Stage::Failed, uiText(TextId::SeveralNoAnswer, m_language));
    } else if (!IdentityAccepted(radio.machine->identity(), m_modelCode)) {
        setStage(radio, Stage::Failed, uiText(TextId::SeveralOtherBand, m_language));  // the write would be refused
    } else {
        AppState held;
        AdoptRead(held, radio.machine->staged(), radio.machine->identity());  // as a read would keep it
        if (!m_keepBackup(held.image())) {
            setStage(radio, Stage::Failed, uiText(TextId::BackupNotSaved, m_language));
        } else if (m_stopping) {
            setStage(radio, Stage::Failed, uiText(TextId::SeveralStopped, m_language));
        } else {
            setStage(radio, Stage::Writing);
            // The port has just been closed; the write opens it afresh once this signal is through.
            QTimer::singleShot(0, this, [this, &radio] { beginWrite(radio); });
        }
    }
}

void WriteSeveralDialog::beginWrite(Radio& radio) {
    radio.writeSession = radio.session = new LinkSession(this);
    radio.writeMachine = radio.machine =
        &radio.session->setMachine<CloneMachine>(CloneDirection::Write, m_image, m_modelCode);
    radio.session->setTrace(radio.trace.get());
    watch(radio);
    connect(radio.session, &LinkSession::finished, this,
            [this, &radio](LinkOutcome outcome) { onWritten(radio, outcome); });
    connect(radio.session, &LinkSession::portError, this,
            [this, &radio] { setStage(radio, Stage::Failed, uiText(TextId::SeveralCannotOpen, m_language)); });
    setStage(radio, Stage::Writing);
    radio.bar->setMaximum(radio.machine->progressMaximum());
    if (radio.session->open(radio.port.device, true)) {
        radio.session->start();
    }
}

void WriteSeveralDialog::watch(Radio& radio) {
    connect(radio.session, &LinkSession::progressChanged, this, [this, &radio](int value, int maximum) {
        radio.bar->setMaximum(maximum);
        radio.bar->setValue(value);
        showTime(radio);
    });
    connect(radio.session, &LinkSession::questionAsked, this, [this, &radio] { giveUp(radio); });
}

void WriteSeveralDialog::giveUp(Radio& radio) {
    // No question per radio: the one that stopped answering ends, the others go on. The answer
    // leaves once the link's own call is over.
    radio.asking = true;
    radio.noAnswer = true;
    QTimer::singleShot(0, this, [&radio] {
        if (radio.asking) {
            radio.asking = false;
            radio.session->answer(false);
        }
    });
}

void WriteSeveralDialog::onWritten(Radio& radio, LinkOutcome outcome) {
    const bool partly = radio.writeMachine->radioPartlyWritten();
    if ((outcome == LinkOutcome::WriteCompleted || partly) && !m_reached) {
        m_reached = true;
        emit writeReachedRadio();
    }
    const auto failed = [&](TextId reason) {
        const QString text = uiText(reason, m_language);
        setStage(radio, Stage::Failed, partly ? uiText(TextId::SeveralPartlyWritten, m_language).arg(text) : text);
    };
    switch (outcome) {
        case LinkOutcome::WriteCompleted:
            if (m_verify && !m_stopping) {
                setStage(radio, Stage::Verifying);
                // The port has just been closed; the read opens it afresh once this signal is through.
                QTimer::singleShot(0, this, [this, &radio] { beginVerify(radio); });
            } else {
                setStage(radio, Stage::Done);
            }
            break;
        case LinkOutcome::IdentityMismatch: failed(TextId::SeveralOtherBand); break;
        case LinkOutcome::PortLost: failed(TextId::SeveralPortLost); break;
        case LinkOutcome::Cancelled:
        case LinkOutcome::ReadCompleted:
            failed(radio.noAnswer ? TextId::SeveralNoAnswer : TextId::SeveralStopped);
            break;
    }
}

void WriteSeveralDialog::beginVerify(Radio& radio) {
    if (radio.stage != Stage::Verifying || m_stopping) {
        return;
    }
    startRead(radio, "verification: reading the radio back", &WriteSeveralDialog::onVerified);
}

void WriteSeveralDialog::startRead(Radio& radio, const char* note,
                                   void (WriteSeveralDialog::*finish)(Radio&, LinkOutcome)) {
    radio.noAnswer = false;
    radio.session = new LinkSession(this);
    radio.machine = &radio.session->setMachine<CloneMachine>(CloneDirection::Read, m_image,
                                                             m_image.byte(AppState::kModelCodeAddress));
    if (radio.trace) {
        radio.trace->note(note);
        radio.session->setTrace(radio.trace.get());
    }
    watch(radio);
    connect(radio.session, &LinkSession::finished, this,
            [this, &radio, finish](LinkOutcome outcome) { (this->*finish)(radio, outcome); });
    // A port that cannot be opened ends the read like a lost connection.
    connect(radio.session, &LinkSession::portError, this,
            [this, &radio, finish] { (this->*finish)(radio, LinkOutcome::PortLost); });
    radio.bar->setMaximum(radio.machine->progressMaximum());
    radio.bar->setValue(0);
    if (radio.session->open(radio.port.device, true)) {
        radio.session->start();
    }
}

void WriteSeveralDialog::onVerified(Radio& radio, LinkOutcome outcome) {
    if (radio.stage != Stage::Verifying) {
        return;
    }
    if (outcome == LinkOutcome::ReadCompleted) {
        const auto blocks = DifferingBlocks(m_image, radio.machine->staged());
        if (blocks.empty()) {
            setStage(radio, Stage::Done, uiText(TextId::SeveralDoneVerified, m_language));
        } else {
            setStage(radio, Stage::Failed, uiText(TextId::SeveralDiffers, m_language).arg(blocks.size()));
        }
    } else if (outcome == LinkOutcome::Cancelled && m_stopping && !radio.noAnswer) {
        setStage(radio, Stage::Failed, uiText(TextId::SeveralStopped, m_language));
    } else {
        setStage(radio, Stage::Failed, uiText(TextId::SeveralNotVerified, m_language));
    }
}

void WriteSeveralDialog::setStage(Radio& radio, Stage stage, const QString& text) {
    radio.stage = stage;
    radio.text = text.isEmpty() ? stageText(stage, m_language) : text;
    radio.state->setText(radio.text);
    if (stage == Stage::Done || stage == Stage::Failed) {
        QPalette palette = radio.state->palette();
        palette.setColor(QPalette::WindowText, stage == Stage::Done ? QColor(0x00, 0x70, 0x20) : QColor(0xB0, 0, 0));
        radio.state->setPalette(palette);
        showTime(radio);
        if (m_running && std::all_of(m_radios.begin(), m_radios.end(), [](const auto& r) { return r->ended(); })) {
            finishRun();
        }
    }
}

void WriteSeveralDialog::showTime(Radio& radio) {
    if (radio.clock.isValid()) {
        radio.time->setText(uiText(TextId::SeveralSeconds, m_language)
                                .arg(QString::number(static_cast<double>(radio.clock.elapsed()) / 1000.0, 'f', 1)));
    }
}

void WriteSeveralDialog::stopAll() {
    if (!m_running) {
        return;
    }
    m_stopping = true;
    // Every radio still in programming mode is sent "E"; each ends through its own session.
    for (const auto& radio : m_radios) {
        if (radio->ended()) {
            continue;
        }
        if (radio->asking) {
            radio->asking = false;
            radio->session->answer(false);
        } else if (radio->machine != nullptr && radio->machine->phase() != LinkMachine::Phase::Done) {
            radio->machine->interrupt();
        } else {
            // not started yet, or between its write and the read back
            setStage(*radio, Stage::Failed, uiText(TextId::SeveralStopped, m_language));
        }
    }
}

void WriteSeveralDialog::finishRun() {
    m_running = false;
    m_summary->setText(summaryText());
    m_stop->setEnabled(false);
    m_close->setDefault(true);
    m_close->setFocus();
    emit runFinished();
}

void WriteSeveralDialog::reject() {
    if (m_running) {
        const Message question{uiText(TextId::SeveralStopQuestion, m_language),
                               uiText(TextId::SeveralTitle, m_language), MessageIcon::Question, MessageButtons::YesNo,
                               Answer::No};
        if (m_prompter.ask(this, question) != Answer::Yes) {
            return;
        }
        stopAll();
    }
    QDialog::reject();
}

}  // namespace vm
