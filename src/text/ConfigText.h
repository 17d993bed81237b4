// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "RadioImage.h"

namespace vm {

/** Where a configuration text went wrong: line and column from 1, and why. */
struct TextProblem {
    int line = 0;
    int column = 0;
    std::string message;
    friend bool operator==(const TextProblem&, const TextProblem&) = default;
};

/**
 * The whole image as a readable YAML text, for version control and review: the model, the
 * channels in use with every field by name, and the bytes nothing above expresses, as hex by
 * address. The text is the same in every language and number format.
 *
 * Importing what this exports gives back the image byte for byte, whatever it holds: bytes that
 * no section owns go to `unmapped` (those that differ from the model's default image), and
 * values a section cannot express (a damaged record, say) go to `overrides`, applied last.
 */
std::string ExportConfigText(const RadioImage& image);

/**
 * Makes the image a configuration text describes: the model's default image, then `unmapped`,
 * then each section, then `overrides`. A section the text lacks keeps the default image's bytes.
 * Every field is checked as the editors check it; on any problem nothing is made and every
 * problem found comes back, each with its line and column.
 */
std::variant<RadioImage, std::vector<TextProblem>> ImportConfigText(std::string_view text);

}  // namespace vm
