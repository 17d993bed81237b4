#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts the desktop program. Arguments go to vmprog
# (for example an image file to open). Without a graphical display it renders the windows
# offscreen into build/screenshots instead (with the build's vmprog-screenshots tool).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" build -DVM_BUILD_TESTS=OFF -DVM_BUILD_BENCH=OFF >/dev/null
program="$root/build/src/app/vmprog"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No graphical display found: drawing the windows into $root/build/screenshots instead."
    exec "$root/build/src/tools/vmprog-screenshots" "$root/build/screenshots"
fi
exec "$program" "$@"
