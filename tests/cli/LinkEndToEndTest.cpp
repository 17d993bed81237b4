// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "CliFixture.h"
#include "Configuration.h"
#include "ImageBytes.h"
#include "ImageFile.h"
#include "ImageQueries.h"
#include "SimFaultRecords.h"
#include "SimProcess.h"
#include "Strings.h"

namespace vm::cli {
namespace {

namespace fs = std::filesystem;
using vm::test::FaultRecord;
using vm::test::RecordFault;
using vm::test::SimFaultRecord;
using vm::test::SimFaultsOf;
using vm::test::SimProcess;
using vm::test::Transfer;

using test::readBytes;
using test::writeBytes;

// A radio memory with every byte different from its neighbours, band code 0x31 at 0x0017.
RadioImage radioMemory(unsigned seed) { return vm::test::RandomImage(seed, 0x31); }

// How vmprog-cli ended, for the fault records: its exit status and what else the test checked.
std::string exitText(int status, const std::string& more = "") {
    // Builds the record text, e.g. exitText(0, "x") gives "vmprog-cli exits 0, x". An empty extra
    // part adds no comma.
    return "vmprog-cli exits " + std::to_string(status) + (more.empty() ? "" : ", " + more);
}

// A message as the records quote it: without the program's name before it or the line break after it.
std::string quoted(std::string message) {
    // The 12 characters removed are exactly the "vmprog-cli: " prefix, and only when the message
    // starts with it.
    if (message.rfind("vmprog-cli: ", 0) == 0) {
        message.erase(0, 12);
    }
    // Removes every trailing line break, not just one. For example "vmprog-cli: no backup: \n"
    // becomes "\"no backup: \"".
    while (!message.empty() && message.back() == '\n') {
        message.pop_back();
    }
    return "\"" + message + "\"";
}

// Every test here talks to a simulated radio through a real pseudo-terminal.
class LinkEndToEnd : public test::CliFixture {
protected:
    // Passes the arguments on to the fixture's run, which fills m_out and m_err for the checks
    // that follow.
    int cli(std::vector<std::string> args) { return run(std::move(args)); }
};

TEST_F(LinkEndToEnd, RadioToFileToRadioIsByteExact) {
    const RadioImage memory = radioMemory(11);
    writeBytes(path("radio.tw"), EncodeImageFile(memory));
    {
        // The inner block ends this simulator's lifetime before the read image is checked and
        // before a second simulator is started.
        SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--image", path("radio.tw")});
        ASSERT_FALSE(sim.device().empty());
        ASSERT_EQ(cli({"read", "--port", sim.device(), "-o", path("read.tw")}), kExitOk) << m_err.str();
        EXPECT_EQ(m_out.str(), "Reading completed!\n");
    }
    const RadioImage read = DecodeImageFile(readBytes(path("read.tw"))).value();
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(read.byte(i), memory.byte(0x0040 + i));  // row 0 holds radio block 0x0040
    }
    // From 0x0010 on, every byte of the file matches the radio at the same address. Only the first
    // 16 bytes are laid out differently.
    for (std::size_t a = 0x0010; a < kImageSize; ++a) {
        ASSERT_EQ(read.byte(a), memory.byte(a)) << std::hex << a;
    }

    // into a second, blank radio of the same band
    RadioImage blank;
    // The blank radio gets the same band code at 0x0017 as the image. WrongBandAndMissingPort
    // shows that a mismatch there stops the write.
    blank.setByte(0x0017, 0x31);
    // The simulator is given a raw memory dump here rather than an encoded .tw file.
    writeBytes(path("blank.bin"), Bytes(blank.bytes().begin(), blank.bytes().end()));
    SimProcess target(VMPROG_SIM_PATH, {"--no-pacing", "--image", path("blank.bin"), "--save", path("after.bin")});
    ASSERT_EQ(cli({"write", "--port", target.device(), path("read.tw")}), kExitOk) << m_err.str();
    EXPECT_EQ(m_out.str(), "Writing completed!\nVerified: the radio holds the image.\n");
    // after.bin is read only once the simulator has been stopped.
    target.stop();
    const Bytes after = readBytes(path("after.bin"));
    ASSERT_EQ(after.size(), kImageSize);
    // A write changes memory only from 0x0100 upward. The loop below shows that everything below
    // 0x0100 keeps the blank radio's bytes.
    for (std::size_t a = 0x0100; a < kImageSize; ++a) {
        ASSERT_EQ(after[a], memory.byte(a)) << std::hex << a;
    }
    for (std::size_t a = 0; a < 0x0100; ++a) {
        ASSERT_EQ(after[a], blank.byte(a)) << std::hex << a;  // never written
    }
}

// Every image read from a radio and every image written to one is kept in the backups folder.
TEST_F(LinkEndToEnd, ReadAndWriteKeepBackupsUnlessToldNot) {
    const RadioImage memory = radioMemory(5);
    writeBytes(path("radio.tw"), EncodeImageFile(memory));
    SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--image", path("radio.tw")});
    ASSERT_EQ(cli({"read", "--port", sim.device(), "-o", path("read.tw")}), kExitOk) << m_err.str();
    ASSERT_EQ(cli({"write", "--port", sim.device(), path("read.tw")}), kExitOk) << m_err.str();
    ASSERT_EQ(cli({"read", "--no-backup", "--port", sim.device(), "-o", path("again.tw")}), kExitOk);
    // The two --no-backup runs add no files, so only the first read and write should leave
    // backups.
    ASSERT_EQ(cli({"write", "--no-backup", "--port", sim.device(), path("read.tw")}), kExitOk);
    EXPECT_EQ(m_err.str(), "");

    std::map<std::string, fs::path> backups;  // by operation
    for (const auto& entry : fs::directory_iterator(backupsFolder())) {
        const std::string name = entry.path().filename().string();
        // Each backup is keyed by the text after its last underscore, so a name ending in
        // "_read.tw" is keyed "read.tw".
        backups[name.substr(name.rfind('_') + 1)] = entry.path();
        EXPECT_NE(name.find("_VM50_"), std::string::npos) << name;
    }
    ASSERT_EQ(backups.size(), 2U);
    for (const char* operation : {"read.tw", "write.tw"}) {
        ASSERT_EQ(backups.count(operation), 1U) << operation;
        // Both backups must equal read.tw: the read kept what it read, and the write kept the
        // image it sent, which was read.tw.
        EXPECT_EQ(readBytes(backups[operation]), readBytes(path("read.tw"))) << operation;
    }

    // The backups verb prints one tab-separated line per backup. Each line must carry the model
    // and the number of occupied channels of the radio's memory.
    ASSERT_EQ(cli({"backups"}), kExitOk);
    const std::vector<std::string> lines = outLines();
    ASSERT_EQ(lines.size(), 2U);
    for (const std::string& line : lines) {
        EXPECT_NE(line.find("\tVM50\t"), std::string::npos) << line;
        EXPECT_NE(line.find("\t" + std::to_string(OccupiedChannels(memory).size()) + "\t"), std::string::npos) << line;
    }
    // Only transfer verbs take --no-backup, so info rejects it as a usage error.
    EXPECT_EQ(cli({"info", "--no-backup", path("read.tw")}), kExitUsage);

    // A backup that cannot be kept is reported; the transfer itself still succeeds.
    fs::remove_all(backupsFolder());
    // A regular file now sits where the backups folder belongs, so no backup can be stored there.
    writeBytes(backupsFolder(), Bytes{1});
    const std::string noBackup = "vmprog-cli: no backup: ";
    ASSERT_EQ(cli({"read", "--port", sim.device(), "-o", path("third.tw")}), kExitOk);
    EXPECT_NE(m_err.str().find(noBackup), std::string::npos) << m_err.str();
    EXPECT_EQ(readBytes(path("third.tw")), readBytes(path("read.tw")));
    // "…" in the record stands for the rest of the warning, which carries details of the failure.
    RecordFault({"save", "backup of a read (vmprog-cli)", "a file in the way", "where the backups folder belongs",
                 exitText(kExitOk, quoted(noBackup + "…") + ", the read's own file is written")});
}

TEST_F(LinkEndToEnd, FaultsAreRetriedAutomatically) {
    writeBytes(path("radio.tw"), EncodeImageFile(radioMemory(12)));
    // Two faults injected into one read. The run must still end with kExitOk and a complete image,
    // which only works if the CLI retries.
    const std::vector<std::string> options = {"--no-pacing",   "--image", path("radio.tw"), "--drop-answer", "5",
                                              "--corrupt-ack", "300"};
    SimProcess sim(VMPROG_SIM_PATH, options);
    ASSERT_EQ(cli({"read", "--port", sim.device(), "-o", path("read.tw")}), kExitOk) << m_err.str();
    const RadioImage read = DecodeImageFile(readBytes(path("read.tw"))).value();
    // 0x3FFF is checked because, as the record says, it is the radio's last byte: the read got all
    // the way to the end.
    EXPECT_EQ(read.byte(0x3FFF), radioMemory(12).byte(0x3FFF));
    RecordFault(SimFaultRecord("read", SimFaultsOf(options), Transfer::Read,
                               exitText(kExitOk, "the file holds the radio's last byte")));
}

// The trace of a read with a dropped answer in it, which the read's retry gets over.
TEST_F(LinkEndToEnd, TraceRecordsEveryByteWithItsTimeAndStep) {
    // A dropped answer makes the read time out once and retry. The trace must show that step among
    // the normal ones.
    const std::vector<std::string> options = {"--no-pacing", "--drop-answer", "2"};
    SimProcess sim(VMPROG_SIM_PATH, options);
    ASSERT_EQ(cli({"read", "--port", sim.device(), "--trace", path("trace.txt"), "-o", path("r.tw")}), kExitOk)
        << m_err.str();
    std::ifstream in(path("trace.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // More than six lines: the trace heading, the port opening, and at least the requests, answers
    // and ending checked below.
    ASSERT_GT(lines.size(), 6U);
    EXPECT_EQ(lines.front().rfind("# vmprog link trace", 0), 0U);
    EXPECT_NE(lines[1].find(sim.device() + " opened"), std::string::npos) << lines[1];
    auto has = [&](const std::string& what) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(what) != std::string::npos; });
    };
    EXPECT_TRUE(has("> PROGRAM      50 52 4F 47 52 41 4D")) << "the request, in hex";
    EXPECT_TRUE(has("< identity"));
    const std::string timeOut = "* time-out: identity, no whole answer";
    EXPECT_TRUE(has(timeOut)) << "the dropped answer";
    RecordFault(SimFaultRecord("read", SimFaultsOf(options), Transfer::Read,
                               exitText(kExitOk, "the trace shows \"" + timeOut + "\"")));
    EXPECT_TRUE(has("> block 0"));
    EXPECT_TRUE(has("> END"));
    EXPECT_NE(lines.back().find("* finished: read completed"), std::string::npos) << lines.back();
    // Each line after the first starts with a 10-character time in milliseconds, and the times
    // must never decrease. Starting from -1 lets a first time of 0 pass.
    double last = -1;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Ten leading spaces mark the continuation of a long byte dump. It has no time field, so
        // it is skipped.
        if (lines[i].compare(0, 10, std::string(10, ' ')) == 0) {
            continue;  // a continuation of the bytes above
        }
        const double ms = std::stod(lines[i].substr(0, 10));
        EXPECT_GE(ms, last) << lines[i];
        last = ms;
    }

    const std::string noTrace = "cannot write the trace file";
    // A trace file that cannot be created fails the whole command with kExitFailure.
    EXPECT_EQ(cli({"ident", "--port", sim.device(), "--trace", path("no/such/folder/t.txt")}), kExitFailure);
    EXPECT_NE(m_err.str().find(noTrace), std::string::npos) << m_err.str();
    RecordFault(
        {"save", "link trace (vmprog-cli)", "missing folder", "", exitText(kExitFailure, "\"" + noTrace + "\"")});

    // A trace the disk has no room for is said to be cut short; the read itself completes.
    const std::string cut = "the trace file /dev/full is incomplete";
    // Opening /dev/full succeeds, but every write to it fails for lack of space. Only a warning is
    // printed; the read completes and its image file exists.
    EXPECT_EQ(cli({"read", "--no-backup", "--port", sim.device(), "--trace", "/dev/full", "-o", path("full.tw")}),
              kExitOk);
    EXPECT_NE(m_err.str().find(cut), std::string::npos) << m_err.str();
    EXPECT_TRUE(fs::exists(path("full.tw")));
    RecordFault({"save", "link trace (vmprog-cli)", "disk full", "/dev/full",
                 exitText(kExitOk, quoted(cut + "…") + ", the read itself completes")});
    // Verbs that do not use the port take no --trace.
    EXPECT_EQ(cli({"info", "--trace", path("t.txt"), path("x.tw")}), kExitUsage);
}

TEST_F(LinkEndToEnd, AFailedReadWritesNoFile) {
    writeBytes(path("keep.tw"), Bytes{1, 2, 3});
    // After the number of requests given, the simulator stops answering. The read ends with
    // kExitNoRadio and must not replace keep.tw.
    const std::vector<std::string> options = {"--no-pacing", "--silent-after", "20"};
    SimProcess sim(VMPROG_SIM_PATH, options);
    const std::string silent = "does not answer";
    EXPECT_EQ(cli({"read", "--port", sim.device(), "-o", path("keep.tw")}), kExitNoRadio);
    EXPECT_NE(m_err.str().find(silent), std::string::npos) << m_err.str();
    EXPECT_EQ(readBytes(path("keep.tw")), (Bytes{1, 2, 3}));
    RecordFault(SimFaultRecord("read", SimFaultsOf(options), Transfer::Read,
                               exitText(kExitNoRadio, "\"" + silent + "\", the old file stays")));
}

TEST_F(LinkEndToEnd, WrongBandAndMissingPort) {
    // The image is built for band code 3, but the simulator plays a radio with code 0x31. The
    // write must refuse before sending anything.
    writeBytes(path("vhf.tw"), EncodeImageFile(DefaultImage(3, kDefaultPowerOnPassword)));
    const std::vector<std::string> options = {"--no-pacing", "--model", "0x31", "--save", path("after.bin")};
    SimProcess sim(VMPROG_SIM_PATH, options);
    const std::string wrongBand = "Frequencys is wrong!\n";
    EXPECT_EQ(cli({"write", "--port", sim.device(), path("vhf.tw")}), kExitWrongBand);
    EXPECT_EQ(m_err.str(), wrongBand);
    // Backups are only kept for transfers that reach the radio, so the folder is not even created.
    EXPECT_FALSE(fs::exists(backupsFolder()));  // nothing reached the radio: nothing to keep
    sim.stop();
    const RadioImage untouched = DefaultImage(0x31, kDefaultPowerOnPassword);
    // The saved memory equals the simulator's default image for code 0x31, so not one byte was
    // written.
    EXPECT_EQ(readBytes(path("after.bin")), Bytes(untouched.bytes().begin(), untouched.bytes().end()));
    RecordFault(
        vm::test::SimOptionsRecord("write", options, Transfer::Write, 3,
                                   exitText(kExitWrongBand, quoted(wrongBand) + ", the radio untouched, no backup")));

    // A port path that does not exist gives kExitNoRadio, an error naming the path, and no output
    // file.
    EXPECT_EQ(cli({"read", "--port", path("no-such-device"), "-o", path("x.tw")}), kExitNoRadio);
    EXPECT_NE(m_err.str().find("no-such-device"), std::string::npos);
    EXPECT_FALSE(fs::exists(path("x.tw")));
    RecordFault({"read", "opening the port", "no such port", "", exitText(kExitNoRadio, "no file written")});
    // read without --port is a usage error.
    EXPECT_EQ(cli({"read", "-o", path("x.tw")}), kExitUsage);
}

TEST_F(LinkEndToEnd, IdentPrintsTheRadioInformation) {
    RadioImage memory = DefaultImage(0x31, kDefaultPowerOnPassword);
    const std::string date = "2026-12-01";
    // The 10-byte date text is placed at 0x0030, exactly filling range(0x0030, 10), so ident can
    // be checked to print it in full.
    std::copy(date.begin(), date.end(), memory.range(0x0030, 10).begin());
    writeBytes(path("radio.bin"), Bytes(memory.bytes().begin(), memory.bytes().end()));
    SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--image", path("radio.bin")});
    ASSERT_EQ(cli({"ident", "--port", sim.device()}), kExitOk) << m_err.str();
    // For band code 0x31, ident prints the 400–489.995 MHz receive and transmit ranges.
    EXPECT_NE(m_out.str().find("RX(400-489.9950MHz) TX(400-489.9950MHz)"), std::string::npos) << m_out.str();
    EXPECT_NE(m_out.str().find(date), std::string::npos) << m_out.str();
    EXPECT_NE(m_out.str().find("V1.00"), std::string::npos);
}

// ---- the faults of real cables, one case a line: the result is the right data or a failure

std::string readText(const std::string& file) {
    // Reads the whole file into a string. A file that cannot be opened gives an empty string.
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One row of a fault table: a label for SCOPED_TRACE, the simulator options that cause the fault,
// and the exit status the CLI must give.
struct FaultCase {
    const char* name;
    std::vector<std::string> sim;  // fault options of vmprog-sim
    int exit;                      // expected exit status
};

TEST_F(LinkEndToEnd, ReadFaultsEndWithTheRadiosDataOrAFailure) {
    const RadioImage memory = radioMemory(21);
    writeBytes(path("radio.tw"), EncodeImageFile(memory));
    const std::vector<FaultCase> cases = {
        {"identity answer 60 ms late", {"--late-answer", "2:60"}, kExitOk},
        {"identity answer 200 ms late", {"--late-answer", "2:200"}, kExitOk},
        {"stray byte after the PROGRAM answer", {"--extra-bytes", "1:E9"}, kExitOk},
        {"stray 0x06 after a block", {"--extra-bytes", "100:06"}, kExitOk},
        {"block answer 200 ms late", {"--late-answer", "100:200"}, kExitOk},
        {"checksum, data and length faults",
         {"--bad-checksum", "50", "--bad-data", "60", "--short-answer", "70", "--refuse", "80"},
         kExitOk},
        {"line goes dead", {"--hang-up-after", "300"}, kExitNoRadio},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // read.tw is reset before every case, so a failing case can show that the old file stays.
        writeBytes(path("read.tw"), Bytes{1, 2, 3});
        std::vector<std::string> options = {"--no-pacing", "--image", path("radio.tw")};
        // The case's fault options follow the base options, so each case starts a fresh simulator
        // on the same radio memory.
        options.insert(options.end(), c.sim.begin(), c.sim.end());
        SimProcess sim(VMPROG_SIM_PATH, options);
        ASSERT_FALSE(sim.device().empty());
        // ASSERT ends the whole test at the first case that exits wrongly, so later cases do not
        // run.
        ASSERT_EQ(cli({"read", "--port", sim.device(), "-o", path("read.tw")}), c.exit) << m_err.str();
        if (c.exit != kExitOk) {
            const std::string lost = "The connection to the radio was lost";
            EXPECT_NE(m_err.str().find(lost), std::string::npos) << m_err.str();
            EXPECT_EQ(readBytes(path("read.tw")), (Bytes{1, 2, 3}));  // the old file stays
            RecordFault(SimFaultRecord("read", SimFaultsOf(c.sim), Transfer::Read,
                                       exitText(c.exit, "\"" + lost + "…\", the old file stays")));
            continue;
        }
        const RadioImage read = DecodeImageFile(readBytes(path("read.tw"))).value();
        // The band code at 0x0017 is checked on its own before the full comparison below.
        EXPECT_EQ(read.byte(0x0017), 0x31);
        for (std::size_t a = 0x0010; a < kImageSize; ++a) {
            ASSERT_EQ(read.byte(a), memory.byte(a)) << std::hex << a;
        }
        RecordFault(SimFaultRecord("read", SimFaultsOf(c.sim), Transfer::Read,
                                   exitText(c.exit, "the file holds exactly the radio's data")));
    }
}

TEST_F(LinkEndToEnd, WriteFaultsEndWithTheImageInTheRadioOrSaySoWhenPartlyWritten) {
    const RadioImage image = radioMemory(22);
    writeBytes(path("image.tw"), EncodeImageFile(image));
    const RadioImage before = radioMemory(23);
    writeBytes(path("before.bin"), Bytes(before.bytes().begin(), before.bytes().end()));
    std::vector<std::string> refuseMany;
    // Refuses twenty requests in a row, 300 through 319. The write does not get past this, and the
    // case expects kExitNoRadio.
    for (int n = 300; n < 320; ++n) {
        refuseMany.insert(refuseMany.end(), {"--refuse", std::to_string(n)});
    }
    const std::vector<FaultCase> cases = {
        {"acknowledgement 200 ms late, then a refused frame", {"--late-answer", "100:200", "--refuse", "400"}, kExitOk},
        {"stray 0x06, then a refused frame", {"--extra-bytes", "100:06", "--refuse", "400"}, kExitOk},
        {"stray byte after the identity answer", {"--extra-bytes", "2:31"}, kExitOk},
        {"every frame refused for a while", refuseMany, kExitNoRadio},
        {"line goes dead", {"--hang-up-after", "500"}, kExitNoRadio},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // before.bin holds different random bytes from image.tw, so each address shows whether it
        // was written.
        std::vector<std::string> options = {"--no-pacing", "--image", path("before.bin"), "--save", path("after.bin")};
        options.insert(options.end(), c.sim.begin(), c.sim.end());
        SimProcess sim(VMPROG_SIM_PATH, options);
        ASSERT_FALSE(sim.device().empty());
        ASSERT_EQ(cli({"write", "--port", sim.device(), path("image.tw")}), c.exit) << m_err.str();
        sim.stop();
        const Bytes after = readBytes(path("after.bin"));
        ASSERT_EQ(after.size(), kImageSize);
        if (c.exit == kExitOk) {
            const std::string verified = "Verified: the radio holds the image.";
            EXPECT_EQ(m_out.str(), "Writing completed!\n" + verified + "\n");
            for (std::size_t a = 0; a < kImageSize; ++a) {
                // A successful write leaves addresses below 0x0100 as they were before and holds
                // the image everywhere above.
                ASSERT_EQ(after[a], a < 0x0100 ? before.byte(a) : image.byte(a)) << std::hex << a;
            }
            RecordFault(SimFaultRecord("write", SimFaultsOf(c.sim), Transfer::Write,
                                       exitText(c.exit, "\"" + verified + "\", and it does")));
        } else {
            // A failed write prints nothing on standard output, and its error says the
            // configuration may be partly written.
            const std::string partly = "partly written configuration";
            EXPECT_EQ(m_out.str(), "");
            EXPECT_NE(m_err.str().find(partly), std::string::npos) << m_err.str();
            RecordFault(
                SimFaultRecord("write", SimFaultsOf(c.sim), Transfer::Write, exitText(c.exit, "\"…" + partly + "…\"")));
        }
    }
}

// The write reads the radio back; a block the radio acknowledged but did not keep is named.
TEST_F(LinkEndToEnd, AWriteIsReadBackAndComparedUnlessToldNot) {
    writeBytes(path("image.tw"), EncodeImageFile(radioMemory(30)));
    const RadioImage before = radioMemory(31);
    writeBytes(path("before.bin"), Bytes(before.bytes().begin(), before.bytes().end()));
    std::vector<std::string> ignoreMany;
    // Ignores write requests 2, 4, …, 34, which is 17 blocks. Judging by the expected messages,
    // request k writes block 0x0100 + (k − 1) × 0x10: request 2 writes 0x0110, request 5 writes
    // 0x0140, and request 1008 writes 0x3FF0.
    for (int n = 1; n <= 17; ++n) {
        ignoreMany.insert(ignoreMany.end(), {"--ignore-write", std::to_string(n * 2)});
    }
    struct Case {
        const char* name;
        std::vector<std::string> sim;      // fault options of vmprog-sim
        std::vector<std::string> options;  // of the write
        int exit;
        std::string out;
        std::string err;
    };
    const std::string written = "Writing completed!\n";
    // With seventeen differing blocks, the message names the first sixteen and ends with "...".
    const std::vector<Case> cases = {
        {"a faithful radio", {}, {"--verify"}, kExitOk, written + "Verified: the radio holds the image.\n", ""},
        {"one block lost",
         {"--ignore-write", "5"},
         {},
         kExitNotVerified,
         written,
         "vmprog-cli: verification failed: the radio differs in 1 block: 0x0140\n"},
        {"two blocks lost",
         {"--ignore-write", "5", "--ignore-write", "1008"},
         {},
         kExitNotVerified,
         written,
         "vmprog-cli: verification failed: the radio differs in 2 blocks: 0x0140, 0x3FF0\n"},
        {"seventeen blocks lost",
         ignoreMany,
         {},
         kExitNotVerified,
         written,
         "vmprog-cli: verification failed: the radio differs in 17 blocks: 0x0110, 0x0130, 0x0150, 0x0170, "
         "0x0190, 0x01B0, 0x01D0, 0x01F0, 0x0210, 0x0230, 0x0250, 0x0270, 0x0290, 0x02B0, 0x02D0, 0x02F0, ...\n"},
        {"not verified", {"--ignore-write", "5"}, {"--no-verify"}, kExitOk, written, ""},
        // The write takes 1,012 requests: these faults hit the read back only.
        {"a data byte of the read back changed",
         {"--bad-data", "1020"},
         {},
         kExitOk,
         written + "Verified: the radio holds the image.\n",
         ""},
        {"a checksum of the read back wrong",
         {"--bad-checksum", "1020"},
         {},
         kExitOk,
         written + "Verified: the radio holds the image.\n",
         ""},
        // The write takes 1,012 requests; the read back would take 1,027.
        {"the line goes dead in the read back",
         {"--hang-up-after", "1020"},
         {},
         kExitNotVerified,
         written,
         "vmprog-cli: verification read failed: " + Text(TextId::ConnectionLost, Language::English) +
             "; the write itself completed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = {"--no-pacing", "--image", path("before.bin")};
        options.insert(options.end(), c.sim.begin(), c.sim.end());
        SimProcess sim(VMPROG_SIM_PATH, options);
        ASSERT_FALSE(sim.device().empty());
        std::vector<std::string> args = {"write", "--no-backup", "--port", sim.device(), path("image.tw")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(cli(args), c.exit) << m_err.str();
        EXPECT_EQ(m_out.str(), c.out);
        EXPECT_EQ(m_err.str(), c.err);
        // Takes the last line of the expected output. For "Writing completed!\nVerified: …\n" that
        // is the "Verified" line. For "Writing completed!\n" alone, rfind returns npos, npos + 1
        // wraps to 0, and the whole text is kept.
        const std::string lastLine = c.out.substr(c.out.rfind('\n', c.out.size() - 2) + 1);
        std::string outcome = c.err.empty() ? quoted(lastLine) : quoted(c.err);
        for (const std::string& option : c.options) {
            // Puts each write option before the outcome, e.g. "with --no-verify: \"Writing
            // completed!\"".
            outcome = "with " + option + ": " + outcome;
        }
        RecordFault(SimFaultRecord("write", SimFaultsOf(c.sim), Transfer::Write, exitText(c.exit, outcome)));
    }
    // The verify options belong to write only. read rejects them as a usage error before it opens
    // the port.
    for (const char* option : {"--verify", "--no-verify"}) {
        EXPECT_EQ(cli({"read", option, "--port", "/dev/null", "-o", path("x.tw")}), kExitUsage) << option;
        EXPECT_NE(m_err.str().find("read takes no --verify or --no-verify"), std::string::npos) << m_err.str();
    }
}

TEST_F(LinkEndToEnd, IdentWithAStrayByteOnASlowLineFailsInsteadOfCuttingTheDate) {
    RadioImage memory = DefaultImage(0x31, kDefaultPowerOnPassword);
    const std::string date = "2026-12-01";
    std::copy(date.begin(), date.end(), memory.range(0x0030, 10).begin());
    writeBytes(path("radio.bin"), Bytes(memory.bytes().begin(), memory.bytes().end()));
    // Paced: the bytes arrive one at a time; request 6 reads the production date.
    const std::vector<std::string> options = {"--baud", "9600", "--image", path("radio.bin"), "--extra-bytes", "6:06"};
    SimProcess sim(VMPROG_SIM_PATH, options);
    EXPECT_EQ(cli({"ident", "--port", sim.device()}), kExitNoRadio);
    EXPECT_EQ(m_out.str(), "");
    RecordFault(SimFaultRecord("identification", SimFaultsOf(options), Transfer::Identification,
                               exitText(kExitNoRadio, "on a paced line, nothing printed")));
}

// test-connection asks for the identity and leaves: model, band and answer times, or status 4.
TEST_F(LinkEndToEnd, TestConnectionNamesTheModelAndTimesTheAnswers) {
    std::vector<std::string> silent = {"--no-pacing"};
    // All eight PROGRAM attempts are dropped, so the radio never answers.
    for (int request = 1; request <= 8; ++request) {  // "PROGRAM" and its seven retries
        silent.insert(silent.end(), {"--drop-answer", std::to_string(request)});
    }
    struct Case {
        const char* name;
        std::vector<std::string> sim;
        int exit;
        std::string out;  // the lines before the answer times
        int retries;
    };
    const std::vector<Case> cases = {
        {"a VM50", {"--no-pacing", "--model", "0x31"}, kExitOk, "model: VM50\nband: UHF\nmodel code: 0x31\n", 0},
        {"a VM40", {"--no-pacing", "--model", "3"}, kExitOk, "model: VM40\nband: VHF\nmodel code: 0x03\n", 0},
        {"an unknown code",
         {"--no-pacing", "--identity", "0x44"},
         kExitOk,
         "model: unknown\nband: unknown\nmodel code: 0x44\n",
         0},
        {"a stray byte after the PROGRAM answer",
         {"--no-pacing", "--model", "0x31", "--extra-bytes", "1:06"},
         kExitOk,
         "model: VM50\nband: UHF\nmodel code: 0x31\n",
         1},
        {"no answer", silent, kExitNoRadio, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The simulator logs to sim.log, so each case can check that its session was aborted.
        SimProcess sim(VMPROG_SIM_PATH, c.sim, path("sim.log"));
        ASSERT_FALSE(sim.device().empty());
        ASSERT_EQ(cli({"test-connection", "--port", sim.device()}), c.exit) << m_err.str();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the radio sees the lone "E" end
        sim.stop();
        // Every case, including the one with no answer, must end the simulator's session as
        // aborted.
        EXPECT_NE(readText(path("sim.log")).find("aborted"), std::string::npos) << readText(path("sim.log"));
        if (c.exit != kExitOk) {
            EXPECT_EQ(m_out.str(), "");
            EXPECT_NE(m_err.str().find("the radio does not answer"), std::string::npos) << m_err.str();
            continue;
        }
        // Only the opening lines are compared exactly; the answer times after them vary from run
        // to run.
        EXPECT_EQ(m_out.str().substr(0, c.out.size()), c.out);
        // The stray byte after the PROGRAM answer costs exactly one automatic retry; the clean
        // cases need none.
        EXPECT_NE(m_out.str().find("automatic retries: " + std::to_string(c.retries) + "\n"), std::string::npos)
            << m_out.str();
    }
    EXPECT_EQ(cli({"test-connection", "--port", path("missing-device")}), kExitNoRadio);
    EXPECT_EQ(cli({"test-connection"}), kExitUsage);
}

// On a paced line the answers take their bytes' time: 10 bytes for "PROGRAM", 17 for the identity.
TEST_F(LinkEndToEnd, TestConnectionTimesTheAnswersAndTraces) {
    SimProcess sim(VMPROG_SIM_PATH, {"--baud", "9600", "--model", "0x31"});
    ASSERT_EQ(cli({"test-connection", "--port", sim.device(), "--trace", path("trace.txt")}), kExitOk) << m_err.str();
    std::istringstream out(m_out.str());
    std::map<std::string, std::string> fields;
    for (std::string line; std::getline(out, line);) {
        // Each output line is split at its first ": " into a field name and a value, e.g. "PROGRAM
        // answer: 12" gives field "PROGRAM answer".
        fields[line.substr(0, line.find(": "))] = line.substr(line.find(": ") + 2);
    }
    ASSERT_EQ(fields.count("PROGRAM answer"), 1U) << m_out.str();
    ASSERT_EQ(fields.count("identity answer"), 1U) << m_out.str();
    // At 9600 baud a byte takes about a millisecond. The lower bounds are therefore the answers'
    // byte counts, and the upper bound keeps each answer within the time-out.
    EXPECT_GE(std::stoi(fields["PROGRAM answer"]), 10);
    EXPECT_LT(std::stoi(fields["PROGRAM answer"]), 50);  // within the time-out
    EXPECT_GE(std::stoi(fields["identity answer"]), 17);
    EXPECT_LT(std::stoi(fields["identity answer"]), 50);
    const std::string trace = readText(path("trace.txt"));
    for (const char* line : {"> PROGRAM      50 52 4F 47 52 41 4D", "> identity     02 ", "> identity     45 ",
                             "* finished: read completed", "* the radio answered: VM50 (UHF)"}) {
        EXPECT_NE(trace.find(line), std::string::npos) << line << '\n' << trace;
    }
}

// vmprog-cli as a process, stopped by a signal in the middle of a paced write.
int runInterrupted(const std::string& device, const std::string& image, int signal) {
    // Runs the CLI as a real child process, so it gets a real signal. It inherits this process's
    // environment.
    const char* argv[] = {VMPROG_CLI_PATH, "write", "--port", device.c_str(), image.c_str(), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, VMPROG_CLI_PATH, nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        return -1;
    }
    // The write runs paced at 9600 baud, so after 1.5 s it is sending frames when the signal
    // arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // well into the frames
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Returns the child's exit status. It returns -1 if the spawn failed or the child was ended by
    // the signal without exiting itself.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

speed_t lineSpeed(const std::string& device) {
    // The port is opened non-blocking and without becoming the controlling terminal. The function
    // reports the line's output speed as left by the CLI.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios t{};
    ::tcgetattr(fd, &t);
    ::close(fd);
    return ::cfgetospeed(&t);
}

TEST_F(LinkEndToEnd, SignalsLeaveProgrammingModeRestoreTheLineAndExit130Or143) {
    writeBytes(path("image.tw"), EncodeImageFile(radioMemory(24)));
    // Each exit status is 128 plus the signal number: 130 for SIGINT and 143 for SIGTERM.
    for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        SCOPED_TRACE(signal);
        SimProcess sim(VMPROG_SIM_PATH, {"--baud", "9600", "--model", "0x31"}, path("sim.log"));
        ASSERT_FALSE(sim.device().empty());
        // A setting the program does not use, to see that it is put back.
        {
            // Sets the line to 19200 baud before the run. The check after the run shows that the
            // CLI restored the line's previous settings.
            const int fd = ::open(sim.device().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            termios t{};
            ::tcgetattr(fd, &t);
            ::cfsetispeed(&t, B19200);
            ::cfsetospeed(&t, B19200);
            ::tcsetattr(fd, TCSANOW, &t);
            ::close(fd);
        }
        EXPECT_EQ(runInterrupted(sim.device(), path("image.tw"), signal), status);
        // The CLI must have put the line back to the 19200 baud it found.
        EXPECT_EQ(lineSpeed(sim.device()), B19200);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the radio sees the lone "E" end
        sim.stop();
        const std::string aborted = "aborted";
        EXPECT_NE(readText(path("sim.log")).find(aborted), std::string::npos) << readText(path("sim.log"));
        // sigabbrev_np gives the signal's short name, so the record reads "SIGINT" or "SIGTERM".
        RecordFault({"write", "frames", vm::test::fault::kStopped, std::string("SIG") + sigabbrev_np(signal),
                     exitText(status, "the line's settings put back, the radio's session " + aborted + " by \"E\"")});
    }
}

}  // namespace
}  // namespace vm::cli
