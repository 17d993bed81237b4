// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <initializer_list>

class QHBoxLayout;
class QPushButton;

namespace vm {

/**
 * The row of buttons at the foot of a dialog: pushed to the right, in the order given
 * (OK before Cancel). The caller adds the row to its layout.
 */
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);

}  // namespace vm
