// SPDX-License-Identifier: GPL-3.0-or-later

#include "FirstPaintWatch.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace vm {

FirstPaintWatch::FirstPaintWatch(QWidget& window, QObject* parent) : QObject(parent), m_window(&window) {
    // The application's filter sees the expose whether or not the native window exists yet.
    qApp->installEventFilter(this);
}

FirstPaintWatch::~FirstPaintWatch() {
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

bool FirstPaintWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && !m_exposed && m_window && watched == m_window->windowHandle() &&
        static_cast<QWindow*>(watched)->isExposed()) {
        m_exposed = true;
        // The widget paints while the expose is delivered, after this filter: the rest waits
        // until that is done.
        QMetaObject::invokeMethod(this, &FirstPaintWatch::finish, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void FirstPaintWatch::finish() {
    qApp->removeEventFilter(this);
    if (!m_window || !m_window->isVisible()) {
        return;
    }
    // Hands what the paint flushed to the window system and waits until it has been taken
    // (a round trip on X11), so the pixels are on the display and not in a queue.
    QGuiApplication::sync();
    m_painted = true;
    emit painted();
}

}  // namespace vm
