// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

#include "Language.h"
#include "RadioImage.h"

namespace vm {

/** What the report's heading says beside what the image holds. */
struct ReportHeader {
    std::string fileName;     ///< the file the configuration came from, as the user knows it (UTF-8)
    std::string date;         ///< the date to print, already in the form the caller wants
    std::string programName;  ///< the program that made the report
};

/**
 * A printable report of a configuration: one self-contained UTF-8 HTML document (no scripts,
 * no outside files, simple tables and CSS for A4) in a language (0 English, 1 Chinese). It holds
 * the caption, file name, model and date; the channels in use with every grid column and the
 * edit dialog's fields; then each editor's settings in the order of the configuration text,
 * every row labelled and valued as its dialog shows it.
 */
std::string ConfigReportHtml(const RadioImage& image, const ReportHeader& header, Language language);

/**
 * Text for HTML: `<`, `>`, `&` and both quotes as entities. Bytes that do not form UTF-8 are
 * read as single-byte (ISO-8859-1) characters, tabs and line breaks become blanks and other
 * control characters U+FFFD, so any bytes give a valid document.
 */
std::string HtmlEscape(std::string_view text);

}  // namespace vm
