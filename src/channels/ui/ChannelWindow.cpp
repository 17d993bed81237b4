// SPDX-License-Identifier: GPL-3.0-or-later

#include "ChannelWindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>
#include <optional>
#include <span>

#include "ChannelEditDialog.h"
#include "ChannelRows.h"
#include "ChannelTableModel.h"
#include "Configuration.h"
#include "Document.h"
#include "GridRules.h"
#include "GridView.h"
#include "KeysAndFocus.h"
#include "Prompter.h"
#include "ToneCombo.h"
#include "UiText.h"

namespace vm {

namespace {

// Column widths in twips (1/15 of a pixel at 96 dpi), as the grid was laid out.
constexpr int kWidthsTwips[ChannelTableModel::kColumns] = {750,  1250, 1250, 1250, 900, 1100,
                                                           1100, 1450, 1450, 1050, 1100};
// The heading row's minimum height: 500 twips, which pixels() turns into 33 pixels.
constexpr int kHeadingHeightTwips = 500;
constexpr int kMoreColumn = ChannelTableModel::kMoreColumn;

// Integer division truncates, so 1250 twips gives 83 pixels and 750 gives 50, whatever the
// screen's real dpi.
int pixels(int twips) { return twips / 15; }

// Only the ASCII digits '0'-'9' count; the frequency cells use this to filter typed keys.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

QTableView* ChannelWindow::grid() const { return m_grid; }

ChannelWindow::ChannelWindow(Document& document, Prompter& prompter, QWidget* parent)
    : QWidget(parent),
      m_document(document),
      m_prompter(prompter),
      m_model(new ChannelTableModel(document, this)),
      m_grid(new GridView(gridHooks(), this)) {
    setObjectName(QStringLiteral("channelWindow"));
    m_grid->setObjectName(QStringLiteral("channelGrid"));
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->hide();
    m_grid->setUpForCellEditors();
    m_grid->enableRowSelection();
    m_grid->horizontalHeader()->setMinimumHeight(pixels(kHeadingHeightTwips));
    m_grid->horizontalHeader()->setHighlightSections(false);
    // A row is the grid font's line height plus 8 pixels, so a 16-pixel font gives 24-pixel rows.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);  // the grid fills the whole window

    // The event filter sends this editor's key presses to textEditorKey and its loss of focus to
    // commitTextEditor.
    m_text = m_grid->newCellEditor(QStringLiteral("textEditor"), false);
    m_text->installEventFilter(this);

    // The tone editor is a child of the viewport because placeOver positions it with visualRect,
    // which is in viewport coordinates. Key and focus events can reach both the combo and its line
    // edit, so both are filtered.
    m_tone = new ToneCombo(m_grid->viewport());
    m_tone->setObjectName(QStringLiteral("toneEditor"));
    m_tone->hide();
    m_tone->installEventFilter(this);
    m_tone->lineEdit()->installEventFilter(this);
    connect(m_tone, &ToneCombo::enterPressed, this, [this] {
        // This is read before the commit, so it reflects the TX tone as it was when Enter was
        // pressed. Enter on the RX tone of a row without a TX tone then jumps straight to the
        // signalling column instead of the cell that NextGridCell would choose.
        const bool skipTxTone = currentColumn() == kColRxTone && m_model->text(currentRow(), kColTxTone).empty();
        commitListEditor(0);
        m_grid->setFocus();
        if (skipTxTone) {
            setCurrentCell(currentRow(), kColSignalling);
        } else {
            moveAfterEnter();
        }
    });
    // Each typed key refreshes the caption, as the fixed list's keys do in eventFilter.
    connect(m_tone, &ToneCombo::keyTyped, this, &ChannelWindow::updateCaption);

    m_list = new QComboBox(m_grid->viewport());
    m_list->setObjectName(QStringLiteral("listEditor"));
    m_list->hide();
    m_list->installEventFilter(this);

    buildRowActions();

    fitColumns();
    m_grid->freezeFirstColumn();  // the channel numbers stay in view when the grid scrolls sideways
    // The grid starts on model row 0, column 1, which is grid row 1 in column 1.
    m_grid->setCurrentIndex(m_model->index(0, 1));
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        // An invalid current index leaves the caption as it was.
        if (current.isValid()) {  // entering a cell
            updateCaption();
        }
    });
    // What other windows change reaches the grid through the document: a refresh of the whole
    // image (which also follows a language switch) and the rows they edit, undo and redo.
    connect(&m_document, &Document::imageReplaced, this, &ChannelWindow::refreshChannel);
    connect(&m_document, &Document::rowsChanged, this, &ChannelWindow::rowsChanged);
    // In the constructor, this sets the headings, action texts, column widths and caption for the
    // current language, and loads the rows.
    refreshChannel();
}

ChannelWindow::~ChannelWindow() = default;

// ---------------------------------------------------------------------------------------------
// Loading and storing

void ChannelWindow::fitColumns() {
    // The laid-out widths, widened where a heading of the current language needs more room.
    const QFontMetrics metrics(m_model->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>());
    for (int column = 0; column < ChannelTableModel::kColumns; ++column) {
        const QString heading = m_model->headerData(column, Qt::Horizontal).toString();
        m_grid->setColumnWidth(column, std::max(pixels(kWidthsTwips[column]), metrics.horizontalAdvance(heading) + 14));
    }
}

void ChannelWindow::refreshChannel() {
    // The headings change first so that fitColumns measures the new language's texts. The row data
    // reloads last.
    m_model->refreshHeadings();
    titleRowActions();
    fitColumns();
    updateCaption();
    refreshData();
}

void ChannelWindow::refreshData() {
    // The rows are formatted from the image again as they are shown; a record outside the band
    // reads as an empty row without the image being touched, so loading the grid is never an edit.
    m_model->reload();
}

// first and last are inclusive grid rows, passed on as they come from the document.
void ChannelWindow::rowsChanged(int first, int last) { m_model->reloadRows(first, last); }

void ChannelWindow::refreshRow(int row) { m_model->reloadRow(row); }

void ChannelWindow::closeEvent(QCloseEvent* event) {
    // An open cell editor is committed, so a half-typed cell is stored and not lost. The close is
    // never refused.
    endGridEdit();
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// The current cell

int ChannelWindow::currentRow() const {
    const QModelIndex current = m_grid->currentIndex();
    // Model row 0 is grid row 1. Without a current index, row 1 (and column 1 below) are reported,
    // so callers always get a cell.
    return current.isValid() ? current.row() + 1 : 1;
}

int ChannelWindow::currentColumn() const {
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.column() : 1;
}

void ChannelWindow::setCurrentCell(int row, int column) {
    // The row here is a grid row (1-203), hence the minus one. Scrolling keeps the new cell in
    // view.
    m_grid->setCurrentIndex(m_model->index(row - 1, column));
    m_grid->scrollTo(m_grid->currentIndex());
}

QString ChannelWindow::captionFor(int row, Language language) {
    QString label;
    // Memory rows are numbered from 0, so grid row 13 reads "12". Later rows show RowLabel's text
    // after two spaces.
    if (row >= 1 && row <= kMemoryChannels) {
        label = QString::number(row - 1);
    } else {
        label = QStringLiteral("  ") + QString::fromStdString(RowLabel(row));
    }
    return uiText(TextId::ChannelInformation, language) + QLatin1Char('(') + uiText(TextId::Ch, language) + label +
           QLatin1Char(')');
}

void ChannelWindow::updateCaption() {
    m_caption = captionFor(currentRow(), m_document.language());
    setWindowTitle(isWindow() ? m_caption : QString());
}

void ChannelWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        // Docking the window into a container or taking it out changes whether it should carry a
        // title.
        updateCaption();  // a title of its own only while it is a window of its own
    }
    QWidget::changeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Keys and mouse on the grid

GridHooks ChannelWindow::gridHooks() {
    // Keys and mouse releases go to the window's rules first; scrolling commits an open editor.
    return {.keyPressed = [this](QKeyEvent* event) { return gridKey(event); },
            .mouseReleased = [this](QMouseEvent* event) { gridMouseReleased(event); },
            .aboutToScroll =
                [this] {
                    // placeOver sets an editor's geometry only when the editor opens. Committing
                    // before a scroll keeps the editor from staying over a cell it no longer
                    // belongs to.
                    if (anyEditorOpen()) {
                        endGridEdit();
                    }
                },
            .contextMenu = [this](QContextMenuEvent* event) { showRowMenu(event); }};
}

bool ChannelWindow::gridKey(QKeyEvent* event) {
    // A row operation's keys are checked before any typing, so Ctrl+C and Delete never open an
    // editor.
    if (rowShortcut(event)) {
        return true;
    }
    const char typed = typedCharacter(event, OtherText::Passed);
    if (typed == 0) {
        return false;  // arrows and other movement keys: the grid's own navigation
    }
    const int row = currentRow();
    // On an empty row, typing always starts in the RX cell. On the TX tone of a row without a TX
    // frequency, it starts in the TX cell.
    if (m_model->isEmptyRow(row)) {
        setCurrentCell(row, kColRx);
    } else if (currentColumn() == kColTxTone && m_model->text(row, kColTx).empty()) {
        setCurrentCell(row, kColTx);
    }
    // Frequencies open on Enter, a digit or '.', and the typed character replaces the text. Names
    // open on Enter or any printable ASCII character (32-126). The ">>" column opens the dialog
    // for any character. Other columns open only on Enter. Every character key is consumed, even
    // when it opens nothing.
    switch (currentColumn()) {
        case kColRx:
        case kColTx:
            if (typed == '\r') {
                openEditor();
            } else if (isDigit(typed) || typed == '.') {
                openEditor(QLatin1Char(typed));
            }
            break;
        case kColName:
            if (typed == '\r') {
                openEditor();
            } else if (typed >= 32 && typed <= 126) {
                openEditor(QLatin1Char(typed));
            }
            break;
        case kMoreColumn: openEditDialog(); break;
        default:
            if (typed == '\r') {
                openEditor();
            }
            break;
    }
    return true;
}

void ChannelWindow::gridMouseReleased(QMouseEvent* event) {
    // The service click is checked before the button and the cell, so it works anywhere over the
    // grid.
    if (isServiceClick(event)) {
        emit memoryMapRequested();
        return;
    }
    // A release below the last row or with another button opens nothing.
    if (event->button() != Qt::LeftButton || !m_grid->indexAt(event->position().toPoint()).isValid()) {
        return;
    }
    if (currentColumn() == 0 && (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        return;  // a label clicked to add rows to the selection: no editor
    }
    // The same redirections as for typed keys apply, so a click on an empty row edits its RX cell.
    const int row = currentRow();
    if (m_model->isEmptyRow(row)) {
        if (currentColumn() != kColRx) {
            setCurrentCell(row, kColRx);
        }
    } else if (currentColumn() == kColTxTone && m_model->text(row, kColTx).empty()) {
        setCurrentCell(row, kColTx);
    }
    if (currentColumn() == kMoreColumn) {
        openEditDialog();
        return;
    }
    openEditor();
}

void ChannelWindow::openEditDialog() {
    // The open cell is committed first so that the dialog decodes the row with that change already
    // in the image. Cancelling leaves the image untouched. The grid gets the focus back either
    // way.
    endGridEdit();
    const int row = currentRow();
    const Configuration& shown = m_document.configuration();
    ChannelEditDialog dialog(ChannelEditValue::decode(shown, row), shown, m_document.text(), row, m_prompter, window());
    if (m_prompter.runDialog(dialog) == QDialog::Accepted) {
        m_document.edit({EditKind::ChannelEdit, row},
                        [&](Configuration& config) { dialog.value().encode(config, row); });
        refreshRow(row);
    }
    m_grid->setFocus();
}

// ---------------------------------------------------------------------------------------------
// The in-place editors

void ChannelWindow::placeOver(QWidget* editor) {
    const QModelIndex index = m_grid->currentIndex();
    editor->setGeometry(m_grid->visualRect(index));
    QPalette palette = editor->palette();
    // The brush comes from the model's BackgroundRole for the cell, so the editor does not stand
    // out from its row.
    palette.setBrush(QPalette::Base, index.data(Qt::BackgroundRole).value<QBrush>());  // the row's background
    editor->setPalette(palette);
    editor->show();
    editor->raise();
    editor->setFocus();
}

void ChannelWindow::openEditor(QChar first) {
    const int row = currentRow();
    const int column = currentColumn();
    // The row is remembered because the commit may run after the current cell has moved, for
    // example on a FocusOut caused by a click on another row.
    m_editRow = row;
    updateCaption();
    m_grid->scrollTo(m_grid->currentIndex());
    const QString cell = QString::fromStdString(m_model->text(row, column));
    switch (column) {
        case kColRx:
        case kColTx:
        case kColName:
            // Names allow 7 characters and frequencies 9. With no first character the whole text
            // is selected, so typing replaces it. With one, the editor starts with just that
            // character and the caret after it.
            m_text->setMaxLength(column == kColName ? 7 : 9);
            m_text->setText(cell);
            placeOver(m_text);
            if (first.isNull()) {
                m_text->selectAll();
            } else {
                m_text->setText(first);
                m_text->end(false);
            }
            break;
        case kColRxTone:
        case kColTxTone:
            // An empty tone cell opens no editor.
            if (!cell.isEmpty()) {
                m_tone->setTones(m_document.text().tones());
                m_tone->setEditText(cell);
                placeOver(m_tone);  // taking the focus remembers the text
                // commitListEditor compares the typed text with this remembered text to tell
                // whether the cell was changed.
                m_tone->rememberText();
                m_tone->lineEdit()->selectAll();
            }
            break;
        case kColStep:
        case kColSpacing:
        case kColPower:
        case kColSignalling:
            m_list->clear();
            m_list->addItems(ChannelTableModel::listFor(column, m_document.language()));
            // findText gives -1 for a text not in the list, which leaves no entry chosen. The
            // cell's text is kept for the same changed test as the tones.
            m_list->setCurrentIndex(m_list->findText(cell));
            m_listTextAtFocus = cell;
            placeOver(m_list);
            break;
        default: break;
    }
}

bool ChannelWindow::anyEditorOpen() const { return m_text->isVisible() || m_tone->isVisible() || m_list->isVisible(); }

void ChannelWindow::endGridEdit() {
    if (!anyEditorOpen()) {
        return;
    }
    // Only one editor is committed, checked in this order: text, then tone, then list.
    if (m_text->isVisible()) {
        commitTextEditor();
    } else if (m_tone->isVisible()) {
        commitListEditor(0);
    } else {
        commitListEditor(1);
    }
    m_grid->setFocus();
}

void ChannelWindow::warnOutOfRange() {
    const Language language = m_document.language();
    m_prompter.ask(this, Message{uiText(TextId::FrequencyOutOfRange, language), uiText(TextId::Caution, language),
                                 MessageIcon::Warning, MessageButtons::Ok, Answer::Ok});
}

void ChannelWindow::commitTextEditor() {
    // m_committing blocks re-entry. Hiding the focused editor moves the focus, and the FocusOut
    // this causes comes back here through eventFilter.
    if (!m_text->isVisible() || m_committing) {
        return;
    }
    m_committing = true;
    m_text->hide();
    const int row = m_editRow;
    const int column = currentColumn();
    const std::string entry = m_text->text().toStdString();
    bool warn = false;
    const TextContext& context = m_document.text();
    // A committed cell goes into the image at once, so that it is one step of the undo history.
    m_document.edit({EditKind::GridCell, row, column}, [&](Configuration& config) {
        const ChannelText text(config, context);
        switch (column) {
            // EnterRx and EnterTx report whether the frequency needs the warning. The message is
            // shown only after the edit has finished and m_committing is cleared.
            case kColRx: warn = EnterRx(config, text, row, entry); break;
            case kColTx: warn = EnterTx(config, text, row, entry); break;
            case kColName: EnterText(config, text, row, kColName, entry, true); break;
            default: break;
        }
    });
    refreshRow(row);
    m_committing = false;
    if (warn) {
        warnOutOfRange();
    }
}

void ChannelWindow::commitListEditor(int index) {
    // Index 0 is the tone combo; any other value is the fixed list.
    QComboBox* editor = index == 0 ? static_cast<QComboBox*>(m_tone) : m_list;
    if (!editor->isVisible() || m_committing) {
        return;
    }
    m_committing = true;
    const QString atFocus = index == 0 ? m_tone->textAtFocus() : m_listTextAtFocus;
    const QString typed = editor->currentText();
    const TextContext& context = m_document.text();
    // A tone entry is normalized against the tone list, language and locale, using the text at
    // focus. A fixed-list entry is stored as chosen.
    const std::string result = index == 0 ? NormalizeToneEntry(typed.toStdString(), atFocus.toStdString(),
                                                               context.tones(), context.language(), context.locale())
                                          : typed.toStdString();
    const int row = m_editRow;
    const int column = currentColumn();
    // Any open popup closes along with the editor.
    editor->hidePopup();
    editor->hide();
    m_document.edit({EditKind::GridCell, row, column}, [&](Configuration& config) {
        // The last argument tells EnterText whether the text differs from what the cell held when
        // the editor took the focus.
        EnterText(config, ChannelText(config, context), row, column, result, typed != atFocus);
    });
    refreshRow(row);
    m_committing = false;
}

void ChannelWindow::moveAfterEnter() {
    const GridCell next = NextGridCell({currentRow(), currentColumn()});
    setCurrentCell(next.row, next.column);
}

bool ChannelWindow::textEditorKey(QKeyEvent* event) {
    const char typed = typedCharacter(event, OtherText::Passed);
    // Enter commits and moves on. Escape hides the editor and reloads the row, so nothing is
    // stored.
    if (typed == '\r') {
        commitTextEditor();
        m_grid->setFocus();
        moveAfterEnter();
        return true;
    }
    if (typed == '\x1b') {
        m_text->hide();  // nothing was stored: the cell shows its text again
        refreshRow(m_editRow);
        m_grid->setFocus();
        return true;
    }
    if (typed == 0) {
        return false;  // caret movement and Delete work as in any text field
    }
    // Backspace always passes. Names also take printable ASCII. Frequencies also take digits, '.'
    // and ','. Returning true drops the key before the editor sees it.
    bool pass = typed == '\b';
    if (currentColumn() == kColName) {
        pass = pass || (typed >= 32 && typed <= 126);
    } else {
        pass = pass || isDigit(typed) || typed == '.' || typed == ',';
    }
    return !pass;  // a key that does not pass is dropped
}

bool ChannelWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        return textEditorKey(static_cast<QKeyEvent*>(event));
    }
    // Enter in the fixed list commits and moves on like Enter in the text editor. Its other keys
    // change the choice and refresh the caption.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(key)) {
            commitListEditor(1);
            m_grid->setFocus();
            moveAfterEnter();
            updateCaption();
            return true;
        }
        updateCaption();
        return false;  // the list's own keys
    }
    if (event->type() == QEvent::FocusOut) {
        // Leaving an editor for another control commits it, as its validation does; switching
        // to another application or opening a list does not.
        const bool intoOwnList =
            (m_tone->view()->isVisible() && (watched == m_tone || watched == m_tone->lineEdit())) ||
            (m_list->view()->isVisible() && watched == m_list);
        if (!ignoredFocusChange(event) && !intoOwnList) {
            if (watched == m_text) {
                commitTextEditor();
            } else if (watched == m_list) {
                commitListEditor(1);
            } else if ((watched == m_tone || watched == m_tone->lineEdit()) && !m_tone->hasFocus() &&
                       !m_tone->lineEdit()->hasFocus()) {
                commitListEditor(0);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vm
