// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

class QComboBox;

namespace vm {

/** Replaces the entries of a list with these texts (UTF-8), in order. */
void fillList(QComboBox* list, const std::vector<std::string>& entries);

}  // namespace vm
