// SPDX-License-Identifier: GPL-3.0-or-later

#include <iostream>
#include <string>
#include <vector>

#include "SimProgram.h"

int main(int argc, char** argv) {
    // Skips argv[0], the program name, when there is one, so argc of 0 gives an empty list.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return vm::RunSimProgram(args, std::cout, std::cerr);
}
