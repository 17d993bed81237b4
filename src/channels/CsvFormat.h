// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Channel.h"
#include "ChannelCsv.h"
#include "NumberText.h"

/** What reading and writing channel lists share: the format's own number style and texts. */
namespace vm::csv {

/** The format's own number style, whatever the user's locale. */
inline const NumberLocale kNumbers{".", ","};

/** Written into the Comment of a channel whose 20K spacing the Mode column cannot tell. */
inline constexpr const char* kSpacing20KComment = "spacing 20K";

inline std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

inline std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

/** MHz with six decimals, as other tools write frequencies. */
inline std::string mhz(long long units) { return FormatScaled(units, 5, kNumbers) + "0"; }

/** The number of a step text in kHz: "6.25K" is 6.25. */
inline double stepKHz(std::string_view stepText) { return ParseLeadingNumber(stepText); }

inline CsvMessage message(TextId id, std::vector<std::string> values = {}) { return CsvMessage{id, std::move(values)}; }

}  // namespace vm::csv
