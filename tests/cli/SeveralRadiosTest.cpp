// SPDX-License-Identifier: GPL-3.0-or-later

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "CliFixture.h"
#include "Configuration.h"
#include "ImageBytes.h"
#include "ImageFile.h"
#include "PseudoTerminal.h"
#include "SimFaultRecords.h"
#include "SimProcess.h"

namespace vm::cli {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::writeBytes;
using vm::test::RecordFault;
using vm::test::SimFaultRecord;
using vm::test::SimFaultsOf;
using vm::test::SimProcess;
using vm::test::Transfer;
namespace fault = vm::test::fault;

// What the run said of one port and how vmprog-cli ended, for the fault records.
std::string portOutcome(const std::string& summary, int status) {
    // Builds the port's summary text and the exit status in the wording the fault records quote.
    return "that port \"" + summary + "\", vmprog-cli exits " + std::to_string(status);
}

// Several radios, each on its own simulated cable, all talked to in one run.
class SeveralRadios : public test::CliFixture {
protected:
    // Copies the image's memory as plain bytes, so it can be compared directly with a simulator's
    // save file.
    static Bytes raw(const RadioImage& image) { return Bytes(image.bytes().begin(), image.bytes().end()); }

    // The line of the summary table that names the port.
    std::string summaryLine(const std::string& port) const {
        // Matches only a line that begins with the port followed by a space, so a port that is a
        // prefix of another, such as /dev/pts/1 beside /dev/pts/10, is not matched by mistake.
        // With no match the empty string comes back, and the caller's find on it fails the check.
        std::istringstream lines(m_out.str());
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(port + " ", 0) == 0) {
                return line;
            }
        }
        return {};
    }

    // Counts backup files by the part of each stem after the last underscore; a stem ending in
    // _write counts under write. A stem with no underscore counts whole, because npos + 1 wraps to
    // 0. A missing folder gives an empty map.
    std::map<std::string, int> backupsByOperation() const {
        std::map<std::string, int> count;
        if (fs::exists(backupsFolder())) {
            for (const auto& entry : fs::directory_iterator(backupsFolder())) {
                const std::string name = entry.path().stem().string();
                ++count[name.substr(name.rfind('_') + 1)];
            }
        }
        return count;
    }
};

// The same file goes into every radio that can take it; a radio of another band and one that
// never answers fail on their own, reported by port, and do not hold up the others.
TEST_F(SeveralRadios, WriteGoesIntoEveryRadioThatCanTakeItAndReportsEachPort) {
    const RadioImage image = vm::test::RandomImage(21, 0x31);
    writeBytes(path("fleet.tw"), EncodeImageFile(image));
    // The model 3 radio must end up holding its default image, because the run refuses its band
    // and writes nothing to it.
    const RadioImage vhf = DefaultImage(3, kDefaultPowerOnPassword);
    SimProcess first(VMPROG_SIM_PATH, {"--no-pacing", "--model", "0x31", "--save", path("first.bin")});
    SimProcess second(VMPROG_SIM_PATH, {"--no-pacing", "--model", "0x31", "--save", path("second.bin")});
    const std::vector<std::string> otherBandOptions = {"--no-pacing", "--model", "3", "--save", path("vhf.bin")};
    SimProcess otherBand(VMPROG_SIM_PATH, otherBandOptions);
    // The pseudo-terminal has no process on its other end, so the port opens but never answers.
    Result<posix::PseudoTerminal> silent = posix::PseudoTerminal::open();  // nobody on the other end
    ASSERT_TRUE(silent);
    // The two failing ports sit between the good ones, so the checks show that a failure does not
    // stop the ports given after it.
    const std::vector<std::string> ports = {first.device(), otherBand.device(), silent.value().path(), second.device()};

    std::vector<std::string> args = {"write", path("fleet.tw"), "--trace", path("trace.txt")};
    for (const std::string& port : ports) {
        args.insert(args.end(), {"--port", port});
    }
    // Two failures of different kinds share no single transfer status, so the run ends with the
    // general kExitFailure.
    const int status = kExitFailure;  // two ports failed, each its own way
    EXPECT_EQ(run(args), status) << m_err.str();

    // Each port gets its own line in the summary table on standard output, followed by a total
    // that counts only the radios written.
    const std::string fine = "written and verified";
    const std::string refused = "another band: nothing written";
    const std::string noAnswer = "the radio does not answer";
    const std::string total = "2 of 4 radios written";
    EXPECT_NE(summaryLine(first.device()).find(fine), std::string::npos) << m_out.str();
    EXPECT_NE(summaryLine(second.device()).find(fine), std::string::npos) << m_out.str();
    EXPECT_NE(summaryLine(otherBand.device()).find(refused), std::string::npos) << m_out.str();
    EXPECT_NE(summaryLine(silent.value().path()).find(noAnswer), std::string::npos) << m_out.str();
    EXPECT_NE(m_out.str().find(total), std::string::npos) << m_out.str();
    const std::string others = "; the others \"" + fine + "\", \"" + total + "\"";
    RecordFault(vm::test::SimOptionsRecord("several radios", otherBandOptions, Transfer::Write, 0x31,
                                           portOutcome(refused, status) + ", the radio untouched" + others));
    RecordFault(
        {"several radios", "PROGRAM", fault::kSilent, "nobody on the line", portOutcome(noAnswer, status) + others});
    // the messages of each port come after the run, each line led by its port
    EXPECT_NE(m_err.str().find("vmprog-cli: " + otherBand.device() + ": Frequencys is wrong!\n"), std::string::npos)
        << m_err.str();
    EXPECT_NE(m_err.str().find("vmprog-cli: " + silent.value().path() + ": the radio does not answer"),
              std::string::npos)
        << m_err.str();

    // one backup of the image the radios were given
    EXPECT_EQ(backupsByOperation(), (std::map<std::string, int>{{"write", 1}}));

    // The simulators are stopped before their save files are read, so each file holds the final
    // memory.
    first.stop();
    second.stop();
    otherBand.stop();
    for (const char* name : {"first.bin", "second.bin"}) {
        const Bytes after = readBytes(path(name));
        ASSERT_EQ(after.size(), kImageSize) << name;
        // Only addresses from 0x0100 up are compared with the written image.
        for (std::size_t a = 0x0100; a < kImageSize; ++a) {
            ASSERT_EQ(after[a], image.byte(a)) << name << " at " << std::hex << a;
        }
    }
    // The other-band radio saves exactly the default image it started with, which shows the
    // refused write changed nothing.
    EXPECT_EQ(readBytes(path("vhf.bin")), raw(vhf));

    // the trace holds one part per port
    std::ifstream traceFile(path("trace.txt"));
    const std::string trace((std::istreambuf_iterator<char>(traceFile)), {});
    // Each port's part of the trace opens with a header line of the form "== port ==".
    for (const std::string& port : ports) {
        EXPECT_NE(trace.find("== " + port + " ==\n"), std::string::npos) << port;
    }
    EXPECT_NE(trace.find("PROGRAM"), std::string::npos);
}

// A single failure gives the status a single transfer would; a dropped frame fails the check;
// the retries a radio needed are counted.
TEST_F(SeveralRadios, ExitStatusIsTheSharedFailureOfTheFailedPorts) {
    const RadioImage image = vm::test::RandomImage(22, 0x31);
    writeBytes(path("fleet.tw"), EncodeImageFile(image));
    // The good simulator withholds an answer, which the CLI recovers from by retrying. The
    // dropping one ignores a write, which only the verifying read can catch.
    const std::vector<std::string> goodOptions = {"--no-pacing", "--model", "0x31", "--drop-answer", "5"};
    const std::vector<std::string> droppingOptions = {"--no-pacing", "--model", "0x31", "--ignore-write", "9"};
    SimProcess good(VMPROG_SIM_PATH, goodOptions);
    SimProcess dropping(VMPROG_SIM_PATH, droppingOptions);
    // A single failed port gives the status that port alone would give, here kExitNotVerified
    // rather than kExitFailure.
    EXPECT_EQ(run({"write", "--port", good.device(), "--port", dropping.device(), path("fleet.tw")}), kExitNotVerified);
    const std::string differs = "written; the radio differs in 1 block";
    EXPECT_NE(summaryLine(dropping.device()).find(differs), std::string::npos) << m_out.str();
    EXPECT_NE(m_out.str().find("1 of 2 radios written"), std::string::npos) << m_out.str();
    // answers withheld cost retries, counted (a busy machine may add late answers to them)
    const std::string verified = "written and verified";
    // The retry count is matched as any number, because a loaded machine may add late answers and
    // so more retries.
    EXPECT_THAT(summaryLine(good.device()), testing::ContainsRegex(verified + " \\([0-9]+ retr"));
    RecordFault(SimFaultRecord("several radios", SimFaultsOf(droppingOptions), Transfer::Write,
                               portOutcome(differs, kExitNotVerified)));
    RecordFault(SimFaultRecord("several radios", SimFaultsOf(goodOptions), Transfer::Write,
                               "that port \"" + verified + " (N retries)\""));

    // The same two simulators are used again. With --no-verify the ignored write goes unnoticed,
    // so the run succeeds and the summary only says written.
    EXPECT_EQ(run({"write", "--no-verify", "--port", good.device(), "--port", dropping.device(), path("fleet.tw")}),
              kExitOk);
    EXPECT_NE(summaryLine(good.device()).find(" written"), std::string::npos) << m_out.str();
}

// Each radio is read into its own file in the folder, named after its port.
TEST_F(SeveralRadios, ReadMakesOneFilePerPortInTheFolder) {
    const RadioImage a = vm::test::RandomImage(31, 0x31);
    // The two radios are of different models, and each simulator takes its model from the image
    // file it is given.
    const RadioImage b = vm::test::RandomImage(32, 0x03);
    writeBytes(path("a.tw"), EncodeImageFile(a));
    writeBytes(path("b.tw"), EncodeImageFile(b));
    SimProcess simA(VMPROG_SIM_PATH, {"--no-pacing", "--image", path("a.tw")});
    SimProcess simB(VMPROG_SIM_PATH, {"--no-pacing", "--image", path("b.tw")});
    // With several ports, -o names a folder rather than a file.
    ASSERT_EQ(run({"read", "--port", simA.device(), "--port", simB.device(), "-o", path("fleet")}), kExitOk)
        << m_err.str();
    for (const auto& [sim, memory] : {std::pair{&simA, &a}, std::pair{&simB, &b}}) {
        // Each file is named after the port's last path component plus .tw; a port /dev/pts/4, for
        // example, would be read into fleet/4.tw.
        const fs::path file = fs::path(path("fleet")) / (fs::path(sim->device()).filename().string() + ".tw");
        const Result<RadioImage> read = DecodeImageFile(readBytes(file));
        ASSERT_TRUE(read) << file;
        for (std::size_t address = 0x0100; address < kImageSize; ++address) {
            ASSERT_EQ(read.value().byte(address), memory->byte(address)) << file << " at " << std::hex << address;
        }
        EXPECT_NE(summaryLine(sim->device()).find("read into " + file.string()), std::string::npos) << m_out.str();
    }
    // Each radio read leaves its own backup, two in all.
    EXPECT_EQ(backupsByOperation(), (std::map<std::string, int>{{"read", 2}}));
}

TEST_F(SeveralRadios, CommandLinesThatCannotWorkAreRefused) {
    writeBytes(path("x.tw"), EncodeImageFile(DefaultImage(0x31, kDefaultPowerOnPassword)));
    // Each case must exit with kExitUsage, and its text must appear in standard error. /dev/a and
    // /x/a share the file name a, so both would be read into the same file in f.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"read", "--port", "/dev/a", "--port", "/dev/b", "-o", "-"}, "several ports are read into a folder"},
        {{"read", "--port", "/dev/a", "--port", "/x/a", "-o", path("f")}, "two ports would be read into the same"},
        {{"write", "--port", "/dev/a", "--port", "/dev/a", path("x.tw")}, "the port /dev/a is given twice"},
        {{"ident", "--port", "/dev/a", "--port", "/dev/b"}, "ident takes one --port"},
        {{"write", "--backup-radio", "--no-backup", "--port", "/dev/a", path("x.tw")}, "contradict"},
        {{"read", "--backup-radio", "--port", "/dev/a", "-o", path("y.tw")}, "read takes no --backup-radio"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), kExitUsage) << c.message;
        EXPECT_NE(m_err.str().find(c.message), std::string::npos) << m_err.str();
    }
    // The refused read must not have created the folder f.
    EXPECT_FALSE(fs::exists(path("f")));
}

// --backup-radio keeps what the radio held before it is overwritten; a radio of another band
// is backed up and left alone.
TEST_F(SeveralRadios, BackupRadioKeepsTheOldMemoryBeforeWriting) {
    const RadioImage old = vm::test::RandomImage(41, 0x31);
    const RadioImage image = vm::test::RandomImage(42, 0x31);
    writeBytes(path("old.tw"), EncodeImageFile(old));
    writeBytes(path("new.tw"), EncodeImageFile(image));
    SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--image", path("old.tw"), "--save", path("after.bin")});
    ASSERT_EQ(run({"write", "--backup-radio", "--port", sim.device(), path("new.tw")}), kExitOk) << m_err.str();
    // Backups are keyed by the stem's part after the last underscore, as in backupsByOperation.
    // Two files with the same suffix would collapse into one entry, so the size check of 2 also
    // requires distinct suffixes, one of them read.
    std::map<std::string, fs::path> backups;
    for (const auto& entry : fs::directory_iterator(backupsFolder())) {
        const std::string name = entry.path().stem().string();
        backups[name.substr(name.rfind('_') + 1)] = entry.path();
    }
    ASSERT_EQ(backups.size(), 2U);
    // The read backup must hold the radio's old memory, taken before the new image went in.
    const RadioImage before = DecodeImageFile(readBytes(backups["read"])).value();
    for (std::size_t address = 0x0100; address < kImageSize; ++address) {
        ASSERT_EQ(before.byte(address), old.byte(address)) << std::hex << address;
    }
    sim.stop();
    const Bytes after = readBytes(path("after.bin"));
    ASSERT_EQ(after.size(), kImageSize);
    for (std::size_t address = 0x0100; address < kImageSize; ++address) {
        ASSERT_EQ(after[address], image.byte(address)) << std::hex << address;
    }

    // Clearing the folder lets the next check count only the backups of the model 3 run.
    fs::remove_all(backupsFolder());
    const std::vector<std::string> vhfOptions = {"--no-pacing", "--model", "3", "--save", path("vhf.bin")};
    SimProcess vhf(VMPROG_SIM_PATH, vhfOptions);
    // The radio answers as model 3 while the file is for 0x31. The run exits kExitWrongBand after
    // backing up the radio and writes nothing to it.
    EXPECT_EQ(run({"write", "--backup-radio", "--port", vhf.device(), path("new.tw")}), kExitWrongBand);
    const std::map<std::string, int> kept = {{"read", 1}};
    EXPECT_EQ(backupsByOperation(), kept);
    vhf.stop();
    EXPECT_EQ(readBytes(path("vhf.bin")), raw(DefaultImage(3, kDefaultPowerOnPassword)));
    RecordFault(vm::test::SimOptionsRecord("write", vhfOptions, Transfer::Write, 0x31,
                                           "with --backup-radio: vmprog-cli exits " + std::to_string(kExitWrongBand) +
                                               ", " + std::to_string(kept.at("read")) +
                                               " backup of the radio's memory kept, the radio untouched"));
}

// Reads the whole file as text; a file that cannot be opened gives an empty string.
std::string readText(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A cable pulled out of one radio costs that radio only; Ctrl+C then stops the others, each told
// to leave programming mode, and the table still comes.
TEST_F(SeveralRadios, AVanishingPortAndAStopSignalAreHandledPerPort) {
    writeBytes(path("fleet.tw"), EncodeImageFile(vm::test::RandomImage(51, 0x31)));
    // These two simulators run at 9600 baud without --no-pacing, so their writes are still going
    // when the signal comes. Their output goes to log files that are checked at the end.
    SimProcess first(VMPROG_SIM_PATH, {"--baud", "9600", "--model", "0x31"}, path("first.log"));
    SimProcess second(VMPROG_SIM_PATH, {"--baud", "9600", "--model", "0x31"}, path("second.log"));
    // This simulator is unpaced and given --hang-up-after 30, so its port drops in the middle of
    // the write while the others go on.
    const std::vector<std::string> vanishingOptions = {"--no-pacing", "--model", "0x31", "--hang-up-after", "30"};
    SimProcess vanishing(VMPROG_SIM_PATH, vanishingOptions);
    // The CLI runs as its own process here so that a real SIGINT can be sent to it. argv points
    // into words, so words must outlive the spawn.
    std::vector<std::string> words = {VMPROG_CLI_PATH, "write",  "--port",           first.device(),  "--port",
                                      second.device(), "--port", vanishing.device(), path("fleet.tw")};
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and error go to files in the test folder so they can be read after the
    // process ends.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, path("out.txt").c_str(), O_WRONLY | O_CREAT, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, path("err.txt").c_str(), O_WRONLY | O_CREAT, 0644);
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, VMPROG_CLI_PATH, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the paced radios are well into the frames
    ::kill(pid, SIGINT);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // The CLI must exit normally with status 130, not die from the signal, which is what WIFEXITED
    // checks.
    const int interruptedStatus = 130;
    EXPECT_EQ(WEXITSTATUS(status), interruptedStatus);

    // Loading the captured output into m_out lets summaryLine search it.
    m_out.str(readText(path("out.txt")));
    const std::string interrupted = "interrupted";
    const std::string lost = "partly written; the connection was lost";
    EXPECT_NE(summaryLine(first.device()).find(interrupted), std::string::npos) << m_out.str();
    EXPECT_NE(summaryLine(second.device()).find(interrupted), std::string::npos) << m_out.str();
    EXPECT_NE(summaryLine(vanishing.device()).find(lost), std::string::npos)
        << m_out.str() << readText(path("err.txt"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the radios see the lone "E" end
    first.stop();
    second.stop();
    // Each paced simulator's log must show its session aborted, which follows from the CLI sending
    // E as it stops.
    const std::string aborted = "aborted";
    EXPECT_NE(readText(path("first.log")).find(aborted), std::string::npos) << readText(path("first.log"));
    EXPECT_NE(readText(path("second.log")).find(aborted), std::string::npos) << readText(path("second.log"));
    RecordFault(SimFaultRecord("several radios", SimFaultsOf(vanishingOptions), Transfer::Write,
                               "that port \"" + lost + "\", the other radios go on"));
    RecordFault({"several radios", "frames", fault::kStopped, "SIGINT",
                 portOutcome(interrupted, interruptedStatus) + " for every radio still writing, each session " +
                     aborted + " by \"E\", the table still printed"});
}

}  // namespace
}  // namespace vm::cli
