// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

#include "BackupStore.h"
#include "VerbContext.h"

// The verbs of vmprog-cli, one group per file. Each runs a command line whose shape (inputs,
// -o, --model, --port) the verb table has already checked, and gives the exit status.
namespace vm::cli {

// FileVerbs.cpp: verbs that make a file from a model code or from another file.
int runNew(VerbContext& context, const CommandLine& line);
int runDemo(VerbContext& context, const CommandLine& line);
int runUnpack(VerbContext& context, const CommandLine& line);
int runPack(VerbContext& context, const CommandLine& line);
int runEncode(VerbContext& context, const CommandLine& line);
int runDecode(VerbContext& context, const CommandLine& line);

// InfoVerbs.cpp: verbs that print what an image file holds.
int runInfo(VerbContext& context, const CommandLine& line);
int runChannels(VerbContext& context, const CommandLine& line);

// NoteVerbs.cpp: the call list of an image file, as ".note" files and as text.
int runNoteExport(VerbContext& context, const CommandLine& line);
int runNoteImport(VerbContext& context, const CommandLine& line);
int runNote(VerbContext& context, const CommandLine& line);

// CsvVerbs.cpp: the memory channels of an image file as a CSV channel list.
int runExportCsv(VerbContext& context, const CommandLine& line);
int runImportCsv(VerbContext& context, const CommandLine& line);

// TextVerbs.cpp: the whole configuration as a YAML text, and as a printable report.
int runExport(VerbContext& context, const CommandLine& line);
int runImport(VerbContext& context, const CommandLine& line);
/** Differences by meaning (or, with --bytes, byte by byte); 0 when equal, 1 when they differ. */
int runDiff(VerbContext& context, const CommandLine& line);
/** A printable HTML report of the configuration, in the --language given (English without it). */
int runReport(VerbContext& context, const CommandLine& line);

// BackupVerbs.cpp: the backups taken of every image read from or written to a radio.
int runBackups(VerbContext& context, const CommandLine& line);
/** The backups folder, in the user's data folder; "" when no folder can be named. */
std::string BackupsFolder();
/** Saves a backup of the image (and prunes the old ones); a failure is reported, not fatal: false. */
bool TakeBackup(VerbContext& context, const RadioImage& image, posix::BackupKind kind);

// RadioVerbs.cpp: transfers with the radio through the clone cable.
int runRead(VerbContext& context, const CommandLine& line);
int runWrite(VerbContext& context, const CommandLine& line);
int runIdent(VerbContext& context, const CommandLine& line);

// ConnectionVerbs.cpp: whether the radio answers, without a transfer.
int runTestConnection(VerbContext& context, const CommandLine& line);

}  // namespace vm::cli
