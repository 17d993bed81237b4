// SPDX-License-Identifier: GPL-3.0-or-later

#include "KeysAndFocus.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace vm {

bool isEnter(const QKeyEvent* event) { return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter; }

// Keys are matched by their code first, so Enter, Backspace and Escape report fixed characters
// whatever text they carry.
char typedCharacter(const QKeyEvent* event, OtherText other) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return '\r';
        case Qt::Key_Backspace: return '\b';
        case Qt::Key_Escape: return '\x1b';
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete: return 0;
        default: break;
    }
    const QString typed = event->text();
    if (typed.isEmpty()) {
        return 0;
    }
    // Only a single character from 32 to 126 is returned as itself. An accented letter or text
    // from an input method falls to `other`.
    if (typed.size() == 1 && typed.front().unicode() >= 32 && typed.front().unicode() <= 126) {
        return typed.front().toLatin1();
    }
    return other == OtherText::Refused ? '\x7f' : 0;
}

bool ignoredFocusChange(const QEvent* event) {
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

void selectAllOnFocus(QLineEdit* field) {
    field->selectAll();
    // A zero-delay timer runs after the pending events, so it runs after the click that placed the
    // caret. Because the field is the timer's context, the timer is dropped if the field is
    // deleted first.
    QTimer::singleShot(0, field, [field] {
        if (field->hasFocus()) {
            field->selectAll();
        }
    });
}

void chainTabOrder(const QList<QWidget*>& order) {
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

bool isServiceClick(const QMouseEvent* event) {
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    // The three modifiers must all be held. A further modifier such as Meta is masked out and does
    // not prevent the match.
    return event->button() == Qt::RightButton && (event->modifiers() & all) == all;
}

}  // namespace vm
