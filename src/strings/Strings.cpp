// SPDX-License-Identifier: GPL-3.0-or-later

#include "Strings.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "StringTable.h"

namespace vm {

namespace {

// Numbers of the Chinese texts are the English ones shifted by this much.
constexpr int kLanguageStride = 1000;

// A table saved in a legacy code page instead of UTF-8 would otherwise show as garbage.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        std::size_t length = 0;
        // Allowed range of the second byte; narrower after some leads to rule out overlong
        // forms, surrogates and values above U+10FFFF.
        std::uint8_t low = 0x80;
        std::uint8_t high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (text.size() - i < length) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<std::uint8_t>(text[i + k]);
            if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF)) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// A name becomes a C++ enumerator: PascalCase letters and digits, which also rules out keywords
// and reserved identifiers.
bool IsValidName(std::string_view name) {
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    const auto alnum = [&upper](char c) { return upper(c) || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    return !name.empty() && upper(name.front()) && std::all_of(name.begin(), name.end(), alnum);
}

// Why one table line cannot be used, or "" when it is fine.
std::string CheckFields(std::string_view numberField, std::string_view name, std::string_view english,
                        std::string_view chinese, int& number) {
    const char* const end = numberField.data() + numberField.size();
    const auto [ptr, ec] = std::from_chars(numberField.data(), end, number);
    if (ec != std::errc{} || ptr != end) {
        return "number '" + std::string(numberField) + "' is not a whole decimal number";
    }
    if (number < 1 || number > StringTable::kMaxNumber) {
        return "number " + std::to_string(number) + " is outside 1.." + std::to_string(StringTable::kMaxNumber);
    }
    if (!IsValidName(name)) {
        return "name '" + std::string(name) + "' is not a PascalCase identifier";
    }
    if (english.empty() || chinese.empty()) {
        return "empty text";
    }
    if (!IsValidUtf8(english) || !IsValidUtf8(chinese)) {
        return "text is not valid UTF-8";
    }
    return {};
}

std::vector<std::string_view> SplitAtTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

const StringTable& Table() {
    // Parsed on first use; the static makes concurrent first calls safe.
    static const StringTable table = StringTable::parse(EmbeddedStringTable());
    return table;
}

const std::string& Empty() {
    static const std::string empty;
    return empty;
}

}  // namespace

StringTable StringTable::parse(std::string_view tsv) {
    StringTable table;
    std::unordered_map<int, int> lineOfNumber;  // each number's claim, to name it on a clash
    std::unordered_map<std::string, int> lineOfName;
    int lineNumber = 0;
    while (!tsv.empty()) {
        const std::size_t newline = tsv.find('\n');
        std::string_view line = tsv.substr(0, newline);
        tsv.remove_prefix(newline == std::string_view::npos ? tsv.size() : newline + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }

        const std::vector<std::string_view> fields = SplitAtTabs(line);  // number, name, English, Chinese
        std::string reason;
        int number = 0;
        if (fields.size() != 4) {
            reason = "expected 4 tab-separated fields";
        } else {
            reason = CheckFields(fields[0], fields[1], fields[2], fields[3], number);
        }
        if (reason.empty()) {
            // The earlier line keeps a number; this also catches an English number that lands
            // on another entry's Chinese one.
            for (const int claimed : {number, number + kLanguageStride}) {
                if (const auto it = lineOfNumber.find(claimed); it != lineOfNumber.end()) {
                    reason =
                        "number " + std::to_string(claimed) + " already used on line " + std::to_string(it->second);
                    break;
                }
            }
        }
        if (reason.empty()) {
            if (const auto it = lineOfName.find(std::string(fields[1])); it != lineOfName.end()) {
                reason = "name " + it->first + " already used on line " + std::to_string(it->second);
            }
        }
        if (!reason.empty()) {
            table.m_errors.push_back("line " + std::to_string(lineNumber) + ": " + reason);
            continue;
        }
        lineOfName.emplace(fields[1], lineNumber);
        lineOfNumber.emplace(number, lineNumber);
        lineOfNumber.emplace(number + kLanguageStride, lineNumber);
        table.m_entries.push_back({number, std::string(fields[2])});
        table.m_entries.push_back({number + kLanguageStride, std::string(fields[3])});
    }
    std::sort(table.m_entries.begin(), table.m_entries.end(),
              [](const StringEntry& a, const StringEntry& b) { return a.number < b.number; });
    return table;
}

const std::string* StringTable::find(int number) const {
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), number,
                                     [](const StringEntry& entry, int value) { return entry.number < value; });
    return it != m_entries.end() && it->number == number ? &it->text : nullptr;
}

const std::string& Text(TextId id, Language language) {
    // Only named ids count: an id cast from a Chinese number or any other number gives "", and
    // the Chinese number of a named id cannot overflow.
    static const std::vector<TextId> named = [] {
        std::vector<TextId> ids(std::begin(kAllTextIds), std::end(kAllTextIds));
        std::sort(ids.begin(), ids.end());
        return ids;
    }();
    if ((language != Language::English && language != Language::Chinese) ||
        !std::binary_search(named.begin(), named.end(), id)) {
        return Empty();
    }
    const std::string* text = Table().find(static_cast<int>(id) + kLanguageStride * static_cast<int>(language));
    return text != nullptr ? *text : Empty();
}

}  // namespace vm
