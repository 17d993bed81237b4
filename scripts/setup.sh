#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building and testing need (the X server and window manager
# for the second run of the widget tests, the tools that build the Debian package and validate
# the desktop entry and AppStream metadata included), only those still missing.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config clang-format
    qt6-base-dev qt6-serialport-dev qt6-svg-dev qt6-translations-l10n
    fonts-dejavu-core fonts-noto-cjk
    libgtest-dev libgmock-dev libbenchmark-dev libyaml-cpp-dev
    xvfb openbox x11-utils xauth
    dpkg-dev file desktop-file-utils appstream
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} > 0)); then
    echo "Installing: ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
