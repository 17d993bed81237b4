// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vm::cli {

/** Exit statuses of vmprog-cli. */
enum ExitCode : int {
    kExitOk = 0,
    kExitFailure = 1,       ///< any failure other than the two below, with a message
    kExitUsage = 2,         ///< bad command line, with the usage text
    kExitBadImageFile = 3,  ///< the input is not a valid image file (or, for note-import, .note file)
    kExitNoRadio = 4,       ///< the port cannot be opened, the radio does not answer, or the port stopped working
    kExitWrongBand = 5,     ///< the radio is of another band than the image file
    kExitNotVerified = 6,   ///< the write completed, but reading it back differs or failed
};

/** The usage text printed by --help and after a usage error. */
const char* UsageText();

/**
 * Runs one vmprog-cli command. args are the words after the program name; normal output goes
 * to out, messages to err. Returns the exit status.
 */
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vm::cli
