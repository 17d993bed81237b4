// SPDX-License-Identifier: GPL-3.0-or-later

#include "ChannelCsvCommands.h"

#include <QFile>
#include <QFileInfo>
#include <span>
#include <string_view>

#include "ChannelCsv.h"
#include "CsvImportDialog.h"
#include "Document.h"
#include "EditHistory.h"
#include "FileIo.h"
#include "Prompter.h"
#include "UiText.h"

namespace vm {

namespace {

// No channel list comes near this size; a larger file is refused unread.
constexpr qint64 kMaxListSize = qint64{4} << 20;

// A warning box with only OK, titled with the product name. Every failure in both commands is
// reported through it.
void warn(QWidget* parent, Prompter& prompter, const QString& text) {
    prompter.ask(parent, Message{text, QString::fromLatin1(kProductTitle), MessageIcon::Warning, MessageButtons::Ok,
                                 Answer::Ok});
}

}  // namespace

void ExportChannels(QWidget* parent, Document& document, Prompter& prompter) {
    const Language language = document.language();
    // The save dialog proposes channels.csv with the csv suffix. A cancel gives nullopt and
    // nothing is written.
    const std::optional<QString> path = prompter.chooseSaveFile(
        parent, FileRequest{uiText(TextId::CsvExportTitle, language), QStringLiteral("channels.csv"),
                            uiText(TextId::CsvFileFilter, language), QStringLiteral("csv")});
    if (!path) {
        return;
    }
    const std::string csv = WriteChannelCsv(document.configuration(), document.text());
    // The path is converted with QFile::encodeName, the file system's encoding. The CSV text is
    // handed over as raw bytes.
    const posix::Status written =
        posix::WriteFileAtomically(QFile::encodeName(*path).toStdString(),
                                   std::span(reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size()));
    if (!written) {
        warn(parent, prompter,
             uiText(TextId::CsvWriteFailed, language)
                 .arg(QFileInfo(*path).fileName(), QString::fromLocal8Bit(written.error().message)));
    }
}

void ImportChannels(QWidget* parent, Document& document, Prompter& prompter) {
    const Language language = document.language();
    const std::optional<QString> path =
        prompter.chooseOpenFile(parent, FileRequest{uiText(TextId::CsvImportTitle, language), QString(),
                                                    uiText(TextId::CsvFileFilter, language), QString()});
    if (!path) {
        return;
    }
    const QString name = QFileInfo(*path).fileName();
    QFile file(*path);
    // An open failure is reported with Qt's error string for the file.
    if (!file.open(QIODevice::ReadOnly)) {
        warn(parent, prompter, uiText(TextId::CsvReadFailed, language).arg(name, file.errorString()));
        return;
    }
    // Checked on the open file before readAll, so an oversized file is never read. It is reported
    // as the wrong file type. The limit 4 << 20 is 4,194,304 bytes.
    if (file.size() > kMaxListSize) {
        warn(parent, prompter,
             uiText(TextId::CsvReadFailed, language).arg(name, uiText(TextId::IncorrectFileType, language)));
        return;
    }
    const QByteArray bytes = file.readAll();
    // Only parses. The configuration is read, not changed, until the preview is accepted.
    const CsvImport import = ReadChannelCsv(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                            document.configuration(), document.text());
    if (import.fileError) {
        warn(parent, prompter,
             uiText(TextId::CsvReadFailed, language)
                 .arg(name, QString::fromStdString(CsvMessageText(*import.fileError, language))));
        return;
    }

    // The preview shows the parse result. Anything other than Accepted leaves the document
    // untouched.
    CsvImportDialog preview(import, document.configuration(), document.text(), parent);
    if (prompter.runDialog(preview) != QDialog::Accepted) {
        return;
    }
    // The whole import is one undo step.
    document.edit({EditKind::CsvImport},
                  [&](Configuration& config) { ApplyChannelCsv(import.accepted, config, document.text()); });
}

}  // namespace vm
