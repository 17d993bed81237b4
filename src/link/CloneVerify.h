// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "RadioImage.h"

namespace vm {

/** The line speed of the clone cable. */
inline constexpr unsigned kCloneBaud = 9600;

/** How many differing blocks a verification report names before it ends the list. */
inline constexpr std::size_t kVerifyListedBlocks = 16;

/**
 * How long a whole clone read keeps the line busy at `baud` (8N1, ten bits a byte), in
 * milliseconds: "PROGRAM", the identity, the probe, 1,023 read requests and "END", each with
 * the radio's answer. The cable's echo comes back while a request goes out, so it adds nothing.
 * The machine sends every request as soon as the last answer is in, so this is the time of a
 * read without retries.
 */
int CloneReadMilliseconds(unsigned baud = kCloneBaud);

/** CloneReadMilliseconds rounded to whole seconds, as a verification's cost is told. */
int CloneReadSeconds(unsigned baud = kCloneBaud);

/**
 * The addresses of the blocks (of the clone frame's 16 bytes) in the area a write sends,
 * 0x0100-0x3FFF, where `read` differs from `sent`, in ascending order.
 */
std::vector<std::size_t> DifferingBlocks(const RadioImage& sent, const RadioImage& read);

/**
 * The block addresses as "0x0120, 0x0A40": at most kVerifyListedBlocks of them, followed by
 * ", " and `more` when there are others.
 */
std::string BlockList(std::span<const std::size_t> blocks, std::string_view more);

}  // namespace vm
