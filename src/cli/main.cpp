// SPDX-License-Identifier: GPL-3.0-or-later

#include <iostream>
#include <string>
#include <vector>

#include "Cli.h"

int main(int argc, char** argv) {
    // argv[0], the program name, is skipped. When argc is 0 both pointers are argv and the list is
    // empty.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return vm::cli::Run(args, std::cout, std::cerr);
}
