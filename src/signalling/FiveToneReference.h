// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

#include "Language.h"

namespace vm {

/**
 * The tone reference panel's text for a standard (a number outside 0-13 shows "ZVEI1"): the
 * standard's name, the frequency of each tone digit 0-F, its tone length and the two special
 * digits, 23 lines joined by CR LF with no break after the last. Display only: none of it is
 * stored in the image.
 */
std::string ToneReferenceText(int standard, Language language);

}  // namespace vm
