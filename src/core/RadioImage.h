// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace vm {

/** Size of the radio's configuration memory: 1,024 rows of 16 bytes. */
inline constexpr std::size_t kImageSize = 16384;
inline constexpr std::size_t kImageRowSize = 16;
inline constexpr std::size_t kImageRows = kImageSize / kImageRowSize;

/**
 * The radio image: a copy of the radio's configuration memory, addressed 0x0000-0x3FFF
 * (address = row x 16 + column) and serialised in address order. Shared bytes are changed
 * with setBits so only the named bits move.
 */
class RadioImage {
public:
    RadioImage() { m_bytes.fill(0); }

    std::uint8_t byte(std::size_t address) const { return m_bytes.at(address); }
    void setByte(std::size_t address, std::uint8_t value) { m_bytes.at(address) = value; }

    /** Replaces the bits selected by mask with the corresponding bits of value. */
    void setBits(std::size_t address, std::uint8_t mask, std::uint8_t value) {
        auto& b = m_bytes.at(address);
        b = static_cast<std::uint8_t>((b & ~mask) | (value & mask));
    }

    bool bit(std::size_t address, int index) const { return (byte(address) >> index) & 1U; }
    void setBit(std::size_t address, int index, bool on) {
        setBits(address, static_cast<std::uint8_t>(1U << index), on ? 0xFF : 0x00);
    }

    /** Sets `count` bytes from `address` on to `value`. */
    void fill(std::size_t address, std::size_t count, std::uint8_t value) {
        for (std::size_t i = 0; i < count; ++i) {
            setByte(address + i, value);
        }
    }

    /** A view of `count` bytes from `address` (bounds-checked). */
    std::span<std::uint8_t> range(std::size_t address, std::size_t count) {
        checkRange(address, count);
        return std::span<std::uint8_t>(m_bytes).subspan(address, count);
    }
    std::span<const std::uint8_t> range(std::size_t address, std::size_t count) const {
        checkRange(address, count);
        return std::span<const std::uint8_t>(m_bytes).subspan(address, count);
    }

    std::span<std::uint8_t, kImageSize> bytes() { return m_bytes; }
    std::span<const std::uint8_t, kImageSize> bytes() const { return m_bytes; }

    friend bool operator==(const RadioImage&, const RadioImage&) = default;

private:
    static void checkRange(std::size_t address, std::size_t count) {
        if (address > kImageSize || count > kImageSize - address) {
            throw std::out_of_range("radio image range");
        }
    }

    std::array<std::uint8_t, kImageSize> m_bytes;
};

}  // namespace vm
