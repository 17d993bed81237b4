// SPDX-License-Identifier: GPL-3.0-or-later

#include "Application.h"

// Passes the command line to RunVmprog and returns its result as the exit status.
int main(int argc, char** argv) { return vm::RunVmprog(argc, argv); }
