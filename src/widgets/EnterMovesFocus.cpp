// SPDX-License-Identifier: GPL-3.0-or-later

#include "EnterMovesFocus.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "KeysAndFocus.h"

namespace vm {

namespace {

class EnterFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isEnter(key)) {
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (auto* combo = qobject_cast<QComboBox*>(widget); combo != nullptr && combo->view()->isVisible()) {
            return false;  // Enter chooses the highlighted entry of an open list
        }
        QWidget* field = widget;
        while (field != nullptr && !field->isWindow() && qobject_cast<QComboBox*>(field->parentWidget()) != nullptr) {
            field = field->parentWidget();  // the line edit of an editable list moves for its list
        }
        if (field != nullptr) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);  // on along the tab order
            QCoreApplication::sendEvent(field, &tab);
        }
        return true;
    }
};

}  // namespace

void EnterMovesFocus(QWidget* dialog) {
    auto* filter = new EnterFilter(dialog);
    const auto fields = dialog->findChildren<QWidget*>();
    for (QWidget* field : fields) {
        if (qobject_cast<QAbstractItemView*>(field->parentWidget() ? field->parentWidget()->parentWidget() : nullptr)) {
            continue;  // an editor laid over a grid cell has its own Enter
        }
        if (qobject_cast<QComboBox*>(field) != nullptr || qobject_cast<QLineEdit*>(field) != nullptr ||
            (qobject_cast<QAbstractButton*>(field) != nullptr && qobject_cast<QPushButton*>(field) == nullptr)) {
            field->installEventFilter(filter);
        }
    }
}

}  // namespace vm
