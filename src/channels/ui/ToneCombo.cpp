// SPDX-License-Identifier: GPL-3.0-or-later

#include "ToneCombo.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

#include "GridRules.h"
#include "KeysAndFocus.h"
#include "ToneCodec.h"

namespace vm {

ToneCombo::ToneCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);  // typed text follows the key filter only, never an inline completion
    setMaxVisibleItems(16);
    lineEdit()->installEventFilter(this);
    installEventFilter(this);
    view()->installEventFilter(this);  // keys typed while the list is open
}

void ToneCombo::setTones(const ToneTable& tones) {
    const QString text = currentText();
    clear();
    QStringList names;
    names.reserve(tones.size());
    for (const std::string& name : tones.names()) {
        names.append(QString::fromStdString(name));
    }
    addItems(names);
    setEditText(text);
}

void ToneCombo::focusInEvent(QFocusEvent* event) {
    // The focus comes back from the list when it closes, and from another window: the text at
    // focus stays the text the field had when the user entered it.
    if (!ignoredFocusChange(event)) {
        rememberText();
    }
    QComboBox::focusInEvent(event);
}

bool ToneCombo::eventFilter(QObject* watched, QEvent* event) {
    const bool fromList = watched == view();
    if (fromList && event->type() == QEvent::ShortcutOverride) {
        // The open list takes Enter and Escape before they arrive as key presses (Enter would
        // choose its highlighted entry over the typed text): claim them for the key filter below.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    if (event->type() != QEvent::KeyPress || (watched != lineEdit() && watched != this && !fromList)) {
        return QComboBox::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (fromList) {
                hidePopup();
                // An entry picked with the arrow keys wins over the typed text.
                const QModelIndex picked = view()->currentIndex();
                if (m_pickedInList && picked.isValid()) {
                    setCurrentIndex(picked.row());
                    emit activated(picked.row());
                    emit textActivated(currentText());
                }
            }
            m_pickedInList = false;
            emit enterPressed();
            return true;
        case Qt::Key_Escape:
            if (fromList) {
                hidePopup();
            }
            m_pickedInList = false;
            setEditText(m_textAtFocus);
            emit escapePressed();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: m_pickedInList = fromList; return false;  // moving through the list
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return false;  // moving through the text or on to the next field
        default: break;
    }
    const QString typed = key->text();
    if (typed.size() != 1 || typed.front().unicode() > 0x7F) {
        emit keyTyped();
        return true;  // not a character the filter knows: dropped
    }
    QLineEdit* edit = lineEdit();
    const bool allSelected = edit->hasSelectedText() && edit->selectedText() == edit->text();
    const ToneKey verdict = FilterToneKey(edit->text().toStdString(), allSelected, typed.front().toLatin1());
    if (verdict.pass) {
        m_pickedInList = false;  // typing again: the typed text counts, not the entry passed over
        if (verdict.character == '\b') {
            edit->backspace();
        } else {
            edit->insert(QString(QLatin1Char(verdict.character)));  // replaces a selection
        }
    }
    if (verdict.openList && !view()->isVisible()) {
        const QString typedSoFar = edit->text();
        showPopup();
        setEditText(typedSoFar);  // opening the list must not change what was typed
    }
    emit keyTyped();
    return true;
}

}  // namespace vm
