# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DPROGRAM=... -DEXPECTED="NAME VERSION" -P CheckVersion.cmake
# PROGRAM --version must succeed and print exactly the expected line.
execute_process(COMMAND ${PROGRAM} --version RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "${EXPECTED}\n")
  message(FATAL_ERROR "${PROGRAM} --version: status ${status}, printed '${out}' (expected '${EXPECTED}'), "
                      "error output '${err}'")
endif()
