// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <optional>

#include "Language.h"
#include "RadioImage.h"

class QWidget;

namespace vm {

class Document;
class Prompter;

/**
 * File > Export as Text...: asks for a file name and writes the whole configuration as YAML
 * text, atomically; a failure is reported and leaves an existing file as it was.
 */
void ExportConfigTextFile(QWidget* parent, const Document& document, Prompter& prompter);

/**
 * File > Import from Text...: asks for a configuration text and reads it. Every problem is shown
 * (with its line and column) and gives nothing; the caller adopts the image it gives.
 */
std::optional<RadioImage> ReadConfigTextFile(QWidget* parent, Prompter& prompter, Language language);

/** File > Compare With...: asks for an image file and shows how it differs from the configuration. */
void CompareWithFile(QWidget* parent, const Document& document, Prompter& prompter);

/** The report of the configuration as HTML, headed with `fileName` and today's date. */
QString ReportHtml(const Document& document, const QString& fileName);

/**
 * File > Export Report...: asks for a file name and writes the report as a PDF document (A4
 * landscape) or, for a name ending in .html, as the web page; atomically.
 */
void ExportReport(QWidget* parent, const Document& document, Prompter& prompter, const QString& fileName);

/** File > Print... and Print Preview...: the report through the desktop's print dialogs. */
void PrintReport(QWidget* parent, const Document& document, Prompter& prompter, const QString& fileName);
void PreviewReport(QWidget* parent, const Document& document, Prompter& prompter, const QString& fileName);

}  // namespace vm
