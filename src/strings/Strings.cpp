#include "Strings.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <system_error>
#include <unordered_map>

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

// Why one table line cannot be used, or "" when it is fine.
std::string CheckFields(std::string_view numberField, std::string_view english,
                        std::string_view chinese, int& number) {
    const char* const end = numberField.data() + numberField.size();
    const auto [ptr, ec] = std::from_chars(numberField.data(), end, number);
    if (ec != std::errc{} || ptr != end) {
        return "number '" + std::string(numberField) + "' is not a whole decimal number";
    }
    if (number < 1 || number > StringTable::kMaxNumber) {
        return "number " + std::to_string(number) + " is outside 1.." +
               std::to_string(StringTable::kMaxNumber);
    }
    if (english.empty() || chinese.empty()) {
        return "empty text";
    }
    if (!IsValidUtf8(english) || !IsValidUtf8(chinese)) {
        return "text is not valid UTF-8";
    }
    return {};
}

const StringTable& Table() {
    // Parsed on first use; the static makes concurrent first calls safe.
    static const StringTable table = StringTable::Parse(EmbeddedStringTable());
    return table;
}

const std::string& Empty() {
    static const std::string empty;
    return empty;
}

}  // namespace

StringTable StringTable::Parse(std::string_view tsv) {
    StringTable table;
    std::unordered_map<int, int> lineOfNumber;  // each number's claim, to name it on a clash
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

        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 =
            tab1 == std::string_view::npos ? std::string_view::npos : line.find('\t', tab1 + 1);
        std::string reason;
        int number = 0;
        std::string_view english;
        std::string_view chinese;
        if (tab2 == std::string_view::npos || line.find('\t', tab2 + 1) != std::string_view::npos) {
            reason = "expected 3 tab-separated fields";
        } else {
            english = line.substr(tab1 + 1, tab2 - tab1 - 1);
            chinese = line.substr(tab2 + 1);
            reason = CheckFields(line.substr(0, tab1), english, chinese, number);
        }
        if (reason.empty()) {
            // The earlier line keeps a number; this also catches an English number that lands
            // on another entry's Chinese one.
            for (const int claimed : {number, number + kLanguageStride}) {
                if (const auto it = lineOfNumber.find(claimed); it != lineOfNumber.end()) {
                    reason = "number " + std::to_string(claimed) + " already used on line " +
                             std::to_string(it->second);
                    break;
                }
            }
        }
        if (!reason.empty()) {
            table.m_errors.push_back("line " + std::to_string(lineNumber) + ": " + reason);
            continue;
        }
        lineOfNumber.emplace(number, lineNumber);
        lineOfNumber.emplace(number + kLanguageStride, lineNumber);
        table.m_entries.push_back({number, std::string(english)});
        table.m_entries.push_back({number + kLanguageStride, std::string(chinese)});
    }
    std::sort(table.m_entries.begin(), table.m_entries.end(),
              [](const StringEntry& a, const StringEntry& b) { return a.number < b.number; });
    return table;
}

const std::string* StringTable::Find(int number) const {
    const auto it =
        std::lower_bound(m_entries.begin(), m_entries.end(), number,
                         [](const StringEntry& entry, int value) { return entry.number < value; });
    return it != m_entries.end() && it->number == number ? &it->text : nullptr;
}

const std::string& Text(int number) {
    const std::string* text = Table().Find(number);
    return text != nullptr ? *text : Empty();
}

const std::string& Text(int n, int language) {
    // Computed wide so that absurd arguments give "" instead of overflowing.
    const long long number = n + static_cast<long long>(kLanguageStride) * language;
    if (number < INT_MIN || number > INT_MAX) {
        return Empty();
    }
    return Text(static_cast<int>(number));
}

bool HasText(int number) {
    return Table().Find(number) != nullptr;
}

}  // namespace vm
