#include "Cli.h"

#include <optional>
#include <string_view>

#include "AdoptRead.h"
#include "AppState.h"
#include "ChannelTable.h"
#include "Eliminator.h"
#include "FileIo.h"
#include "ImageFile.h"
#include "RadioInfo.h"
#include "RadioLink.h"
#include "Strings.h"

#include <iostream>
#include <unistd.h>

namespace vm::cli {

namespace {

using posix::AtomicFile;
using posix::kFileTooLarge;
using posix::ReadWholeFile;
using posix::Status;
using posix::WriteFileAtomically;

// A ".tw" file of any plausible content is a few kilobytes; anything far larger is refused
// before it is read whole.
constexpr std::size_t kMaxImageFileSize = std::size_t{16} << 20;
constexpr std::size_t kMaxCodecFileSize = std::size_t{1} << 30;

const char* const kUsage =
    "Usage: vmprog-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  new [--model CODE] -o OUT.tw     write the default image file for a model code\n"
    "  demo [--model CODE] -o OUT.tw    write the default image with the demo channels\n"
    "  info FILE.tw                     print the model code, caption and channel count\n"
    "  channels FILE.tw                 print the 203 channel rows, tab-separated\n"
    "  unpack FILE.tw -o IMAGE.bin      write the raw 16384-byte radio image\n"
    "  pack IMAGE.bin -o FILE.tw        make an image file from a raw radio image\n"
    "  encode IN -o OUT                 compress any file with the image-file codec\n"
    "  decode IN -o OUT                 expand a file compressed with that codec\n"
    "  read --port DEVICE -o OUT.tw     read the radio into an image file\n"
    "  write --port DEVICE FILE.tw      write an image file into the radio\n"
    "  ident --port DEVICE              print the radio's identification\n"
    "\n"
    "CODE is a model code from 0 to 255, decimal or 0x-hexadecimal (default 49 = 0x31, VM50;\n"
    "3 is the VM40). Output files are replaced atomically; symbolic links are followed and\n"
    "kept, devices and FIFOs are written directly, and -o - writes to standard output.\n"
    "\n"
    "DEVICE is the serial device of the clone cable, e.g. /dev/ttyUSB0.\n"
    "\n"
    "Exit status: 0 success, 1 failure, 2 usage error, 3 not a valid image file,\n"
    "4 the port cannot be opened, the radio does not answer or the port stopped working,\n"
    "5 the radio is of another band, 130/143 interrupted by SIGINT/SIGTERM (the radio is told\n"
    "to leave programming mode first).\n";

struct UsageError {
    std::string message;
};

struct CommandLine {
    std::string command;
    std::vector<std::string> inputs;
    std::optional<std::string> output;
    std::optional<std::uint8_t> model;
    std::optional<std::string> port;
};

std::optional<std::uint8_t> parseModelCode(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty() || text.size() > 8) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        value = value * static_cast<unsigned>(base) + digit;
    }
    if (value > 255) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

// Splits the words after the command into options and inputs; "--" ends the options.
std::variant<CommandLine, UsageError> parse(const std::vector<std::string>& args) {
    CommandLine line;
    line.command = args.front();
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        auto value = [&](std::string_view name) -> std::variant<std::string, UsageError> {
            if (i + 1 >= args.size()) {
                return UsageError{"option " + std::string(name) + " needs a value"};
            }
            return args[++i];
        };
        std::optional<std::variant<std::string, UsageError>> outputValue;
        std::optional<std::variant<std::string, UsageError>> modelValue;
        std::optional<std::variant<std::string, UsageError>> portValue;
        if (optionsEnded || word == "-" || word.empty() || word[0] != '-') {
            line.inputs.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
        } else if (word == "-o" || word == "--output") {
            outputValue = value(word);
        } else if (word.rfind("--output=", 0) == 0) {
            outputValue = word.substr(9);
        } else if (word == "--port") {
            portValue = value(word);
        } else if (word.rfind("--port=", 0) == 0) {
            portValue = word.substr(7);
        } else if (word == "--model") {
            modelValue = value(word);
        } else if (word.rfind("--model=", 0) == 0) {
            modelValue = word.substr(8);
        } else {
            return UsageError{"unknown option " + word};
        }
        if (outputValue) {
            if (auto* e = std::get_if<UsageError>(&*outputValue)) {
                return *e;
            }
            if (line.output) {
                return UsageError{"the output file is given twice"};
            }
            line.output = std::get<std::string>(*outputValue);
            if (line.output->empty()) {
                return UsageError{"the output file name is empty"};
            }
        }
        if (portValue) {
            if (auto* e = std::get_if<UsageError>(&*portValue)) {
                return *e;
            }
            line.port = std::get<std::string>(*portValue);
            if (line.port->empty()) {
                return UsageError{"the port name is empty"};
            }
        }
        if (modelValue) {
            if (auto* e = std::get_if<UsageError>(&*modelValue)) {
                return *e;
            }
            const std::string& text = std::get<std::string>(*modelValue);
            line.model = parseModelCode(text);
            if (!line.model) {
                return UsageError{"invalid model code '" + text + "' (0-255, decimal or 0x-hex)"};
            }
        }
    }
    return line;
}

// A name may hold any byte; the ones that would break the tab-separated lines are written as
// escapes, and the backslash too so that the escapes stay unambiguous.
std::string escapeField(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\t':
                escaped += "\\t";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            case '\0':
                escaped += "\\0";
                break;
            case '\\':
                escaped += "\\\\";
                break;
            default:
                escaped += c;
                break;
        }
    }
    return escaped;
}

std::string hexByte(std::uint8_t value) {
    const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[value >> 4] + digits[value & 0x0F];
}

class Commands {
public:
    Commands(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

    int run(const CommandLine& line) {
        const std::string& c = line.command;
        if (c == "new" || c == "demo") {
            return makeImage(line, c == "demo");
        }
        if (c == "info" || c == "channels") {
            return show(line, c == "info");
        }
        if (c == "unpack") {
            return unpack(line);
        }
        if (c == "pack") {
            return pack(line);
        }
        if (c == "encode" || c == "decode") {
            return codec(line, c == "encode");
        }
        if (c == "read" || c == "write" || c == "ident") {
            return radio(line);
        }
        return usage("unknown command '" + c + "'");
    }

    int usage(const std::string& message) {
        m_err << "vmprog-cli: " << message << "\n\n" << kUsage;
        return kExitUsage;
    }

private:
    // Checks the shape of a command line: how many inputs, whether -o and --model belong.
    std::optional<int> expect(const CommandLine& line, std::size_t inputs, bool output, bool model) {
        if (line.inputs.size() != inputs) {
            return usage(line.command + (inputs == 0 ? " takes no file argument"
                                                     : " takes exactly one input file"));
        }
        if (output && !line.output) {
            return usage(line.command + " needs an output file: -o FILE");
        }
        if (!output && line.output) {
            return usage(line.command + " writes no file; -o is not allowed");
        }
        if (!model && line.model) {
            return usage(line.command + " takes no --model");
        }
        const bool needsPort = line.command == "read" || line.command == "write" || line.command == "ident";
        if (needsPort && !line.port) {
            return usage(line.command + " needs the radio's port: --port DEVICE");
        }
        if (!needsPort && line.port) {
            return usage(line.command + " takes no --port");
        }
        return std::nullopt;
    }

    int failure(const std::string& message) {
        m_err << "vmprog-cli: " << message << '\n';
        return kExitFailure;
    }

    // "-o -" names standard output.
    static bool isStandardOutput(const std::string& path) { return path == "-"; }

    int write(const std::string& path, std::span<const std::uint8_t> data) {
        if (isStandardOutput(path)) {
            m_out.write(reinterpret_cast<const char*>(data.data()),
                        static_cast<std::streamsize>(data.size()));
            m_out.flush();
            return m_out ? kExitOk : failure("standard output: cannot write");
        }
        Status status = WriteFileAtomically(path, data);
        return status ? kExitOk : failure(status.error().message);
    }

    int commit(AtomicFile& file, std::span<const std::uint8_t> data) {
        Status status = file.commit(data);
        return status ? kExitOk : failure(status.error().message);
    }

    // Reads and checks an image file; on failure the exit status is returned instead.
    std::variant<RadioImage, int> readImageFile(const std::string& path) {
        Result<Bytes> bytes = ReadWholeFile(path, kMaxImageFileSize);
        if (!bytes) {
            if (bytes.error().kind != kFileTooLarge) {
                return failure(bytes.error().message);
            }
            m_err << "Incorrect File Type.\n";
            return kExitBadImageFile;
        }
        Result<RadioImage> image = DecodeImageFile(bytes.value());
        if (!image) {
            m_err << "Incorrect File Type.\n";
            return kExitBadImageFile;
        }
        return image.value();
    }

    int makeImage(const CommandLine& line, bool demo) {
        if (auto bad = expect(line, 0, true, true)) {
            return *bad;
        }
        AppState state(line.model.value_or(kModelVM50));
        if (demo) {
            LoadDemoChannels(state);
        }
        return write(*line.output, EncodeImageFile(state.image()));
    }

    int show(const CommandLine& line, bool info) {
        if (auto bad = expect(line, 1, false, false)) {
            return *bad;
        }
        auto loaded = readImageFile(line.inputs.front());
        if (auto* status = std::get_if<int>(&loaded)) {
            return *status;
        }
        AppState state;
        state.AdoptImage(std::get<RadioImage>(loaded));
        ChannelTable table;
        table.RefreshData(state);
        if (info) {
            m_out << "model: " << hexByte(state.modelCode()) << '\n'
                  << "model name: " << ModelName(state.modelCode()) << '\n'
                  << "caption: " << MainCaption(state.modelCode(), state.limits(), state.locale()) << '\n'
                  << "channels: " << table.ProgrammedChannels() << '\n';
            return kExitOk;
        }
        for (int row = 1; row <= kChannelRows; ++row) {
            m_out << RowLabel(row);
            for (int column = 1; column <= kRowTextCount; ++column) {
                m_out << '\t' << escapeField(table.text(row, column));
            }
            m_out << '\n';
        }
        return kExitOk;
    }

    int unpack(const CommandLine& line) {
        if (auto bad = expect(line, 1, true, false)) {
            return *bad;
        }
        auto loaded = readImageFile(line.inputs.front());
        if (auto* status = std::get_if<int>(&loaded)) {
            return *status;
        }
        return write(*line.output, std::get<RadioImage>(loaded).bytes());
    }

    int pack(const CommandLine& line) {
        if (auto bad = expect(line, 1, true, false)) {
            return *bad;
        }
        const std::string& path = line.inputs.front();
        Result<Bytes> bytes = ReadWholeFile(path, kImageSize);
        const std::string expected = ": a raw radio image is exactly " + std::to_string(kImageSize) + " bytes";
        if (!bytes) {
            return failure(bytes.error().kind == kFileTooLarge ? path + expected + ", this file is larger"
                                                               : bytes.error().message);
        }
        if (bytes.value().size() != kImageSize) {
            return failure(path + expected + ", this file has " + std::to_string(bytes.value().size()));
        }
        RadioImage image;
        std::copy(bytes.value().begin(), bytes.value().end(), image.bytes().begin());
        return write(*line.output, EncodeImageFile(image));
    }

    int codec(const CommandLine& line, bool encode) {
        if (auto bad = expect(line, 1, true, false)) {
            return *bad;
        }
        const std::string& path = line.inputs.front();
        Result<Bytes> bytes = ReadWholeFile(path, kMaxCodecFileSize);
        if (!bytes) {
            return failure(bytes.error().message);
        }
        if (encode) {
            return write(*line.output, Encode(bytes.value()));
        }
        Result<Bytes> decoded = Decode(bytes.value());
        if (!decoded) {
            return failure(path + ": " + decoded.error().message);
        }
        return write(*line.output, decoded.value());
    }

    // read, write and ident: a transfer with the radio through the clone cable.
    int radio(const CommandLine& line) {
        const bool read = line.command == "read";
        const bool ident = line.command == "ident";
        if (auto bad = expect(line, read || ident ? 0 : 1, read, false)) {
            return *bad;
        }
        std::optional<AtomicFile> output;
        if (read && !isStandardOutput(*line.output)) {
            // Made before the half-minute transfer so that an output that cannot be written
            // is reported at once; it replaces the target only when the image is complete.
            Result<AtomicFile> created = AtomicFile::Create(*line.output);
            if (!created) {
                return failure(created.error().message);
            }
            output.emplace(std::move(created).value());
        }
        RadioImage image;
        if (line.command == "write") {
            auto loaded = readImageFile(line.inputs.front());
            if (auto* status = std::get_if<int>(&loaded)) {
                return *status;
            }
            image = std::get<RadioImage>(loaded);
        }
        std::ostream* progress = ::isatty(STDERR_FILENO) && &m_err == &std::cerr ? &m_err : nullptr;
        const LinkResult result =
            ident ? RunEmbedded(image, *line.port)
                  : RunClone(read ? CloneDirection::Read : CloneDirection::Write, image,
                             image.byte(AppState::kModelCodeAddress), *line.port, progress);
        if (!result.outcome) {
            m_err << "vmprog-cli: " << result.error << '\n';
            return kExitNoRadio;
        }
        if (result.signal != 0) {
            m_err << "vmprog-cli: interrupted; the radio was told to leave programming mode\n";
        } else if (result.outcome == LinkOutcome::PortLost) {
            m_err << "vmprog-cli: " << *line.port << ": " << Text(1902, English) << '\n';
        } else if (result.outcome == LinkOutcome::Cancelled) {
            m_err << "vmprog-cli: " << *line.port << ": the radio does not answer (check the connection)\n";
        }
        if (result.partlyWritten) {
            m_err << "vmprog-cli: " << Text(1901, English) << '\n';
        }
        if (result.signal != 0) {
            return 128 + result.signal;  // as a shell reports a program ended by the signal
        }
        switch (*result.outcome) {
            case LinkOutcome::Cancelled:
            case LinkOutcome::PortLost: return kExitNoRadio;
            case LinkOutcome::IdentityMismatch:
                m_err << Text(12025, English) << '\n';
                return kExitWrongBand;
            case LinkOutcome::WriteCompleted: m_out << Text(1333, English) << '\n'; return kExitOk;
            case LinkOutcome::ReadCompleted: break;
        }
        if (ident) {
            for (const auto& [label, value] : RadioInformation(result.staged, English)) {
                std::string shown;
                for (char c : std::string(value)) {
                    if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
                        shown += c;  // an undated radio holds NUL bytes: a terminal shows nothing
                    }
                }
                m_out << label << ": " << shown << '\n';
            }
            return kExitOk;
        }
        AppState adopted;
        AdoptRead(adopted, result.staged, result.identity);  // as the program adopts it
        const Bytes file = EncodeImageFile(adopted.image());
        const int status = output ? commit(*output, file) : write(*line.output, file);
        if (status == kExitOk) {
            // the image itself may be on standard output: the report must not mix into it
            (output ? m_out : m_err) << Text(1332, English) << '\n';
        }
        return status;
    }

    std::ostream& m_out;
    std::ostream& m_err;
};

}  // namespace

const char* UsageText() { return kUsage; }

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Commands commands(out, err);
    if (args.empty()) {
        return commands.usage("no command given");
    }
    if (args.front() == "--help" || args.front() == "-h" || args.front() == "help") {
        out << kUsage;
        return kExitOk;
    }
    auto parsed = parse(args);
    if (auto* error = std::get_if<UsageError>(&parsed)) {
        return commands.usage(error->message);
    }
    return commands.run(std::get<CommandLine>(parsed));
}

}  // namespace vm::cli
