// SPDX-License-Identifier: GPL-3.0-or-later

#include "CellEditor.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QValidator>
#include <utility>

#include "GridView.h"
#include "KeysAndFocus.h"

namespace vm {

// The editor is parented to the grid, so the grid frees it. Its filter on the grid-made line edit
// sees keys and focus changes before the edit does.
CellEditor::CellEditor(GridView* grid, const QString& objectName, Rules rules)
    : QObject(grid), m_grid(grid), m_edit(grid->newCellEditor(objectName)), m_rules(std::move(rules)) {
    m_edit->installEventFilter(this);
}

// Returns false and changes nothing when an edit is already open, the cell is invalid, or the
// typed key is refused. A typed key requires a validator. The key is checked with the cursor after
// it; a validator that empties the text counts as a refusal.
bool CellEditor::open(const QModelIndex& cell, QValidator* validator, std::optional<char> first) {
    if (m_open || !cell.isValid()) {
        return false;
    }
    QString start;
    if (first) {
        int position = 1;
        start = QString(QLatin1Char(*first));
        if (validator->validate(start, position) != QValidator::Acceptable || start.isEmpty()) {
            return false;  // a key the column refuses
        }
    }
    m_grid->setCurrentIndex(cell);
    m_grid->scrollTo(cell);  // before editing starts: a scroll later ends the edit
    m_cell = cell;
    m_open = true;
    m_edit->setValidator(validator);
    m_edit->setText(first ? start : cell.data().toString());
    place();
    m_edit->show();
    m_edit->raise();
    m_edit->setFocus();
    // A typed first key replaces the old text with the cursor after it; opening without one
    // selects the old text so typing overwrites it.
    if (first) {
        m_edit->end(false);
    } else {
        m_edit->selectAll();
    }
    return true;
}

void CellEditor::close(bool commit) {
    if (!m_open) {
        return;
    }
    m_open = false;  // first: moving the focus below must not commit a second time
    // The commit rule runs only when asked, with the cell still valid and a rule set.
    if (commit && m_cell.isValid() && m_rules.commit) {
        m_rules.commit(m_cell, m_edit->text());
    }
    // Focus goes back to the grid only from the editor; focus already moved elsewhere is left
    // there.
    if (m_edit->hasFocus()) {
        m_grid->setFocus();
    }
    m_edit->hide();
}

void CellEditor::place() {
    if (m_open) {
        m_edit->setGeometry(m_grid->visualRect(m_cell));
    }
}

bool CellEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_edit) {
        return QObject::eventFilter(watched, event);
    }
    // Returning false lets the line edit still handle its own focus loss.
    if (event->type() == QEvent::FocusOut && !ignoredFocusChange(event)) {
        close(true);  // another control, not another application
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (isEnter(key)) {
        const QModelIndex edited = m_cell;
        close(true);
        m_grid->setFocus();
        // afterEnter runs after the commit and after focus is back on the grid, with the cell that
        // was edited.
        if (m_rules.afterEnter) {
            m_rules.afterEnter(edited);
        }
        return true;
    }
    switch (key->key()) {
        case Qt::Key_Escape:
            close(false);
            m_grid->setFocus();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: return true;  // the line edit ignores them, and the grid would move away
        default: return false;               // characters pass the column's validator
    }
}

// Enter opens with the cell's text, and a printable ASCII key without Ctrl, Alt or Meta opens with
// that key. A left release on the current cell also opens it. Scrolling commits, and resizing
// re-places the editor. The editor is looked up through editor() at each call.
GridHooks cellEditingHooks(std::function<void(std::optional<char> first)> open, std::function<CellEditor*()> editor) {
    GridHooks hooks;
    hooks.keyPressed = [open](QKeyEvent* event) {
        if (isEnter(event)) {
            open(std::nullopt);
            return true;
        }
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
            return false;
        }
        const char typed = typedCharacter(event, OtherText::Passed);
        if (typed >= ' ' && typed <= '~') {
            open(typed);
            return true;  // opened with it, or refused by the column
        }
        return false;  // movement keys: the grid's own navigation; Escape closes the dialog
    };
    hooks.mouseReleased = [open, editor](QMouseEvent* event) {
        if (event->button() != Qt::LeftButton) {
            return;
        }
        const GridView* grid = editor()->grid();
        const QModelIndex hit = grid->indexAt(event->position().toPoint());
        if (hit.isValid() && hit == grid->currentIndex()) {
            open(std::nullopt);
        }
    };
    hooks.aboutToScroll = [editor] { editor()->close(true); };
    hooks.resized = [editor] { editor()->place(); };
    return hooks;
}

}  // namespace vm
