// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace vm {

/**
 * Makes Enter in any list, check box or text field of a dialog move the focus to the next
 * field, as the radio dialogs do (OK stays a click or Alt+O). Call once the fields exist.
 */
void EnterMovesFocus(QWidget* dialog);

}  // namespace vm
