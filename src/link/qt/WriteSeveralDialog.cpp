// SPDX-License-Identifier: GPL-3.0-or-later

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

#include "ButtonRow.h"
#include "CloneVerify.h"
#include "LinkSession.h"
#include "LinkTrace.h"
#include "Prompter.h"
#include "UiText.h"

namespace vm {

// Per-row state. Each Radio is held through a unique_ptr in m_radios, so its address stays fixed
// while the session lambdas hold `&radio`.
struct WriteSeveralDialog::Radio {
    Port port;
    LinkSession* session = nullptr;  // runs the radio's plan, once started
    // Moves from Waiting through BackingUp, Writing and Verifying to Done or Failed, always
    // through setStage.
    Stage stage = Stage::Waiting;
    QString text;
    bool asking = false;  // the link asked Retry/Cancel; Cancel is on its way
    // Started in startRadio; until then it is invalid, so showTime leaves the time empty for a
    // radio that never ran.
    QElapsedTimer clock;
    // The stream that `trace` writes into. recordTraces opens it, and startRadio hands the trace
    // to the session.
    std::ofstream traceFile;
    std::unique_ptr<LinkTrace> trace;
    QProgressBar* bar = nullptr;
    QLabel* state = nullptr;
    QLabel* time = nullptr;

    // The two final stages; the run finishes only when every row has reached one of them.
    bool ended() const { return stage == Stage::Done || stage == Stage::Failed; }
};

namespace {

// Default state text per stage, used by setStage when no text is given; Failed reads as "stopped".
QString stageText(WriteSeveralDialog::Stage stage, Language language) {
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
                                       bool verify, Language language, Prompter& prompter, QWidget* parent)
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
    // Measured with the dialog font, which the state labels use. The widest candidates are formed
    // with their arguments filled in: the differ count is sampled with 1000, and the
    // partly-written text wraps the no-answer text.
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
    // Rows follow the order of `ports`; a row's index is its position in m_radios.
    for (const Port& port : ports) {
        const int row = static_cast<int>(m_radios.size());
        auto radio = std::make_unique<Radio>();
        radio->port = port;
        auto* name = new QLabel(QStringLiteral("COM%1").arg(port.number), this);
        name->setObjectName(QStringLiteral("portLabel%1").arg(row));
        auto* device = new QLabel(port.device, this);
        device->setObjectName(QStringLiteral("deviceLabel%1").arg(row));
        device->setFont(small);
        // Disabled only so it is drawn grey; the label takes no input anyway.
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
        // The sample "888.8" reserves room for times up to three digits before the point, so the
        // column keeps its width as the seconds grow.
        radio->time->setMinimumWidth(
            metrics.horizontalAdvance(uiText(TextId::SeveralSeconds, language).arg(QStringLiteral("888.8"))));
        grid->addWidget(name, row, 0);
        grid->addWidget(device, row, 1);
        grid->addWidget(radio->bar, row, 2);
        grid->addWidget(radio->state, row, 3);
        grid->addWidget(radio->time, row, 4);
        m_radios.push_back(std::move(radio));
        // Sets the Waiting text. Waiting is not a final stage, so this cannot trigger finishRun.
        setStage(*m_radios.back(), Stage::Waiting);
    }
    // The progress column takes any extra width.
    grid->setColumnStretch(2, 1);

    m_summary->setObjectName(QStringLiteral("summaryLabel"));
    // Not yet started, so this shows the running count.
    m_summary->setText(summaryText());
    m_stop->setObjectName(QStringLiteral("stopButton"));
    m_close->setObjectName(QStringLiteral("closeButton"));
    // No default button while radios are written: a stray Enter must not stop the fleet.
    m_stop->setAutoDefault(false);
    m_close->setAutoDefault(false);
    connect(m_stop, &QPushButton::clicked, this, &WriteSeveralDialog::stopAll);
    // Close goes through reject, which asks before stopping a fleet that is still running.
    connect(m_close, &QPushButton::clicked, this, &WriteSeveralDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addWidget(m_summary);
    layout->addSpacing(6);
    layout->addLayout(buttonRow({m_stop, m_close}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The sessions are deleted here, while the Radio objects still exist, and not later as Qt children
// after m_radios has been destroyed. Clearing the trace leaves no session holding a pointer into a
// LinkTrace that is about to go.
WriteSeveralDialog::~WriteSeveralDialog() {
    // The sessions go first: nothing they might still report can reach a radio that is gone.
    for (const auto& radio : m_radios) {
        if (radio->session != nullptr) {
            disconnect(radio->session, nullptr, this, nullptr);
            radio->session->setTrace(nullptr);
            delete radio->session;
        }
    }
}

// One timestamp is shared by every file of the run. When mkpath fails, no stream is opened, so the
// first radio's path is reported. Only the first failure fills `failedPath` and `error`. It must
// run before the window is shown, because startRadio reads `radio->trace`.
bool WriteSeveralDialog::recordTraces(const QString& folder, QString* failedPath, QString* error) {
    const QDir dir(folder);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const bool made = dir.mkpath(QStringLiteral("."));
    bool all = true;
    for (const auto& radio : m_radios) {
        // For example `<stamp>_COM3_write.txt` for the radio on COM3.
        const QString path = dir.filePath(stamp + QStringLiteral("_COM%1_write.txt").arg(radio->port.number));
        errno = 0;
        if (made) {
            radio->traceFile.open(QFile::encodeName(path).toStdString(), std::ios::out | std::ios::trunc);
        }
        // A stream that failed to open leaves `trace` null, so that radio runs without a record.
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
    // at() throws std::out_of_range for a row outside the list.
    return m_radios.at(static_cast<std::size_t>(row))->stage;
}

QString WriteSeveralDialog::stateText(int row) const { return m_radios.at(static_cast<std::size_t>(row))->text; }

// Radios that were stopped before they started count as Failed here, so Done plus Failed adds up
// to the number of rows.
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

// The start is queued for the event loop, so the window is painted before any session runs.
// m_running is set now, so Stop or Close pressed in the gap already acts; m_started keeps later
// show events from starting the run again.
void WriteSeveralDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        m_running = true;
        QTimer::singleShot(0, this, &WriteSeveralDialog::begin);
    }
}

// Starts every radio in row order. Radios that Stop reached before this point are already Failed
// and are skipped. With no rows, setStage would never call finishRun, so begin calls it.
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

// The session is a child of the dialog. Its lambdas capture the Radio by reference, which holds
// because of the stable address and the disconnect in the destructor. When a backup keeper is set,
// the plan requires the backup, and the keeper gets the image of what the radio held.
void WriteSeveralDialog::startRadio(Radio& radio) {
    radio.clock.start();
    radio.session = new LinkSession(this);
    radio.session->setTrace(radio.trace.get());
    if (m_keepBackup) {
        radio.session->setBackupKeeper([this](const Configuration& held) { return m_keepBackup(held.image()); });
    }
    connect(radio.session, &LinkSession::progressChanged, this, [this, &radio](int value, int maximum) {
        radio.bar->setMaximum(maximum);
        radio.bar->setValue(value);
        showTime(radio);
    });
    // Every Retry/Cancel question is turned into a give-up, so no prompt ever blocks the other
    // radios.
    connect(radio.session, &LinkSession::questionAsked, this, [this, &radio] { giveUp(radio); });
    connect(radio.session, &LinkSession::stepStarted, this,
            [this, &radio](PlanStep step) { onStepStarted(radio, step); });
    connect(radio.session, &LinkSession::verdictReached, this,
            [this, &radio](const TransferVerdict& verdict) { onVerdict(radio, verdict); });
    const BackupRule backup = m_keepBackup ? BackupRule::Required : BackupRule::None;
    radio.session->runPlan(TransferPlan::write(m_image, m_modelCode, backup, m_verify), radio.port.device);
}

// BackupRead shows as BackingUp and VerifyRead as Verifying; any other step shows as Writing. The
// bar restarts from zero against that step's own maximum.
void WriteSeveralDialog::onStepStarted(Radio& radio, PlanStep step) {
    if (step == PlanStep::VerifyRead) {
        tellWriteReachedRadio();  // the write is through before its read back
    }
    setStage(radio, step == PlanStep::BackupRead   ? Stage::BackingUp
                    : step == PlanStep::VerifyRead ? Stage::Verifying
                                                   : Stage::Writing);
    radio.bar->setMaximum(ProgressMaximum(step));
    radio.bar->setValue(0);
}

void WriteSeveralDialog::giveUp(Radio& radio) {
    // No question per radio: the one that stopped answering ends, the others go on. The answer
    // leaves once the link's own call is over.
    radio.asking = true;
    // The flag makes sure answer(false) goes out only once: if stopAll answers first, it clears
    // the flag and this queued call does nothing.
    QTimer::singleShot(0, this, [&radio] {
        if (radio.asking) {
            radio.asking = false;
            radio.session->answer(false);
        }
    });
}

// The write-reached signal goes out before the row's stage changes, and at most once a run. The
// `failed` helper prefixes the partly-written wording when frames already reached the radio.
void WriteSeveralDialog::onVerdict(Radio& radio, const TransferVerdict& verdict) {
    using Kind = TransferVerdict::Kind;
    if (verdict.reachedRadio) {
        tellWriteReachedRadio();
    }
    const auto failed = [&](TextId reason) {
        const QString text = uiText(reason, m_language);
        setStage(radio, Stage::Failed,
                 verdict.partlyWritten ? uiText(TextId::SeveralPartlyWritten, m_language).arg(text) : text);
    };
    switch (verdict.kind) {
        case Kind::Written: setStage(radio, Stage::Done); break;
        case Kind::Verified: setStage(radio, Stage::Done, uiText(TextId::SeveralDoneVerified, m_language)); break;
        case Kind::Differs:
            // Shows the number of differing blocks: three blocks give the Differs text filled with
            // 3.
            setStage(radio, Stage::Failed, uiText(TextId::SeveralDiffers, m_language).arg(verdict.blocks.size()));
            break;
        case Kind::VerifyReadFailed: failed(TextId::SeveralNotVerified); break;
        case Kind::WrongBand: failed(TextId::SeveralOtherBand); break;
        case Kind::BackupNotKept: failed(TextId::BackupNotSaved); break;
        case Kind::BackupReadFailed:
            // a port that cannot be opened again reads as one that went away
            failed(verdict.failure == LinkFailure::NoAnswer ? TextId::SeveralNoAnswer : TextId::SeveralPortLost);
            break;
        case Kind::ConnectionLost: failed(TextId::SeveralPortLost); break;
        case Kind::NoAnswer: failed(TextId::SeveralNoAnswer); break;
        case Kind::PortNotOpened: failed(TextId::SeveralCannotOpen); break;
        // A plain read verdict is not expected from a write plan and is shown as stopped, like an
        // interruption.
        case Kind::Read:
        case Kind::Interrupted: failed(TextId::SeveralStopped); break;
    }
}

void WriteSeveralDialog::tellWriteReachedRadio() {
    // m_reached keeps the signal to one emission for the dialog's whole life.
    if (!m_reached) {
        m_reached = true;
        emit writeReachedRadio();
    }
}

// An empty text falls back to the stage's default. Done is shown in green and Failed in red. The
// row whose end completes the set triggers finishRun; the m_running check keeps it from firing
// twice.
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
        // Elapsed time with one decimal, so 12345 ms shows as 12.3.
        radio.time->setText(uiText(TextId::SeveralSeconds, m_language)
                                .arg(QString::number(static_cast<double>(radio.clock.elapsed()) / 1000.0, 'f', 1)));
    }
}

// Does nothing once the run is over. m_stopping keeps begin from starting more radios. A radio not
// yet started is failed directly, which can end the run from inside this loop when it was the last
// one open.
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
        if (radio->session == nullptr) {
            setStage(*radio, Stage::Failed, uiText(TextId::SeveralStopped, m_language));  // not started yet
            continue;
        }
        if (radio->asking) {
            radio->asking = false;
            radio->session->answer(false);  // given up already: its "no answer" goes out now
        }
        // The session ends through its own verdict, which then sets the row's final stage.
        radio->session->stop();
    }
}

void WriteSeveralDialog::finishRun() {
    m_running = false;
    m_summary->setText(summaryText());
    m_stop->setEnabled(false);
    // Close becomes the default and takes focus only now, when Enter can no longer stop anything.
    m_close->setDefault(true);
    m_close->setFocus();
    emit runFinished();
}

// Escape and Close both land here. While the run is going, the Yes/No question defaults to No, and
// No keeps the dialog open with the radios still running. Yes stops every radio and then closes.
// After the run, it closes at once.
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
