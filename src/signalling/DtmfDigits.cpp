// SPDX-License-Identifier: GPL-3.0-or-later

#include "DtmfDigits.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace vm {

namespace {

// Each character's index is its 4-bit code, so DtmfDigitChar and DtmfDigitCode are inverse lookups
// into this one string.
constexpr std::string_view kDigitChars = "0123456789ABCD*#";

}  // namespace

// Masking keeps the index within 0 to 15. For example, 0x1C & 0x0F = 12 gives 'C'.
char DtmfDigitChar(unsigned code) { return kDigitChars[code & 0x0F]; }

std::optional<unsigned> DtmfDigitCode(char c) {
    const std::size_t at = kDigitChars.find(c);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    return static_cast<unsigned>(at);
}

// Only a to d are folded to capitals; any other lower-case letter is rejected.
std::optional<char> AcceptDtmfKey(char key) {
    if (key >= 'a' && key <= 'd') {
        return static_cast<char>(key - 'a' + 'A');
    }
    if (DtmfDigitCode(key)) {
        return key;
    }
    return std::nullopt;
}

std::string ReadDtmfDigits(const RadioImage& image, const DtmfDigitField& field) {
    // The count is clamped to the capacity. Digit i sits in byte i/2, with even digits in the high
    // nibble: byte 0x12 with a count of 1 reads as "1".
    const std::size_t count = std::min<std::size_t>(image.byte(field.count), field.capacity());
    std::string text;
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t pair = image.byte(field.digits + i / 2);
        text += DtmfDigitChar(i % 2 == 0 ? pair >> 4 : pair);
    }
    return text;
}

void WriteDtmfDigits(RadioImage& image, const DtmfDigitField& field, std::string_view text) {
    // The count byte holds at most the capacity, so a longer text must not run into the bytes after the field.
    const std::size_t count = std::min(text.size(), field.capacity());
    // Every digit byte is rewritten, and nibbles past `count` are 0, so old digits never survive a
    // shorter text.
    for (std::size_t j = 0; j < field.bytes; ++j) {
        unsigned pair = 0;
        for (std::size_t half = 0; half < 2; ++half) {
            const std::size_t position = 2 * j + half;
            const unsigned code = position < count ? DtmfDigitCode(text[position]).value_or(0) : 0;
            pair = pair << 4 | code;
        }
        image.setByte(field.digits + j, static_cast<std::uint8_t>(pair));
    }
    // The stored count is the clamped one, never the text's full length.
    image.setByte(field.count, static_cast<std::uint8_t>(count));
}

}  // namespace vm
