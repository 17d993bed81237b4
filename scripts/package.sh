#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of vmprog, vmprog-cli and vmprog-sim into build/ (or the folder given
# as $1): build/vmprog_<version>_<arch>.deb, its dependencies taken from the linked libraries.
# An existing build folder is used as it is (only what is out of date is built); a missing one
# is configured and built first. Prints the package's path on standard output, and nothing else.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
if [ ! -f "$dir/CPackConfig.cmake" ]; then
    scripts/build.sh "$dir" -DVM_BUILD_TESTS=OFF -DVM_BUILD_BENCH=OFF >&2
else
    cmake --build "$dir" >&2
fi
version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$dir/CPackConfig.cmake")"
package="$dir/vmprog_${version}_$(dpkg --print-architecture).deb"
rm -f "$package"
if ! log="$(cd "$dir" && cpack -G DEB 2>&1)"; then
    echo "$log" >&2
    exit 1
fi
[ -f "$package" ] || { echo "package.sh: cpack made no $package" >&2; exit 1; }
echo "$package"
