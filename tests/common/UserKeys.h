// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <Qt>

class QWidget;

namespace vm::test {

/**
 * Keys as the user's keyboard delivers them: through the window system into the window that
 * has the keyboard, so an open drop-down list gets them before its combo box, and shortcuts
 * of the active window fire. `window` is used when no widget has the focus.
 */
void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
/** Types printable ASCII text key by key, as PressKey does. */
void TypeKeys(QWidget* window, const QString& text);

}  // namespace vm::test
