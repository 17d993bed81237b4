// SPDX-License-Identifier: GPL-3.0-or-later

// The main function of a timing program whose measurement throws when something fails: the
// exception unwinds through the measurement, so every simulator it started is stopped on the
// way out, and its message is printed.
#pragma once

#include <cstdio>
#include <exception>

namespace vm::bench {

template <class Measure>
int RunMeasurement(Measure measure) {
    try {
        return measure();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}

}  // namespace vm::bench
