// SPDX-License-Identifier: GPL-3.0-or-later

#include "Cli.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "CloneVerify.h"
#include "OptionParser.h"
#include "Verbs.h"
#include "VmVersion.h"

namespace vm::cli {

namespace {

using posix::OptionParser;
using Check = OptionParser::Check;

/** What a verb's command line must hold. */
struct Shape {
    std::size_t inputs = 0;  ///< how many input files
    bool output = false;     ///< -o is required (and refused otherwise)
    bool model = false;      ///< --model is allowed
    bool port = false;       ///< --port is required (and refused otherwise); --trace is allowed with it
    bool manyPorts = false;  ///< --port may be given several times: one transfer per port, all at once
    bool skipBad = false;    ///< --skip-bad is allowed
    bool bytes = false;      ///< --bytes is allowed
    bool backup = false;     ///< --no-backup is allowed
    bool verify = false;     ///< --verify, --no-verify and --backup-radio are allowed
    bool language = false;   ///< --language is allowed
};

/** One verb: its name and arguments as the usage text shows them, and what runs it. */
struct Verb {
    std::string_view name;
    std::string_view arguments;
    std::string_view summary;
    Shape shape;
    // Called only after expect has accepted the command line against shape; its return value is
    // what Run returns.
    int (*run)(VerbContext& context, const CommandLine& line);
};

// The order is the order of the usage text.
// clang-format off
constexpr Verb kVerbs[] = {
    {"new",         "[--model CODE] -o OUT.tw",  "write the default image file for a model code",
     {.output = true, .model = true},                runNew},
    {"demo",        "[--model CODE] -o OUT.tw",  "write the default image with the demo channels",
     {.output = true, .model = true},                runDemo},
    {"info",        "FILE.tw",                   "print the model code, caption and channel count",
     {.inputs = 1},                                  runInfo},
    {"channels",    "FILE.tw",                   "print the 203 channel rows, tab-separated",
     {.inputs = 1},                                  runChannels},
    {"unpack",      "FILE.tw -o IMAGE.bin",      "write the raw 16384-byte radio image",
     {.inputs = 1, .output = true},                  runUnpack},
    {"pack",        "IMAGE.bin -o FILE.tw",      "make an image file from a raw radio image",
     {.inputs = 1, .output = true},                  runPack},
    {"encode",      "IN -o OUT",                 "compress any file with the image-file codec",
     {.inputs = 1, .output = true},                  runEncode},
    {"decode",      "IN -o OUT",                 "expand a file compressed with that codec",
     {.inputs = 1, .output = true},                  runDecode},
    {"note",        "FILE.tw",                   "print the call list entries in use, tab-separated",
     {.inputs = 1},                                  runNote},
    {"note-export", "FILE.tw -o OUT.note",       "write the call list as a .note file",
     {.inputs = 1, .output = true},                  runNoteExport},
    {"note-import", "FILE.tw IN.note -o OUT.tw", "take the call list of a .note file into an image",
     {.inputs = 2, .output = true},                  runNoteImport},
    {"export-csv",  "FILE.tw -o OUT.csv",        "write the channels in use as a CSV channel list",
     {.inputs = 1, .output = true},                  runExportCsv},
    {"import-csv",  "FILE.tw IN.csv -o OUT.tw [--skip-bad]",
                                                 "take a CSV channel list into an image",
     {.inputs = 2, .output = true, .skipBad = true}, runImportCsv},
    {"export",      "FILE.tw -o OUT.yaml",       "write the whole configuration as a YAML text",
     {.inputs = 1, .output = true},                  runExport},
    {"import",      "IN.yaml -o OUT.tw",         "make an image file from such a text (checked first)",
     {.inputs = 1, .output = true},                  runImport},
    {"diff",        "A.tw B.tw [--bytes]",       "what changed from A to B, by meaning (exit 1 when they differ)",
     {.inputs = 2, .bytes = true},                   runDiff},
    {"report",      "FILE.tw -o OUT.html [--language en|zh]",
                                                 "write a printable HTML report of the configuration",
     {.inputs = 1, .output = true, .language = true}, runReport},
    {"read",        "--port DEVICE -o OUT.tw",   "read the radio into an image file (and a backup)",
     {.output = true, .port = true, .manyPorts = true, .backup = true}, runRead},
    {"write",       "--port DEVICE FILE.tw",     "write an image file into the radio (and a backup)",
     {.inputs = 1, .port = true, .manyPorts = true, .backup = true, .verify = true}, runWrite},
    {"ident",       "--port DEVICE",             "print the radio's identification",
     {.port = true},                                 runIdent},
    {"test-connection", "--port DEVICE",         "ask the radio for its model: model, band, answer times",
     {.port = true},                                 runTestConnection},
    {"backups",     "",                          "list the backups: time, model, operation, channels, file",
     {},                                             runBackups},
};
// clang-format on

// Where the verbs' summaries start in the usage text.
constexpr std::size_t kSummaryColumn = 41;

// Builds the help text from one line per entry of kVerbs, in table order. The fixed notes on
// codes, ports, backups, verification and exit statuses follow.
std::string makeUsage() {
    std::string text =
        "Usage: vmprog-cli COMMAND [ARGUMENTS]\n"
        "       vmprog-cli --help | --version\n"
        "\n"
        "Commands:\n";
    for (const Verb& verb : kVerbs) {
        std::string line = "  " + std::string(verb.name) + " " + std::string(verb.arguments);
        // Pads the name and arguments to kSummaryColumn so the summaries line up, and a line
        // already 40 characters or longer gets just one space. For example, "  info FILE.tw" (14
        // characters) grows to 41 before its summary.
        line.resize(std::max(line.size() + 1, kSummaryColumn), ' ');
        text += line + std::string(verb.summary) + "\n";
    }
    // The verify time in this text comes from CloneReadSeconds when the usage is first built.
    text +=
        "\n"
        "CODE is a model code from 0 to 255, decimal or 0x-hexadecimal (default 49 = 0x31, VM50;\n"
        "3 is the VM40). Output files (-o, --output) are replaced atomically; symbolic links are\n"
        "followed and kept, devices and FIFOs are written directly, and -o - writes to standard\n"
        "output.\n"
        "\n"
        "DEVICE is the serial device of the clone cable, e.g. /dev/ttyUSB0. read, write, ident and\n"
        "test-connection take --trace FILE: every byte sent and received, with its time in\n"
        "milliseconds and its step of the protocol, as readable text to attach to a report.\n"
        "\n"
        "read and write take --port several times to work with several radios at once, one cable\n"
        "each: write puts the same file into every radio, read makes one file per port in the\n"
        "folder -o names (ttyUSB0.tw ...). A radio that fails never stops the others; a table of\n"
        "every port's result ends the run, and the exit status is that of the failed ports when\n"
        "they failed alike, else 1. With several ports a trace holds one part per port.\n"
        "\n"
        "read keeps a backup of every image it reads, and write one of the image it writes, in\n"
        "$XDG_DATA_HOME/Velmar/vmprog/backups (~/.local/share/... without it), named by time, model\n"
        "and operation; --no-backup skips it. Backups older than 90 days or beyond the newest 500\n"
        "are removed as new ones are taken.\n"
        "\n"
        "write reads the radio back afterwards and compares the bytes it sent (about " +
        std::to_string(CloneReadSeconds()) +
        " s more);\n"
        "--no-verify skips that, --verify asks for it explicitly. write --backup-radio reads the\n"
        "radio first and keeps what it held as a backup (as many seconds more).\n"
        "\n"
        "import-csv prints what it did with each row of the list (line numbers count from 1, the\n"
        "heading included). When a row is rejected it writes nothing and fails, unless --skip-bad\n"
        "is given: then the other rows are imported. See docs/csv.md for the columns.\n"
        "\n"
        "export writes the model, the channels by field and, as hex by address, the bytes no field\n"
        "holds; import gives back the same image byte for byte. import checks every field as the\n"
        "editors do and names each problem as FILE:LINE:COLUMN; with any problem it writes nothing.\n"
        "See docs/text.md. diff names what changed from A to B the same way: channels added,\n"
        "removed and changed field by field, each dialog's settings, then the other bytes by\n"
        "address; --bytes lists every differing byte instead. It exits with 0 when the files\n"
        "hold the same image and with 1 when they differ.\n"
        "\n"
        "report writes what the file holds as one HTML page to print or keep on file: the\n"
        "channels in use with every column and edit field, then each dialog's settings as the\n"
        "dialog shows them, in English or (--language zh) Chinese, dated today.\n"
        "\n"
        "Exit status: 0 success, 1 failure, 2 usage error, 3 not a valid image file (or .note\n"
        "file), 4 the port cannot be opened, the radio does not answer or the port stopped\n"
        "working, 5 the radio is of another band, 6 the write completed but the radio read back\n"
        "differs or could not be read, 130/143 interrupted by SIGINT/SIGTERM (the radio is told to\n"
        "leave programming mode first).\n";
    return text;
}

// Accepts a decimal or 0x/0X-prefixed hexadecimal code from 0 to 255, with at most eight digits
// after any prefix. "0x31" gives 49, while "256" and the nine-digit "000000049" are refused.
std::optional<std::uint8_t> parseModelCode(std::string_view text) {
    // A bare "0x" is too short to count as hexadecimal here, so its digit count keeps both
    // characters.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    // The number itself comes from ParseNumber; the prefix flag only adjusts the digit count
    // checked below.
    const std::optional<unsigned long> value = posix::ParseNumber(text);
    // A code has at most eight digits, so zero padding cannot run on without end.
    if (!value || *value > 255 || text.size() - (hex ? 2 : 0) > 8) {
        // Any failure yields no code, which the --model handler turns into a message.
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(*value);
}

// Splits the words after the command into options and inputs; "--" ends the options.
Result<CommandLine> parse(const std::vector<std::string>& args) {
    // Fields that no word on the command line sets keep their defaults.
    CommandLine line;
    // Precondition: args is not empty, since Run returns before calling parse otherwise. The
    // command word is taken as it is and is checked against the verbs only after the options
    // parse.
    line.command = args.front();
    posix::OptionWording wording;
    // These set the parser's messages for a missing value and an unknown option; the second
    // argument of unknown is not used in the text.
    wording.needsValue = [](const std::string& name) { return "option " + name + " needs a value"; };
    wording.unknown = [](const std::string& word, const std::string&) { return "unknown option " + word; };
    OptionParser parser(wording);
    // Every word that is not an option is appended to the inputs in the order given; expect checks
    // how many there are later.
    parser.operands([&](const std::string& word) { line.inputs.push_back(word); })
        .option({"-o", "--output"},
                [&](const std::string& value) -> Check {
                    // A second -o is refused even when it names the same file.
                    if (line.output) {
                        return "the output file is given twice";
                    }
                    // The value is stored first, and an empty name is then reported as an error.
                    line.output = value;
                    if (value.empty()) {
                        return "the output file name is empty";
                    }
                    return std::nullopt;
                })
        .flag({"--skip-bad"}, [&] { line.skipBad = true; })
        .flag({"--bytes"}, [&] { line.bytes = true; })
        .flag({"--no-backup"}, [&] { line.noBackup = true; })
        .flag({"--backup-radio"}, [&] { line.backupRadio = true; })
        .option({"--trace"},
                [&](const std::string& value) -> Check {
                    line.trace = value;
                    if (value.empty()) {
                        return "the trace file name is empty";
                    }
                    return std::nullopt;
                })
        .flag({"--verify"},
              [&] {
                  // --verify and --no-verify may both appear. The last one given decides noVerify,
                  // and either one marks the choice as explicit.
                  line.noVerify = false;
                  line.verifyGiven = true;
              })
        .flag({"--no-verify"},
              [&] {
                  line.noVerify = true;
                  line.verifyGiven = true;
              })
        .option({"--port"},
                [&](const std::string& value) -> Check {
                    // port holds the first --port given. Every value, the first included, is
                    // appended to ports so that expect can count them.
                    if (!line.port) {
                        line.port = value;
                    }
                    line.ports.push_back(value);
                    if (value.empty()) {
                        return "the port name is empty";
                    }
                    return std::nullopt;
                })
        .option({"--language"},
                [&](const std::string& value) -> Check {
                    // Only the exact words en and zh are accepted; a repeated --language keeps the
                    // last one.
                    if (value != "en" && value != "zh") {
                        return "invalid language '" + value + "' (en or zh)";
                    }
                    line.language = value == "zh" ? Language::Chinese : Language::English;
                    return std::nullopt;
                })
        .option({"--model"}, [&](const std::string& value) -> Check {
            // A repeated --model keeps the last code, and an invalid one makes the parse fail.
            line.model = parseModelCode(value);
            if (!line.model) {
                return "invalid model code '" + value + "' (0-255, decimal or 0x-hex)";
            }
            return std::nullopt;
        });
    // The command word is skipped, so options are read from the second word on.
    const Result<posix::ParseEnd> parsed = parser.parse(std::span(args).subspan(1));
    if (!parsed) {
        // The parser's error is returned unchanged, and Run prints its message as a usage error.
        return parsed.error();
    }
    return line;
}

// Checks the shape of a command line: how many inputs, whether -o, --model and --port belong.
std::optional<int> expect(VerbContext& context, const CommandLine& line, const Shape& shape) {
    // Checks run in this order and the first failure wins, each returning the status context.usage
    // gives. For example, "diff A.tw" fails on the input count before anything else is looked at.
    if (line.inputs.size() != shape.inputs) {
        // Every shape in kVerbs asks for 0, 1 or 2 inputs, so any expected count above 1 is worded
        // as two.
        const char* expected = shape.inputs == 0   ? " takes no file argument"
                               : shape.inputs == 1 ? " takes exactly one input file"
                                                   : " takes exactly two input files";
        return context.usage(line.command + expected);
    }
    // shape.output both requires and refuses -o, so every verb either writes a file or writes
    // none.
    if (shape.output && !line.output) {
        return context.usage(line.command + " needs an output file: -o FILE");
    }
    if (!shape.output && line.output) {
        return context.usage(line.command + " writes no file; -o is not allowed");
    }
    if (!shape.model && line.model) {
        return context.usage(line.command + " takes no --model");
    }
    if (!shape.language && line.language) {
        return context.usage(line.command + " takes no --language");
    }
    if (!shape.bytes && line.bytes) {
        return context.usage(line.command + " takes no --bytes");
    }
    if (!shape.skipBad && line.skipBad) {
        return context.usage(line.command + " takes no --skip-bad");
    }
    if (!shape.backup && line.noBackup) {
        return context.usage(line.command + " takes no --no-backup");
    }
    // --backup-radio is grouped with the verify options, so a verb without shape.verify refuses
    // it. Its own message is chosen when it was given together with a verify option.
    if (!shape.verify && (line.verifyGiven || line.backupRadio)) {
        return context.usage(line.command +
                             (line.backupRadio ? " takes no --backup-radio" : " takes no --verify or --no-verify"));
    }
    // Only reachable for verbs that allow --backup-radio, since the check above has already
    // refused it for all others.
    if (line.backupRadio && line.noBackup) {
        return context.usage("--backup-radio and --no-backup contradict each other");
    }
    // port holds the first --port, so it is set whenever any --port was given.
    if (shape.port && !line.port) {
        return context.usage(line.command + " needs the radio's port: --port DEVICE");
    }
    if (!shape.port && line.port) {
        return context.usage(line.command + " takes no --port");
    }
    // Single-port verbs refuse a second --port, even one that repeats the same device.
    if (!shape.manyPorts && line.ports.size() > 1) {
        return context.usage(line.command + " takes one --port");
    }
    // --trace is checked only against shape.port, since every verb with a port allows it.
    if (!shape.port && line.trace) {
        return context.usage(line.command + " takes no --trace");
    }
    // No objection, so the caller goes on to run the verb.
    return std::nullopt;
}

}  // namespace

const char* UsageText() {
    // Built on the first call only; the static string lives until exit, so the returned pointer
    // stays valid.
    static const std::string usage = makeUsage();
    return usage.c_str();
}

// Returns the verb's own status, or kExitOk for help and version. A command line that fails to
// parse, fails its check or names no verb gets the status of context.usage.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    VerbContext context(out, err);
    if (args.empty()) {
        return context.usage("no command given");
    }
    // Help and version are recognised only as the first word, before any options are parsed.
    if (args.front() == "--help" || args.front() == "-h" || args.front() == "help") {
        out << UsageText();
        return kExitOk;
    }
    if (args.front() == "--version") {
        // VMPROG_VERSION is placed between two adjacent string literals, which join into one.
        out << "vmprog-cli " VMPROG_VERSION "\n";
        return kExitOk;
    }
    // Option errors are reported before the command name is looked up, so an unknown command with
    // a bad option gets the message about the option.
    const Result<CommandLine> parsed = parse(args);
    if (!parsed) {
        return context.usage(parsed.error().message);
    }
    const CommandLine& line = parsed.value();
    // This is a linear search over kVerbs. The names there are unique, so the first match is the
    // only one.
    for (const Verb& verb : kVerbs) {
        if (verb.name == line.command) {
            if (auto bad = expect(context, line, verb.shape)) {
                return *bad;
            }
            return verb.run(context, line);
        }
    }
    // Reached only when the words parsed but no verb has this name.
    return context.usage("unknown command '" + line.command + "'");
}

}  // namespace vm::cli
