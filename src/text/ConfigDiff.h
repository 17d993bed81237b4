// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

#include "RadioImage.h"

namespace vm {

/** One difference between two configurations, by meaning. */
struct ConfigDifference {
    enum Kind { Changed, Added, Removed };
    Kind kind = Changed;
    /** The section it is in, as the configuration text names it ("channels", "options"), or "model" or "bytes". */
    std::string section;
    /** Where, as the configuration text names it: "channels 12 power", "options beep", "bytes 0x1A00". */
    std::string place;
    std::string before;  ///< the old value ("" when added); an added or removed item's first field
    std::string after;   ///< the new value ("" when removed)
    friend bool operator==(const ConfigDifference&, const ConfigDifference&) = default;
};

/**
 * What changed from `a` to `b`, in the order of the configuration text: the model, then the
 * channels added, removed and changed field by field, then each dialog's settings, then the
 * bytes no field holds, as runs of consecutive addresses. Empty when the images are equal.
 */
std::vector<ConfigDifference> DiffConfigs(const RadioImage& a, const RadioImage& b);

/** Every differing byte of the two images, as runs of up to 16 consecutive addresses. */
std::vector<ConfigDifference> DiffBytes(const RadioImage& a, const RadioImage& b);

/** A difference as one line: "channels 12 power: High -> Low", "channels 5: added (rx 440.00000)". */
std::string DifferenceLine(const ConfigDifference& difference);

}  // namespace vm
