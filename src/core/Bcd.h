// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vm {

/** Reads packed BCD digits, most significant first; nullopt when a nibble is not 0-9. */
inline std::optional<long long> ReadBcd(std::span<const std::uint8_t> bytes) {
    long long value = 0;
    for (std::uint8_t b : bytes) {
        const int high = b >> 4;
        const int low = b & 0x0F;
        if (high > 9 || low > 9) {
            return std::nullopt;
        }
        value = value * 100 + high * 10 + low;
    }
    return value;
}

/** Writes the lowest 2 x bytes.size() decimal digits of a non-negative value as packed BCD. */
inline void WriteBcd(std::span<std::uint8_t> bytes, long long value) {
    for (std::size_t i = bytes.size(); i-- > 0;) {
        const auto pair = static_cast<int>(value % 100);
        bytes[i] = static_cast<std::uint8_t>((pair / 10) << 4 | (pair % 10));
        value /= 100;
    }
}

}  // namespace vm
