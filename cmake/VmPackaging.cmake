# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package of the three programs and what `cmake --install` puts beside them.
# scripts/package.sh runs cpack in the build folder: build/vmprog_<version>_<arch>.deb.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vmprog)
set(CPACK_PACKAGE_VENDOR "vmprog developers")
set(CPACK_PACKAGE_CONTACT "vmprog developers <maintainers@vmprog.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debug information stays in the build folder; the package gets lean programs.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Reads the configuration memory of VM40 (VHF) and VM50 (UHF) mobile FM radios over a serial
clone cable, edits every channel and setting, keeps configurations in .tw files and writes
them back to the radio.

vmprog is the desktop program, vmprog-cli its command-line companion for scripts and
servicing, and vmprog-sim a simulated radio on a pseudo-terminal for trying the clone link.")
# The run-time libraries the programs link (Qt 6, yaml-cpp, the C++ library) come from
# dpkg-shlibdeps. Qt's platform plugins (xcb, offscreen) come with libqt6gui6 and the SVG
# icon plugin with libqt6svg6, both of which the programs link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs in Chinese; Chinese text wants a CJK font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-noto-cjk")

include(CPack)
