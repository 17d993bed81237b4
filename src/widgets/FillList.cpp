// SPDX-License-Identifier: GPL-3.0-or-later

#include "FillList.h"

#include <QComboBox>

namespace vm {

void fillList(QComboBox* list, const std::vector<std::string>& entries) {
    // Clearing first makes the list hold exactly these entries, and an empty vector leaves it
    // empty.
    list->clear();
    for (const std::string& entry : entries) {
        list->addItem(QString::fromStdString(entry));
    }
}

}  // namespace vm
