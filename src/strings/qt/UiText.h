// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include "Strings.h"

namespace vm {

/** The text `id` in the given language as a QString, for captions, labels and messages. */
inline QString uiText(TextId id, Language language) { return QString::fromStdString(Text(id, language)); }

}  // namespace vm
