// SPDX-License-Identifier: GPL-3.0-or-later

#include "RadioCommands.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <cerrno>
#include <ctime>
#include <fstream>
#include <optional>

#include "AppSettings.h"
#include "BackupsDialog.h"
#include "CloneDialog.h"
#include "CloneVerify.h"
#include "CompareDialog.h"
#include "ConnectionTester.h"
#include "Document.h"
#include "EmbeddedMessageReader.h"
#include "FileCommands.h"
#include "LinkTrace.h"
#include "PortDialog.h"
#include "Prompter.h"
#include "RadioInfoWindow.h"
#include "Session.h"
#include "SeveralPortsDialog.h"
#include "UiText.h"
#include "WriteSeveralDialog.h"

namespace vm {

// A trace file and the trace written to it.
struct LinkTraceFile {
    // Members are destroyed in reverse order of declaration, so `trace`, which is built from
    // `file`, goes before the stream it writes to.
    std::ofstream file;
    std::optional<LinkTrace> trace;
};

// The object is parented to the window through QObject. Backups live in a "backups" folder inside
// the data folder, and the three switches start from their stored settings.
RadioCommands::RadioCommands(Document& document, Session& session, FileCommands& files, Prompter& prompter,
                             AppSettings& settings, QWidget* window)
    : QObject(window),
      m_document(document),
      m_session(session),
      m_files(files),
      m_prompter(prompter),
      m_settings(settings),
      m_window(window),
      m_backups(std::make_unique<posix::BackupStore>(
          QFile::encodeName(QDir(settings.dataFolder()).filePath(QStringLiteral("backups"))).toStdString())),
      m_verifyWrites(settings.verifyWrites()),
      m_backupBeforeWrite(settings.backupBeforeWrite()),
      m_recordLinkTrace(settings.recordLinkTrace()) {}

RadioCommands::~RadioCommands() = default;

// Each of these setters updates both the member and the settings, so the choice applies now and
// also at the next start.
void RadioCommands::setVerifyWrites(bool on) {
    m_verifyWrites = on;
    m_settings.setVerifyWrites(on);
}

void RadioCommands::setBackupBeforeWrite(bool on) {
    m_backupBeforeWrite = on;
    m_settings.setBackupBeforeWrite(on);
}

void RadioCommands::setRecordLinkTrace(bool on) {
    m_recordLinkTrace = on;
    m_settings.setRecordLinkTrace(on);
}

void RadioCommands::transfer(CloneDirection direction) {
    const Language language = m_document.language();
    const bool reading = direction == CloneDirection::Read;
    // A read replaces the configuration: unsaved work is offered for saving first, as Open does.
    if (reading && !m_files.confirmDiscard()) {
        return;
    }
    // Verifying and the backup before writing apply only to writes; a read gets neither.
    const bool verify = !reading && m_verifyWrites;
    const bool backupFirst = !reading && m_backupBeforeWrite;
    // For a write with both options on, the question has four lines: the write prompt, the request
    // to continue, the verify note and the backup note, each note filled in with
    // CloneReadSeconds().
    const Message question{
        uiText(reading ? TextId::ReadDataFromRadioPrompt : TextId::WriteDataToRadioPrompt, language) +
            QLatin1Char('\n') + uiText(TextId::WishToContinue, language) +
            (verify ? QLatin1Char('\n') + uiText(TextId::VerifyAddsTime, language).arg(CloneReadSeconds())
                    : QString()) +
            (backupFirst ? QLatin1Char('\n') + uiText(TextId::BackupReadAddsTime, language).arg(CloneReadSeconds())
                         : QString()),
        uiText(TextId::RadioQuestionTitle, language), MessageIcon::Question, MessageButtons::OkCancel, Answer::Ok};
    // Any answer other than Ok cancels the command before a port is opened.
    if (m_prompter.ask(m_window, question) != Answer::Ok) {
        return;
    }
    CloneDialog window(direction, m_document.configuration(), language, m_prompter,
                       m_ports.devicePath(m_session.serialPort), verify, m_window);
    // Before writing, the dialog reads the radio's current contents, and this callback stores them
    // as a Read backup.
    if (backupFirst) {
        window.setBackupFirst([this](const RadioImage& radio) { return keepBackup(radio, posix::BackupKind::Read); });
    }
    // A completed read replaces the document as a radio configuration that one Undo step takes
    // back, and the image read is also kept as a backup.
    connect(&window, &CloneDialog::readCompleted, this, [this](const Configuration& read) {
        m_document.replace(read, Provenance{Provenance::Kind::Radio, {}}, Document::Arrival::Step, EditKind::RadioRead);
        keepBackup(read.image(), posix::BackupKind::Read);
    });
    // `sent` is the image as it stood before the transfer. The lambda below captures it by
    // reference, which holds only while runClone is still running this dialog.
    const RadioImage sent = m_document.image();
    connect(&window, &CloneDialog::writeReachedRadio, this,
            [this, &sent] { keepBackup(sent, posix::BackupKind::Write); });
    // The trace kind becomes part of the trace file's name.
    runClone(window, reading ? QStringLiteral("read") : QStringLiteral("write"));
}

void RadioCommands::runClone(CloneDialog& window, const QString& traceKind) {
    // With Record Link Trace on, the exchange goes to a file of its own in the traces folder.
    const std::shared_ptr<LinkTraceFile> trace = openLinkTrace(traceKind);
    if (trace) {
        // The shared_ptr in `trace` keeps the file open until this function returns, and the trace
        // is detached below before that happens.
        window.setTrace(&*trace->trace);
    }
    // Progress reaches the status bar only when setProgressView has supplied a view.
    connect(&window, &CloneDialog::progressChanged, this, [this](int value, int maximum) {
        if (m_showProgress) {
            m_showProgress(value, maximum);
        }
    });
    m_prompter.runDialog(window);
    // Resets the view to 0 of 100 so no leftover progress stays shown after the dialog closes.
    if (m_showProgress) {
        m_showProgress(0, 100);
    }
    if (trace) {
        window.setTrace(nullptr);
    }
    // A port that could not be opened is reported only after the dialog has closed.
    if (window.portFailed()) {
        m_prompter.ask(m_window, Message{uiText(TextId::CannotOpenPort, m_document.language()), QString(),
                                         MessageIcon::Critical, MessageButtons::Ok, Answer::Ok});
    }
}

void RadioCommands::writeSeveral() {
    const Language language = m_document.language();
    SeveralPortsDialog chooser(m_ports, m_settings.severalPorts(), language, m_window);
    // Nothing happens if the chooser is cancelled or is accepted with no port ticked.
    if (m_prompter.runDialog(chooser) != QDialog::Accepted || chooser.selectedPorts().isEmpty()) {
        return;
    }
    QList<WriteSeveralDialog::Port> ports;
    for (const int number : chooser.selectedPorts()) {
        // Each chosen port number is paired with its device path, in the order the chooser returns
        // them.
        ports.append({number, m_ports.devicePath(number)});
    }
    // The port choice is stored only once a non-empty selection has been accepted.
    m_settings.setSeveralPorts(chooser.selectedPorts());
    const RadioImage sent = m_document.image();
    WriteSeveralDialog window(sent, m_document.modelCode(), ports, m_verifyWrites, language, m_prompter, m_window);
    QString failedPath;
    QString error;
    // A trace that cannot be opened only brings a warning; the write still goes ahead.
    if (m_recordLinkTrace &&
        !window.recordTraces(QDir(m_settings.dataFolder()).filePath(QStringLiteral("traces")), &failedPath, &error)) {
        m_prompter.ask(m_window, Message{uiText(TextId::LinkTraceFailed, language).arg(failedPath, error),
                                         QString::fromLatin1(kProductTitle), MessageIcon::Warning, MessageButtons::Ok,
                                         Answer::Ok});
    }
    // This is the same read-before-write backup as for a single radio, set up from the same
    // switch.
    if (m_backupBeforeWrite) {
        window.setBackupFirst([this](const RadioImage& radio) { return keepBackup(radio, posix::BackupKind::Read); });
    }
    connect(&window, &WriteSeveralDialog::writeReachedRadio, this,
            [this, &sent] { keepBackup(sent, posix::BackupKind::Write); });
    m_prompter.runDialog(window);
}

// Returns nullptr when tracing is off or the file cannot be opened. The result is shared so that
// asynchronous users can keep it open for as long as they write to it.
std::shared_ptr<LinkTraceFile> RadioCommands::openLinkTrace(const QString& kind) {
    if (!m_recordLinkTrace) {
        return nullptr;
    }
    const QDir folder(QDir(m_settings.dataFolder()).filePath(QStringLiteral("traces")));
    // The file name is the local time in yyyy-MM-dd_HH-mm-ss form, an underscore, the kind and
    // ".txt", for example ending in "_compare.txt".
    const QString tracePath =
        folder.filePath(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) +
                        QLatin1Char('_') + kind + QStringLiteral(".txt"));
    auto made = std::make_shared<LinkTraceFile>();
    // If the folder cannot be made, the stream is never opened, so the test below fails and
    // reports it.
    if (folder.mkpath(QStringLiteral("."))) {
        made->file.open(QFile::encodeName(tracePath).toStdString(), std::ios::out | std::ios::trunc);
    }
    if (!made->file) {
        // The warning shows the path and the system message for errno from the failed attempt.
        m_prompter.ask(
            m_window,
            Message{uiText(TextId::LinkTraceFailed, m_document.language()).arg(tracePath, qt_error_string(errno)),
                    QString::fromLatin1(kProductTitle), MessageIcon::Warning, MessageButtons::Ok, Answer::Ok});
        return nullptr;
    }
    // The trace is built only after the file has opened.
    made->trace.emplace(made->file);
    return made;
}

void RadioCommands::compareWithRadio() {
    const Language language = m_document.language();
    const int port = m_session.serialPort;
    std::optional<RadioImage> radio;
    {
        CloneDialog window(CloneDirection::Read, m_document.configuration(), language, m_prompter,
                           m_ports.devicePath(port), false, m_window);
        // The read goes only into `radio`: readCompleted is not connected here, so the document is
        // not replaced.
        window.setReadInto([&radio](const RadioImage& read) { radio = read; });
        runClone(window, QStringLiteral("compare"));
    }
    // A cancelled or failed read leaves `radio` empty, and nothing is compared.
    if (!radio) {
        return;
    }
    keepBackup(*radio, posix::BackupKind::Read);  // every image read from a radio is kept
    // The radio side is named after the port it was read from.
    CompareDialog window(m_document.image(), *radio,
                         uiText(TextId::CompareRadioName, language).arg(m_ports.label(port)), language, m_window);
    m_prompter.runDialog(window);
}

void RadioCommands::testConnection() {
    const int port = m_session.serialPort;
    // The tester is made on the heap because it runs after this function returns; it is parented
    // to the window and deleted later once it finishes.
    auto* test = new ConnectionTester(m_document.language(), m_prompter, m_ports.label(port), m_ports.devicePath(port),
                                      m_window);
    const std::shared_ptr<LinkTraceFile> trace = openLinkTrace(QStringLiteral("test-connection"));
    if (trace) {
        test->setTrace(&*trace->trace);
    }
    // The trace file stays open as long as the test that writes to it.
    connect(test, &ConnectionTester::finished, this, [test, trace] { test->deleteLater(); });
    test->start();
}

void RadioCommands::readEmbeddedInformation() {
    auto* transfer =
        new EmbeddedMessageReader(m_document, m_prompter, m_ports.devicePath(m_session.serialPort), m_window);
    // The trace file stays open as long as the transfer that writes to it.
    const std::shared_ptr<LinkTraceFile> trace = openLinkTrace(QStringLiteral("embedded"));
    if (trace) {
        transfer->setTrace(&*trace->trace);
    }
    // After a successful read, the document's image is shown under the Embedded Message title.
    connect(transfer, &EmbeddedMessageReader::finished, this, [this, transfer, trace](bool success) {
        transfer->deleteLater();
        if (success) {
            showRadioInformation(m_document.image(), uiText(TextId::EmbeddedMessage, m_document.language()));
        }
    });
    transfer->start();
}

void RadioCommands::showRadioInformation() {
    // The same window as after Embedded Message, but showing the configuration, not the radio.
    showRadioInformation(m_document.image(), uiText(TextId::RadioInformationTitle, m_document.language()));
}

// Both public entry points end here; only the image and the title differ.
void RadioCommands::showRadioInformation(const RadioImage& image, const QString& title) {
    RadioInfoWindow window(image, m_document.language(), m_window);
    window.setWindowTitle(title);
    m_prompter.runDialog(window);
}

// The backup is stamped with the current time. A failure brings a warning and returns false, and
// the setBackupFirst callbacks pass that result on to the dialogs.
bool RadioCommands::keepBackup(const RadioImage& image, posix::BackupKind kind) {
    const Result<std::string> saved = m_backups->save(image, kind, std::time(nullptr));
    if (!saved) {
        m_prompter.ask(
            m_window,
            Message{
                uiText(TextId::BackupFailed, m_document.language()).arg(QString::fromLocal8Bit(saved.error().message)),
                QString::fromLatin1(kProductTitle), MessageIcon::Warning, MessageButtons::Ok, Answer::Ok});
    }
    return static_cast<bool>(saved);
}

// The limits from the settings are applied relative to the current time.
void RadioCommands::pruneBackups() { m_backups->prune(m_settings.backupLimits(), std::time(nullptr)); }

void RadioCommands::showBackups() {
    BackupsDialog list(*m_backups, m_document.language(), m_window);
    // A cancelled list, an empty choice, or a refusal to discard unsaved work ends the command;
    // the discard question is asked only after a backup has been chosen.
    if (m_prompter.runDialog(list) != QDialog::Accepted || list.chosenPath().isEmpty() || !m_files.confirmDiscard()) {
        return;
    }
    // Opened as a new, untitled configuration: a save never overwrites the backup itself.
    m_files.openBackup(list.chosenPath());
}

// The session's port changes only when the dialog is accepted.
void RadioCommands::choosePort() {
    PortDialog dialog(m_session.serialPort, m_ports, m_document.language(), m_window);
    if (m_prompter.runDialog(dialog) == QDialog::Accepted) {
        m_session.serialPort = dialog.selectedPort();
    }
}

}  // namespace vm
