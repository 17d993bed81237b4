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

#include "AppState.h"
#include "ChannelEditDialog.h"
#include "ChannelTableModel.h"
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
constexpr int kHeadingHeightTwips = 500;
constexpr int kMoreColumn = ChannelTableModel::kMoreColumn;

int pixels(int twips) { return twips / 15; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

QTableView* ChannelWindow::grid() const { return m_grid; }

ChannelWindow::ChannelWindow(Document& document, Prompter& prompter, QWidget* parent)
    : QWidget(parent),
      m_document(document),
      m_state(document.state()),
      m_prompter(prompter),
      m_table(document.channels()),
      m_model(new ChannelTableModel(m_table, this)),
      m_grid(new GridView(gridHooks(), this)) {
    setObjectName(QStringLiteral("channelWindow"));
    m_grid->setObjectName(QStringLiteral("channelGrid"));
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->hide();
    m_grid->setUpForCellEditors();
    m_grid->enableRowSelection();
    m_grid->horizontalHeader()->setMinimumHeight(pixels(kHeadingHeightTwips));
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);  // the grid fills the whole window

    m_text = m_grid->newCellEditor(QStringLiteral("textEditor"), false);
    m_text->installEventFilter(this);

    m_tone = new ToneCombo(m_grid->viewport());
    m_tone->setObjectName(QStringLiteral("toneEditor"));
    m_tone->hide();
    m_tone->installEventFilter(this);
    m_tone->lineEdit()->installEventFilter(this);
    connect(m_tone, &ToneCombo::enterPressed, this, [this] {
        const bool skipTxTone = currentColumn() == kColRxTone && m_table.text(currentRow(), kColTxTone).empty();
        commitListEditor(0);
        m_grid->setFocus();
        if (skipTxTone) {
            setCurrentCell(currentRow(), kColSignalling);
        } else {
            moveAfterEnter();
        }
    });
    connect(m_tone, &ToneCombo::keyTyped, this, &ChannelWindow::updateCaption);

    m_list = new QComboBox(m_grid->viewport());
    m_list->setObjectName(QStringLiteral("listEditor"));
    m_list->hide();
    m_list->installEventFilter(this);

    buildRowActions();

    m_state.values().openWindowFlags |= 1;
    fitColumns();
    m_grid->freezeFirstColumn();  // the channel numbers stay in view when the grid scrolls sideways
    m_state.editing().currentColumn = 1;
    m_state.editing().currentRow = 1;
    m_grid->setCurrentIndex(m_model->index(0, 1));
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid()) {  // entering a cell
            m_state.editing().currentColumn = static_cast<std::uint8_t>(current.column());
            m_state.editing().currentRow = static_cast<std::uint8_t>(current.row() + 1);
            updateCaption();
        }
    });
    // What other windows change reaches the grid through the document: a refresh of the whole
    // image (which also follows a language switch) and the rows they edit.
    connect(&m_document, &Document::imageReplaced, this, &ChannelWindow::refreshChannel);
    connect(&m_document, &Document::rowsChanged, m_model, &ChannelTableModel::reloadRows);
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
    m_model->setLanguage(m_state.language());
    titleRowActions();
    fitColumns();
    updateCaption();
    refreshData();
}

void ChannelWindow::refreshData() {
    m_document.loadChannels();
    m_model->reload();
}

void ChannelWindow::saveData() {
    commitTextEditor();
    commitListEditor(0);
    commitListEditor(1);
    m_document.storeChannels();
}

void ChannelWindow::refreshRow(int row) { m_model->reloadRow(row); }

void ChannelWindow::closeEvent(QCloseEvent* event) {
    saveData();
    m_state.values().openWindowFlags &= static_cast<std::uint8_t>(~1U);
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// The current cell

int ChannelWindow::currentRow() const {
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.row() + 1 : 1;
}

int ChannelWindow::currentColumn() const {
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.column() : 1;
}

void ChannelWindow::setCurrentCell(int row, int column) {
    m_grid->setCurrentIndex(m_model->index(row - 1, column));
    m_grid->scrollTo(m_grid->currentIndex());
}

QString ChannelWindow::captionFor(int row, int language) {
    QString label;
    if (row >= 1 && row <= kMemoryChannels) {
        label = QString::number(row - 1);
    } else {
        label = QStringLiteral("  ") + QString::fromStdString(RowLabel(row));
    }
    return uiText(TextId::ChannelInformation, language) + QLatin1Char('(') + uiText(TextId::Ch, language) + label +
           QLatin1Char(')');
}

void ChannelWindow::updateCaption() {
    m_caption = captionFor(currentRow(), m_state.language());
    setWindowTitle(isWindow() ? m_caption : QString());
}

void ChannelWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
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
                    if (anyEditorOpen()) {
                        endGridEdit();
                    }
                },
            .contextMenu = [this](QContextMenuEvent* event) { showRowMenu(event); }};
}

bool ChannelWindow::gridKey(QKeyEvent* event) {
    if (rowShortcut(event)) {
        return true;
    }
    const char typed = typedCharacter(event, OtherText::Passed);
    if (typed == 0) {
        return false;  // arrows and other movement keys: the grid's own navigation
    }
    const int row = currentRow();
    if (m_table.isEmptyRow(row)) {
        setCurrentCell(row, kColRx);
    } else if (currentColumn() == kColTxTone && m_table.text(row, kColTx).empty()) {
        setCurrentCell(row, kColTx);
    }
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
    if (isServiceClick(event)) {
        emit memoryMapRequested();
        return;
    }
    if (event->button() != Qt::LeftButton || !m_grid->indexAt(event->position().toPoint()).isValid()) {
        return;
    }
    if (currentColumn() == 0 && (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        return;  // a label clicked to add rows to the selection: no editor
    }
    const int row = currentRow();
    if (m_table.isEmptyRow(row)) {
        if (currentColumn() != kColRx) {
            setCurrentCell(row, kColRx);
        }
    } else if (currentColumn() == kColTxTone && m_table.text(row, kColTx).empty()) {
        setCurrentCell(row, kColTx);
    }
    if (currentColumn() == kMoreColumn) {
        openEditDialog();
        return;
    }
    openEditor();
}

void ChannelWindow::openEditDialog() {
    saveData();
    m_state.editing().currentRow = static_cast<std::uint8_t>(currentRow());
    const int row = currentRow();
    ChannelEditDialog dialog(m_document, m_prompter, window());
    m_prompter.runDialog(dialog);  // the rows it changes are announced by the document
    // Its name and an emptied row reach the table even on Cancel: one step, either way.
    m_document.storeRow(row);
    m_document.recordStep({EditKind::ChannelEdit, row});
    m_grid->setFocus();
}

// ---------------------------------------------------------------------------------------------
// The in-place editors

void ChannelWindow::placeOver(QWidget* editor) {
    const QModelIndex index = m_grid->currentIndex();
    editor->setGeometry(m_grid->visualRect(index));
    QPalette palette = editor->palette();
    palette.setBrush(QPalette::Base, index.data(Qt::BackgroundRole).value<QBrush>());  // the row's background
    editor->setPalette(palette);
    editor->show();
    editor->raise();
    editor->setFocus();
}

void ChannelWindow::openEditor(QChar first) {
    const int row = currentRow();
    const int column = currentColumn();
    m_state.editing().currentRow = static_cast<std::uint8_t>(row);
    m_state.editing().currentColumn = static_cast<std::uint8_t>(column);
    updateCaption();
    m_grid->scrollTo(m_grid->currentIndex());
    const QString cell =
        column >= 1 && column <= kRowTextCount ? QString::fromStdString(m_table.text(row, column)) : QString();
    switch (column) {
        case kColRx:
        case kColTx:
        case kColName:
            m_text->setMaxLength(column == kColName ? 7 : 9);
            m_text->setText(cell);
            m_textBeforeEdit = cell;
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
            if (!cell.isEmpty()) {
                m_tone->setTones(m_state.tones());
                m_tone->setEditText(cell);
                placeOver(m_tone);  // taking the focus remembers the text
                m_tone->rememberText();
                m_tone->lineEdit()->selectAll();
            }
            break;
        case kColStep:
        case kColSpacing:
        case kColPower:
        case kColSignalling:
            m_list->clear();
            m_list->addItems(ChannelTableModel::listFor(column, m_state.language()));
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
    const int language = m_state.language();
    m_prompter.ask(this, Message{uiText(TextId::FrequencyOutOfRange, language), uiText(TextId::Caution, language),
                                 MessageIcon::Warning, MessageButtons::Ok, Answer::Ok});
}

void ChannelWindow::commitTextEditor() {
    if (!m_text->isVisible() || m_committing) {
        return;
    }
    m_committing = true;
    m_text->hide();
    const int row = m_state.editing().currentRow;
    const int column = currentColumn();
    const RowTexts before = rowTexts(row);
    const std::string entry = m_text->text().toStdString();
    bool warn = false;
    switch (column) {
        case kColRx:
            // A new or deleted channel also sets record bytes and bitmap bits.
            m_document.editRows(
                row, row, [&](ChannelTable& table, AppState& state) { warn = table.setChannelRx(state, row, entry); });
            break;
        case kColTx: warn = m_table.setChannelTx(m_state, row, entry, m_textBeforeEdit.toStdString()); break;
        case kColName: m_table.setText(row, kColName, entry); break;
        default: break;
    }
    refreshRow(row);
    recordCellStep(row, column, before);
    m_committing = false;
    if (warn) {
        warnOutOfRange();
    }
}

void ChannelWindow::commitListEditor(int index) {
    QComboBox* editor = index == 0 ? static_cast<QComboBox*>(m_tone) : m_list;
    if (!editor->isVisible() || m_committing) {
        return;
    }
    m_committing = true;
    const QString atFocus = index == 0 ? m_tone->textAtFocus() : m_listTextAtFocus;
    const QString typed = editor->currentText();
    const std::string result = index == 0 ? NormalizeToneEntry(typed.toStdString(), atFocus.toStdString(),
                                                               m_state.tones(), m_state.language(), m_state.locale())
                                          : typed.toStdString();
    const int row = m_state.editing().currentRow;
    const int column = m_state.editing().currentColumn;
    const RowTexts before = rowTexts(row);
    if (column >= 1 && column <= kRowTextCount) {
        m_table.setText(row, column, result);
    }
    editor->hidePopup();
    editor->hide();
    if (typed != atFocus && (column == kColRxTone || column == kColSignalling)) {
        m_document.editRows(row, row, [&](ChannelTable& table, AppState& state) {
            StoreGridSquelchMode(state.image(), row, table.text(row, kColRxTone), table.text(row, kColSignalling),
                                 state.language());
        });
    }
    refreshRow(row);
    recordCellStep(row, column, before);
    m_committing = false;
}

ChannelWindow::RowTexts ChannelWindow::rowTexts(int row) const {
    RowTexts texts;
    for (int column = 1; column <= kRowTextCount; ++column) {
        texts[static_cast<std::size_t>(column - 1)] = m_table.text(row, column);
    }
    return texts;
}

void ChannelWindow::recordCellStep(int row, int column, const RowTexts& before) {
    // A committed cell goes into the image at once, so that it is one step of the undo history.
    if (rowTexts(row) != before) {
        m_document.storeRow(row);
        m_document.recordStep({EditKind::GridCell, row, column});
    }
}

void ChannelWindow::moveAfterEnter() {
    const GridCell next = NextGridCell({currentRow(), currentColumn()});
    setCurrentCell(next.row, next.column);
}

bool ChannelWindow::textEditorKey(QKeyEvent* event) {
    const char typed = typedCharacter(event, OtherText::Passed);
    if (typed == '\r') {
        commitTextEditor();
        m_grid->setFocus();
        moveAfterEnter();
        return true;
    }
    if (typed == '\x1b') {
        m_text->hide();
        m_table.setText(m_state.editing().currentRow, currentColumn(), m_textBeforeEdit.toStdString());
        refreshRow(m_state.editing().currentRow);
        m_grid->setFocus();
        return true;
    }
    if (typed == 0) {
        return false;  // caret movement and Delete work as in any text field
    }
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

// ---------------------------------------------------------------------------------------------
// Row operations and the clipboard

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
        action->setText(uiText(text, m_state.language()));
    }
}

bool ChannelWindow::rowShortcut(QKeyEvent* event) {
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
        if (row <= kMemoryChannels) {
            rows.push_back(row);
        }
    }
    return rows;
}

void ChannelWindow::recordRowStep(EditKind kind, int first, int count) {
    m_document.recordStep(EditStep{.kind = kind, .row = first, .column = 0, .count = count});
}

void ChannelWindow::tellCaution(const QString& text) {
    const int language = m_state.language();
    m_prompter.ask(
        this, Message{text, uiText(TextId::Caution, language), MessageIcon::Warning, MessageButtons::Ok, Answer::Ok});
}

void ChannelWindow::copyRows() {
    const std::vector<int> rows = selectedMemoryRows();
    if (rows.empty()) {
        return;
    }
    saveData();  // what the grid shows, with the records behind it
    auto* mime = new QMimeData;
    mime->setText(QString::fromStdString(CopyRowsText(m_table, rows)));
    const Bytes clip = CopyRowsClip(m_state.image(), m_state.modelCode(), rows);
    mime->setData(QString::fromLatin1(kChannelClipMimeType),
                  QByteArray(reinterpret_cast<const char*>(clip.data()), static_cast<qsizetype>(clip.size())));
    QApplication::clipboard()->setMimeData(mime);
}

void ChannelWindow::cutRows() {
    if (selectedMemoryRows().empty()) {
        return;
    }
    copyRows();
    removeRows(EditKind::Cut);
}

void ChannelWindow::deleteRows() { removeRows(EditKind::DeleteRows); }

void ChannelWindow::removeRows(EditKind kind) {
    const std::vector<int> rows = selectedMemoryRows();
    if (rows.empty()) {
        return;
    }
    saveData();
    m_document.editImage([&rows](RadioImage& image) { DeleteRows(image, rows); });
    recordRowStep(kind, rows.front(), static_cast<int>(rows.size()));
}

void ChannelWindow::insertRow() {
    const std::vector<int> rows = selectedMemoryRows();
    if (rows.empty()) {
        return;
    }
    saveData();
    std::optional<Error> refused;
    m_document.editImage([&](RadioImage& image) {
        const Result<bool> inserted = InsertEmptyRow(image, rows.front());
        if (!inserted) {
            refused = inserted.error();
        }
    });
    if (refused) {
        tellCaution(uiText(TextId::InsertRowRefused, m_state.language()));
        return;
    }
    recordRowStep(EditKind::InsertRow, rows.front(), 1);
}

void ChannelWindow::moveRows(bool up) {
    const std::vector<int> rows = selectedMemoryRows();
    if (rows.empty() || rows.back() - rows.front() + 1 != static_cast<int>(rows.size())) {
        return;  // one block of rows only
    }
    const int first = rows.front();
    const int count = static_cast<int>(rows.size());
    saveData();
    bool moved = false;
    m_document.editImage([&](RadioImage& image) { moved = MoveRows(image, first, count, up); });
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
        m_grid->selectRows(first - 1 + step, first - 1 + step + count - 1, m_model->index(current - 1, column));
        m_grid->scrollTo(m_grid->currentIndex());
    }
    recordRowStep(up ? EditKind::MoveUp : EditKind::MoveDown, first, count);
}

void ChannelWindow::sortRows(SortKey key) {
    const std::vector<int> rows = selectedMemoryRows();
    if (rows.size() < 2) {
        return;
    }
    saveData();
    bool moved = false;
    m_document.editImage([&](RadioImage& image) { moved = SortRows(image, rows, key); });
    if (moved) {
        recordRowStep(key == SortKey::Name ? EditKind::SortByName : EditKind::SortByFrequency, rows.front(),
                      static_cast<int>(rows.size()));
    }
}

void ChannelWindow::pasteRows() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    const QString clipType = QString::fromLatin1(kChannelClipMimeType);
    if (mime == nullptr || !(mime->hasFormat(clipType) || mime->hasText())) {
        return;
    }
    const QList<int> rows = selectedRows();
    const PasteTarget target{rows.front(), rows.size() > 1 ? static_cast<int>(rows.size()) : 0};
    saveData();
    std::optional<Result<PasteReport>> result;
    if (mime->hasFormat(clipType)) {
        const QByteArray bytes = mime->data(clipType);
        const std::span<const std::uint8_t> clip(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                 static_cast<std::size_t>(bytes.size()));
        m_document.editImage(
            [&](RadioImage& image) { result.emplace(PasteRowsClip(image, m_state.modelCode(), clip, target)); });
    } else {
        const std::string text = mime->text().toStdString();
        m_document.editImage([&](RadioImage&) { result.emplace(PasteRowsText(m_table, m_state, text, target)); });
    }
    if (!result->ok()) {
        const int language = m_state.language();
        switch (static_cast<RowError>(result->error().kind)) {
            case RowError::OtherBand: tellCaution(uiText(TextId::ClipOtherBand, language)); break;
            case RowError::SingleRowOnly: tellCaution(uiText(TextId::PasteSingleRowOnly, language)); break;
            default: tellCaution(uiText(TextId::ClipMalformed, language)); break;
        }
        return;
    }
    const PasteReport& report = result->value();
    if (report.rows > 0) {
        // Rows whose texts changed but not their records are shown again too.
        m_model->reloadRows(report.first, report.first + report.rows - 1);
        recordRowStep(EditKind::Paste, report.first, report.rows);
    }
    tellPasteProblems(report);
}

void ChannelWindow::tellPasteProblems(const PasteReport& report) {
    const int language = m_state.language();
    QStringList lines;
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
