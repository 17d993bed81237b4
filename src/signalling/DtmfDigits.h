// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "MemoryMap.h"
#include "RadioImage.h"

namespace vm {

/**
 * Where one DTMF digit string lives in the image: its digit bytes (two 4-bit digit codes each,
 * the first digit in the high nibble) and the count byte that says how many digits are set.
 */
struct DtmfDigitField {
    std::size_t digits = 0;  ///< address of the first digit byte
    std::size_t bytes = 0;   ///< number of digit bytes
    std::size_t count = 0;   ///< address of the count byte

    /** The most digits the field holds. */
    constexpr std::size_t capacity() const { return 2 * bytes; }

    /** Copy `index` of a pair of named digit and count fields. */
    static constexpr DtmfDigitField of(const mem::Field& digits, const mem::Field& count, std::size_t index = 0) {
        return {digits.at(index), digits.length, count.at(index)};
    }
};

/** Number of autodial memories M1-M16. */
inline constexpr int kDtmfMemoryCount = 16;

inline constexpr DtmfDigitField kDtmfBotField = DtmfDigitField::of(mem::kDtmfBotDigits, mem::kDtmfBotDigitCount);
inline constexpr DtmfDigitField kDtmfEotField = DtmfDigitField::of(mem::kDtmfEotDigits, mem::kDtmfEotDigitCount);
inline constexpr DtmfDigitField kDtmfKillField = DtmfDigitField::of(mem::kDtmfKillDigits, mem::kDtmfKillDigitCount);
inline constexpr DtmfDigitField kDtmfStunField = DtmfDigitField::of(mem::kDtmfStunDigits, mem::kDtmfStunDigitCount);

/** The field of memory M(index + 1); index 0-15. */
constexpr DtmfDigitField DtmfMemoryField(int index) {
    return DtmfDigitField::of(mem::kDtmfMemoryDigits, mem::kDtmfMemoryDigitCount, static_cast<std::size_t>(index));
}

/** The character of a digit code: 0-9 "0"-"9", 10-13 "A"-"D", 14 "*", 15 "#" (only the low 4 bits count). */
char DtmfDigitChar(unsigned code);

/** The code of a DTMF character ("0"-"9", "A"-"D", "*", "#"), nothing for any other character. */
std::optional<unsigned> DtmfDigitCode(char c);

/**
 * What a typed key enters in a digit-string field: the DTMF characters as they are, "a"-"d" as
 * capitals, nothing for every other key.
 */
std::optional<char> AcceptDtmfKey(char key);

/**
 * The digit string of a field: empty when the count is 0, otherwise the first `count` digits,
 * or every digit of the field when the count exceeds its capacity.
 */
std::string ReadDtmfDigits(const RadioImage& image, const DtmfDigitField& field);

/**
 * Stores a digit string: every digit byte and the count byte are rewritten, digits past the
 * text stay 0, and an empty text clears them all. A character that is no DTMF digit is stored
 * as code 0 but still counted. A text longer than the field keeps only what fits.
 */
void WriteDtmfDigits(RadioImage& image, const DtmfDigitField& field, std::string_view text);

}  // namespace vm
