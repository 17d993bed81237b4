// SPDX-License-Identifier: GPL-3.0-or-later

#include "CallListDialog.h"

#include <QAbstractTableModel>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <span>

#include "Bands.h"
#include "ButtonRow.h"
#include "CellEditor.h"
#include "CharacterFilter.h"
#include "Configuration.h"
#include "FileIo.h"
#include "GridView.h"
#include "ImageFile.h"
#include "KeysAndFocus.h"
#include "Prompter.h"
#include "UiText.h"

namespace vm {

namespace {

// The filter both file dialogs offer.
const QString kNoteFilter = QStringLiteral("note Files (*.note)");
// The rows fitGrid sizes the grid to show without scrolling.
constexpr int kVisibleEntries = 16;
// No real note file comes near this size; a larger one is refused unread.
constexpr qint64 kMaxFileSize = qint64{1} << 20;

// Each stored byte becomes one Latin-1 character, the inverse of the toLatin1 conversion in the
// commit hook.
QString fromBytes(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

/** The call list as the grid shows it: rows are entries 0-127. */
class NoteModel : public QAbstractTableModel {
public:
    // The model keeps no copy: it reads the dialog's m_note on every call, so replacing m_note
    // needs reload() and changing one entry needs entryChanged().
    NoteModel(CommunicationNote& note, Language language, QObject* parent)
        : QAbstractTableModel(parent), m_note(note), m_language(language) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : CommunicationNote::kEntries;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : CommunicationNote::kColumns;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) {
            return {};
        }
        switch (role) {
            case Qt::DisplayRole: return fromBytes(m_note.cellText(index.row(), index.column()));
            case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
            default: return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < CommunicationNote::kColumns) {
            return QString::fromStdString(CommunicationNote::header(m_language)[static_cast<std::size_t>(section)]);
        }
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    // Cells are not marked editable; edits go through the CellEditor rather than the view's own
    // editing.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    // Repaints every column of one entry after a commit.
    void entryChanged(int entry) { emit dataChanged(index(entry, 0), index(entry, CommunicationNote::kColumns - 1)); }
    // An empty reset suffices because all data lives in m_note; the view rereads everything.
    void reload() {
        beginResetModel();
        endResetModel();
    }

private:
    CommunicationNote& m_note;
    Language m_language;
};

CallListDialog::CallListDialog(const Configuration& configuration, const TextContext& context, Prompter& prompter,
                               QString& noteFileName, QWidget* parent)
    : QDialog(parent),
      m_config(configuration),
      m_context(context),
      m_noteFileName(noteFileName),
      m_prompter(prompter),
      m_model(new NoteModel(m_note, context.language(), this)),
      m_grid(new GridView(gridHooks(), this)),
      m_editor(new CellEditor(m_grid, QStringLiteral("callEditor"),
                              {.commit =
                                   [this](const QModelIndex& cell, const QString& text) {
                                       // The typed text goes back to bytes, updates the note, then
                                       // the edited entry is repainted.
                                       m_note.commitCell(cell.row(), cell.column(), text.toLatin1().toStdString());
                                       m_model->entryChanged(cell.row());
                                   },
                               .afterEnter =
                                   [this](const QModelIndex& cell) {
                                       // After Enter the current cell moves to the one nextCell
                                       // gives.
                                       const auto [entry, column] =
                                           CommunicationNote::nextCell(cell.row(), cell.column());
                                       m_grid->setCurrentIndex(m_model->index(entry, column));
                                   }})),
      m_callIdFilter(new CharacterFilter(CommunicationNote::acceptCallIdKey,
                                         static_cast<int>(CommunicationNote::kCallIdLength), this)),
      m_nameFilter(new CharacterFilter(CommunicationNote::acceptNameKey,
                                       static_cast<int>(CommunicationNote::kNameLength), this)),
      m_import(new QPushButton(this)),
      m_export(new QPushButton(this)),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
    setObjectName(QStringLiteral("callListDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_grid->setObjectName(QStringLiteral("callTable"));
    m_grid->setModel(m_model);
    m_grid->setUpForCellEditors();
    m_grid->setUpAsNumberedTable();

    m_import->setObjectName(QStringLiteral("importButton"));
    m_export->setObjectName(QStringLiteral("exportButton"));
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));

    auto* files = new QHBoxLayout;
    files->addWidget(m_import);
    files->addWidget(m_export);
    files->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(files);
    layout->addSpacing(4);
    layout->addLayout(buttonRow({m_ok, m_cancel}));
    // The dialog keeps the size fitGrid gives the grid.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    chainTabOrder({m_grid, m_import, m_export, m_ok, m_cancel});

    connect(m_import, &QPushButton::clicked, this, &CallListDialog::importNote);
    connect(m_export, &QPushButton::clicked, this, &CallListDialog::exportNote);
    // Closing the editor first puts its pending text into m_note before saveData writes the note
    // into the image.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        transferFocus();
        saveData();
        accept();
    });
    // Cancel writes nothing, since only saveData changes the image.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    refreshNote();
    // The dialog opens on the first entry's call-ID cell.
    m_grid->setCurrentIndex(m_model->index(0, CommunicationNote::kCallIdColumn));
    m_grid->setFocus();
}

void CallListDialog::refreshNote() {
    const Language language = m_context.language();
    setWindowTitle(uiText(TextId::CommunicationNote, language));
    m_import->setText(uiText(TextId::Import, language));
    m_export->setText(uiText(TextId::Export, language));
    m_ok->setText(uiText(TextId::Ok, language));
    m_cancel->setText(uiText(TextId::Cancel, language));
    // Reloads from the configuration's image, replacing any edits not yet saved.
    m_note = CommunicationNote::decode(m_config.image());
    m_model->reload();
    fitGrid();
}

void CallListDialog::saveData() { m_note.encode(m_config.image()); }

void CallListDialog::transferFocus() {
    // Focus returns to the grid only when an editor was open and the dialog is visible.
    const bool open = m_editor->isOpen();
    m_editor->close(true);
    if (open && isVisible()) {
        m_grid->setFocus();
    }
}

void CallListDialog::fitGrid() {
    m_grid->ensurePolished();  // the font the columns are measured in
    const QFontMetrics metrics(m_grid->font());
    // Widths for a four-digit number, a six-character call ID and seven wide letters of a name,
    // each with 16 pixels of padding.
    const std::array<int, CommunicationNote::kColumns> contents{
        metrics.horizontalAdvance(QStringLiteral("0000")) + 16,
        metrics.horizontalAdvance(QStringLiteral("000000")) + 16,
        metrics.horizontalAdvance(QStringLiteral("MMMMMMM")) + 16};
    m_grid->fitToColumns(contents, 12, kVisibleEntries);
}

// ---------------------------------------------------------------------------------------------
// Import and export

void CallListDialog::exportNote() {
    // The file is encoded from the image rather than from m_note, so edits are saved into the
    // image first.
    transferFocus();
    saveData();
    const std::optional<QString> path = m_prompter.chooseSaveFile(
        this,
        FileRequest{uiText(TextId::Export, m_context.language()), m_noteFileName, kNoteFilter, QStringLiteral("note")});
    if (!path) {
        return;
    }
    // The name is remembered even when the write fails, so the next export proposes it again.
    m_noteFileName = *path;
    // Written whole or not at all: a failed export leaves an earlier file as it was.
    const posix::Status written =
        posix::WriteFileAtomically(QFile::encodeName(*path).toStdString(), EncodeNoteFile(m_config.image()));
    if (!written) {
        m_prompter.ask(this,
                       Message{QString::fromLocal8Bit(written.error().message), QString::fromLatin1(kProductTitle),
                               MessageIcon::Warning, MessageButtons::Ok, Answer::Ok});
    }
}

void CallListDialog::importNote() {
    transferFocus();
    const std::optional<QString> path = m_prompter.chooseOpenFile(
        this, FileRequest{uiText(TextId::Import, m_context.language()), QString(), kNoteFilter, QString()});
    if (!path) {
        return;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        return;  // an unreadable file ends the command without a message
    }
    // A file over 1 MiB is never read into memory; ImportNoteFile is given a single zero byte in
    // its place.
    const QByteArray bytes = file.size() > kMaxFileSize ? QByteArray(1, '\0') : file.readAll();
    const auto refused = ImportNoteFile(
        m_config.image(), std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                        static_cast<std::size_t>(bytes.size())));
    // Every refusal shows the same message; only a NotDecodable refusal uses "Error" as its title,
    // and m_note is left unreloaded.
    if (refused) {
        const bool corrupt = refused->kind == static_cast<int>(FileErrorKind::NotDecodable);
        m_prompter.ask(this, Message{uiText(TextId::IncorrectFileType, m_context.language()),
                                     corrupt ? QStringLiteral("Error") : QString::fromLatin1(kProductTitle),
                                     MessageIcon::Critical, MessageButtons::Ok, Answer::Ok});
        return;
    }
    // The grid rereads the note from the image, so edits not yet saved are replaced by the
    // imported data.
    m_note = CommunicationNote::decode(m_config.image());
    m_model->reload();
}

// ---------------------------------------------------------------------------------------------
// The in-place editor

GridHooks CallListDialog::gridHooks() {
    // The grid hooks open the editor on a key or edit request, passing the typed first character,
    // and reach the editor through the second callback.
    return cellEditingHooks([this](std::optional<char> first) { openEditor(first); }, [this] { return m_editor; });
}

void CallListDialog::openEditor(std::optional<char> first) {
    const QModelIndex cell = m_grid->currentIndex();
    // A maximum length of 0 marks a column that takes no text.
    if (!cell.isValid() || CommunicationNote::maxLength(cell.column()) == 0) {
        return;  // the entry number
    }
    // The name column gets the name filter and the other editable column the call-ID filter; a
    // typed key starts the text.
    m_editor->open(cell, cell.column() == CommunicationNote::kNameColumn ? m_nameFilter : m_callIdFilter, first);
}

}  // namespace vm
