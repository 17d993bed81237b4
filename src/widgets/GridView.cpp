// SPDX-License-Identifier: GPL-3.0-or-later

#include "GridView.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <utility>

namespace vm {

GridView::GridView(GridHooks hooks, QWidget* parent) : QTableView(parent), m_hooks(std::move(hooks)) {}

void GridView::setUpForCellEditors() {
    // The view's own editors never open, so a cell changes only through editors the owner lays
    // over it.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tab leaves the grid instead of stepping through its cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    horizontalHeader()->setSectionsClickable(false);
}

void GridView::setUpAsNumberedTable() {
    setCornerButtonEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

void GridView::fitToColumns(std::span<const int> minimumWidths, int headingPadding, int visibleRows,
                            int minimumRowHeight) {
    // Sizes follow the font and the heading texts, so neither language clips.
    ensurePolished();
    QHeaderView* header = horizontalHeader();
    int width = 0;
    // Only the columns that have a minimum width are sized and counted in the grid's width.
    for (std::size_t column = 0; column < minimumWidths.size(); ++column) {
        const int section = static_cast<int>(column);
        const int size = std::max(header->sectionSizeHint(section) + headingPadding, minimumWidths[column]);
        header->resizeSection(section, size);
        width += size;
    }
    // Rows are six pixels taller than the font, or `minimumRowHeight` when that is more.
    const int rowHeight = std::max(minimumRowHeight, QFontMetrics(font()).height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int frame = 2 * frameWidth();
    // For example, columns of 40 and 60 with a 16-pixel scroll bar and a 1-pixel frame give a
    // fixed width of 100 + 16 + 2 = 118.
    setFixedSize(width + scrollBar + frame, header->sizeHint().height() + visibleRows * rowHeight + frame);
}

QLineEdit* GridView::newCellEditor(const QString& objectName, bool outlined) {
    // The editor's parent is the viewport, so the editor is placed in the same coordinates as the
    // cells' visual rectangles.
    auto* editor = new QLineEdit(viewport());
    editor->setObjectName(objectName);
    editor->setFrame(false);
    editor->setAlignment(Qt::AlignCenter);
    if (outlined) {
        editor->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid palette(highlight); }"));
    }
    editor->hide();
    return editor;
}

void GridView::freezeFirstColumn() {
    // A second call does nothing, and so does a call made before a model is set.
    if (m_frozen != nullptr || model() == nullptr) {
        return;
    }
    // A click on a label acts as a click on the grid's cell; keys never reach the overlay, since
    // it hands the focus to the grid.
    m_frozen = new GridView({.mouseReleased = m_hooks.mouseReleased, .contextMenu = m_hooks.contextMenu}, this);
    m_frozen->setObjectName(objectName() + QStringLiteral("Labels"));
    m_frozen->setModel(model());
    // Sharing the selection model shows the same current cell and selected rows in both views.
    m_frozen->setSelectionModel(selectionModel());
    m_frozen->setUpForCellEditors();
    // Label clicks on the overlay go to this grid, so one row anchor serves both views.
    m_frozen->m_rowOwner = this;
    // This copies the flag as it stands now. enableRowSelection updates the overlay later as well.
    m_frozen->m_rowSelection = m_rowSelection;
    m_frozen->setFocusPolicy(Qt::ClickFocus);
    m_frozen->setFocusProxy(this);
    m_frozen->verticalHeader()->hide();
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollMode(verticalScrollMode());
    // Every column but 0 is hidden, so the overlay shows only the labels.
    for (int column = 1; column < model()->columnCount(); ++column) {
        m_frozen->setColumnHidden(column, true);
    }
    // Pixel steps, so that a column can scroll out under the overlay instead of the first
    // visible column being drawn beneath it.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The vertical scroll bars follow each other both ways. Setting a scroll bar to the value it
    // already holds emits nothing, so the pair does not loop.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    // The overlay is laid out again whenever a column width or the heading's geometry changes.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { updateFrozenGeometry(); });
    connect(horizontalHeader(), &QHeaderView::geometriesChanged, this, [this] { updateFrozenGeometry(); });
    updateFrozenGeometry();
    m_frozen->show();
}

void GridView::updateFrozenGeometry() {
    if (m_frozen == nullptr) {
        return;
    }
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_frozen->setColumnWidth(0, columnWidth(0));
    // The overlay starts inside the frame, to the right of the row labels when they are shown. It
    // covers the heading and the viewport's full height, and is as wide as column 0.
    const int left = frameWidth() + (verticalHeader()->isHidden() ? 0 : verticalHeader()->width());
    m_frozen->setGeometry(left, frameWidth(), columnWidth(0), viewport()->height() + horizontalHeader()->height());
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void GridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QTableView::scrollTo(index, hint);
    if (m_frozen != nullptr && index.isValid() && index.column() > 0) {
        // After the table's own scroll, a cell whose left edge lies under the overlay is pushed
        // clear of it. For example, with column 0 50 wide and the cell's left edge at 20, the view
        // scrolls back by 30 pixels.
        const int covered = columnWidth(0) - visualRect(index).left();
        if (covered > 0) {
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - covered);
        }
    }
}

void GridView::enableRowSelection() {
    m_rowSelection = true;
    if (m_frozen != nullptr) {
        m_frozen->m_rowSelection = true;
    }
}

QList<int> GridView::selectedRows() const {
    QList<int> rows;
    if (selectionModel() == nullptr) {
        return rows;
    }
    // Every model row is checked in turn, which yields the rows in ascending order.
    for (int row = 0; row < model()->rowCount(); ++row) {
        if (selectionModel()->isRowSelected(row, {})) {
            rows << row;
        }
    }
    return rows;
}

void GridView::selectRows(int first, int last, const QModelIndex& current) {
    QItemSelectionModel* selection = selectionModel();
    // With NoUpdate, moving the current cell leaves the selection alone, so only the select call
    // below decides what is selected.
    selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    const int columns = model()->columnCount();
    // Taking the minimum and maximum lets `first` lie below `last`, while the anchor stays at
    // `first` either way.
    selection->select(
        QItemSelection(model()->index(std::min(first, last), 0), model()->index(std::max(first, last), columns - 1)),
        QItemSelectionModel::ClearAndSelect);
    m_anchorRow = first;
}

int GridView::anchorRow() const {
    // The anchor counts while its row is still selected; otherwise the current row starts a run.
    if (m_anchorRow >= 0 && selectionModel()->isRowSelected(m_anchorRow, {})) {
        return m_anchorRow;
    }
    // Without a current cell, a run starts at row 0.
    return currentIndex().isValid() ? currentIndex().row() : 0;
}

void GridView::labelClicked(int row, Qt::KeyboardModifiers modifiers) {
    const QModelIndex label = model()->index(row, 0);
    // When both Shift and Ctrl are held, Shift wins.
    if (modifiers & Qt::ShiftModifier) {
        selectRows(anchorRow(), row, label);
        return;
    }
    if (modifiers & Qt::ControlModifier) {
        selectionModel()->setCurrentIndex(label, QItemSelectionModel::NoUpdate);
        // Toggle with Rows flips the whole row, so a Ctrl+click on a selected row removes it.
        selectionModel()->select(label, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
        m_anchorRow = row;
        return;
    }
    selectRows(row, row, label);
}

bool GridView::extendRows(QKeyEvent* event) {
    const bool up = event->key() == Qt::Key_Up;
    // Only Up or Down with Shift alone, or with Shift and the keypad flag, extends the rows. Any
    // other modifier falls through to the table.
    if (!m_rowSelection || (!up && event->key() != Qt::Key_Down) ||
        (event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) != Qt::KeyboardModifiers(Qt::ShiftModifier) ||
        !currentIndex().isValid()) {
        return false;
    }
    const QModelIndex current = currentIndex();
    // The row is clamped at the ends. For example, with the anchor at 3 and the current cell in
    // row 5, Shift+Down selects rows 3 to 6, and Shift+Up at row 0 stays on row 0.
    const int row = std::clamp(current.row() + (up ? -1 : 1), 0, model()->rowCount() - 1);
    const int anchor = anchorRow();
    selectRows(anchor, row, model()->index(row, current.column()));
    scrollTo(currentIndex());
    return true;
}

void GridView::keyPressEvent(QKeyEvent* event) {
    // A key the hook claims never reaches row extension or the table's own navigation.
    if (m_hooks.keyPressed && m_hooks.keyPressed(event)) {
        return;
    }
    if (!extendRows(event)) {
        QTableView::keyPressEvent(event);
    }
}

void GridView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (m_rowSelection && index.isValid()) {
        if (event->button() == Qt::LeftButton && index.column() == 0) {
            // On the overlay, m_rowOwner is the main grid, so the click is handled there.
            m_rowOwner->labelClicked(index.row(), event->modifiers());
            return;
        }
        // A right click on a selected row only moves the current cell, so the context menu acts on
        // the rows already selected.
        if (event->button() == Qt::RightButton && selectionModel()->isRowSelected(index.row(), {})) {
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

void GridView::contextMenuEvent(QContextMenuEvent* event) {
    if (m_hooks.contextMenu) {
        m_hooks.contextMenu(event);
    } else {
        QTableView::contextMenuEvent(event);
    }
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
    // The table handles the release first, so the hook sees the new current cell.
    QTableView::mouseReleaseEvent(event);
    if (m_hooks.mouseReleased) {
        m_hooks.mouseReleased(event);
    }
}

void GridView::scrollContentsBy(int dx, int dy) {
    if (m_hooks.aboutToScroll) {
        // The hook runs before the cells move, so an open editor can still be closed over its own
        // cell.
        m_hooks.aboutToScroll();
    }
    QTableView::scrollContentsBy(dx, dy);
}

void GridView::resizeEvent(QResizeEvent* event) {
    // The table settles its own size first, then the overlay follows, and only then is the owner
    // told.
    QTableView::resizeEvent(event);
    updateFrozenGeometry();
    if (m_hooks.resized) {
        m_hooks.resized();
    }
}

}  // namespace vm
