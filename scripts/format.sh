#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Formats every C++ source of the project with clang-format (style: .clang-format).
# With --check nothing is changed: the files that are not formatted, or that lack the licence line,
# are listed and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
if ((${#files[@]} == 0)); then
    exit 0
fi

if [ "${1:-}" = "--check" ]; then
    # Every source file carries the licence in its first lines.
    mapfile -t unlicensed < <(git ls-files -- '*.cpp' '*.h' '*.cmake' '*CMakeLists.txt' 'scripts/*.sh' 'scripts/*.py' |
        while read -r file; do head -n 2 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' || echo "$file"; done)
    if ((${#unlicensed[@]} > 0)); then
        echo "No SPDX-License-Identifier line at the top:" >&2
        printf '  %s\n' "${unlicensed[@]}" >&2
        exit 1
    fi
    unformatted=()
    for file in "${files[@]}"; do
        if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
            unformatted+=("$file")
        fi
    done
    if ((${#unformatted[@]} > 0)); then
        echo "Not formatted (run scripts/format.sh):" >&2
        printf '  %s\n' "${unformatted[@]}" >&2
        exit 1
    fi
    exit 0
fi

clang-format -i "${files[@]}"
