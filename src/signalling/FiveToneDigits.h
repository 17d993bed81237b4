// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

/** The 5-tone standards ("ZVEI1" ... "CCITT"); a stored standard number is the list position. */
inline constexpr int kFiveToneStandardCount = 14;

/** The standard names in list order, the same in every language. */
const std::vector<std::string>& FiveToneStandardNames();

/** The list position a stored standard number opens as: 14 and above show "ZVEI1". */
int FiveToneStandardEntry(std::uint8_t stored);

/** The position of a standard name in the list, nothing for an unknown name. */
std::optional<int> FiveToneStandardOf(std::string_view name);

/** Tone lengths: "30" to "100" ms, stored as tens of milliseconds, 3-10 (entry + 3). */
inline constexpr int kToneLengthEntries = 8;
inline constexpr std::uint8_t kFirstToneLengthCode = 3;

/** "30", "40", ... "100". */
std::vector<std::string> ToneLengthList();

/** The list entry a stored tone-length code opens as: codes 3-10 their own, any other "30". */
int ToneLengthEntry(std::uint8_t code);

/** The code a tone-length entry stores. */
constexpr std::uint8_t ToneLengthCode(int entry) { return static_cast<std::uint8_t>(entry + kFirstToneLengthCode); }

/** The tone-length code of a list text ("70" gives 7), nothing for a text the list lacks. */
std::optional<std::uint8_t> ToneLengthCodeOf(std::string_view text);

/** A tone digit "0"-"9", "A"-"F" as typed: lower-case a-f fold to capitals; anything else is refused. */
std::optional<char> AcceptToneDigitKey(char key);

/** The value of a tone digit "0"-"9", "A"-"F" (0-15); nothing for any other character. */
std::optional<unsigned> ToneDigitValue(char c);

/**
 * Stores a tone-digit string over a digit area: two digits per byte, the earlier one in the high
 * nibble; an odd count leaves 0xE in the last byte's low nibble; the bytes after the last one used
 * become 0x00. A character that is no tone digit counts as 0; digits beyond the area are cut.
 */
void PackToneDigits(std::span<std::uint8_t> area, std::string_view digits);

/**
 * Reads a digit area back: every byte as two upper-case hexadecimal digits, high nibble first,
 * cut to `count` (a count beyond the area gives all of it).
 */
std::string UnpackToneDigits(std::span<const std::uint8_t> area, std::size_t count);

/**
 * The repeat rule: scanning from the first character, a character equal to the one before it
 * becomes "E" and the scan skips past it, so 1111 gives 1E1E. Only positions 1 to `lastPosition`
 * are compared with their successor (all of them by default).
 */
std::string ApplyRepeatRule(std::string_view text, std::size_t lastPosition = std::string_view::npos);

/** The data-call form "E1" + five ID digits + "E" + message: its 8-digit header is the scan's limit. */
inline constexpr std::size_t kDataCallHeaderDigits = 8;

/**
 * A BOT or EOT code field on leaving it: the repeat rule over the whole text, or over the header
 * only for a data call (a text that starts with "E1" and has "E" as its eighth character).
 */
std::string ValidateCodeField(std::string_view text);

}  // namespace vm
