// SPDX-License-Identifier: GPL-3.0-or-later

#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace vm {

namespace {

// Converts numbers to and from text using a locale's decimal and group separators. Output goes
// through FormatScaled, which puts the decimal separator into the digits of an integer scaled by
// 10^decimals. Input goes through scanNumber, which rewrites the locale text as a plain '-',
// digits and '.' string for from_chars.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// An empty token never matches, so an empty group separator turns grouping off instead of matching
// everywhere.
bool consume(std::string_view& text, std::string_view token) {
    if (!token.empty() && text.substr(0, token.size()) == token) {
        text.remove_prefix(token.size());
        return true;
    }
    return false;
}

// Moves an optional sign, digits (group separators after the first digit are skipped) and a
// decimal part from the front of text into plain, in the form from_chars reads. False when
// there was no digit.
bool scanNumber(std::string_view& text, std::string_view decimal, std::string_view group, std::string& plain) {
    if (consume(text, "-")) {
        plain += '-';
    } else {
        consume(text, "+");
    }
    bool anyDigit = false;
    while (!text.empty()) {
        if (isDigit(text.front())) {
            plain += text.front();
            text.remove_prefix(1);
            anyDigit = true;
        } else if (!anyDigit || !consume(text, group)) {
            break;
        }
    }
    if (consume(text, decimal)) {
        plain += '.';
        while (!text.empty() && isDigit(text.front())) {
            plain += text.front();
            text.remove_prefix(1);
            anyDigit = true;
        }
    }
    return anyDigit;
}

double toDouble(const std::string& plain) {
    // plain holds only an optional '-', digits and at most one '.'
    double value = 0.0;
    // On out-of-range input from_chars leaves value unchanged, so such a number reads as 0.0.
    std::from_chars(plain.data(), plain.data() + plain.size(), value);
    return value;
}

}  // namespace

namespace {

// Whole numbers beyond what a long long holds saturate instead of overflowing.
long long saturate(double whole) {
    // The limit sits just below 2^63 (about 9.223e18), so every double under it in magnitude
    // converts without overflow; anything at or beyond it, infinities included, saturates.
    constexpr double kLimit = 9.2e18;
    if (std::isnan(whole)) {
        return 0;
    }
    if (whole >= kLimit) {
        return std::numeric_limits<long long>::max();
    }
    if (whole <= -kLimit) {
        return std::numeric_limits<long long>::min();
    }
    return static_cast<long long>(whole);
}

}  // namespace

long long RoundHalfAway(double value) { return saturate(std::round(value)); }

// Example: 2.5 rounds to 2, 3.5 to 4 and -2.5 to -2, where RoundHalfAway gives 3, 4 and -3.
long long RoundHalfEven(double value) {
    return saturate(std::nearbyint(value));  // default rounding mode: to nearest, ties to even
}

std::string FormatScaled(long long scaled, int decimals, const NumberLocale& locale) {
    bool negative = scaled < 0;
    // Negating in unsigned arithmetic keeps the lowest long long representable: its magnitude 2^63
    // fits in unsigned long long but not in long long.
    unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(scaled) : static_cast<unsigned long long>(scaled);
    std::string digits = std::to_string(magnitude);
    if (decimals <= 0) {
        return (negative ? "-" : "") + digits;
    }
    auto width = static_cast<std::size_t>(decimals) + 1;
    // Left-pad so that at least one digit precedes the separator: scaled 5 with 2 decimals becomes
    // "005" and is written "0.05".
    if (digits.size() < width) {
        digits.insert(0, width - digits.size(), '0');
    }
    std::string out = negative ? "-" : "";
    out += digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
    out += locale.decimal;
    out += digits.substr(digits.size() - static_cast<std::size_t>(decimals));
    return out;
}

std::vector<std::string> TenthsList(int first, int entries, const NumberLocale& locale) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        texts.push_back(FormatScaled(first + i, 1, locale));
    }
    return texts;
}

std::string FormatFixed(double value, int decimals, const NumberLocale& locale) {
    // Scaling before rounding: 1.25 with 1 decimal gives 12.5, which rounds away to 13 and is
    // shown as "1.3".
    return FormatScaled(RoundHalfAway(value * std::pow(10.0, decimals)), decimals, locale);
}

std::string FormatShortest(double value, const NumberLocale& locale) {
    char buffer[64];
    // to_chars with no format gives the shortest text that reads back as the same double, possibly
    // in exponent form such as "1e+20".
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text = ec == std::errc{} ? std::string(buffer, end) : std::string("0");
    if (auto dot = text.find('.'); dot != std::string::npos) {
        text.replace(dot, 1, locale.decimal);
    }
    return text;
}

std::optional<double> ParseLocaleNumber(std::string_view text, const NumberLocale& locale) {
    text = trimBlanks(text);
    // When both separators are the same, grouping is turned off, so with both "," the text "1,5"
    // reads 1.5.
    const std::string_view group = locale.group != locale.decimal ? locale.group : std::string_view{};
    std::string plain;
    // Any text after the number, such as "12abc" or a second decimal separator, rejects the whole
    // input.
    if (!scanNumber(text, locale.decimal, group, plain) || !text.empty()) {
        return std::nullopt;
    }
    return toDouble(plain);
}

double ParseLeadingNumber(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    std::string plain;
    return scanNumber(text, ".", {}, plain) ? toDouble(plain) : 0.0;
}

}  // namespace vm
