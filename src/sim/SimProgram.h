// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <ostream>
#include <span>
#include <string>

namespace vm {

/**
 * Runs vmprog-sim: args are the words after the program name. The device path goes to out as
 * the first line, messages go to err. Serves until SIGINT or SIGTERM (or as the options say),
 * then saves the memory if asked to. Returns the exit status: 0, 1 on a failure, 2 on a usage
 * error.
 */
int RunSimProgram(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace vm
