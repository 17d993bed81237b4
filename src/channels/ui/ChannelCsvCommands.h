// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace vm {

class Document;
class Prompter;

/**
 * File > Export Channels...: asks for a file name and writes the memory channels in use of the
 * image as a CSV channel list, atomically; a failure is reported and leaves an existing file as
 * it was.
 */
void ExportChannels(QWidget* parent, Document& document, Prompter& prompter);

/**
 * File > Import Channels...: asks for a CSV channel list, shows what it would import and,
 * only when the user chooses Import, writes the accepted rows into the image as one undo step.
 * Cancel, or a file that cannot be read, changes nothing.
 */
void ImportChannels(QWidget* parent, Document& document, Prompter& prompter);

}  // namespace vm
