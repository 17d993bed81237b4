// SPDX-License-Identifier: GPL-3.0-or-later

#include "ButtonRow.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace vm {

// The stretch added first takes all spare width, which pushes the buttons to the right; the
// returned layout is new and unowned until added.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* button : buttons) {
        row->addWidget(button);
    }
    return row;
}

}  // namespace vm
