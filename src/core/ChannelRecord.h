#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "RadioImage.h"

namespace vm {

/** Which half of a channel a value belongs to. */
enum class Kind { Rx, Tx };

inline constexpr std::size_t kChannelRecordSize = 32;
/** Grid rows 1-203: memory channels 0-199, then "PA", "PB" and "VFO". */
inline constexpr int kChannelRows = 203;
inline constexpr int kMemoryChannels = 200;
inline constexpr int kRowPA = 201;
inline constexpr int kRowPB = 202;
inline constexpr int kRowVFO = 203;

using RecordView = std::span<const std::uint8_t, kChannelRecordSize>;
using RecordSpan = std::span<std::uint8_t, kChannelRecordSize>;

/** Image address of the channel record that grid row `row` (1-203) shows. */
inline std::size_t ChannelRecordAddress(int row) {
    if (row >= 1 && row <= kMemoryChannels) {
        return 0x2000 + kChannelRecordSize * static_cast<std::size_t>(row - 1);
    }
    switch (row) {
        case kRowPA: return 0x0280;
        case kRowPB: return 0x0260;
        case kRowVFO: return 0x02C0;
        default: throw std::out_of_range("channel row");
    }
}

inline RecordView ChannelRecord(const RadioImage& image, int row) {
    return RecordView(image.range(ChannelRecordAddress(row), kChannelRecordSize).data(),
                      kChannelRecordSize);
}

inline RecordSpan ChannelRecord(RadioImage& image, int row) {
    return RecordSpan(image.range(ChannelRecordAddress(row), kChannelRecordSize).data(),
                      kChannelRecordSize);
}

}  // namespace vm
