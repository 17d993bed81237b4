// SPDX-License-Identifier: GPL-3.0-or-later

#include "MemoryMapDialog.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "GridView.h"
#include "KeysAndFocus.h"

namespace vm {

namespace {

constexpr int kColumns = static_cast<int>(kImageRowSize);
constexpr int kRows = static_cast<int>(kImageRows);
// The grid is 19 data-column widths wide: 16 data columns, the row headings at twice a data
// column, and one width left for the scroll bar.
constexpr int kWidthUnits = 19;
// Rows on screen, the heading row included: one 256-byte page below the headings.
constexpr int kVisibleRows = 17;
// Enter in the last column wraps to the next row only above this grid row (grid row = model
// row + 1, the heading row being grid row 0).
constexpr int kLastWrappingGridRow = 127;

QString hexNumber(int value) { return QString::number(value, 16).toUpper(); }

// The 256 cell texts, made once: the view asks for them on every paint.
const QString& byteText(std::uint8_t value) {
    static const std::array<QString, 256> texts = [] {
        std::array<QString, 256> made;
        for (int v = 0; v < 256; ++v) {
            made[static_cast<std::size_t>(v)] = QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
        }
        return made;
    }();
    return texts[value];
}

// The digit a grid key opens the editor with: 0-9 of the main keyboard or the keypad, A-F.
QChar hexKeyDigit(const QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return {};
    }
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return QLatin1Char(static_cast<char>('0' + (key - Qt::Key_0)));
    }
    if (key >= Qt::Key_A && key <= Qt::Key_F) {
        return QLatin1Char(static_cast<char>('A' + (key - Qt::Key_A)));
    }
    return {};
}

bool isHexDigit(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// A key that types a visible character (not Tab, Delete or a control code).
bool typesCharacter(const QKeyEvent* event) {
    const QString typed = event->text();
    return typed.size() == 1 && typed.front().unicode() >= 0x20 && typed.front().unicode() != 0x7F;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The model

MemoryMapModel::MemoryMapModel(const RadioImage& image, QObject* parent) : QAbstractTableModel(parent) {
    std::copy(image.bytes().begin(), image.bytes().end(), m_bytes.begin());
    m_opened = m_bytes;
}

int MemoryMapModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kRows; }

int MemoryMapModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant MemoryMapModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole: return byteText(byteAt(index));
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignCenter);
        default: return {};
    }
}

QVariant MemoryMapModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const int count = orientation == Qt::Horizontal ? kColumns : kRows;
    if (section < 0 || section >= count) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole: return hexNumber(section);
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignCenter);
        default: return {};
    }
}

Qt::ItemFlags MemoryMapModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // Not editable through the view: the window lays its own editor over the cell.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

std::uint8_t MemoryMapModel::byteAt(const QModelIndex& index) const {
    return m_bytes.at(static_cast<std::size_t>(index.row()) * kImageRowSize + static_cast<std::size_t>(index.column()));
}

void MemoryMapModel::setByteAt(const QModelIndex& index, std::uint8_t value) {
    auto& stored =
        m_bytes.at(static_cast<std::size_t>(index.row()) * kImageRowSize + static_cast<std::size_t>(index.column()));
    if (stored != value) {
        stored = value;
        emit dataChanged(index, index, {Qt::DisplayRole});
    }
}

void MemoryMapModel::store(RadioImage& image) const {
    for (std::size_t address = 0; address < kImageSize; ++address) {
        if (m_bytes[address] != m_opened[address]) {
            image.setByte(address, m_bytes[address]);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Loading

QTableView* MemoryMapDialog::grid() const { return m_grid; }

MemoryMapDialog::MemoryMapDialog(const RadioImage& image, QWidget* parent)
    : QDialog(parent),
      m_model(new MemoryMapModel(image, this)),
      m_grid(new GridView(gridHooks(), this)),
      m_address(new QLabel(this)),
      m_value(new QLabel(this)),
      m_ok(new QPushButton(QStringLiteral("&OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("&Cancel"), this)) {
    setObjectName(QStringLiteral("memoryMapDialog"));
    setWindowTitle(QStringLiteral("Memory Map"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_grid->setObjectName(QStringLiteral("memoryGrid"));
    m_grid->setModel(m_model);
    m_grid->setUpForCellEditors();
    m_grid->setCornerButtonEnabled(false);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (QHeaderView* header : {m_grid->horizontalHeader(), m_grid->verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);  // fixed sizes keep 1,024 rows cheap
        header->setSectionsClickable(false);
        header->setDefaultAlignment(Qt::AlignCenter);
        header->setMinimumSectionSize(1);
    }

    m_editor = m_grid->newCellEditor(QStringLiteral("byteEditor"));
    m_editor->setMaxLength(2);
    // Paste, drops and input methods would bypass the key rules.
    m_editor->setContextMenuPolicy(Qt::NoContextMenu);
    m_editor->setAcceptDrops(false);
    m_editor->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_editor->installEventFilter(this);

    m_address->setObjectName(QStringLiteral("addressLabel"));
    m_value->setObjectName(QStringLiteral("valueLabel"));
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));

    // Sizes follow the font so the headings "3FF" and the cells never clip.
    m_grid->ensurePolished();
    const QFontMetrics metrics(m_grid->font());
    const int rowHeight = metrics.height() + 6;
    const int scrollBar = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid);
    const int frame = m_grid->frameWidth();
    const int unit = std::max({metrics.horizontalAdvance(QStringLiteral("WW")) + 10, 26, scrollBar + 2 * frame + 2});
    m_grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_grid->horizontalHeader()->setFixedHeight(rowHeight);
    m_grid->setFixedSize(kWidthUnits * unit, kVisibleRows * rowHeight + 2 * frame);
    fitColumns();

    for (QLabel* label : {m_address, m_value}) {
        label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("0000")) + 16);
    }
    auto* addressCaption = new QLabel(QStringLiteral("Address:"), this);
    auto* valueCaption = new QLabel(QStringLiteral("Value:"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(addressCaption);
    bottom->addWidget(m_address);
    bottom->addSpacing(12);
    bottom->addWidget(valueCaption);
    bottom->addWidget(m_value);
    bottom->addStretch(1);
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_ok, &QPushButton::clicked, this, &MemoryMapDialog::onOk);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { showCurrentCell(); });

    m_grid->setCurrentIndex(m_model->index(0, 0));
    showCurrentCell();
    m_grid->setFocus();
}

MemoryMapDialog::~MemoryMapDialog() = default;

void MemoryMapDialog::fitColumns() {
    const int unit = m_grid->width() / kWidthUnits;
    m_grid->verticalHeader()->setFixedWidth(2 * unit);
    m_grid->horizontalHeader()->setDefaultSectionSize(unit);
    if (m_editing) {
        placeEditor();
    }
}

void MemoryMapDialog::showCurrentCell() {
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid()) {
        m_address->clear();
        m_value->clear();
        return;
    }
    m_address->setText(hexNumber(current.row()) + hexNumber(current.column()));
    m_value->setText(QString::number(m_model->byteAt(current)));
}

// ---------------------------------------------------------------------------------------------
// Keys and mouse on the grid

GridHooks MemoryMapDialog::gridHooks() {
    // Keys and mouse releases go to the window's rules first; scrolling cancels an open edit,
    // since the editor would no longer sit over its cell.
    return {.keyPressed = [this](QKeyEvent* event) { return gridKey(event); },
            .mouseReleased = [this](QMouseEvent* event) { gridMouseReleased(event); },
            .aboutToScroll =
                [this] {
                    if (m_editing) {
                        closeEditor(false);
                    }
                },
            .resized = [this] { fitColumns(); }};
}

bool MemoryMapDialog::gridKey(QKeyEvent* event) {
    if (isEnter(event)) {
        openEditor();
        return true;
    }
    if (const QChar digit = hexKeyDigit(event); !digit.isNull()) {
        openEditor(digit);
        return true;
    }
    // Other typed keys do nothing: no search by typing, and Escape does not throw away the edits.
    if (event->key() == Qt::Key_Escape || typesCharacter(event)) {
        return true;
    }
    return false;  // movement keys: the grid's own navigation
}

void MemoryMapDialog::gridMouseReleased(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QModelIndex hit = m_grid->indexAt(event->position().toPoint());
    if (hit.isValid() && hit == m_grid->currentIndex()) {
        openEditor();
    }
}

// ---------------------------------------------------------------------------------------------
// The in-place editor

void MemoryMapDialog::placeEditor() { m_editor->setGeometry(m_grid->visualRect(m_editedCell)); }

void MemoryMapDialog::openEditor(QChar first) {
    const QModelIndex current = m_grid->currentIndex();
    if (m_editing || !current.isValid()) {
        return;
    }
    m_grid->scrollTo(current);  // before editing starts: a scroll later cancels the edit
    m_editedCell = current;
    m_editing = true;
    m_editor->setText(first.isNull() ? current.data().toString() : QString(first));
    placeEditor();
    m_editor->show();
    m_editor->raise();
    m_editor->setFocus();
    if (first.isNull()) {
        m_editor->selectAll();
    } else {
        m_editor->end(false);
    }
}

void MemoryMapDialog::closeEditor(bool commit) {
    if (!m_editing) {
        return;
    }
    m_editing = false;  // first: moving the focus below must not commit a second time
    if (commit && m_editedCell.isValid()) {
        QString entry = m_editor->text().toUpper();
        if (entry.isEmpty()) {
            entry = QStringLiteral("FF");
        } else if (entry.size() == 1) {
            entry.prepend(QLatin1Char('0'));
        }
        bool ok = false;
        const uint value = entry.toUInt(&ok, 16);
        if (ok && value <= 0xFF) {
            m_model->setByteAt(m_editedCell, static_cast<std::uint8_t>(value));
        }
    }
    // Without a commit the cell keeps the text it had when the editor opened: it is written
    // only on commit.
    if (m_editor->hasFocus()) {
        m_grid->setFocus();
    }
    m_editor->hide();
    showCurrentCell();
}

void MemoryMapDialog::moveAfterEnter() {
    const QModelIndex current = m_grid->currentIndex();
    int row = current.row();
    int column = current.column() + 1;
    if (column == kColumns) {
        const int gridRow = row + 1;
        if (gridRow <= kLastWrappingGridRow) {
            ++row;
            column = 0;
        } else {
            column = kColumns - 1;
        }
    }
    m_grid->setCurrentIndex(m_model->index(row, column));
}

bool MemoryMapDialog::editorKey(QKeyEvent* event) {
    if (isEnter(event)) {
        closeEditor(true);
        moveAfterEnter();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        closeEditor(false);
        return true;
    }
    switch (event->key()) {
        case Qt::Key_Backspace: return false;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: return true;  // the line edit ignores them, and the grid would move away
        default: break;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return true;  // paste, cut, undo and the like would bypass the rule below
    }
    if (typesCharacter(event)) {
        const QChar typed = event->text().front().toUpper();
        if (isHexDigit(typed) && (m_editor->text().size() < 2 || m_editor->hasSelectedText())) {
            m_editor->insert(QString(typed));
        }
        return true;  // inserted in capitals above, or dropped
    }
    return false;  // caret movement, Delete, Tab
}

bool MemoryMapDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress) {
            return editorKey(static_cast<QKeyEvent*>(event));
        }
        if (event->type() == QEvent::FocusOut) {
            // Leaving for another control commits; switching to another application does not.
            if (!ignoredFocusChange(event)) {
                closeEditor(true);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// OK

void MemoryMapDialog::onOk() {
    closeEditor(true);  // an access key presses OK without taking the focus from the editor
    accept();
}

}  // namespace vm
