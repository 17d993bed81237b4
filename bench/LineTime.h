// SPDX-License-Identifier: GPL-3.0-or-later

// The time a 9600-baud line needs for the bytes of one whole transfer: the floor every paced
// transfer is measured against.
#pragma once

#include "CloneMachine.h"

namespace vm::bench {

inline constexpr double kSecondsPerByte = 10.0 / 9600.0;  // start bit, 8 data bits, stop bit

/** Bytes on the line for a whole transfer, echoes included. */
inline long LineBytes(CloneDirection direction) {
    const long program = 7 + 3;
    const long identity = 1 + 16;
    const long end = 3;
    if (direction == CloneDirection::Read) {
        return program + identity + 1024L * 26 + end;
    }
    return program + identity + 26 + 1008L * 23 + end;
}

inline double LineSeconds(CloneDirection direction) {
    return static_cast<double>(LineBytes(direction)) * kSecondsPerByte;
}

}  // namespace vm::bench
