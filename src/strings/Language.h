// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <ostream>

namespace vm {

/** Interface languages; the value is the one stored in the settings. */
enum class Language : int { English = 0, Chinese = 1 };

/** The language's code as the command line takes it ("en", "zh"), for messages and test output. */
inline std::ostream& operator<<(std::ostream& out, Language language) {
    switch (language) {
        case Language::English: return out << "en";
        case Language::Chinese: return out << "zh";
    }
    return out << "language " << static_cast<int>(language);
}

}  // namespace vm
