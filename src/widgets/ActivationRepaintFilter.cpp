// SPDX-License-Identifier: GPL-3.0-or-later

#include "ActivationRepaintFilter.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QPalette>

namespace vm {

bool ActivationRepaintFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::WindowActivate && event->type() != QEvent::WindowDeactivate) {
        return false;
    }
    auto* viewport = qobject_cast<QWidget*>(watched);
    auto* view = viewport != nullptr ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
    if (view == nullptr || view->viewport() != viewport ||
        !viewport->palette().isEqual(QPalette::Active, QPalette::Inactive)) {
        return false;
    }
    // The view would repaint its viewport, and the viewport hand the event on to the widgets on
    // it (cell editors): only the second is wanted.
    for (QObject* child : viewport->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && widget->isVisible() && !widget->isWindow()) {
            QCoreApplication::sendEvent(widget, event);
        }
    }
    return true;
}

}  // namespace vm
