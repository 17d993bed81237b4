// SPDX-License-Identifier: GPL-3.0-or-later

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTableView>
#include <functional>
#include <optional>
#include <span>

#include "ChannelTableModel.h"
#include "ChannelWindow.h"
#include "Configuration.h"
#include "Document.h"
#include "GridView.h"
#include "Prompter.h"
#include "UiText.h"

// The row operations of the channel window: its context menu and keys, the clipboard, and the
// edits of whole rows.

namespace vm {

// This builds the nine row actions. Separators before Delete, Move up and Sort by frequency split
// the menu into four groups. The texts come later from titleRowActions, which refreshChannel
// calls.
void ChannelWindow::buildRowActions() {
    struct Entry {
        const char* name;
        TextId text;
        QKeySequence keys;
        std::function<void()> run;
    };
    const Entry entries[] = {
        {"rowCut", TextId::RowCut, QKeySequence(Qt::CTRL | Qt::Key_X), [this] { cutRows(); }},
        {"rowCopy", TextId::RowCopy, QKeySequence(Qt::CTRL | Qt::Key_C), [this] { copyRows(); }},
        {"rowPaste", TextId::RowPaste, QKeySequence(Qt::CTRL | Qt::Key_V), [this] { pasteRows(); }},
        {"rowDelete", TextId::RowDelete, QKeySequence(Qt::Key_Delete), [this] { deleteRows(); }},
        {"rowInsert", TextId::RowInsert, QKeySequence(Qt::Key_Insert), [this] { insertRow(); }},
        {"rowMoveUp", TextId::RowMoveUp, QKeySequence(Qt::ALT | Qt::Key_Up), [this] { moveRows(true); }},
        {"rowMoveDown", TextId::RowMoveDown, QKeySequence(Qt::ALT | Qt::Key_Down), [this] { moveRows(false); }},
        {"rowSortByFrequency", TextId::RowSortByFrequency, {}, [this] { sortRows(SortKey::RxFrequency); }},
        {"rowSortByName", TextId::RowSortByName, {}, [this] { sortRows(SortKey::Name); }},
    };
    m_rowMenu = new QMenu(this);
    m_rowMenu->setObjectName(QStringLiteral("rowMenu"));
    // The menu greys out what does not apply where it opened; the keys stay usable everywhere.
    connect(m_rowMenu, &QMenu::aboutToHide, this, [this] {
        for (const auto& [action, text] : m_rowActions) {
            action->setEnabled(true);
        }
    });
    for (const Entry& entry : entries) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(entry.name));
        // The keys are the grid's own (see rowShortcut), so an open cell editor keeps them; the
        // menu only shows them.
        action->setShortcut(entry.keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, entry.run);
        m_rowActions.emplace_back(action, entry.text);
        if (entry.text == TextId::RowDelete || entry.text == TextId::RowMoveUp ||
            entry.text == TextId::RowSortByFrequency) {
            m_rowMenu->addSeparator();
        }
        m_rowMenu->addAction(action);
    }
}

void ChannelWindow::titleRowActions() {
    for (const auto& [action, text] : m_rowActions) {
        action->setText(uiText(text, m_document.language()));
    }
}

bool ChannelWindow::rowShortcut(QKeyEvent* event) {
    // The keypad modifier is dropped, so the keypad's Delete and Insert match the same actions.
    // Actions without keys, the two sorts, never match.
    const QKeySequence pressed(QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
    for (const auto& [action, text] : m_rowActions) {
        if (!action->shortcut().isEmpty() && action->shortcut() == pressed) {
            action->trigger();
            return true;
        }
    }
    return false;
}

void ChannelWindow::showRowMenu(QContextMenuEvent* event) {
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if ((event->modifiers() & all) == all) {
        return;  // the memory map's gesture, which the button's release completes
    }
    openRowMenu(event->globalPos());
    event->accept();
}

void ChannelWindow::openRowMenu(const QPoint& globalPos) {
    endGridEdit();
    // Every action except Paste needs a selected memory row. Paste is enabled by the same
    // clipboard test that pasteRows makes.
    const bool memoryRows = !selectedMemoryRows().empty();
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    const bool pastable =
        clip != nullptr && (clip->hasFormat(QString::fromLatin1(kChannelClipMimeType)) || clip->hasText());
    for (const auto& [action, text] : m_rowActions) {
        action->setEnabled(text == TextId::RowPaste ? pastable : memoryRows);
    }
    m_rowMenu->popup(globalPos);
}

QList<int> ChannelWindow::selectedRows() const {
    QList<int> rows;
    // The grid's model rows become grid rows by adding one. With nothing selected whole, the
    // current row is used, so the list is never empty.
    for (const int row : m_grid->selectedRows()) {
        rows << row + 1;
    }
    if (rows.isEmpty()) {
        rows << currentRow();
    }
    return rows;
}

std::vector<int> ChannelWindow::selectedMemoryRows() const {
    std::vector<int> rows;
    for (const int row : selectedRows()) {
        // Rows after the memory channels are dropped, so a selection of only such rows makes these
        // operations do nothing.
        if (row <= kMemoryChannels) {
            rows.push_back(row);
        }
    }
    return rows;
}

EditStep ChannelWindow::rowStep(EditKind kind, int first, int count) {
    return EditStep{.kind = kind, .row = first, .column = 0, .count = count};
}

void ChannelWindow::tellCaution(const QString& text) {
    const Language language = m_document.language();
    m_prompter.ask(
        this, Message{text, uiText(TextId::Caution, language), MessageIcon::Warning, MessageButtons::Ok, Answer::Ok});
}

void ChannelWindow::copyRows() {
    const std::vector<int> rows = selectedMemoryRows();
    if (rows.empty()) {
        return;
    }
    // The plain text is for other programs. The raw records, tagged with the model code, are for
    // pasting back with PasteRowsClip.
    endGridEdit();  // what the grid shows, with the records behind it
    auto* mime = new QMimeData;
    const Configuration& shown = m_document.configuration();
    mime->setText(QString::fromStdString(CopyRowsText(shown, ChannelText(shown, m_document.text()), rows)));
    const Bytes clip = CopyRowsClip(m_document.image(), m_document.modelCode(), rows);
    mime->setData(QString::fromLatin1(kChannelClipMimeType),
                  QByteArray(reinterpret_cast<const char*>(clip.data()), static_cast<qsizetype>(clip.size())));
    QApplication::clipboard()->setMimeData(mime);
}

void ChannelWindow::cutRows() {
    if (selectedMemoryRows().empty()) {
        return;
    }
    // The copy comes first, so the clipboard holds the records as they were before the delete.
    copyRows();
    removeRows(EditKind::Cut);
}

void ChannelWindow::deleteRows() { removeRows(EditKind::DeleteRows); }

void ChannelWindow::removeRows(EditKind kind) {
    const std::vector<int> rows = selectedMemoryRows();
    if (rows.empty()) {
        return;
    }
    endGridEdit();
    // The step is named by the first row and the count, but DeleteRows receives the full list, so
    // gaps in the selection are not deleted.
    m_document.edit(rowStep(kind, rows.front(), static_cast<int>(rows.size())),
                    [&rows](Configuration& config) { DeleteRows(config.image(), rows); });
}

void ChannelWindow::insertRow() {
    const std::vector<int> rows = selectedMemoryRows();
    if (rows.empty()) {
        return;
    }
    endGridEdit();
    std::optional<Error> refused;
    m_document.edit(rowStep(EditKind::InsertRow, rows.front(), 1), [&](Configuration& config) {
        // Only the first selected memory row is used. The refusal is kept and shown after the edit
        // has returned.
        const Result<bool> inserted = InsertEmptyRow(config.image(), rows.front());
        if (!inserted) {
            refused = inserted.error();
        }
    });
    if (refused) {
        tellCaution(uiText(TextId::InsertRowRefused, m_document.language()));
    }
}

void ChannelWindow::moveRows(bool up) {
    const std::vector<int> rows = selectedMemoryRows();
    // Only a solid block moves. Rows 5, 6 and 8 give 8 - 5 + 1 = 4, not 3, so nothing happens.
    if (rows.empty() || rows.back() - rows.front() + 1 != static_cast<int>(rows.size())) {
        return;  // one block of rows only
    }
    const int first = rows.front();
    const int count = static_cast<int>(rows.size());
    endGridEdit();
    bool moved = false;
    m_document.edit(rowStep(up ? EditKind::MoveUp : EditKind::MoveDown, first, count),
                    [&](Configuration& config) { moved = MoveRows(config.image(), first, count, up); });
    if (!moved) {
        return;
    }
    // The selection and the current cell go with the rows.
    const int step = up ? -1 : 1;
    const int column = currentColumn();
    const int current = currentRow() + step;
    if (m_grid->selectedRows().isEmpty()) {
        setCurrentCell(current, column);
    } else {
        // Moving grid rows 5-7 up selects model rows 3-5, which are grid rows 4-6, and moves the
        // current cell one row up in the same column.
        m_grid->selectRows(first - 1 + step, first - 1 + step + count - 1, m_model->index(current - 1, column));
        m_grid->scrollTo(m_grid->currentIndex());
    }
}

void ChannelWindow::sortRows(SortKey key) {
    const std::vector<int> rows = selectedMemoryRows();
    // With fewer than two rows there is nothing to sort.
    if (rows.size() < 2) {
        return;
    }
    endGridEdit();
    m_document.edit(rowStep(key == SortKey::Name ? EditKind::SortByName : EditKind::SortByFrequency, rows.front(),
                            static_cast<int>(rows.size())),
                    [&](Configuration& config) { SortRows(config.image(), rows, key); });
}

void ChannelWindow::pasteRows() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    const QString clipType = QString::fromLatin1(kChannelClipMimeType);
    if (mime == nullptr || !(mime->hasFormat(clipType) || mime->hasText())) {
        return;
    }
    const QList<int> rows = selectedRows();
    // Grid rows 10-12 selected give {10, 3}. A single row gives {row, 0}: paste from that row on.
    const PasteTarget target{rows.front(), rows.size() > 1 ? static_cast<int>(rows.size()) : 0};
    endGridEdit();
    std::optional<Result<PasteReport>> result;
    // The step is named once the paste knows which rows it took.
    EditStep step{EditKind::Paste};
    // When the clipboard holds both formats, as copyRows leaves it, the raw records win over the
    // text.
    if (mime->hasFormat(clipType)) {
        const QByteArray bytes = mime->data(clipType);
        const std::span<const std::uint8_t> clip(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                 static_cast<std::size_t>(bytes.size()));
        m_document.edit(step, [&](Configuration& config) {
            result.emplace(PasteRowsClip(config.image(), config.modelCode(), clip, target));
            nameStep(step, *result);
        });
    } else {
        const std::string text = mime->text().toStdString();
        m_document.edit(step, [&](Configuration& config) {
            result.emplace(PasteRowsText(config, m_document.text(), text, target));
            nameStep(step, *result);
        });
    }
    if (!result->ok()) {
        const Language language = m_document.language();
        // Any error kind other than these two is reported as a malformed clipboard.
        switch (static_cast<RowError>(result->error().kind)) {
            case RowError::OtherBand: tellCaution(uiText(TextId::ClipOtherBand, language)); break;
            case RowError::SingleRowOnly: tellCaution(uiText(TextId::PasteSingleRowOnly, language)); break;
            default: tellCaution(uiText(TextId::ClipMalformed, language)); break;
        }
        return;
    }
    const PasteReport& report = result->value();
    if (report.rows > 0) {
        // Only the pasted rows are reloaded: first 10 with 3 rows reloads grid rows 10-12.
        m_model->reloadRows(report.first, report.first + report.rows - 1);
    }
    tellPasteProblems(report);
}

void ChannelWindow::nameStep(EditStep& step, const Result<PasteReport>& result) {
    // A failed paste leaves the step named only as a paste.
    if (result.ok()) {
        step = rowStep(EditKind::Paste, result.value().first, result.value().rows);
    }
}

void ChannelWindow::tellPasteProblems(const PasteReport& report) {
    const Language language = m_document.language();
    QStringList lines;
    // The bad lines, each with its line number, column heading and reason, and the count of
    // dropped rows are joined into one caution. The frequency warning follows separately.
    if (!report.badLines.empty()) {
        lines << uiText(TextId::PasteBadLines, language);
        for (const BadLine& bad : report.badLines) {
            const TextId reason =
                bad.fault == BadLine::Fault::NotANumber ? TextId::PasteNotANumber : TextId::PasteUnknownText;
            lines << uiText(TextId::PasteBadLine, language)
                         .arg(bad.line)
                         .arg(ChannelTableModel::heading(bad.column, language), uiText(reason, language));
        }
    }
    if (report.dropped > 0) {
        lines << uiText(TextId::PasteRowsDropped, language).arg(report.dropped);
    }
    if (!lines.isEmpty()) {
        tellCaution(lines.join(QLatin1Char('\n')));
    }
    if (report.outOfRange) {
        warnOutOfRange();
    }
}

}  // namespace vm
