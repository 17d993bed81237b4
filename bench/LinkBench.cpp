// SPDX-License-Identifier: GPL-3.0-or-later

// A full read and a full write against vmprog-sim through the desktop program's serial path (the
// link session and the clone machine) and through vmprog-cli as a user runs it: paced like a
// 9600-baud line, compared with the line's own time for the bytes exchanged, and unpaced, for
// the software's own time per step.
//
//   vm_link_bench [SIM [CLI]] [write]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "CloneMachine.h"
#include "Configuration.h"
#include "ImageFile.h"
#include "LineTime.h"
#include "LinkSession.h"
#include "Measurement.h"
#include "SimProcess.h"

// Passed to posix_spawn so the spawned vmprog-cli inherits this program's environment.
extern char** environ;

namespace {

// Set at the end of each session transfer and read by the caller afterwards, so it describes only
// the most recent one.
int g_retries = 0;  // automatic retries of the last transfer: each costs a time-out and a settling pause

// Opens the device, installs a clone machine for the direction, then runs a local event loop until
// the session reports it finished; returns the wall-clock seconds from start to finish and throws
// if the port fails to open or the transfer ends any other way than completed.
double transfer(const std::string& device, vm::CloneDirection direction, const vm::RadioImage& image) {
    vm::LinkSession session;
    auto& machine = session.setMachine<vm::CloneMachine>(direction, image, image.byte(0x0017));
    QString error;
    // Connected before open so that a port error raised while opening is captured for the
    // exception message.
    QObject::connect(&session, &vm::LinkSession::portError, [&](const QString& message) { error = message; });
    if (!session.open(QString::fromStdString(device), true)) {
        throw std::runtime_error("cannot open " + device + ": " + error.toStdString());
    }
    QEventLoop loop;
    vm::LinkOutcome outcome = vm::LinkOutcome::Cancelled;
    // Any question the session asks is declined, so a stalled transfer ends on its own; the retry
    // count at that point goes to stderr.
    QObject::connect(&session, &vm::LinkSession::questionAsked, [&] {
        std::fprintf(stderr, "asked after %d retries\n", machine.retriesUsed());
        session.answer(false);
    });
    QObject::connect(&session, &vm::LinkSession::finished, [&](vm::LinkOutcome result) {
        outcome = result;
        loop.quit();
    });
    QElapsedTimer timer;
    // The timer starts after the port is open, so only the transfer itself is timed.
    timer.start();
    session.start();
    loop.exec();
    g_retries = machine.retriesUsed();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (outcome != vm::LinkOutcome::ReadCompleted && outcome != vm::LinkOutcome::WriteCompleted) {
        throw std::runtime_error("the transfer did not complete");
    }
    return seconds;
}

// vmprog-cli's read or write as a user starts it, process start and exit included; the write
// neither reads the radio back nor keeps a backup, so that it is one transfer like the read.
double cliTransfer(const std::string& cli, const std::string& device, vm::CloneDirection direction,
                   const QTemporaryDir& dir) {
    // One file serves both directions: the read writes it and the write sends it, so the read must
    // run first in a full run.
    const std::string file = dir.filePath(QStringLiteral("radio.tw")).toStdString();
    std::vector<std::string> words = {cli};
    if (direction == vm::CloneDirection::Read) {
        words.insert(words.end(), {"read", "--port", device, "-o", file, "--no-backup"});
    } else {
        words.insert(words.end(), {"write", "--port", device, file, "--no-backup", "--no-verify"});
    }
    // These pointers point into the strings in words, which must stay alive until posix_spawn
    // returns.
    std::vector<char*> argv;
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Only stdout is silenced, so the report lines stay readable while the CLI's errors still
    // reach stderr.
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The clock starts before the spawn, so process start-up and exit count as part of the
    // measured time.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, cli.c_str(), &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    // posix_spawn returns an error number instead of setting errno; any nonzero value means no
    // child was started.
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + cli);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    // A child killed by a signal or exiting nonzero counts as a failed transfer.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("vmprog-cli " + words[1] + " did not complete");
    }
    return std::chrono::duration<double>(end - start).count();
}

// The ratio is measured time over line time: a read of 30.0 s against 26654 line bytes, which take
// 27.76 s, gives 1.081. A negative retries value omits the retry figure.
void report(const char* client, vm::CloneDirection direction, double measured, int retries) {
    const double line = vm::bench::LineSeconds(direction);
    std::printf("%s 9600 baud %s: %.2f s, line time %.2f s, ratio %.3f", client,
                direction == vm::CloneDirection::Read ? "read" : "write", measured, line, measured / line);
    if (retries >= 0) {
        std::printf(", %d automatic retries", retries);
    }
    std::printf("\n");
}

}  // namespace

int measure(int argc, char** argv);

int main(int argc, char** argv) {
    return vm::bench::RunMeasurement([&] { return measure(argc, argv); });
}

int measure(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    // A trailing "write" skips every read and the unpaced pass; it is removed before SIM and CLI
    // are read by position.
    const bool writeOnly = !args.empty() && args.back() == "write";
    if (writeOnly) {
        args.pop_back();
    }
    const std::string sim = !args.empty() ? args[0] : VMPROG_SIM_PATH;
    const std::string cli = args.size() > 1 ? args[1] : VMPROG_CLI_PATH;
    // The same image is written by every write and handed to every session transfer.
    const vm::RadioImage image = vm::DefaultImage(vm::kModelVM50, vm::kDefaultPowerOnPassword);

    // Line buffering makes each result appear as soon as it is printed, even when stdout is a
    // pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!writeOnly) {
        // Scoped to this block, so the unpaced simulator is destroyed before the paced one is
        // created.
        vm::test::SimProcess unpaced(sim, {"--no-pacing", "--model", "0x31"});
        const double read = transfer(unpaced.device(), vm::CloneDirection::Read, image);
        const double write = transfer(unpaced.device(), vm::CloneDirection::Write, image);
        std::printf("unpaced: read %.3f s (%.1f us per step), write %.3f s (%.1f us per step)\n", read,
                    read / 1027 * 1e6, write, write / 1012 * 1e6);
    }
    // The paced simulator serves the session transfers and then the CLI transfers, one after
    // another.
    vm::test::SimProcess paced(sim, {"--baud", "9600", "--model", "0x31"});
    for (auto direction : {vm::CloneDirection::Read, vm::CloneDirection::Write}) {
        if (writeOnly && direction == vm::CloneDirection::Read) {
            continue;
        }
        report("session", direction, transfer(paced.device(), direction, image), g_retries);
    }
    const QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("radio.tw")));
    const vm::Bytes encoded = vm::EncodeImageFile(image);
    // A short write counts as a failure as well as a failed open.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(encoded.data()), static_cast<qint64>(encoded.size())) !=
            static_cast<qint64>(encoded.size())) {
        throw std::runtime_error("cannot write the image file");
    }
    // Closed before any CLI run so that the whole image is on disk when the child opens it.
    file.close();
    for (auto direction : {vm::CloneDirection::Read, vm::CloneDirection::Write}) {
        if (!writeOnly || direction == vm::CloneDirection::Write) {
            // The CLI's retries are not visible here, so -1 suppresses that figure.
            report("cli", direction, cliTransfer(cli, paced.device(), direction, dir), -1);
        }
    }
    return 0;
}
