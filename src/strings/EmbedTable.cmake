# SPDX-License-Identifier: GPL-3.0-or-later
# Turns the string table into a C++ source so that the program carries it without any file
# next to the executable, and into the header TextId.h that names every entry, so code refers
# to texts by name and an unknown text is a compile error. Table bytes are written as a numeric
# array: no escaping, no source character set questions, and trailing blanks cannot be lost.
#
#   cmake -DINPUT=strings.tsv -DOUTPUT=StringTableData.cpp -DHEADER=TextId.h -P EmbedTable.cmake
#
# Each output is replaced only when its content changes, so editing a text does not recompile
# every file that names texts.

if(NOT DEFINED INPUT OR NOT DEFINED OUTPUT OR NOT DEFINED HEADER)
  message(FATAL_ERROR
    "EmbedTable.cmake: pass -DINPUT=<table> -DOUTPUT=<source> -DHEADER=<header>")
endif()

function(write_if_changed path content)
  file(WRITE "${path}.tmp" "${content}")
  file(COPY_FILE "${path}.tmp" "${path}" ONLY_IF_DIFFERENT)
  file(REMOVE "${path}.tmp")
endfunction()

get_filename_component(source_name "${INPUT}" NAME)
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 row)
string(REGEX REPLACE "(${row})" "\\1\n    " bytes "${bytes}")

write_if_changed("${OUTPUT}" "// Generated from ${source_name} by EmbedTable.cmake; edits here are lost.
#include \"StringTable.h\"

namespace vm {

namespace {

// The table bytes plus a terminating zero, which keeps the array non-empty.
constexpr unsigned char kTable[] = {
    ${bytes}0x00};

}  // namespace

std::string_view EmbeddedStringTable() {
    return {reinterpret_cast<const char*>(kTable), sizeof(kTable) - 1};
}

}  // namespace vm
")

# The header needs only the first two fields of each entry line. Entry lines start with a digit;
# comments and blank lines do not. The name field is matched loosely and checked below, so a bad
# name stops the build with its line instead of producing a header that fails to compile.
file(READ "${INPUT}" table)
string(REGEX MATCHALL "\n[0-9]+\t[^\t\n]*\t" heads "\n${table}")
set(enumerators "")
set(ids "")
foreach(head IN LISTS heads)
  if(NOT head MATCHES "^\n([0-9]+)\t([A-Z][A-Za-z0-9]*)\t$")
    string(STRIP "${head}" head)
    message(FATAL_ERROR "EmbedTable.cmake: ${source_name}: entry '${head}' needs a PascalCase name")
  endif()
  string(APPEND enumerators "    ${CMAKE_MATCH_2} = ${CMAKE_MATCH_1},\n")
  string(APPEND ids "    TextId::${CMAKE_MATCH_2},\n")
endforeach()

write_if_changed("${HEADER}" "// Generated from ${source_name} by EmbedTable.cmake; edits here are lost.
#pragma once

namespace vm {

/**
 * Every text of the string table under its name in the table. The value is the entry's number:
 * the number of its English text; the Chinese text has number + 1000.
 */
enum class TextId : int {
${enumerators}};

/** Every TextId, in table order. */
inline constexpr TextId kAllTextIds[] = {
${ids}};

}  // namespace vm
")
