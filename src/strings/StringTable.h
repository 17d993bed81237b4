// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Internals of the string table behind Strings.h: the embedded data and its parser. Only
// Strings.cpp and the tests need this header; the rest of the program uses Strings.h.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

/**
 * The raw bytes of strings.tsv, compiled into the program at build time (UTF-8, one entry a
 * line: number, name, English text, Chinese text, separated by tabs; '#' lines are comments).
 * The names become the TextId enumerators; this table keeps only numbers and texts.
 */
std::string_view EmbeddedStringTable();

/** One text of the table under its number (English numbers as listed, Chinese ones + 1000). */
struct StringEntry {
    int number = 0;
    std::string text;
};

/**
 * The parsed string table. Parsing never throws and never stops early: a line that cannot be
 * used is left out and described in errors(), so a damaged table shows up in the tests while
 * the program itself keeps running with the lines that were good.
 */
class StringTable {
public:
    /** Highest English number whose Chinese number (+1000) still fits the 16-bit number space. */
    static constexpr int kMaxNumber = 0xFFFF - 1000;

    /** Parses TSV text. Blank lines and lines starting with '#' are skipped; CRLF is accepted. */
    static StringTable parse(std::string_view tsv);

    /** The text with this number, or nullptr when the table has none. */
    const std::string* find(int number) const;

    /** All texts of both languages, sorted by number. */
    std::span<const StringEntry> entries() const { return m_entries; }

    /** One message per rejected line, "line <n>: <reason>"; empty for a sound table. */
    std::span<const std::string> errors() const { return m_errors; }

private:
    std::vector<StringEntry> m_entries;
    std::vector<std::string> m_errors;
};

}  // namespace vm
