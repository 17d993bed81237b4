// SPDX-License-Identifier: GPL-3.0-or-later

#include "ConfigTextCommands.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>
#include <span>
#include <string>
#include <variant>

#include "CompareDialog.h"
#include "ConfigReport.h"
#include "ConfigText.h"
#include "Document.h"
#include "FileIo.h"
#include "ImageFile.h"
#include "Prompter.h"
#include "UiText.h"
#include "VmVersion.h"

namespace vm {

namespace {

// No configuration text or image file comes near this size; a larger file is refused unread.
constexpr qint64 kMaxInputSize = qint64{16} << 20;
// How many problems a message lists before it says how many more there are.
constexpr std::size_t kListedProblems = 12;

// Every message from these commands is a warning with only an Ok button, under the product title.
// The answer is never used because Ok is the only choice.
void warn(QWidget* parent, Prompter& prompter, const QString& text) {
    prompter.ask(parent, Message{text, QString::fromLatin1(kProductTitle), MessageIcon::Warning, MessageButtons::Ok,
                                 Answer::Ok});
}

// Reads a whole file; a message and nothing when it cannot be read or is far too large.
std::optional<QByteArray> readInput(QWidget* parent, Prompter& prompter, const QString& path, Language language) {
    // Messages name the file without its folder.
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    // If the file cannot be opened, the message carries the system's own reason from errorString,
    // and the caller gets nothing.
    if (!file.open(QIODevice::ReadOnly)) {
        warn(parent, prompter, uiText(TextId::TextReadFailed, language).arg(name, file.errorString()));
        return std::nullopt;
    }
    // The size is checked before anything is read. A file over 16 << 20 = 16,777,216 bytes is
    // never loaded, and the message reuses the read-failed text with the incorrect-file-type text
    // as its reason.
    if (file.size() > kMaxInputSize) {
        warn(parent, prompter,
             uiText(TextId::TextReadFailed, language).arg(name, uiText(TextId::IncorrectFileType, language)));
        return std::nullopt;
    }
    // An empty file gives an empty array here; whatever parses it next decides what that means.
    return file.readAll();
}

// Turns the path into the file system's encoding and writes through posix::WriteFileAtomically. On
// failure it warns with the file's name and the error's message text. The result only tells
// whether the write succeeded; the callers in this file do not look at it.
bool writeAtomically(QWidget* parent, Prompter& prompter, const QString& path, std::span<const std::uint8_t> data,
                     Language language) {
    const posix::Status written = posix::WriteFileAtomically(QFile::encodeName(path).toStdString(), data);
    if (!written) {
        warn(parent, prompter,
             uiText(TextId::TextWriteFailed, language)
                 .arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(written.error().message)));
    }
    return static_cast<bool>(written);
}

// A view over the string's own bytes, without a copy. It is valid only while the string lives, so
// a view of a temporary string must be used within the same full expression, as every call here
// does.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The report laid out for printing: A4 landscape, the channel table being wide.
void printOn(QPagedPaintDevice& device, const QString& html) {
    // A4 landscape with 12 mm margins on every side. The layout must be set before print, because
    // the document is split into pages for the device's page.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                                     QPageLayout::Millimeter));
    QTextDocument document;
    document.setHtml(html);
    document.print(&device);
}

}  // namespace

// Proposes "configuration.yaml" with yaml as the default suffix. A cancelled dialog does nothing,
// and the text is made from the image only once a path has been chosen.
void ExportConfigTextFile(QWidget* parent, const Document& document, Prompter& prompter) {
    const Language language = document.language();
    const std::optional<QString> path = prompter.chooseSaveFile(
        parent, FileRequest{uiText(TextId::TextExportTitle, language), QStringLiteral("configuration.yaml"),
                            uiText(TextId::TextFileFilter, language), QStringLiteral("yaml")});
    if (path) {
        writeAtomically(parent, prompter, *path, bytesOf(ExportConfigText(document.image())), language);
    }
}

// Choose, read, then parse. It gives nothing when the dialog is cancelled, when the file cannot be
// read or is too large (each has a message), or when the text has any problem.
std::optional<RadioImage> ReadConfigTextFile(QWidget* parent, Prompter& prompter, Language language) {
    const std::optional<QString> path =
        prompter.chooseOpenFile(parent, FileRequest{uiText(TextId::TextImportTitle, language), QString(),
                                                    uiText(TextId::TextFileFilter, language), QString()});
    if (!path) {
        return std::nullopt;
    }
    const std::optional<QByteArray> bytes = readInput(parent, prompter, *path, language);
    if (!bytes) {
        return std::nullopt;
    }
    // ImportConfigText gives either a RadioImage or the list of problems it found; the list
    // alternative is tested first.
    auto imported = ImportConfigText(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
    if (auto* problems = std::get_if<std::vector<TextProblem>>(&imported)) {
        QString text = uiText(TextId::TextProblems, language).arg(QFileInfo(*path).fileName());
        // Lists at most kListedProblems. For example, 15 problems give 12 lines of line, column
        // and message, then one line saying 15 − 12 = 3 more.
        for (std::size_t i = 0; i < problems->size() && i < kListedProblems; ++i) {
            const TextProblem& problem = (*problems)[i];
            text += QLatin1Char('\n') + uiText(TextId::TextProblemAt, language)
                                            .arg(problem.line)
                                            .arg(problem.column)
                                            .arg(QString::fromStdString(problem.message));
        }
        if (problems->size() > kListedProblems) {
            text += QLatin1Char('\n') + uiText(TextId::MoreProblems, language).arg(problems->size() - kListedProblems);
        }
        warn(parent, prompter, text);
        return std::nullopt;
    }
    // Not the problem list, so the variant holds the image.
    return std::get<RadioImage>(imported);
}

// Only image files are offered here. Any decoding failure gives one message, whatever kind of
// error the decoder reported.
void CompareWithFile(QWidget* parent, const Document& document, Prompter& prompter) {
    const Language language = document.language();
    const std::optional<QString> path = prompter.chooseOpenFile(
        parent,
        FileRequest{uiText(TextId::CompareOpenTitle, language), QString(), QStringLiteral("Files (*.tw)"), QString()});
    if (!path) {
        return;
    }
    const std::optional<QByteArray> bytes = readInput(parent, prompter, *path, language);
    if (!bytes) {
        return;
    }
    const Result<RadioImage> other = DecodeImageFile(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(bytes->constData()), static_cast<std::size_t>(bytes->size())));
    if (!other) {
        warn(parent, prompter, uiText(TextId::IncorrectFileType, language));
        return;
    }
    // The dialog is run modally through the prompter, with both images and the other file's name.
    // The document itself is never changed by a comparison.
    CompareDialog window(document.image(), other.value(), QFileInfo(*path).fileName(), language, parent);
    prompter.runDialog(window);
}

// The header holds the given file name, today's date in ISO form (yyyy-MM-dd) and the program's
// name with its version.
QString ReportHtml(const Document& document, const QString& fileName) {
    const ReportHeader header{fileName.toStdString(), QDate::currentDate().toString(Qt::ISODate).toStdString(),
                              std::string("vmprog ") + VMPROG_VERSION};
    return QString::fromStdString(ConfigReportHtml(document.image(), header, document.language()));
}

void ExportReport(QWidget* parent, const Document& document, Prompter& prompter, const QString& fileName) {
    const Language language = document.language();
    const std::optional<QString> path = prompter.chooseSaveFile(
        parent, FileRequest{uiText(TextId::ReportExportTitle, language), QStringLiteral("report.pdf"),
                            uiText(TextId::ReportFileFilter, language), QStringLiteral("pdf")});
    if (!path) {
        return;
    }
    const QString html = ReportHtml(document, fileName);
    // The suffix test ignores case, so "Report.HTM" is also written as HTML. Any other name, or
    // one without a suffix, gets a PDF.
    if (path->endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
        path->endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)) {
        writeAtomically(parent, prompter, *path, bytesOf(html.toStdString()), language);
        return;
    }
    // The PDF is made in memory, so that the file is replaced only by a whole document.
    QBuffer buffer;
    // The buffer has to be open for writing before the PDF writer is pointed at it.
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives only inside this block, so it is finished with the buffer before the
        // bytes are taken below.
        QPdfWriter writer(&buffer);
        writer.setTitle(uiText(TextId::ReportTitle, language));
        writer.setCreator(QStringLiteral("vmprog"));
        printOn(writer, html);
    }
    // A reference into the buffer's own data, valid while the buffer lives until the end of this
    // function.
    const QByteArray& pdf = buffer.data();
    writeAtomically(
        parent, prompter, *path,
        std::span(reinterpret_cast<const std::uint8_t*>(pdf.constData()), static_cast<std::size_t>(pdf.size())),
        language);
}

void PrintReport(QWidget* parent, const Document& document, Prompter& prompter, const QString& fileName) {
    // A high-resolution printer so the report's text is laid out at the printer's own resolution.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    // The report is built and printed only when the print dialog is accepted; Cancel prints
    // nothing.
    if (prompter.runDialog(dialog) == QDialog::Accepted) {
        printOn(printer, ReportHtml(document, fileName));
    }
}

void PreviewReport(QWidget* parent, const Document& document, Prompter& prompter, const QString& fileName) {
    QPrinter printer(QPrinter::HighResolution);
    // The HTML is built once, before the dialog. Every repaint the preview asks for, for example
    // after a page setup change, reuses it.
    const QString html = ReportHtml(document, fileName);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("reportPreview"));
    // The lambda holds html by reference, which stays valid because the preview runs to its end
    // inside this function. parent is the connection's context object.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, parent,
                     [&html](QPrinter* target) { printOn(*target, html); });
    prompter.runDialog(preview);
}

}  // namespace vm
