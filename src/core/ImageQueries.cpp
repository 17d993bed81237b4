// SPDX-License-Identifier: GPL-3.0-or-later

#include "ImageQueries.h"

#include "ChannelRecord.h"

namespace vm {

bool RecordOccupied(const RadioImage& image, int row) { return ChannelAt(image, row).holdsChannel(); }

std::vector<int> OccupiedChannels(const RadioImage& image) {
    std::vector<int> channels;
    for (int row = 1; row <= kMemoryChannels; ++row) {
        if (RecordOccupied(image, row)) {
            // Grid rows count from 1 and channels from 0, so row 1 is reported as channel 0.
            channels.push_back(row - 1);
        }
    }
    return channels;
}

std::vector<int> DefinedCodes(const RadioImage& image, std::size_t bitmap, int count) {
    std::vector<int> codes;
    for (int code = 0; code < count; ++code) {
        // A set bit marks an empty code, so only clear bits are kept; code 11, for instance, reads
        // bit 3 of byte bitmap + 1.
        if (!image.bit(bitmap + static_cast<std::size_t>(code / 8), code % 8)) {
            codes.push_back(code);
        }
    }
    return codes;
}

}  // namespace vm
