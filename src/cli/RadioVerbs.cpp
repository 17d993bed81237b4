#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>

#include "AdoptRead.h"
#include "AppState.h"
#include "Cli.h"
#include "CloneVerify.h"
#include "ImageFile.h"
#include "RadioInfo.h"
#include "RadioLink.h"
#include "Strings.h"
#include "Verbs.h"

namespace vm::cli {

namespace {

using posix::AtomicFile;

enum class Transfer { Read, Write, Ident };

// Reads the radio back after a completed write and compares what the write sent.
int verify(VerbContext& context, const CommandLine& line, const RadioImage& sent, std::ostream* progress,
           LinkTrace* trace) {
    std::ostream& err = context.err();
    if (trace != nullptr) {
        trace->note("verification: reading the radio back");
    }
    const LinkResult result =
        RunClone(CloneDirection::Read, sent, sent.byte(AppState::kModelCodeAddress), *line.port, progress, trace);
    if (result.signal != 0) {
        err << "vmprog-cli: interrupted; the radio was told to leave programming mode\n";
        return 128 + result.signal;
    }
    if (result.outcome != LinkOutcome::ReadCompleted) {
        const std::string why = !result.outcome                           ? result.error
                                : result.outcome == LinkOutcome::PortLost ? Text(TextId::ConnectionLost, English)
                                                                          : "the radio does not answer";
        err << "vmprog-cli: verification read failed: " << why << "; the write itself completed\n";
        return kExitNotVerified;
    }
    const std::vector<std::size_t> blocks = DifferingBlocks(sent, result.staged);
    if (!blocks.empty()) {
        err << "vmprog-cli: verification failed: the radio differs in " << blocks.size()
            << (blocks.size() == 1 ? " block: " : " blocks: ") << BlockList(blocks, "...") << '\n';
        return kExitNotVerified;
    }
    context.out() << "Verified: the radio holds the image.\n";
    return kExitOk;
}

// A transfer with the radio through the clone cable.
int radio(VerbContext& context, const CommandLine& line, Transfer transfer) {
    const bool read = transfer == Transfer::Read;
    const bool ident = transfer == Transfer::Ident;
    std::ostream& out = context.out();
    std::ostream& err = context.err();
    std::optional<AtomicFile> output;
    if (read && !VerbContext::isStandardOutput(*line.output)) {
        // Made before the half-minute transfer so that an output that cannot be written
        // is reported at once; it replaces the target only when the image is complete.
        Result<AtomicFile> created = AtomicFile::Create(*line.output);
        if (!created) {
            return context.failure(created.error().message);
        }
        output.emplace(std::move(created).value());
    }
    RadioImage image;
    if (transfer == Transfer::Write) {
        auto loaded = context.readImageFile(line.inputs.front());
        if (auto* status = std::get_if<int>(&loaded)) {
            return *status;
        }
        image = std::get<RadioImage>(loaded);
    }
    std::ostream* progress = ::isatty(STDERR_FILENO) && &err == &std::cerr ? &err : nullptr;
    std::ofstream traceFile;
    std::optional<LinkTrace> trace;
    if (line.trace) {
        traceFile.open(*line.trace, std::ios::out | std::ios::trunc);
        if (!traceFile) {
            return context.failure("cannot write the trace file " + *line.trace + ": " + std::strerror(errno));
        }
        trace.emplace(traceFile);
    }
    LinkTrace* tracing = trace ? &*trace : nullptr;
    const bool verifying = transfer == Transfer::Write && !line.noVerify;
    if (verifying && progress != nullptr) {
        err << "vmprog-cli: verification adds about " << CloneReadSeconds() << " s\n";
    }
    const LinkResult result = ident ? RunEmbedded(image, *line.port, tracing)
                                    : RunClone(read ? CloneDirection::Read : CloneDirection::Write, image,
                                               image.byte(AppState::kModelCodeAddress), *line.port, progress, tracing);
    if (!result.outcome) {
        err << "vmprog-cli: " << result.error << '\n';
        return kExitNoRadio;
    }
    if (result.signal != 0) {
        err << "vmprog-cli: interrupted; the radio was told to leave programming mode\n";
    } else if (result.outcome == LinkOutcome::PortLost) {
        err << "vmprog-cli: " << *line.port << ": " << Text(TextId::ConnectionLost, English) << '\n';
    } else if (result.outcome == LinkOutcome::Cancelled) {
        err << "vmprog-cli: " << *line.port << ": the radio does not answer (check the connection)\n";
    }
    if (result.partlyWritten) {
        err << "vmprog-cli: " << Text(TextId::WriteIncomplete, English) << '\n';
    }
    // What the radio was given, kept once any of it reached the radio.
    if (transfer == Transfer::Write && !line.noBackup &&
        (result.partlyWritten || result.outcome == LinkOutcome::WriteCompleted)) {
        TakeBackup(context, image, posix::BackupKind::Write);
    }
    if (result.signal != 0) {
        return 128 + result.signal;  // as a shell reports a program ended by the signal
    }
    switch (*result.outcome) {
        case LinkOutcome::Cancelled:
        case LinkOutcome::PortLost: return kExitNoRadio;
        case LinkOutcome::IdentityMismatch:
            err << Text(TextId::FrequencyBandWrong, English) << '\n';
            return kExitWrongBand;
        case LinkOutcome::WriteCompleted:
            out << Text(TextId::WritingCompleted, English) << '\n';
            return verifying ? verify(context, line, image, progress, tracing) : kExitOk;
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
            out << label << ": " << shown << '\n';
        }
        return kExitOk;
    }
    AppState adopted;
    AdoptRead(adopted, result.staged, result.identity);  // as the program adopts it
    if (!line.noBackup) {
        TakeBackup(context, adopted.image(), posix::BackupKind::Read);
    }
    const Bytes file = EncodeImageFile(adopted.image());
    const int status = output ? context.commit(*output, file) : context.write(*line.output, file);
    if (status == kExitOk) {
        // the image itself may be on standard output: the report must not mix into it
        (output ? out : err) << Text(TextId::ReadingCompleted, English) << '\n';
    }
    return status;
}

}  // namespace

int runRead(VerbContext& context, const CommandLine& line) { return radio(context, line, Transfer::Read); }

int runWrite(VerbContext& context, const CommandLine& line) { return radio(context, line, Transfer::Write); }

int runIdent(VerbContext& context, const CommandLine& line) { return radio(context, line, Transfer::Ident); }

}  // namespace vm::cli
