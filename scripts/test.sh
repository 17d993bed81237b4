#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, checks the formatting, builds everything with warnings as errors,
# runs the whole test suite (widget tests offscreen) and checks docs/reliability.md against the
# fault cases it drove, builds the Debian package and tries it out (installs it, starts its
# programs, removes it), runs the widget tests a second time on a real X server, then builds the
# pure libraries again with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# their tests there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/setup.sh

# Unformatted sources fail the run before anything is built (scripts/format.sh fixes them).
scripts/format.sh --check

jobs="$(nproc)"
scripts/build.sh build -DVM_WERROR=ON -DVM_BUILD_TESTS=ON -DVM_BUILD_BENCH=ON
# The tests record the fault cases they drive during this run; docs/reliability.md must be what
# the records give, so the document cannot drift from what the tests check.
records="$root/build/fault-records"
rm -rf "$records"
mkdir -p "$records"
VM_FAULT_RECORDS="$records" QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"
scripts/reliability.py --records "$records" --check

# The Debian package, made from this build (nothing is compiled again): installed with dpkg, its
# programs started from the installed paths, and removed again, also when a step fails. A vmprog
# package someone installed on this machine is left alone, except in CI.
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
package_start=$SECONDS
package="$(scripts/package.sh build)"
if dpkg-query -W -f='${Status}' vmprog 2>/dev/null | grep -q "install ok installed" && [ "${CI:-}" != true ]; then
    echo "A vmprog package is installed here: $package is built but not tried out."
else
    version="$(dpkg-deb -f "$package" Version)"
    package_home="$(mktemp -d)"
    trap '$sudo dpkg -r vmprog >/dev/null 2>&1 || true; rm -rf "$package_home"' EXIT
    $sudo dpkg -i "$package" >/dev/null
    for program in vmprog vmprog-cli vmprog-sim; do
        printed="$(/usr/bin/$program --version)"
        if [ "$printed" != "$program $version" ]; then
            echo "/usr/bin/$program --version printed '$printed', not '$program $version'" >&2
            exit 1
        fi
    done
    # The installed program opens its main window (offscreen, with settings of its own) and ends.
    QT_QPA_PLATFORM=offscreen timeout 60 /usr/bin/vmprog --settings "$package_home/settings.ini" --quit-when-shown
    $sudo dpkg -r vmprog >/dev/null
    rm -rf "$package_home"
    trap - EXIT
    echo "Package $package installed, started and removed ($((SECONDS - package_start)) s)."
fi

# Popups, focus and shortcuts behave differently offscreen, so the widget tests run again on a
# private Xvfb display with openbox managing the windows (Qt fires shortcuts only in an active
# window). Both are started here and stopped on exit; a display the user may have is never
# used. One test at a time: tests side by side would take the active window from each other.
scripts/xvfb-run.sh ctest --test-dir build --output-on-failure -L widgets -j 1

scripts/build.sh build-sanitize -DVM_WERROR=ON -DVM_SANITIZE=ON -DVM_BUILD_BENCH=OFF -DVM_WITH_QT=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
