// SPDX-License-Identifier: GPL-3.0-or-later

#include "FileCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QWidget>

#include "AppSettings.h"
#include "ConfigTextCommands.h"
#include "Document.h"
#include "FileIo.h"
#include "ImageFile.h"
#include "Prompter.h"
#include "RecoveryStore.h"
#include "UiText.h"

namespace vm {

namespace {

const QString kImageFilter = QStringLiteral("tw Files (*.tw)");
// What a save dialog proposes for a configuration that belongs to no file yet.
const QString kProposedName = QStringLiteral("Untitled.tw");
// What older recovery files hold for work that belonged to no file.
const QString kOldUntitledMark = QStringLiteral("Untitled");

}  // namespace

FileCommands::FileCommands(Document& document, Prompter& prompter, const AppSettings& settings, QWidget* window)
    : QObject(window),
      m_document(document),
      m_prompter(prompter),
      m_window(window),
      m_recovery(std::make_unique<RecoveryStore>(QDir(settings.dataFolder()).filePath(QStringLiteral("recovery")))) {}

FileCommands::~FileCommands() = default;

void FileCommands::newFile() {
    const Language language = m_document.language();
    const Message question{uiText(TextId::AllDataWillBeCleared, language), uiText(TextId::Alert, language),
                           MessageIcon::Warning, MessageButtons::OkCancel, Answer::Cancel};
    if (m_prompter.ask(m_window, question) == Answer::Cancel) {
        return;
    }
    m_document.replace(Configuration(m_document.modelCode()), Provenance{}, Document::Arrival::Fresh);
}

bool FileCommands::confirmDiscard() {
    if (!m_document.isModified()) {
        return true;
    }
    const Message question{uiText(TextId::FileModifiedSaveNow, m_document.language()), QString(), MessageIcon::Warning,
                           MessageButtons::YesNoCancel, Answer::Yes};
    switch (m_prompter.ask(m_window, question)) {
        case Answer::Cancel: return false;
        case Answer::Yes:
            // A command whose save did not happen would lose the changes: it stops there.
            return save();
        default: return true;
    }
}

void FileCommands::chooseAndOpen() {
    if (!confirmDiscard()) {
        return;
    }
    const std::optional<QString> path = m_prompter.chooseOpenFile(
        m_window, FileRequest{uiText(TextId::OpenTitle, m_document.language()), QString(), kImageFilter, QString()});
    if (path) {
        openFile(*path);
    }
}

bool FileCommands::openFile(const QString& path) {
    std::optional<Configuration> loaded;
    if (!readImageFile(path, loaded)) {
        return false;
    }
    m_document.replace(std::move(*loaded),
                       Provenance{Provenance::Kind::File, QFileInfo(path).absoluteFilePath().toStdString()},
                       Document::Arrival::Fresh);
    return true;
}

void FileCommands::openBackup(const QString& path) {
    std::optional<Configuration> loaded;
    if (readImageFile(path, loaded)) {
        m_document.replace(std::move(*loaded), Provenance{}, Document::Arrival::Fresh);
    }
}

bool FileCommands::readImageFile(const QString& path, std::optional<Configuration>& loaded) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;  // an unreadable file ends the command without a message
    }
    // No real image file comes near this size; a larger one is refused unread.
    constexpr qint64 kMaxFileSize = qint64{16} << 20;
    const QByteArray bytes = file.size() > kMaxFileSize ? QByteArray(1, '\0') : file.readAll();
    const Result<RadioImage> image = DecodeImageFile(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
    if (!image) {
        const bool corrupt = image.error().kind == static_cast<int>(FileErrorKind::NotDecodable);
        m_prompter.ask(m_window, Message{uiText(TextId::IncorrectFileType, m_document.language()),
                                         corrupt ? QStringLiteral("Error") : QString::fromLatin1(kProductTitle),
                                         MessageIcon::Critical, MessageButtons::Ok, Answer::Ok});
        return false;
    }
    loaded = Configuration::fromImage(image.value());
    return true;
}

void FileCommands::importText() {
    if (!confirmDiscard()) {
        return;
    }
    const std::optional<RadioImage> image = ReadConfigTextFile(m_window, m_prompter, m_document.language());
    if (!image) {
        return;  // cancelled, or the problems were shown: nothing changed
    }
    // The configuration is in no image file yet: it is untitled and unsaved, and Undo gives back
    // what was open before.
    m_document.replace(Configuration::fromImage(*image), Provenance{Provenance::Kind::Text, {}},
                       Document::Arrival::Step, EditKind::TextImport);
}

bool FileCommands::save() {
    QString path = m_document.filePath();
    if (path.isEmpty()) {
        const std::optional<QString> chosen =
            m_prompter.chooseSaveFile(m_window, FileRequest{uiText(TextId::SaveTitle, m_document.language()),
                                                            kProposedName, kImageFilter, QStringLiteral("tw")});
        if (!chosen) {
            return false;
        }
        path = *chosen;
    }
    return writeImageFile(path);
}

void FileCommands::saveAs() {
    const QString current = m_document.filePath();
    const std::optional<QString> path = m_prompter.chooseSaveFile(
        m_window, FileRequest{uiText(TextId::SaveAsTitle, m_document.language()),
                              current.isEmpty() ? kProposedName : current, kImageFilter, QStringLiteral("tw")});
    if (path) {
        writeImageFile(*path);
    }
}

bool FileCommands::writeImageFile(const QString& path) {
    // The name chosen stays the configuration's file even when the write fails, so the next Save
    // tries it again. Every write, the flush and the rename are checked; on any failure the
    // previous file stays as it was, byte for byte.
    m_document.setFile(QFileInfo(path).absoluteFilePath());
    const posix::Status written =
        posix::WriteFileAtomically(QFile::encodeName(path).toStdString(), EncodeImageFile(m_document.image()));
    if (!written) {
        m_prompter.ask(m_window,
                       Message{QString::fromLocal8Bit(written.error().message), QString::fromLatin1(kProductTitle),
                               MessageIcon::Warning, MessageButtons::Ok, Answer::Ok});
        return false;
    }
    m_document.markSaved(QFileInfo(path).absoluteFilePath());  // only what reached its file counts as saved
    return true;
}

QString FileCommands::displayName() const {
    const Provenance& provenance = m_document.provenance();
    const Language language = m_document.language();
    switch (provenance.kind) {
        case Provenance::Kind::File: return QFileInfo(QString::fromStdString(provenance.path)).fileName();
        case Provenance::Kind::Radio: return uiText(TextId::TitleReadFromRadio, language);
        case Provenance::Kind::Text: return uiText(TextId::TitleImportedText, language);
        case Provenance::Kind::Untitled: break;
    }
    return uiText(TextId::TitleUntitled, language);
}

// ---------------------------------------------------------------------------------------------
// Recovery

void FileCommands::writeRecovery() {
    const QString fileName = m_document.filePath();
    if (!m_document.isModified() || (m_recoveryWritten && m_recoveryWritten->first == m_document.image() &&
                                     m_recoveryWritten->second == fileName)) {
        return;
    }
    if (m_recovery->write(m_document.image(), fileName, QDateTime::currentDateTime())) {
        m_recoveryWritten = std::make_pair(m_document.image(), fileName);
    }  // a failed write keeps the older copy; the next interval tries again
}

void FileCommands::keepOrDiscardRecovery() {
    if (m_document.isModified()) {
        writeRecovery();
    } else {
        m_recovery->discardOwn();
    }
}

bool FileCommands::offerRecovery() {
    const Language language = m_document.language();
    for (const QString& path : m_recovery->leftOver()) {
        const std::optional<RecoveryStore::Work> work = RecoveryStore::read(path);
        const QString time = work ? QLocale().toString(work->time.toLocalTime(), QLocale::ShortFormat)
                                  : QLocale().toString(QFileInfo(path).lastModified(), QLocale::ShortFormat);
        if (!work) {
            RecoveryStore::discard(path);
            m_prompter.ask(m_window, Message{uiText(TextId::RecoveryDamaged, language).arg(time),
                                             uiText(TextId::UnsavedWorkTitle, language), MessageIcon::Warning,
                                             MessageButtons::Ok, Answer::Ok});
            continue;
        }
        const Message question{uiText(TextId::RestoreUnsavedWork, language).arg(time),
                               uiText(TextId::UnsavedWorkTitle, language), MessageIcon::Question, MessageButtons::YesNo,
                               Answer::Yes};
        if (m_prompter.ask(m_window, question) != Answer::Yes) {
            RecoveryStore::discard(path);
            continue;
        }
        Provenance provenance;
        if (!work->fileName.isEmpty() && work->fileName != kOldUntitledMark) {
            provenance = Provenance{Provenance::Kind::File, work->fileName.toStdString()};
        }
        m_document.replace(Configuration::fromImage(work->image), provenance, Document::Arrival::Recovered);
        writeRecovery();  // the work is this program's now: kept in its own file before the old one goes
        RecoveryStore::discard(path);
        return true;  // any older work stays for the next start
    }
    return false;
}

}  // namespace vm
