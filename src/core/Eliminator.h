// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "Result.h"

namespace vm {

/** Largest output any single decode pass may produce unless the caller asks for less. */
inline constexpr std::size_t kDefaultDecodeLimit = std::size_t{256} << 20;

/**
 * Compresses data with the byte-elimination codec of the image and note files: repeated
 * passes that each remove the most frequent byte value, followed by one byte holding the
 * number of accepted passes. Never fails; an empty input gives the single byte 00.
 */
Bytes Encode(std::span<const std::uint8_t> data);

/**
 * Undoes Encode. Input that is not a valid encoding (truncated, inconsistent counts, a pass
 * whose output would exceed maxSize) gives an Error; the decoder never reads or writes outside
 * its buffers.
 */
Result<Bytes> Decode(std::span<const std::uint8_t> file, std::size_t maxSize = kDefaultDecodeLimit);

}  // namespace vm
