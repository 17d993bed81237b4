// SPDX-License-Identifier: GPL-3.0-or-later

#include "UserKeys.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

namespace vm::test {

namespace {

// The window system hands a key to the focus window; Qt passes it on to an open popup.
QWindow* keyboardWindow(QWidget* fallback) {
    QWidget* widget = QApplication::activePopupWidget();
    if (widget == nullptr) {
        widget = QApplication::focusWidget();
    }
    if (widget == nullptr) {
        widget = fallback;
    }
    return widget->window()->windowHandle();
}

}  // namespace

void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(keyboardWindow(window), key, modifiers);
}

void TypeKeys(QWidget* window, const QString& text) {
    for (const QChar c : text) {
        QTest::keyClick(keyboardWindow(window),
                        c.toLatin1());  // a key may open a list for the next one
    }
}

}  // namespace vm::test
