// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTableView>
#include <functional>
#include <span>

class QContextMenuEvent;
class QKeyEvent;
class QLineEdit;
class QMouseEvent;

namespace vm {

/** What the window that owns a grid sees of the grid's input. Every hook may be left empty. */
struct GridHooks {
    /** Sees each key press first; true keeps the key from the grid's own navigation. */
    std::function<bool(QKeyEvent*)> keyPressed{};
    /** Told of each mouse release once the grid has handled it (current cell, clicked signal). */
    std::function<void(QMouseEvent*)> mouseReleased{};
    /** Told before the cells scroll, while an editor laid over a cell still sits on it. */
    std::function<void()> aboutToScroll{};
    /** Told after the grid has taken a new size. */
    std::function<void()> resized{};
    /** Told of a request for a context menu (the right button, the menu key). */
    std::function<void(QContextMenuEvent*)> contextMenu{};
};

/**
 * A table view whose owner lays its own editors over the cells: keys, mouse releases,
 * scrolling and resizing reach the owner's rules through the hooks.
 */
class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(GridHooks hooks, QWidget* parent = nullptr);

    /**
     * What every grid with laid-over editors wants: no built-in editing, one current cell, Tab
     * leaving the grid, no wrapped cells and column headings that ignore clicks.
     */
    void setUpForCellEditors();

    /**
     * A table that numbers its rows in its own first column, as the code tables of the signalling
     * dialogs do: no row labels, no corner button, fixed centred headings, always a vertical scroll
     * bar and never a horizontal one (the grid is sized to its columns).
     */
    void setUpAsNumberedTable();

    /**
     * Sizes each column to its heading plus `headingPadding`, or to its minimum width when that is
     * larger, and the grid itself to show every column and `visibleRows` rows of font height (at
     * least `minimumRowHeight`) beside its scroll bar.
     */
    void fitToColumns(std::span<const int> minimumWidths, int headingPadding, int visibleRows,
                      int minimumRowHeight = 0);

    /**
     * A line edit for laying over a cell: frameless, hidden until a cell is edited, and (with
     * `outlined`) drawn with a thin outline that tells it apart from the highlighted current cell.
     */
    QLineEdit* newCellEditor(const QString& objectName, bool outlined = true);

    /**
     * Keeps column 0 (the row labels) in view while the other columns scroll sideways: a view of
     * that column alone lies over the grid's left edge, shares its model, selection and vertical
     * scrolling, and passes clicks and the focus on as the grid's own cells would. Call once the
     * model is set.
     */
    void freezeFirstColumn();
    /** The view over column 0 that freezeFirstColumn lays over the grid, or nullptr. */
    QTableView* frozenColumn() const { return m_frozen; }

    /** Scrolls as the table does, then clear of the frozen column if there is one. */
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    /**
     * Lets the row labels (column 0) select whole rows beside the one current cell: a click on a
     * label selects its row, Shift+click the rows from the anchor row to it, Ctrl+click adds or
     * removes a row, and Shift+Up / Shift+Down extend the selected rows from the anchor. Moving
     * the current cell otherwise selects that cell alone, as before. A right click on a selected
     * row keeps the selection (for a context menu).
     */
    void enableRowSelection();
    /** The model rows that are selected whole, ascending. */
    QList<int> selectedRows() const;
    /** Selects model rows first-last whole, the anchor at `first`, the current cell moved to `current`. */
    void selectRows(int first, int last, const QModelIndex& current);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateFrozenGeometry();
    void labelClicked(int row, Qt::KeyboardModifiers modifiers);
    bool extendRows(QKeyEvent* event);
    int anchorRow() const;

    GridHooks m_hooks;
    GridView* m_frozen = nullptr;
    GridView* m_rowOwner = this;  // the grid that keeps the row anchor (the frozen column's grid)
    bool m_rowSelection = false;
    int m_anchorRow = -1;
};

}  // namespace vm
