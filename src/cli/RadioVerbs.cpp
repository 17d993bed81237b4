// SPDX-License-Identifier: GPL-3.0-or-later

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "Cli.h"
#include "CloneFrames.h"
#include "CloneVerify.h"
#include "Configuration.h"
#include "ImageFile.h"
#include "RadioInfo.h"
#include "RadioLink.h"
#include "Strings.h"
#include "TransferPlan.h"
#include "Verbs.h"

namespace vm::cli {

namespace {

using posix::AtomicFile;

const std::string kInterrupted = "interrupted; the radio was told to leave programming mode";
const std::string kNoAnswer = "the radio does not answer";

// How a port's transfers show their progress: a bar per transfer with one port, a line per
// port kept up to date with several.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    /** Port `index` starts a transfer: `what` it does ("writing"). */
    virtual void begin(std::size_t index, const std::string& what) = 0;
    virtual void progress(std::size_t index, int percent) = 0;
    /** The transfer ended; `result` is final when the port is done. */
    virtual void end(std::size_t index, const std::string& result) = 0;
};

// One bar on one line, redrawn in place and ended when the transfer ends.
class ProgressBarView : public ProgressView {
public:
    explicit ProgressBarView(std::ostream& out) : m_out(out) {}
    void begin(std::size_t, const std::string&) override { m_percent = -1; }
    void progress(std::size_t, int percent) override {
        if (percent != m_percent) {
            m_percent = percent;
            m_out << '\r' << ProgressBar(percent, 40) << std::flush;
        }
    }
    void end(std::size_t, const std::string&) override {
        if (m_percent >= 0) {
            m_out << '\n';
        }
        m_percent = -1;
    }

private:
    std::ostream& m_out;
    int m_percent = -1;
};

// One line per port under each other, redrawn together (the cursor moves back up over them).
class ProgressBoard : public ProgressView {
public:
    ProgressBoard(std::ostream& out, const std::vector<std::string>& ports) : m_out(out) {
        std::size_t width = 0;
        for (const std::string& port : ports) {
            width = std::max(width, port.size());
        }
        for (const std::string& port : ports) {
            m_lines.push_back(Line{port + std::string(width - port.size() + 2, ' '), -1, "waiting"});
        }
        draw(false);
    }
    void begin(std::size_t index, const std::string& what) override {
        m_lines[index].percent = 0;
        m_lines[index].state = what;
        draw(true);
    }
    void progress(std::size_t index, int percent) override {
        if (percent != m_lines[index].percent) {
            m_lines[index].percent = percent;
            draw(true);
        }
    }
    void end(std::size_t index, const std::string& result) override {
        m_lines[index].state = result;
        draw(true);
    }

private:
    struct Line {
        std::string label;
        int percent;
        std::string state;
    };

    void draw(bool over) {
        if (over) {
            m_out << "\033[" << m_lines.size() << 'A';
        }
        for (const Line& line : m_lines) {
            m_out << "\r\033[K" << line.label << ProgressBar(std::max(line.percent, 0), 30) << "  " << line.state
                  << '\n';
        }
        m_out << std::flush;
    }

    std::ostream& m_out;
    std::vector<Line> m_lines;
};

// What one port's transfers come to, for the exit status and the summary table.
struct PortOutcome {
    int status = kExitOk;
    std::string summary;
};

// What the progress shows a transfer step doing.
std::string stepLabel(PlanStep step) {
    switch (step) {
        case PlanStep::BackupRead: return "reading (backup)";
        case PlanStep::Write: return "writing";
        case PlanStep::VerifyRead: return "verifying";
        default: return "reading";
    }
}

// A port's transfer plan as a verb runs it: its messages (straight to the verb's streams with one
// port, kept for after the run with several), its progress and its outcome.
class VerbRun : public PlanRun {
public:
    VerbRun(const std::string& port, LinkTrace* trace, VerbContext& messages, ProgressView* view, std::size_t index,
            TransferPlan plan)
        : PlanRun(port, trace, std::move(plan)), m_messages(messages), m_view(view), m_index(index) {}

    const PortOutcome& outcome() const { return m_outcome; }

    void progress(int value, int maximum) override {
        if (m_view != nullptr && maximum > 0) {
            m_view->progress(m_index, value * 100 / maximum);
        }
    }

protected:
    void stepStarted(PlanStep step) override {
        if (m_view != nullptr) {
            m_view->begin(m_index, stepLabel(step));
        }
    }
    void stepEnded(PlanStep) override { endProgress(); }

    // The port is done.
    void done(const TransferVerdict& verdict, int status, std::string summary) {
        if (verdict.retries > 0) {
            summary += " (" + std::to_string(verdict.retries) + (verdict.retries == 1 ? " retry)" : " retries)");
        }
        m_outcome = {status, (verdict.partlyWritten ? "partly written; " : "") + summary};
        endProgress(m_outcome.summary);
    }

    // Reports a plan that ended on a transfer that did not complete, or on a refusal.
    void failed(const TransferVerdict& verdict) {
        using Kind = TransferVerdict::Kind;
        std::ostream& err = m_messages.err();
        const bool backup = verdict.kind == Kind::BackupReadFailed;
        const std::string lead = backup ? "vmprog-cli: backup read failed: " : "vmprog-cli: ";
        const std::string before = backup ? "backup read: " : "";
        if (verdict.kind == Kind::Interrupted) {
            err << "vmprog-cli: " << kInterrupted << '\n';
            done(verdict, 128 + verdict.signal, "interrupted");  // as a shell reports a program ended by the signal
        } else if (verdict.kind == Kind::WrongBand) {
            m_messages.err() << Text(TextId::FrequencyBandWrong, Language::English) << '\n';
            done(verdict, kExitWrongBand, "another band: nothing written");
        } else if (verdict.kind == Kind::BackupNotKept) {
            err << "vmprog-cli: the radio's memory could not be kept: nothing written\n";
            done(verdict, kExitFailure, "no backup: nothing written");
        } else if (verdict.failure == LinkFailure::PortNotOpened) {
            err << "vmprog-cli: " << verdict.portError << '\n';  // the port is opened once, before any step
            done(verdict, kExitNoRadio, "cannot open the port");
        } else if (verdict.failure == LinkFailure::ConnectionLost) {
            err << lead << path() << ": " << Text(TextId::ConnectionLost, Language::English) << '\n';
            done(verdict, kExitNoRadio, before + "the connection was lost");
        } else {
            err << lead << path() << ": " << kNoAnswer << " (check the connection)\n";
            done(verdict, kExitNoRadio, before + kNoAnswer);
        }
    }

    VerbContext& m_messages;

private:
    void endProgress(const std::string& result = {}) {
        if (m_view != nullptr) {
            m_view->end(m_index, result);
        }
    }

    ProgressView* m_view;
    std::size_t m_index;
    PortOutcome m_outcome;
};

// A write of the image into the radio on one port: first a read of the radio kept as a backup
// when asked, then the write, then the read back that checks it unless told not to.
class WriteRun : public VerbRun {
public:
    WriteRun(const std::string& port, LinkTrace* trace, VerbContext& messages, ProgressView* view, std::size_t index,
             const RadioImage& image, const CommandLine& line)
        : VerbRun(port, trace, messages, view, index,
                  TransferPlan::write(image, image.byte(kModelCodeAddress),
                                      line.backupRadio ? BackupRule::BestEffort : BackupRule::None, !line.noVerify)) {}

    /** Some of the image went to the radio. */
    bool reachedRadio() const { return plan().reachedRadio(); }

protected:
    bool keepBackup(const Configuration& radio) override {
        return TakeBackup(m_messages, radio.image(), posix::BackupKind::Read);
    }

    void stepStarted(PlanStep step) override {
        if (step == PlanStep::VerifyRead) {
            m_messages.out() << Text(TextId::WritingCompleted, Language::English) << '\n';
        }
        VerbRun::stepStarted(step);
    }

    void finished(const TransferVerdict& verdict) override {
        using Kind = TransferVerdict::Kind;
        std::ostream& err = m_messages.err();
        switch (verdict.kind) {
            case Kind::Written:
                m_messages.out() << Text(TextId::WritingCompleted, Language::English) << '\n';
                return done(verdict, kExitOk, "written");
            case Kind::Verified:
                m_messages.out() << "Verified: the radio holds the image.\n";
                return done(verdict, kExitOk, "written and verified");
            case Kind::VerifyReadFailed: {
                const std::string why = verdict.failure == LinkFailure::PortNotOpened ? verdict.portError
                                        : verdict.failure == LinkFailure::ConnectionLost
                                            ? Text(TextId::ConnectionLost, Language::English)
                                            : kNoAnswer;
                err << "vmprog-cli: verification read failed: " << why << "; the write itself completed\n";
                return done(verdict, kExitNotVerified, "written; the read back failed");
            }
            case Kind::Differs: {
                const std::size_t count = verdict.blocks.size();
                const std::string blocks = std::to_string(count) + (count == 1 ? " block" : " blocks");
                err << "vmprog-cli: verification failed: the radio differs in " << blocks << ": "
                    << BlockList(verdict.blocks, "...") << '\n';
                return done(verdict, kExitNotVerified, "written; the radio differs in " + blocks);
            }
            default:
                failed(verdict);
                if (verdict.partlyWritten) {
                    err << "vmprog-cli: " << Text(TextId::WriteIncomplete, Language::English) << '\n';
                }
                return;
        }
    }
};

// A read of the radio on one port into an image file (or standard output), with its backup.
class ReadRun : public VerbRun {
public:
    ReadRun(const std::string& port, LinkTrace* trace, VerbContext& messages, ProgressView* view, std::size_t index,
            std::string output, std::optional<AtomicFile> file, bool backup)
        : VerbRun(port, trace, messages, view, index, TransferPlan::read(RadioImage{}, backup)),
          m_output(std::move(output)),
          m_file(std::move(file)) {}

protected:
    bool keepBackup(const Configuration& radio) override {
        return TakeBackup(m_messages, radio.image(), posix::BackupKind::Read);
    }

    void finished(const TransferVerdict& verdict) override {
        if (verdict.kind != TransferVerdict::Kind::Read) {
            return failed(verdict);
        }
        const Bytes file = EncodeImageFile(verdict.radio->image());
        const int status = m_file ? m_messages.commit(*m_file, file) : m_messages.write(m_output, file);
        if (status != kExitOk) {
            return done(verdict, status, "read, but the file could not be written");
        }
        // the image itself may be on standard output: the report must not mix into it
        (m_file ? m_messages.out() : m_messages.err()) << Text(TextId::ReadingCompleted, Language::English) << '\n';
        done(verdict, kExitOk, "read into " + m_output);
    }

private:
    std::string m_output;
    std::optional<AtomicFile> m_file;
};

// The trace file given with --trace: the exchange of one port as it happens, those of several
// ports one after another once all are done.
class TraceFile {
public:
    Result<bool> open(const std::string& path, std::size_t ports) {
        m_path = path;
        m_file.open(path, std::ios::out | std::ios::trunc);
        if (!m_file) {
            return Error{"cannot write the trace file " + path + ": " + std::strerror(errno)};
        }
        for (std::size_t i = 0; i < ports; ++i) {
            m_parts.push_back(std::make_unique<std::ostringstream>());
            m_traces.push_back(
                std::make_unique<LinkTrace>(ports == 1 ? static_cast<std::ostream&>(m_file) : *m_parts.back()));
        }
        return true;
    }
    LinkTrace* trace(std::size_t index) { return index < m_traces.size() ? m_traces[index].get() : nullptr; }
    // Gives a message when not all of the trace reached the file (a full disk): the transfer
    // itself is not affected, but a cut trace must not pass for a whole one.
    std::optional<std::string> close(const std::vector<std::string>& ports) {
        if (!m_file.is_open()) {
            return std::nullopt;
        }
        if (m_traces.size() > 1) {
            for (std::size_t i = 0; i < ports.size(); ++i) {
                m_file << "\n== " << ports[i] << " ==\n" << m_parts[i]->str();
            }
        }
        m_file.close();
        if (m_file.fail()) {
            return "the trace file " + m_path + " is incomplete: it could not be written";
        }
        return std::nullopt;
    }

private:
    std::string m_path;
    std::ofstream m_file;
    std::vector<std::unique_ptr<std::ostringstream>> m_parts;
    std::vector<std::unique_ptr<LinkTrace>> m_traces;
};

// A device path as a file name: its last part, anything but letters, digits, '.', '-' and '_'
// made '_'.
std::string portFileName(const std::string& port) {
    std::string name = std::filesystem::path(port).filename().string();
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        c = plain ? c : '_';
    }
    if (name.empty() || name == "." || name == "..") {
        name = "port";
    }
    return name + ".tw";
}

std::string seconds(PortRun::Clock::duration elapsed) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(elapsed).count());
    return text;
}

// The exit status of a run of several ports: 0 when all succeeded; the status every failed
// port shares; else 1. An interruption wins.
int combinedStatus(const std::vector<int>& statuses) {
    std::set<int> failures;
    for (int status : statuses) {
        if (status > 128) {
            return status;
        }
        if (status != kExitOk) {
            failures.insert(status);
        }
    }
    if (failures.empty()) {
        return kExitOk;
    }
    return failures.size() == 1 ? *failures.begin() : kExitFailure;
}

// Reads or writes through every port given, all at once.
int transfer(VerbContext& context, const CommandLine& line, bool read) {
    const std::vector<std::string>& ports = line.ports;
    const bool several = ports.size() > 1;
    std::ostream& err = context.err();
    std::set<std::string> seen;
    for (const std::string& port : ports) {
        if (!seen.insert(port).second) {
            return context.usage("the port " + port + " is given twice");
        }
    }
    // Each read has its file made before the half-minute transfer, so that an output that
    // cannot be written is reported at once; it replaces the target only when the image is
    // complete.
    std::vector<std::string> outputs;
    std::vector<std::optional<AtomicFile>> files;
    if (read) {
        if (several) {
            if (VerbContext::isStandardOutput(*line.output)) {
                return context.usage("several ports are read into a folder: -o FOLDER");
            }
            std::set<std::string> names;
            for (const std::string& port : ports) {
                if (!names.insert(portFileName(port)).second) {
                    return context.usage("two ports would be read into the same file " + portFileName(port));
                }
                outputs.push_back((std::filesystem::path(*line.output) / portFileName(port)).string());
            }
            std::error_code error;
            std::filesystem::create_directories(*line.output, error);
            if (!std::filesystem::is_directory(*line.output)) {
                return context.failure(*line.output + ": cannot make the folder" +
                                       (error ? ": " + error.message() : std::string()));
            }
        } else {
            outputs.push_back(*line.output);
        }
        for (const std::string& output : outputs) {
            files.emplace_back();
            if (!VerbContext::isStandardOutput(output)) {
                Result<AtomicFile> created = AtomicFile::create(output);
                if (!created) {
                    return context.failure(created.error().message);
                }
                files.back().emplace(std::move(created).value());
            }
        }
    }
    RadioImage image;
    if (!read) {
        auto loaded = context.readImageFile(line.inputs.front());
        if (auto* status = std::get_if<int>(&loaded)) {
            return *status;
        }
        image = std::get<RadioImage>(loaded);
    }
    TraceFile traces;
    if (line.trace) {
        if (Result<bool> opened = traces.open(*line.trace, ports.size()); !opened) {
            return context.failure(opened.error().message);
        }
    }
    const bool terminal = ::isatty(STDERR_FILENO) && &err == &std::cerr;
    if (!read && !line.noVerify && terminal) {
        err << "vmprog-cli: verification adds about " << CloneReadSeconds() << " s\n";
    }
    if (!read && line.backupRadio && terminal) {
        err << "vmprog-cli: the backup read adds about " << CloneReadSeconds() << " s\n";
    }
    std::unique_ptr<ProgressView> view;
    if (terminal) {
        view = several ? std::unique_ptr<ProgressView>(std::make_unique<ProgressBoard>(err, ports))
                       : std::make_unique<ProgressBarView>(err);
    }
    // With several ports each keeps its messages until the end, where they are shown by port.
    std::vector<std::unique_ptr<std::ostringstream>> buffers;
    std::vector<std::unique_ptr<VerbContext>> contexts;
    std::vector<std::unique_ptr<VerbRun>> runs;
    std::vector<PortRun*> started;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        VerbContext* messages = &context;
        if (several) {
            buffers.push_back(std::make_unique<std::ostringstream>());
            contexts.push_back(std::make_unique<VerbContext>(*buffers.back(), *buffers.back()));
            messages = contexts.back().get();
        }
        if (read) {
            runs.push_back(std::make_unique<ReadRun>(ports[i], traces.trace(i), *messages, view.get(), i, outputs[i],
                                                     std::move(files[i]), !line.noBackup));
        } else {
            runs.push_back(
                std::make_unique<WriteRun>(ports[i], traces.trace(i), *messages, view.get(), i, image, line));
        }
        started.push_back(runs.back().get());
    }
    RunPorts(started);
    if (const std::optional<std::string> cut = traces.close(ports)) {
        err << "vmprog-cli: " << *cut << '\n';
    }

    bool reached = false;
    std::vector<int> statuses;
    for (const auto& run : runs) {
        statuses.push_back(run->outcome().status);
        if (const auto* write = dynamic_cast<const WriteRun*>(run.get())) {
            reached = reached || write->reachedRadio();
        }
    }
    // What the radios were given, kept once any of it reached a radio.
    if (reached && !line.noBackup) {
        TakeBackup(context, image, posix::BackupKind::Write);
    }
    if (!several) {
        return statuses.front();
    }
    for (std::size_t i = 0; i < ports.size(); ++i) {
        std::istringstream messages(buffers[i]->str());
        for (std::string message; std::getline(messages, message);) {
            // "vmprog-cli: PORT: " once, whether or not the message named the port already
            for (const std::string& lead : {std::string("vmprog-cli: "), ports[i] + ": "}) {
                if (message.rfind(lead, 0) == 0) {
                    message.erase(0, lead.size());
                }
            }
            err << "vmprog-cli: " << ports[i] << ": " << message << '\n';
        }
    }
    std::size_t width = 4;
    for (const std::string& port : ports) {
        width = std::max(width, port.size());
    }
    std::ostream& out = context.out();
    out << "Port" << std::string(width - 2, ' ') << "Time      Result\n";
    std::size_t succeeded = 0;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        std::string time = seconds(runs[i]->elapsed());
        time.resize(std::max<std::size_t>(time.size() + 2, 10), ' ');
        out << ports[i] << std::string(width - ports[i].size() + 2, ' ') << time << runs[i]->outcome().summary << '\n';
        succeeded += statuses[i] == kExitOk ? 1 : 0;
    }
    out << succeeded << " of " << ports.size() << " radios " << (read ? "read" : "written") << '\n';
    return combinedStatus(statuses);
}

// Reads the identification rows through the port.
int ident(VerbContext& context, const CommandLine& line) {
    std::ostream& out = context.out();
    std::ostream& err = context.err();
    TraceFile traces;
    if (line.trace) {
        if (Result<bool> opened = traces.open(*line.trace, 1); !opened) {
            return context.failure(opened.error().message);
        }
    }
    const LinkResult result = RunEmbedded(RadioImage{}, *line.port, traces.trace(0));
    if (const std::optional<std::string> cut = traces.close({*line.port})) {
        err << "vmprog-cli: " << *cut << '\n';
    }
    if (!result.outcome) {
        err << "vmprog-cli: " << result.error << '\n';
        return kExitNoRadio;
    }
    if (result.signal != 0) {
        err << "vmprog-cli: " << kInterrupted << '\n';
        return 128 + result.signal;
    }
    if (result.outcome != LinkOutcome::ReadCompleted) {
        err << "vmprog-cli: " << *line.port << ": "
            << (result.outcome == LinkOutcome::PortLost ? Text(TextId::ConnectionLost, Language::English)
                                                        : kNoAnswer + " (check the connection)")
            << '\n';
        return kExitNoRadio;
    }
    for (const auto& [label, value] : RadioInformation(result.staged, Language::English)) {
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

}  // namespace

int runRead(VerbContext& context, const CommandLine& line) { return transfer(context, line, true); }

int runWrite(VerbContext& context, const CommandLine& line) { return transfer(context, line, false); }

int runIdent(VerbContext& context, const CommandLine& line) { return ident(context, line); }

}  // namespace vm::cli
