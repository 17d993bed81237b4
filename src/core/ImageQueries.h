// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <vector>

#include "MemoryMap.h"
#include "RadioImage.h"

namespace vm {

/** Empty-code bitmaps of the signalling systems (a set bit marks an empty code). */
inline constexpr std::size_t kTwoToneEmptyCodes = mem::kTwoToneEmptyCodes.address;
inline constexpr int kTwoToneCodeCount = mem::kTwoToneCodeCount;
inline constexpr std::size_t kFiveToneEmptyCodes = mem::kFiveToneEmptyCodes.address;
inline constexpr int kFiveToneCodeCount = mem::kFiveToneCodeCount;

/**
 * True when the record of grid row `row` (1-203) holds something: its first byte is not 0x00.
 * Unlike the channel grid, the dialogs that list channels make no band test.
 */
bool RecordOccupied(const RadioImage& image, int row);

/** The memory channels 0-199 whose record is occupied, ascending. */
std::vector<int> OccupiedChannels(const RadioImage& image);

/**
 * The codes 0..count-1 that hold a code, ascending: those whose bit (c mod 8 of byte
 * bitmap + c div 8) is clear in an empty-code bitmap.
 */
std::vector<int> DefinedCodes(const RadioImage& image, std::size_t bitmap, int count);

}  // namespace vm
