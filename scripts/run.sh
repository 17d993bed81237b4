#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program. Arguments go to vmprog-cli; without
# any, it makes a fresh default image file and describes it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" build -DVM_BUILD_TESTS=OFF -DVM_BUILD_BENCH=OFF >/dev/null
cli="$root/build/src/cli/vmprog-cli"

if (($# > 0)); then
    exec "$cli" "$@"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$cli" new -o "$work/Untitled.tw"
echo "A fresh default image file ($(stat -c %s "$work/Untitled.tw") bytes):"
"$cli" info "$work/Untitled.tw"
