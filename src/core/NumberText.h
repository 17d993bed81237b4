// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

/** The separators of the user's locale that numbers are shown and typed with. */
struct NumberLocale {
    std::string decimal = ".";
    std::string group = ",";

    friend bool operator==(const NumberLocale&, const NumberLocale&) = default;
};

/** Rounds half away from zero, as the fixed-decimal display patterns do. */
long long RoundHalfAway(double value);

/** Rounds half to even. */
long long RoundHalfEven(double value);

/**
 * Writes scaled / 10^decimals with exactly `decimals` decimals ("0.00000" for 5),
 * using the locale's decimal separator: FormatScaled(14512500, 5) is "145.12500".
 */
std::string FormatScaled(long long scaled, int decimals, const NumberLocale& locale);

/** The list entries first/10, (first+1)/10, … with one decimal: `entries` of them, e.g. "0.5", "0.6". */
std::vector<std::string> TenthsList(int first, int entries, const NumberLocale& locale);

/** Writes value rounded to `decimals` decimals, e.g. FormatFixed(62.5, 1) is "62.5". */
std::string FormatFixed(double value, int decimals, const NumberLocale& locale);

/** The shortest general form of value in the locale: 136, 173.9975, 489.995. */
std::string FormatShortest(double value, const NumberLocale& locale);

/**
 * Reads a whole text as a number in the user's locale: optional blanks and sign, digits that
 * may carry group separators, an optional decimal part. Nothing else may follow.
 */
std::optional<double> ParseLocaleNumber(std::string_view text, const NumberLocale& locale);

/**
 * Reads the number at the start of a text with "." as the decimal point and ignores whatever
 * follows it; a text without a number reads as 0.
 */
double ParseLeadingNumber(std::string_view text);

}  // namespace vm
