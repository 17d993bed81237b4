// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

#include "Language.h"
#include "TextId.h"

namespace vm {

/**
 * The text `id` in the given language, UTF-8, exactly as the program shows it (trailing blanks
 * included). A language other than English or Chinese gives "".
 */
const std::string& Text(TextId id, Language language);

/**
 * Texts the table keeps under consecutive numbers, such as the four alarm types, for code that
 * picks one by its position. Made only at compile time: a run with a number between `first` and
 * `last` that the table lacks, or with `last` before `first`, does not compile.
 */
class TextRun {
public:
    consteval TextRun(TextId first, TextId last)
        : m_first(static_cast<int>(first)), m_count(static_cast<int>(last) - m_first + 1) {
        if (m_count < 1) {
            throw "a text run ends before it starts";
        }
        for (int number = m_first; number < m_first + m_count; ++number) {
            if (!isTextNumber(number)) {
                throw "a text run has a gap";
            }
        }
    }

    /** How many texts the run holds. */
    constexpr int size() const { return m_count; }

    /** The id at `index` (0 = first); an index outside the run gives an id whose text is "". */
    constexpr TextId operator[](int index) const {
        return index >= 0 && index < m_count ? static_cast<TextId>(m_first + index) : TextId{};
    }

private:
    static constexpr bool isTextNumber(int number) {
        for (const TextId id : kAllTextIds) {
            if (static_cast<int>(id) == number) {
                return true;
            }
        }
        return false;
    }

    int m_first;
    int m_count;
};

}  // namespace vm
