// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "FileIo.h"
#include "Language.h"
#include "RadioImage.h"

namespace vm::cli {

/** A vmprog-cli command line: the verb, its input files and its options. */
struct CommandLine {
    std::string command;
    std::vector<std::string> inputs;
    std::optional<std::string> output;
    std::optional<std::uint8_t> model;
    std::optional<std::string> port;   ///< the first --port
    std::vector<std::string> ports;    ///< every --port, in order (read and write take several)
    bool bytes = false;                ///< --bytes: diff compares byte by byte
    bool skipBad = false;              ///< --skip-bad: import-csv takes the good rows of a list with bad ones
    bool noBackup = false;             ///< --no-backup: read and write keep no backup of the image
    std::optional<std::string> trace;  ///< --trace FILE: a readable record of the exchange with the radio
    bool noVerify = false;             ///< --no-verify: write does not read the radio back to compare
    bool verifyGiven = false;          ///< --verify or --no-verify was given (only write takes them)
    bool backupRadio = false;          ///< --backup-radio: write reads the radio first and keeps that as a backup
    std::optional<Language> language;  ///< --language en|zh: the language of a report (0 English, 1 Chinese)
};

/** What every verb works with: the output streams and the usual ways to end or to write. */
class VerbContext {
public:
    VerbContext(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

    /** Normal output: listings, reports, an image written to "-". */
    std::ostream& out() { return m_out; }
    /** Messages. */
    std::ostream& err() { return m_err; }

    /** Reports a bad command line with the usage text; gives kExitUsage. */
    int usage(const std::string& message);
    /** Reports a failure; gives kExitFailure. */
    int failure(const std::string& message);

    /** "-o -" names standard output. */
    static bool isStandardOutput(const std::string& path) { return path == "-"; }
    /** Writes data to path (or standard output) as a whole; gives the exit status. */
    int write(const std::string& path, std::span<const std::uint8_t> data);
    /** Puts data in place of a file made earlier; gives the exit status. */
    int commit(posix::AtomicFile& file, std::span<const std::uint8_t> data);
    /** Reports an input of the wrong kind with "Incorrect File Type."; gives kExitBadImageFile. */
    int badFileType();
    /**
     * Reads an input file whole; on failure the exit status is returned instead. A file far
     * larger than any the program makes counts as one of the wrong kind.
     */
    std::variant<Bytes, int> readInputFile(const std::string& path);
    /** Reads and checks an image file; on failure the exit status is returned instead. */
    std::variant<RadioImage, int> readImageFile(const std::string& path);

private:
    std::ostream& m_out;
    std::ostream& m_err;
};

/**
 * A text field for a tab-separated line. Names may hold any byte, so tab, line feed, carriage
 * return and NUL are written as the escapes `\t`, `\n`, `\r`, `\0`, and a backslash as `\\`.
 */
std::string escapeField(const std::string& text);

}  // namespace vm::cli
