// SPDX-License-Identifier: GPL-3.0-or-later

#include "FiveToneDigits.h"

#include <algorithm>
#include <array>

namespace vm {

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";
// Fills the low nibble of the last byte when the digit count is odd, so "123" packs as 0x12, 0x3E.
constexpr unsigned kPadNibble = 0xE;

}  // namespace

const std::vector<std::string>& FiveToneStandardNames() {
    static const std::vector<std::string> names = {"ZVEI1",       "ZVEI2", "ZVEI3", "PZVEI", "DVEI1",
                                                   "PDVEI1",      "CCIR1", "CCIR2", "PCCIR", "EEA",
                                                   "EURO SIGNAL", "NATEL", "MODAL", "CCITT"};
    return names;
}

// Numbers 0-13 open as their own entry; anything from 14 to 255 opens as entry 0, "ZVEI1".
int FiveToneStandardEntry(std::uint8_t stored) { return stored < kFiveToneStandardCount ? stored : 0; }

std::optional<int> FiveToneStandardOf(std::string_view name) {
    const auto& names = FiveToneStandardNames();
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) {
        return std::nullopt;
    }
    return static_cast<int>(it - names.begin());
}

std::vector<std::string> ToneLengthList() {
    std::vector<std::string> texts;
    for (int entry = 0; entry < kToneLengthEntries; ++entry) {
        // Entry 0 gives code 3, shown as "30", and entry 7 gives code 10, shown as "100".
        texts.push_back(std::to_string(10 * ToneLengthCode(entry)));
    }
    return texts;
}

int ToneLengthEntry(std::uint8_t code) {
    // The byte is promoted to int, so codes below 3 give a negative entry and fall back to 0; code
    // 7 gives entry 4 ("70"), and code 11 gives 0.
    const int entry = code - kFirstToneLengthCode;
    return entry >= 0 && entry < kToneLengthEntries ? entry : 0;
}

std::optional<std::uint8_t> ToneLengthCodeOf(std::string_view text) {
    // The list is rebuilt on each call; "70" is found at position 4, which gives code 7.
    const auto texts = ToneLengthList();
    const auto it = std::find(texts.begin(), texts.end(), text);
    if (it == texts.end()) {
        return std::nullopt;
    }
    return ToneLengthCode(static_cast<int>(it - texts.begin()));
}

std::optional<char> AcceptToneDigitKey(char key) {
    // Lower case is folded here because ToneDigitValue knows only the capital letters.
    if (key >= 'a' && key <= 'f') {
        return static_cast<char>(key - 'a' + 'A');
    }
    if (ToneDigitValue(key)) {
        return key;
    }
    return std::nullopt;
}

std::optional<unsigned> ToneDigitValue(char c) {
    const std::size_t at = kHexDigits.find(c);
    if (c == '\0' || at == std::string_view::npos) {
        return std::nullopt;
    }
    return static_cast<unsigned>(at);
}

void PackToneDigits(std::span<std::uint8_t> area, std::string_view digits) {
    // At most two digits fit per byte: "12345" over three bytes gives 0x12, 0x34, 0x5E, and the
    // earlier fill leaves any further bytes at 0x00.
    const std::size_t count = std::min(digits.size(), 2 * area.size());
    std::fill(area.begin(), area.end(), std::uint8_t{0});
    for (std::size_t i = 0; i < count; i += 2) {
        const unsigned high = ToneDigitValue(digits[i]).value_or(0);
        const unsigned low = i + 1 < count ? ToneDigitValue(digits[i + 1]).value_or(0) : kPadNibble;
        area[i / 2] = static_cast<std::uint8_t>(high << 4 | low);
    }
}

std::string UnpackToneDigits(std::span<const std::uint8_t> area, std::size_t count) {
    std::string text;
    text.reserve(2 * area.size());
    for (const std::uint8_t byte : area) {
        // Both nibbles are always read, so a 0xE pad reads back as "E"; the cut to `count` drops
        // it, so 0x5E read with count 5 keeps only "5" of that byte.
        text += kHexDigits[byte >> 4];
        text += kHexDigits[byte & 0x0F];
    }
    text.resize(std::min(count, text.size()));
    return text;
}

std::string ApplyRepeatRule(std::string_view text, std::size_t lastPosition) {
    std::string result(text);
    // Positions are 1-based: position i is compared with position i + 1.
    for (std::size_t i = 1; i <= lastPosition && i < result.size();) {
        if (result[i] == result[i - 1]) {
            result[i] = 'E';
            i += 2;
        } else {
            i += 1;
        }
    }
    return result;
}

std::string ValidateCodeField(std::string_view text) {
    // "E1" + "23456" + "E" has its "E" at index 7, so the repeat rule stops at the header and
    // leaves the message as typed.
    const bool dataCall =
        text.starts_with("E1") && text.size() >= kDataCallHeaderDigits && text[kDataCallHeaderDigits - 1] == 'E';
    return ApplyRepeatRule(text, dataCall ? kDataCallHeaderDigits : std::string_view::npos);
}

}  // namespace vm
