// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "RadioSim.h"
#include "Result.h"

namespace vm {

/** What vmprog-sim is told on its command line. */
struct SimOptions {
    std::optional<std::uint8_t> model;  ///< empty: the image's model code, else 49
    std::string imagePath;              ///< empty: the default image of the model
    std::string savePath;               ///< empty: the memory is not saved
    unsigned baud = 9600;
    bool pacing = true;
    bool once = false;
    int verbosity = 1;  ///< 0 quiet, 1 normal, 2 verbose
    bool help = false;  ///< --help came before any mistake: the rest was not read
    /** --version: print the version and serve nothing. */
    bool version = false;
    SimFaults faults;
};

/** The text --help prints. */
const char* SimUsageText();

/** Reads the words after the program name; a mistake gives the message to show. */
Result<SimOptions> ParseSimOptions(std::span<const std::string> args);

}  // namespace vm
