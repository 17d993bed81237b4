// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Language.h"
#include "NumberText.h"
#include "ToneCodec.h"

namespace vm {

/**
 * What a typed tone entry stands for: a number becomes the CTCSS tone of that value (60-260,
 * one decimal) or, when there is no such tone, textAtFocus; "D" and digits become a DCS name
 * ("D23" is "D023N", "D089I" is "D077I"); anything else is the language's "None".
 */
std::string NormalizeToneEntry(std::string_view text, std::string_view textAtFocus, const ToneTable& tones,
                               Language language, const NumberLocale& locale);

/** The verdict of the tone editors' key filter on one typed character. */
struct ToneKey {
    bool pass = false;      ///< the character goes into the text
    char character = 0;     ///< the character to insert (letters in capitals)
    bool openList = false;  ///< the drop-down list opens
};

/**
 * The key filter of the tone editors, given the text before the key and whether all of it is
 * selected. Backspace (8) passes; Escape and Enter are the editor's business and do not pass.
 */
ToneKey FilterToneKey(std::string_view text, bool allSelected, char key);

/** A grid position: row 1-203, column 0-10. */
struct GridCell {
    int row = 1;
    int column = 1;
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

/** The cell after Enter: one column right; after column 10, column 1 of the next row (203 wraps to 1). */
GridCell NextGridCell(GridCell cell);

/**
 * The entries of the fixed lists that the grid and the channel edit dialog offer for grid
 * column 4 (step, the same for every model), 5 (spacing), 6 (power) or 9 (signalling) in a
 * language; none for another column.
 */
std::vector<std::string> FixedListEntries(int column, Language language);

}  // namespace vm
