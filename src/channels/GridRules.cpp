// SPDX-License-Identifier: GPL-3.0-or-later

#include "GridRules.h"

#include <algorithm>

#include "ChannelColumns.h"
#include "Strings.h"

namespace vm {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string NormalizeToneEntry(std::string_view text, std::string_view textAtFocus, const ToneTable& tones,
                               Language language, const NumberLocale& locale) {
    // A text that starts with a digit is a CTCSS value. If it contains the locale's decimal
    // separator it is read as a locale number, with the leading number as fallback.
    if (!text.empty() && isDigit(text.front())) {
        double value = 0;
        if (text.find(locale.decimal) != std::string_view::npos) {
            value = ParseLocaleNumber(text, locale).value_or(ParseLeadingNumber(text));
        } else {
            value = ParseLeadingNumber(text);
        }
        // The value is clamped to 60-260 and written with one decimal. Example: "67" becomes
        // "67.0" in a point locale. The result counts only if it is a list name numbered within
        // kCtcssCount; otherwise the text at focus is kept.
        value = std::clamp(value, 60.0, 260.0);
        const std::string name = FormatFixed(value, 1, locale);
        const std::optional<int> number = tones.find(name);
        if (number && *number <= kCtcssCount) {
            return name;
        }
        return std::string(textAtFocus);
    }
    if (!text.empty() && text.front() == 'D') {
        int code = 0;
        // Digits after the D are collected until a non-digit appears or the value passes 777. The
        // value is then clamped to 777.
        for (std::size_t i = 1; i < text.size() && isDigit(text[i]) && code <= 777; ++i) {
            code = code * 10 + (text[i] - '0');
        }
        code = std::min(code, 777);
        std::string digits = {static_cast<char>('0' + code / 100), static_cast<char>('0' + code / 10 % 10),
                              static_cast<char>('0' + code % 10)};
        // Only the last two digits are capped at 7; the clamp already keeps the first digit at 7
        // or below. Example: "D089" gives "089" and then "077". The suffix is 'I' only when the
        // text ends in 'I'.
        for (std::size_t i = 1; i < 3; ++i) {
            digits[i] = std::min(digits[i], '7');
        }
        return "D" + digits + (text.back() == 'I' ? "I" : "N");
    }
    return Text(TextId::None, language);
}

ToneKey FilterToneKey(std::string_view text, bool allSelected, char key) {
    ToneKey verdict;
    verdict.character = key;
    const bool startsWithD = !text.empty() && text.front() == 'D';
    if (isDigit(key)) {
        verdict.openList = true;
        // Digits pass up to a length of four for "D023" or five for "123.5". When all of the text
        // is selected, the key replaces it, so it always passes.
        verdict.pass = allSelected || (startsWithD ? text.size() < 4 : text.size() < 5);
    } else if (key == '.') {
        verdict.pass = !text.empty() && text.size() <= 3 && text.find('.') == std::string_view::npos;
    } else if (key == 'D' || key == 'd') {
        verdict.openList = true;
        verdict.character = 'D';
        verdict.pass = text.empty() || allSelected;
    } else if (key == 'I' || key == 'N' || key == 'i' || key == 'n') {
        verdict.openList = true;
        // Clearing bit 0x20 turns 'i' and 'n' into capitals. They pass only directly after a D and
        // three digits.
        verdict.character = static_cast<char>(key & ~0x20);
        verdict.pass = startsWithD && text.size() == 4;
    } else if (key == '\b') {
        verdict.pass = true;
    }
    return verdict;
}

GridCell NextGridCell(GridCell cell) {
    if (cell.column < 10) {
        return {cell.row, cell.column + 1};
    }
    // Past column 10 the cursor moves to column 1 of the next row, and row 203 wraps to row 1.
    return {cell.row >= kChannelRows ? 1 : cell.row + 1, 1};
}

std::vector<std::string> FixedListEntries(int column, Language language) {
    switch (column) {
        case kColStep: return {"5K", "6.25K", "8.33K", "10K", "12.5K", "20K", "25K", "30K", "50K"};
        case kColSpacing: return {"25K", "20K", "12.5K"};
        case kColPower: return {Text(TextId::High, language), Text(TextId::Mid, language), Text(TextId::Low, language)};
        case kColSignalling: return {Text(TextId::SignallingOff, language), "DTMF", "2Tone", "5Tone"};
        default: return {};
    }
}

}  // namespace vm
