// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "RadioImage.h"

namespace vm::test {

/** An image of seeded random bytes carrying `model` as its model code: unlike any real image. */
inline RadioImage RandomImage(unsigned seed, std::uint8_t model) {
    RadioImage image;
    std::mt19937 random(seed);
    for (std::size_t a = 0; a < kImageSize; ++a) {
        image.setByte(a, static_cast<std::uint8_t>(random()));
    }
    image.setByte(0x0017, model);
    return image;
}

/** `count` bytes of an image from `address` on, for comparing with a list of expected bytes. */
inline std::vector<std::uint8_t> BytesAt(const RadioImage& image, std::size_t address, std::size_t count) {
    const auto range = image.range(address, count);
    return {range.begin(), range.end()};
}

/** "" when the images agree, else the first differing address and both bytes ("0x0b00: 47, expected 49"). */
inline std::string FirstDifference(const RadioImage& actual, const RadioImage& expected) {
    for (std::size_t a = 0; a < kImageSize; ++a) {
        if (actual.byte(a) != expected.byte(a)) {
            char text[48];
            std::snprintf(text, sizeof text, "0x%04zx: %02x, expected %02x", a, unsigned{actual.byte(a)},
                          unsigned{expected.byte(a)});
            return text;
        }
    }
    return {};
}

}  // namespace vm::test
