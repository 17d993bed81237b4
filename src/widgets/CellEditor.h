// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QValidator;

#include "GridView.h"

namespace vm {

/**
 * The line edit laid over one cell of a grid while the cell is edited. Enter commits and lets
 * the owner move on, Escape leaves the cell as it was, and moving the focus elsewhere commits,
 * as does closing from outside (scrolling, OK). The cell itself changes only through the owner's
 * commit, so a closed editor without a commit needs no undo.
 */
class CellEditor : public QObject {
    Q_OBJECT
public:
    struct Rules {
        /** Stores the editor's text into the cell it was opened on. */
        std::function<void(const QModelIndex& cell, const QString& text)> commit;
        /** After Enter has committed: where the grid goes next (the grid has the focus again). */
        std::function<void(const QModelIndex& cell)> afterEnter;
    };

    CellEditor(GridView* grid, const QString& objectName, Rules rules);

    QLineEdit* lineEdit() const { return m_edit; }
    GridView* grid() const { return m_grid; }
    bool isOpen() const { return m_open; }
    /** The cell being edited; invalid when closed. */
    QModelIndex cell() const { return m_open ? QModelIndex(m_cell) : QModelIndex(); }

    /**
     * Opens over `cell` with the column's validator: holding `first` when a key opened it (false,
     * and nothing opens, when the validator refuses that key), else the cell's text, all selected.
     */
    bool open(const QModelIndex& cell, QValidator* validator, std::optional<char> first = std::nullopt);
    /** Closes an open editor, committing its text or leaving the cell as it was. */
    void close(bool commit);
    /** Follows the cell after the grid moved or resized. */
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GridView* m_grid;
    QLineEdit* m_edit;
    Rules m_rules;
    QPersistentModelIndex m_cell;
    bool m_open = false;
};

/**
 * The grid input of a table whose cells open an editor: Enter, or a left click on the current
 * cell, opens it with the cell's text; a printable key opens it holding that key (never a search
 * by typing); other keys move as the grid moves. Scrolling commits an open editor and resizing
 * moves it along. `editor` gives the editor, which is made after the grid.
 */
GridHooks cellEditingHooks(std::function<void(std::optional<char> first)> open, std::function<CellEditor*()> editor);

}  // namespace vm
