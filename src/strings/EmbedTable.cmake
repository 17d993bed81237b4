# Turns the string table into a C++ source so that the program carries it without any file
# next to the executable. Bytes are written as a numeric array: no escaping, no source
# character set questions, and trailing blanks cannot be lost.
#
#   cmake -DINPUT=strings.tsv -DOUTPUT=StringTableData.cpp -P EmbedTable.cmake

if(NOT DEFINED INPUT OR NOT DEFINED OUTPUT)
  message(FATAL_ERROR "EmbedTable.cmake: pass -DINPUT=<table> and -DOUTPUT=<source>")
endif()

get_filename_component(source_name "${INPUT}" NAME)
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 row)
string(REGEX REPLACE "(${row})" "\\1\n    " bytes "${bytes}")

file(WRITE "${OUTPUT}" "// Generated from ${source_name} by EmbedTable.cmake; edits here are lost.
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
