# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DBUILD_DIR=... -DPREFIX=... -DHELP_PAGES=... -DVERSION=... -P CheckInstall.cmake
# Installs the build into a fresh folder and checks the tree: exactly the programs, the desktop
# entry, MIME type, icon, AppStream metadata, man pages and help pages, where the desktop and
# the package tools look for them; the installed programs run; the desktop entry opens the
# MIME type the MIME file declares.

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}${err}")
endif()

set(expected
    bin/vmprog
    bin/vmprog-cli
    bin/vmprog-sim
    share/applications/vmprog.desktop
    share/doc/vmprog/copyright
    share/icons/hicolor/scalable/apps/vmprog.svg
    share/man/man1/vmprog-cli.1
    share/man/man1/vmprog-sim.1
    share/man/man1/vmprog.1
    share/metainfo/io.github.vmprog.vmprog.metainfo.xml
    share/mime/packages/vmprog.xml)
foreach(page IN LISTS HELP_PAGES)
  list(APPEND expected share/doc/vmprog/help/${page})
endforeach()
list(SORT expected)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
if(NOT installed STREQUAL expected)
  string(REPLACE ";" "\n  " installed_lines "${installed}")
  string(REPLACE ";" "\n  " expected_lines "${expected}")
  message(FATAL_ERROR "installed:\n  ${installed_lines}\nexpected:\n  ${expected_lines}")
endif()
list(FILTER installed INCLUDE REGEX "^share/doc/vmprog/help/(en|zh)/Contents\\.htm$")
list(LENGTH installed contents)
if(NOT contents EQUAL 2)
  message(FATAL_ERROR "the help contents page is missing in English or Chinese")
endif()

foreach(program vmprog-cli vmprog-sim)
  execute_process(COMMAND ${PREFIX}/bin/${program} --version RESULT_VARIABLE status OUTPUT_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT out STREQUAL "${program} ${VERSION}\n")
    message(FATAL_ERROR "installed ${program} --version: status ${status}, printed '${out}'")
  endif()
endforeach()

file(READ ${PREFIX}/share/metainfo/io.github.vmprog.vmprog.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<release version=\"${VERSION}\"")
  message(FATAL_ERROR "the AppStream metadata has no release ${VERSION}")
endif()
file(READ ${PREFIX}/share/mime/packages/vmprog.xml mime)
string(REGEX MATCH "<mime-type type=\"([^\"]+)\"" declared "${mime}")
set(type "${CMAKE_MATCH_1}")
file(READ ${PREFIX}/share/applications/vmprog.desktop desktop)
string(REGEX MATCH "\nMimeType=([^\n]*)" opens "${desktop}")
if(type STREQUAL "" OR NOT CMAKE_MATCH_1 STREQUAL "${type};")
  message(FATAL_ERROR "the desktop entry opens '${CMAKE_MATCH_1}', the MIME file declares '${type}'")
endif()
if(NOT metainfo MATCHES "<mediatype>${type}</mediatype>")
  message(FATAL_ERROR "the AppStream metadata does not name the MIME type ${type}")
endif()
file(REMOVE_RECURSE ${PREFIX})
