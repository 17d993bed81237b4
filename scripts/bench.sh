#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the programs and the benchmarks in Release (folder build-release/) and prints one
# Markdown table of the program's figures, each with min/median/max over repetitions.
# Usage: scripts/bench.sh [--repetitions N] [--paced-repetitions N] [--loaded-repetitions N]
#   --repetitions N         runs of each quick measure (default 5)
#   --paced-repetitions N   runs of each transfer paced at 9600 baud, 20 s or more each (default 3)
#   --loaded-repetitions N  runs of the paced transfers beside two busy processes per core (default 1)
# The transfers from the main window, and the start-up on a real display, run on a private X
# server (scripts/xvfb-run.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="$root/build-release"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVM_BUILD_TESTS=OFF -DVM_BUILD_BENCH=ON >/dev/null
cmake --build "$build" >/dev/null
exec python3 "$root/scripts/bench.py" --build "$build" "$@"
