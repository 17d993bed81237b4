// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CliFixture.h"
#include "Configuration.h"
#include "Eliminator.h"
#include "FaultRecords.h"
#include "FileIo.h"
#include "FullDisk.h"
#include "ImageFile.h"
#include "SimProcess.h"

namespace vm::cli {
namespace {

namespace fs = std::filesystem;

using CliTest = test::CliFixture;
using test::readBytes;
using test::writeBytes;

// Tests of the command-line tool, run in-process through the fixture, that check exit codes, exact
// messages on standard error and what is left on disk. The exit codes are kExitOk, kExitFailure,
// kExitUsage, kExitBadImageFile and kExitNoRadio. The save tests use FullDiskAfter to make writes
// fail and RecordFault to log each failure with its expected outcome. Receiver reads on its own
// thread from a FIFO or socket the tool writes into, so writes to such nodes can be checked. Two
// tests start outside programs: a radio simulator through SimProcess, and the installed binary
// through std::system.
TEST_F(CliTest, NewWritesTheDefaultImageOfTheModel) {
    ASSERT_EQ(run({"new", "--model", "0x03", "-o", path("a.tw")}), kExitOk) << m_err.str();
    Result<RadioImage> image = DecodeImageFile(readBytes(path("a.tw")));
    ASSERT_TRUE(image);
    EXPECT_EQ(image.value(), DefaultImage(3, kDefaultPowerOnPassword));

    // Without --model the model byte at 0x0017 comes out as 49, and --model=255 with --output sets
    // it to 255.
    ASSERT_EQ(run({"new", "-o", path("b.tw")}), kExitOk);
    EXPECT_EQ(DecodeImageFile(readBytes(path("b.tw"))).value().byte(0x0017), 49);
    ASSERT_EQ(run({"new", "--model=255", "--output", path("c.tw")}), kExitOk);
    EXPECT_EQ(DecodeImageFile(readBytes(path("c.tw"))).value().byte(0x0017), 255);
}

TEST_F(CliTest, InfoAndChannelsOfADemoFile) {
    ASSERT_EQ(run({"demo", "--model", "3", "-o", path("d.tw")}), kExitOk);
    ASSERT_EQ(run({"info", path("d.tw")}), kExitOk);
    const std::string info = m_out.str();
    EXPECT_NE(info.find("model: 0x03\n"), std::string::npos) << info;
    EXPECT_NE(info.find("caption: Velmar VM40&VM50   [Velmar VM40: RX(136-173.9975MHz) TX(136-173.9975MHz)]\n"),
              std::string::npos)
        << info;
    EXPECT_NE(info.find("channels: 32\n"), std::string::npos) << info;

    ASSERT_EQ(run({"channels", path("d.tw")}), kExitOk);
    const auto lines = outLines();
    // The demo fills channels 0-31. Row 32 shows only its number and nine empty tab-separated
    // fields, and rows 200 and 202 carry the names PA and VFO instead of numbers.
    ASSERT_EQ(lines.size(), 203u);
    EXPECT_EQ(lines[0], "0\t145.10000\t145.10000\t\t12.5K\t25K\tHigh\tNone\tNone\tOff");
    EXPECT_EQ(lines[13], "13\t145.80500\t145.80500\t\t12.5K\t25K\tHigh\tD534I\tD534I\tOff");
    EXPECT_EQ(lines[32], "32\t\t\t\t\t\t\t\t\t");
    EXPECT_EQ(lines[200], "PA\t\t\t\t\t\t\t\t\t");
    EXPECT_EQ(lines[202], "VFO\t145.00000\t145.00000\t\t12.5K\t25K\tHigh\tNone\tNone\tOff");

    ASSERT_EQ(run({"new", "--model", "0x20", "-o", path("e.tw")}), kExitOk);
    ASSERT_EQ(run({"info", path("e.tw")}), kExitOk);
    EXPECT_NE(m_out.str().find("model: 0x20\n"), std::string::npos) << m_out.str();
    EXPECT_NE(m_out.str().find("Velmar VM50: RX(300-399.995MHz) TX(300-399.995MHz)]\nchannels: 0\n"),
              std::string::npos);
}

TEST_F(CliTest, UnpackAndPackRoundTrip) {
    ASSERT_EQ(run({"demo", "-o", path("d.tw")}), kExitOk);
    ASSERT_EQ(run({"unpack", path("d.tw"), "-o", path("d.bin")}), kExitOk);
    const Bytes raw = readBytes(path("d.bin"));
    // unpack gives the raw image of exactly kImageSize bytes, and packing it again must reproduce
    // the encoded file byte for byte.
    ASSERT_EQ(raw.size(), kImageSize);
    ASSERT_EQ(run({"pack", path("d.bin"), "-o", path("again.tw")}), kExitOk);
    EXPECT_EQ(readBytes(path("again.tw")), readBytes(path("d.tw")));

    // One byte short, one byte over and empty all fail with a message that names 16384, and no
    // output file appears.
    for (std::size_t size : {kImageSize - 1, kImageSize + 1, std::size_t{0}}) {
        writeBytes(path("bad.bin"), Bytes(size, 0x11));
        EXPECT_EQ(run({"pack", path("bad.bin"), "-o", path("bad.tw")}), kExitFailure) << size;
        EXPECT_NE(m_err.str().find("16384"), std::string::npos) << m_err.str();
        EXPECT_FALSE(fs::exists(path("bad.tw")));
    }
}

TEST_F(CliTest, EncodeAndDecodeAnyFile) {
    Bytes data;
    // i is cast to a byte, so 7 is stored as 7 and 259 as 3. Every other position is zero.
    for (int i = 0; i < 5000; ++i) {
        data.push_back(static_cast<std::uint8_t>(i % 7 == 0 ? i : 0));
    }
    writeBytes(path("in"), data);
    ASSERT_EQ(run({"encode", path("in"), "-o", path("in.z")}), kExitOk);
    EXPECT_EQ(readBytes(path("in.z")), Encode(data));
    ASSERT_EQ(run({"decode", path("in.z"), "-o", path("out")}), kExitOk);
    EXPECT_EQ(readBytes(path("out")), data);

    writeBytes(path("abc"), Bytes{'a', 'b', 'c'});
    ASSERT_EQ(run({"encode", path("abc"), "-o", path("abc.z")}), kExitOk);
    // Three plain bytes encode as themselves followed by a single zero byte.
    EXPECT_EQ(readBytes(path("abc.z")), (Bytes{0x61, 0x62, 0x63, 0x00}));

    // The decoder rejects these bytes. An existing output must come through the failed decode
    // unchanged.
    writeBytes(path("corrupt"), Bytes{0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x14, 0x7F, 0x01});
    writeBytes(path("out"), Bytes{1, 2, 3});
    EXPECT_EQ(run({"decode", path("corrupt"), "-o", path("out")}), kExitFailure);
    EXPECT_FALSE(m_err.str().empty());
    EXPECT_EQ(readBytes(path("out")), (Bytes{1, 2, 3}));  // the old output survives
}

// Garbage, an empty file, 16399 encoded zeros, an encoded note file and 16400 encoded 0x56 bytes
// must each give kExitBadImageFile with exactly this one-line message and an empty standard
// output, and unpack must create nothing.
TEST_F(CliTest, FilesThatAreNoImageFilesExitWithThree) {
    RadioImage image;
    const std::vector<std::pair<std::string, Bytes>> files = {
        {"garbage.tw", Bytes{0xDE, 0xAD, 0xBE, 0xEF, 0x05}},
        {"empty.tw", Bytes{}},
        {"short.tw", Encode(Bytes(16399, 0x00))},
        {"note.tw", EncodeNoteFile(image)},
        {"magic.tw", Encode(Bytes(16400, 0x56))},
    };
    for (const auto& [name, bytes] : files) {
        writeBytes(path(name), bytes);
        for (const char* command : {"info", "channels"}) {
            EXPECT_EQ(run({command, path(name)}), kExitBadImageFile) << name;
            EXPECT_EQ(m_err.str(), "Incorrect File Type.\n") << name;
            EXPECT_EQ(m_out.str(), "");
        }
        EXPECT_EQ(run({"unpack", path(name), "-o", path("x.bin")}), kExitBadImageFile) << name;
        EXPECT_FALSE(fs::exists(path("x.bin")));
    }
}

// A missing input, a folder as input, a missing parent folder, a folder as output and a trailing
// slash all give kExitFailure. The message for a missing input names the file.
TEST_F(CliTest, OtherFailuresExitWithOneAndKeepTheTarget) {
    EXPECT_EQ(run({"info", path("missing.tw")}), kExitFailure);
    EXPECT_NE(m_err.str().find("missing.tw"), std::string::npos);
    EXPECT_EQ(run({"info", m_dir.string()}), kExitFailure);
    EXPECT_EQ(run({"new", "-o", path("no/such/dir/a.tw")}), kExitFailure);
    EXPECT_EQ(run({"new", "-o", m_dir.string()}), kExitFailure);
    EXPECT_TRUE(fs::is_directory(m_dir));

    writeBytes(path("keep.tw"), Bytes{9, 9, 9});
    fs::create_directory(path("adir"));
    EXPECT_EQ(run({"new", "-o", path("adir") + "/"}), kExitFailure);
    EXPECT_EQ(readBytes(path("keep.tw")), (Bytes{9, 9, 9}));
    // an output replaced in place leaves no temporary file behind
    ASSERT_EQ(run({"new", "-o", path("keep.tw")}), kExitOk);
    // After replacing keep.tw in place, the folder must hold only adir and keep.tw, so no
    // temporary file is left behind.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"adir", "keep.tw"}));
}

// Whatever vmprog-cli writes, a save that fails keeps the file that was there: a disk that is
// full at once or one byte before the end, a folder that is missing, a folder in the way.
TEST_F(CliTest, AFailedSaveOfAnyOutputKeepsThePreviousFile) {
    // radio.tw is the input that the three export verbs read.
    ASSERT_EQ(run({"new", "--model", "49", "-o", path("radio.tw")}), kExitOk);
    struct Output {
        const char* what;
        std::vector<std::string> verb;  // all but "-o FILE"
        const char* name;
    };
    const Output outputs[] = {
        {"image file (vmprog-cli)", {"new", "--model", "49"}, "out.tw"},
        {"configuration text export (vmprog-cli)", {"export", path("radio.tw")}, "out.yaml"},
        {"channel CSV export (vmprog-cli)", {"export-csv", path("radio.tw")}, "out.csv"},
        {"call list export (vmprog-cli)", {"note-export", path("radio.tw")}, "out.note"},
    };
    const Bytes old = {'o', 'l', 'd'};
    fs::create_directory(path("folder"));
    for (const Output& output : outputs) {
        auto args = [&output](const std::string& target) {
            std::vector<std::string> all = output.verb;
            all.insert(all.end(), {"-o", target});
            return all;
        };
        // The size of a successful write sets the second budget. For example, a 100-byte output
        // lets the disk take 99 bytes and refuse the last one.
        ASSERT_EQ(run(args(path(output.name))), kExitOk) << m_err.str();
        const std::size_t size = readBytes(path(output.name)).size();
        struct Failure {
            const char* fault;
            std::string detail;
            std::optional<std::size_t> budget;  // bytes the disk takes
            std::string target;
            std::string message;
        };
        // Two ENOSPC cases with budgets 0 and size-1, an ENOENT case for a missing folder, and a
        // folder given as the target.
        const Failure failures[] = {
            {"disk full", "at once", 0, path(output.name), std::strerror(ENOSPC)},
            {"disk full", "one byte before the end", size - 1, path(output.name), std::strerror(ENOSPC)},
            {"missing folder", "", std::nullopt, path("gone/") + output.name, std::strerror(ENOENT)},
            {"a folder in the way", "", std::nullopt, path("folder"), "is a directory"},
        };
        for (const Failure& f : failures) {
            SCOPED_TRACE(std::string(output.what) + ": " + f.fault + " " + f.detail);
            writeBytes(path(output.name), old);
            // The ScopedWriterCalls from FullDiskAfter lives in the optional, so only this run
            // sees the full disk, and reset ends it before the checks.
            std::optional<posix::ScopedWriterCalls> full;
            if (f.budget) {
                full.emplace(vm::test::FullDiskAfter(*f.budget));
            }
            EXPECT_EQ(run(args(f.target)), kExitFailure);
            full.reset();
            EXPECT_NE(m_err.str().find(f.message), std::string::npos) << m_err.str();
            EXPECT_EQ(m_out.str(), "");
            EXPECT_EQ(readBytes(path(output.name)), old);
            EXPECT_TRUE(fs::is_directory(path("folder")));
            // The listing must be exactly folder, this output and radio.tw, which rules out any
            // leftover temporary file.
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(m_dir)) {
                names.push_back(entry.path().filename().string());
            }
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, (std::vector<std::string>{"folder", output.name, "radio.tw"}));
            vm::test::RecordFault({"save", output.what, f.fault, f.detail,
                                   "vmprog-cli exits " + std::to_string(kExitFailure) + " with \"…" + f.message +
                                       "\"; the previous file kept, no temporary file"});
        }
        // The output is removed so the next output's listing holds only its own name.
        fs::remove(path(output.name));
    }
}

// Every case gives kExitUsage and usage text on standard error, while --help gives kExitOk and
// prints the usage to standard output.
TEST_F(CliTest, UsageErrorsExitWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"new"},
        {"new", "-o"},
        {"new", "--model", "256", "-o", "x.tw"},
        {"new", "--model", "-1", "-o", "x.tw"},
        {"new", "--model", "0x", "-o", "x.tw"},
        {"new", "--model", "12a", "-o", "x.tw"},
        {"new", "--model", "", "-o", "x.tw"},
        {"new", "extra", "-o", "x.tw"},
        {"new", "-o", "a.tw", "-o", "b.tw"},
        {"new", "--colour", "-o", "x.tw"},
        {"info"},
        {"info", "a.tw", "b.tw"},
        {"info", "a.tw", "-o", "x"},
        {"info", "--model", "3", "a.tw"},
        {"channels"},
        {"unpack", "a.tw"},
        {"pack", "a.bin"},
        {"encode", "a"},
        {"decode", "-o", "x"},
    };
    for (const auto& args : cases) {
        EXPECT_EQ(run(args), kExitUsage) << (args.empty() ? "(none)" : args[0]) << " " << args.size();
        EXPECT_NE(m_err.str().find("Usage: vmprog-cli"), std::string::npos);
    }
    // The cases use the bare name x.tw, so this looks in the current directory and not the test
    // folder.
    EXPECT_FALSE(fs::exists("x.tw"));
    EXPECT_EQ(run({"--help"}), kExitOk);
    EXPECT_NE(m_out.str().find("Usage: vmprog-cli"), std::string::npos);
}

// Standard error must be exactly "vmprog-cli: ", the message, a blank line and UsageText(), and
// standard output must stay empty. Model codes run from 0 to 255, in decimal or 0x hex, so the
// nine-digit 000000003 is refused.
TEST_F(CliTest, UsageErrorsNameTheMistake) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "no command given"},
        {{"frobnicate", "--colour"}, "unknown option --colour"},  // the words before the verb
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"new", "--colour=blue"}, "unknown option --colour=blue"},
        {{"new", "-o=x.tw"}, "unknown option -o=x.tw"},
        {{"new", "--help"}, "unknown option --help"},
        {{"new", "-o"}, "option -o needs a value"},
        {{"new", "--port"}, "option --port needs a value"},
        {{"new", "--model", "256", "-o", "x.tw"}, "invalid model code '256' (0-255, decimal or 0x-hex)"},
        {{"new", "--model", "000000003"}, "invalid model code '000000003' (0-255, decimal or 0x-hex)"},
        {{"new", "--model=0x000000003"}, "invalid model code '0x000000003' (0-255, decimal or 0x-hex)"},
        {{"new", "-o", "a.tw", "--output=b.tw"}, "the output file is given twice"},
        {{"new", "--output="}, "the output file name is empty"},
        {{"new", "--port=", "-o", "x.tw"}, "the port name is empty"},
        {{"new", "-", "-o", "x.tw"}, "new takes no file argument"},
        {{"new", "--", "-o", "x.tw"}, "new takes no file argument"},
        {{"new", "--port", "p", "-o", "x.tw"}, "new takes no --port"},
        {{"info"}, "info takes exactly one input file"},
        {{"info", "a.tw", "-o", "x"}, "info writes no file; -o is not allowed"},
        {{"info", "--model", "3", "a.tw"}, "info takes no --model"},
        {{"unpack", "a.tw"}, "unpack needs an output file: -o FILE"},
        {{"read", "-o", "x.tw"}, "read needs the radio's port: --port DEVICE"},
        {{"read", "--port", "p"}, "read needs an output file: -o FILE"},
        {{"write", "--port", "p"}, "write takes exactly one input file"},
        {{"ident", "--port", "p", "x"}, "ident takes no file argument"},
        {{"ident", "--port", "p", "--model", "3"}, "ident takes no --model"},
        {{"note"}, "note takes exactly one input file"},
        {{"note", "a.tw", "-o", "x"}, "note writes no file; -o is not allowed"},
        {{"note-export", "a.tw"}, "note-export needs an output file: -o FILE"},
        {{"note-export", "-o", "x.note"}, "note-export takes exactly one input file"},
        {{"note-import", "a.tw", "b.note"}, "note-import needs an output file: -o FILE"},
        {{"note-import", "a.tw", "-o", "x.tw"}, "note-import takes exactly two input files"},
        {{"note-import", "a.tw", "b.note", "c.note", "-o", "x.tw"}, "note-import takes exactly two input files"},
        {{"note-import", "--model", "3", "a.tw", "b.note", "-o", "x.tw"}, "note-import takes no --model"},
    };
    for (const auto& [args, message] : cases) {
        EXPECT_EQ(run(args), kExitUsage) << message;
        EXPECT_EQ(m_err.str(), "vmprog-cli: " + message + "\n\n" + UsageText());
        EXPECT_EQ(m_out.str(), "");
    }
    // the same codes, of at most eight digits, are taken
    for (const char* code : {"00000003", "0x00000003", "0X3", "3"}) {
        // The eight-digit 00000003 is taken, and an upper-case 0X prefix is taken too.
        ASSERT_EQ(run({"new", "--model", code, "-o", path("m.tw")}), kExitOk) << code;
        EXPECT_EQ(DecodeImageFile(readBytes(path("m.tw"))).value().byte(0x0017), 3) << code;
    }
}

// After "--" a name starting with a dash counts as an input file. As the value of -o it needs no
// "--".
TEST_F(CliTest, FileNamesMayStartWithADashAfterDoubleDash) {
    const std::string name = path("-odd.tw");
    ASSERT_EQ(run({"new", "-o", name}), kExitOk);
    EXPECT_EQ(run({"info", "--", name}), kExitOk);
}

// Collects on its own thread what a writer sends through a FIFO or a socket until it closes.
class Receiver {
public:
    /** open blocks until the writer comes and returns the descriptor to read. */
    explicit Receiver(std::function<int()> open)
        : m_thread([this, open = std::move(open)] {
              const int fd = open();
              std::uint8_t buffer[4096];
              // The loop reads until end of file or an error. A negative descriptor from open
              // skips reading altogether.
              for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
                  m_data.insert(m_data.end(), buffer, buffer + n);
              }
              if (fd >= 0) {
                  ::close(fd);
              }
          }) {}
    // The thread's lambda captures this, so a copied or assigned Receiver would leave the thread
    // using the wrong object.
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    // Destroying a std::thread that can still be joined calls std::terminate, so a Receiver that
    // finish never joined joins here.
    ~Receiver() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    /** The bytes received; poke plays a writer that sends nothing, so a writer that never came
     *  (or replaced the node) fails the test instead of hanging it. */
    Bytes finish(const std::function<void()>& poke) {
        // poke has to run before join. Otherwise a thread still blocked in open or accept would
        // keep join waiting forever.
        poke();
        m_thread.join();
        return m_data;
    }

private:
    // Only the thread writes m_data, and finish reads it only after join, so it needs no lock. It
    // is declared before m_thread, so it exists before the thread starts.
    Bytes m_data;
    std::thread m_thread;
};

// The zeroed address keeps sun_path terminated even when a long path is cut to fit. Any failed
// step returns -1, and the backlog is 4.
int listeningSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 4) != 0) {
        return -1;
    }
    return fd;
}

// The result of connect is ignored. A connection that closes at once lets accept return, and the
// read then sees end of file with no data.
void connectAndClose(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
}

// Each output target is resolved through its links, and the bytes must reach the final file while
// the named link or node stays as it was. FIFOs, sockets and /dev/null are written in place, and
// "-" goes to standard output.
TEST_F(CliTest, OutputsFollowLinksAndWriteDevicesInPlace) {
    const Bytes expected = EncodeImageFile(DefaultImage(3, kDefaultPowerOnPassword));
    fs::create_directory(path("real"));
    writeBytes(path("real/radio.tw"), Bytes{1, 2, 3});
    fs::create_directory_symlink(path("real"), path("dirlink"));

    struct Case {
        const char* name;
        std::function<std::string()> make;  // prepares the path and returns it
        std::function<Bytes()> written;     // what reached the destination
        std::function<void()> nodeKept;     // checks that the named node is as it was
    };
    std::unique_ptr<Receiver> receiver;
    auto isLinkTo = [&](const std::string& link, const std::string& target) {
        // The check asserts that the link still exists and that its stored target text has not
        // changed.
        return [link = path(link), target] {
            ASSERT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(fs::read_symlink(link).string(), target);
        };
    };
    const Case cases[] = {
        {"symbolic link",
         [&] {
             fs::create_symlink(path("real/radio.tw"), path("link.tw"));
             return path("link.tw");
         },
         [&] { return readBytes(path("real/radio.tw")); }, isLinkTo("link.tw", path("real/radio.tw"))},
        {"relative chain",
         [&] {
             // first.tw points to real/chain.tw, which points to link.tw resolved inside real/, so
             // the write must land in real/link.tw.
             fs::create_symlink("link.tw", path("real/chain.tw"));  // relative to real/
             fs::create_symlink("real/chain.tw", path("first.tw"));
             writeBytes(path("real/link.tw"), Bytes{4});
             return path("first.tw");
         },
         [&] { return readBytes(path("real/link.tw")); }, isLinkTo("first.tw", "real/chain.tw")},
        {"dangling link",
         [&] {
             // later.tw does not exist yet. The write has to create it next to the link, at
             // path("later.tw").
             fs::create_symlink("later.tw", path("dangling.tw"));
             return path("dangling.tw");
         },
         [&] { return readBytes(path("later.tw")); }, isLinkTo("dangling.tw", "later.tw")},
        {"FIFO",
         [&] {
             EXPECT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
             fs::create_hard_link(path("fifo"), path("fifo-poke"));  // reaches it even if replaced
             // A reader must already be waiting before the tool opens the FIFO for writing, so the
             // Receiver starts inside make, before run.
             receiver = std::make_unique<Receiver>([p = path("fifo")] { return ::open(p.c_str(), O_RDONLY); });
             return path("fifo");
         },
         [&] {
             return receiver->finish([p = path("fifo-poke")] {
                 const int fd = ::open(p.c_str(), O_WRONLY | O_NONBLOCK);
                 if (fd >= 0) {
                     ::close(fd);
                 }
             });
         },
         [&] { EXPECT_TRUE(fs::is_fifo(path("fifo"))); }},
        {"socket",
         [&] {
             const int server = listeningSocket(path("socket"));
             EXPECT_GE(server, 0);
             fs::create_hard_link(path("socket"), path("socket-poke"));
             // The thread accepts one connection and then closes the listening socket.
             receiver = std::make_unique<Receiver>([server] {
                 const int fd = ::accept(server, nullptr, nullptr);
                 ::close(server);
                 return fd;
             });
             return path("socket");
         },
         [&] { return receiver->finish([p = path("socket-poke")] { connectAndClose(p); }); },
         [&] { EXPECT_TRUE(fs::is_socket(path("socket"))); }},
        {"/dev/null", [] { return std::string("/dev/null"); }, [&] { return expected; },
         [] { EXPECT_TRUE(fs::is_character_file("/dev/null")); }},
        {"standard output", [] { return std::string("-"); }, [&] { return outBytes(); }, [] {}},
    };
    // make runs before run and written after it, because written joins the receiver thread that
    // make started.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = c.make();
        EXPECT_EQ(run({"new", "--model", "3", "-o", target}), kExitOk) << m_err.str();
        EXPECT_EQ(c.written(), expected);
        c.nodeKept();
    }

    // what cannot be written stays as it was
    fs::create_symlink("loop-b", path("loop-a"));
    fs::create_symlink("loop-a", path("loop-b"));
    for (const std::string& bad : {path("dirlink"), path("loop-a")}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(run({"new", "-o", bad}), kExitFailure);
        EXPECT_NE(m_err.str().find(bad), std::string::npos) << m_err.str();
        EXPECT_TRUE(fs::is_symlink(bad));
    }
    // m_err is cleared on each run, so it now holds the error from loop-a, the last path tried.
    EXPECT_NE(m_err.str().find(std::strerror(ELOOP)), std::string::npos) << m_err.str();
    EXPECT_TRUE(fs::is_directory(path("dirlink")));
}

// With "-o -", each writing verb must put on standard output the same bytes it writes to a file,
// leave standard error empty and never create a file named "-".
TEST_F(CliTest, EveryOutputCanGoToStandardOutput) {
    ASSERT_EQ(run({"demo", "-o", path("d.tw")}), kExitOk);
    ASSERT_EQ(run({"unpack", path("d.tw"), "-o", path("d.bin")}), kExitOk);
    ASSERT_EQ(run({"note-export", path("d.tw"), "-o", path("d.note")}), kExitOk);
    const std::vector<std::vector<std::string>> commands = {
        {"new", "--model", "3"},       {"demo"},
        {"unpack", path("d.tw")},      {"pack", path("d.bin")},
        {"encode", path("d.bin")},     {"decode", path("d.tw")},
        {"note-export", path("d.tw")}, {"note-import", path("d.tw"), path("d.note")},
    };
    for (std::vector<std::string> args : commands) {
        SCOPED_TRACE(args[0]);
        args.insert(args.end(), {"-o", path("out")});
        ASSERT_EQ(run(args), kExitOk) << m_err.str();
        // Only the value after -o changes, from the file path to "-".
        args.back() = "-";
        ASSERT_EQ(run(args), kExitOk) << m_err.str();
        EXPECT_EQ(outBytes(), readBytes(path("out")));
        EXPECT_EQ(m_err.str(), "");
    }
    EXPECT_FALSE(fs::exists(path("-")));
}

// Tab, newline, carriage return, NUL and backslash print as \t, \n, \r, \0 and \\, so each line
// keeps exactly nine tabs and no NUL.
TEST_F(CliTest, ChannelNamesEscapeTheBytesThatWouldBreakTheLines) {
    Configuration state = DemoConfiguration(3);
    const std::uint8_t name[] = {'A', '\t', '\n', '\r', 0x00, '\\', 'z'};
    for (std::size_t i = 0; i < sizeof name; ++i) {
        // For i = 0 the offset is 0x2000 + 160 + 19, which is 0x2000 + 179.
        state.image().setByte(0x2000 + 32 * 5 + 19 + i, name[i]);  // channel 5, record bytes 20-26
    }
    writeBytes(path("names.tw"), EncodeImageFile(state.image()));

    ASSERT_EQ(run({"channels", path("names.tw")}), kExitOk);
    const auto lines = outLines();
    ASSERT_EQ(lines.size(), 203u);
    for (const std::string& line : lines) {
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 9) << line;
        EXPECT_EQ(line.find('\0'), std::string::npos) << line;
    }
    EXPECT_EQ(lines[5], "5\t144.63500\t144.63500\tA\\t\\n\\r\\0\\\\z\t12.5K\t25K\tHigh\tD051N\tD051N\tOff");
}

// A missing output folder is reported before the port is touched, so the error names the output
// and not the port.
TEST_F(CliTest, ReadChecksItsOutputBeforeTheRadio) {
    const std::string port = path("no-such-port");
    EXPECT_EQ(run({"read", "--port", port, "-o", path("missing/read.tw")}), kExitFailure);
    EXPECT_NE(m_err.str().find(path("missing/read.tw")), std::string::npos) << m_err.str();
    EXPECT_EQ(m_err.str().find(port), std::string::npos) << m_err.str();

    // a good output waits for the radio, and without one it stays as it was
    writeBytes(path("read.tw"), Bytes{7, 7});
    // With a usable output and no radio the exit is kExitNoRadio. The old file is unchanged, and
    // it is the only entry in the folder.
    EXPECT_EQ(run({"read", "--port", port, "-o", path("read.tw")}), kExitNoRadio);
    EXPECT_NE(m_err.str().find(port), std::string::npos) << m_err.str();
    EXPECT_EQ(readBytes(path("read.tw")), (Bytes{7, 7}));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

// The simulator serves radio.tw on the port that device() returns. The image goes to standard
// output and the report to standard error, and only byte 0x2001 is compared.
TEST_F(CliTest, ReadToStandardOutputKeepsTheReportApart) {
    Configuration radio = DemoConfiguration(0x31);
    writeBytes(path("radio.tw"), EncodeImageFile(radio.image()));
    vm::test::SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--image", path("radio.tw")});
    ASSERT_FALSE(sim.device().empty());
    ASSERT_EQ(run({"read", "--port", sim.device(), "-o", "-"}), kExitOk) << m_err.str();
    EXPECT_EQ(m_err.str(), "Reading completed!\n");
    const Result<RadioImage> read = DecodeImageFile(outBytes());
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value().byte(0x2000 + 1), radio.image().byte(0x2000 + 1));
}

// The installed program reports the same statuses to a shell.
TEST_F(CliTest, ProcessExitStatuses) {
    // Both paths are single-quoted and all output is discarded. An exit caused by a signal gives
    // -1, so it cannot pass as a status.
    auto status = [&](const std::string& args) {
        const std::string command = std::string("'") + VMPROG_CLI_PATH + "' " + args + " >/dev/null 2>&1";
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    const std::string out = "'" + path("p.tw") + "'";
    // The statuses are 0 for success, 2 for usage, 3 for a file that is no image file and 1 for
    // other failures.
    EXPECT_EQ(status("new --model 3 -o " + out), 0);
    EXPECT_EQ(status("info " + out), 0);
    EXPECT_EQ(status("info"), 2);
    writeBytes(path("bad.tw"), Bytes{1, 2, 3});
    EXPECT_EQ(status("info '" + path("bad.tw") + "'"), 3);
    EXPECT_EQ(status("info '" + path("absent.tw") + "'"), 1);
    // A malformed second input to note-import also gives status 3.
    EXPECT_EQ(status("note-import " + out + " '" + path("bad.tw") + "' -o " + out), 3);
}

}  // namespace
}  // namespace vm::cli
