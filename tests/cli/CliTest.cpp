#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AppState.h"
#include "CliFixture.h"
#include "Eliminator.h"
#include "ImageFile.h"

namespace vm::cli {
namespace {

namespace fs = std::filesystem;

using CliTest = test::CliFixture;
using test::readBytes;
using test::writeBytes;

TEST_F(CliTest, NewWritesTheDefaultImageOfTheModel) {
    ASSERT_EQ(run({"new", "--model", "0x03", "-o", path("a.tw")}), kExitOk) << m_err.str();
    Result<RadioImage> image = DecodeImageFile(readBytes(path("a.tw")));
    ASSERT_TRUE(image);
    EXPECT_EQ(image.value(), DefaultImage(3, kDefaultPowerOnPassword));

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
              std::string::npos) << info;
    EXPECT_NE(info.find("channels: 32\n"), std::string::npos) << info;

    ASSERT_EQ(run({"channels", path("d.tw")}), kExitOk);
    const auto lines = outLines();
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
    ASSERT_EQ(raw.size(), kImageSize);
    ASSERT_EQ(run({"pack", path("d.bin"), "-o", path("again.tw")}), kExitOk);
    EXPECT_EQ(readBytes(path("again.tw")), readBytes(path("d.tw")));

    for (std::size_t size : {kImageSize - 1, kImageSize + 1, std::size_t{0}}) {
        writeBytes(path("bad.bin"), Bytes(size, 0x11));
        EXPECT_EQ(run({"pack", path("bad.bin"), "-o", path("bad.tw")}), kExitFailure) << size;
        EXPECT_NE(m_err.str().find("16384"), std::string::npos) << m_err.str();
        EXPECT_FALSE(fs::exists(path("bad.tw")));
    }
}

TEST_F(CliTest, EncodeAndDecodeAnyFile) {
    Bytes data;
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
    EXPECT_EQ(readBytes(path("abc.z")), (Bytes{0x61, 0x62, 0x63, 0x00}));

    writeBytes(path("corrupt"), Bytes{0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x14, 0x7F, 0x01});
    writeBytes(path("out"), Bytes{1, 2, 3});
    EXPECT_EQ(run({"decode", path("corrupt"), "-o", path("out")}), kExitFailure);
    EXPECT_FALSE(m_err.str().empty());
    EXPECT_EQ(readBytes(path("out")), (Bytes{1, 2, 3}));  // the old output survives
}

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
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"adir", "keep.tw"}));
}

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
    EXPECT_FALSE(fs::exists("x.tw"));
    EXPECT_EQ(run({"--help"}), kExitOk);
    EXPECT_NE(m_out.str().find("Usage: vmprog-cli"), std::string::npos);
}

TEST_F(CliTest, FileNamesMayStartWithADashAfterDoubleDash) {
    const std::string name = path("-odd.tw");
    ASSERT_EQ(run({"new", "-o", name}), kExitOk);
    EXPECT_EQ(run({"info", "--", name}), kExitOk);
}

// The installed program reports the same statuses to a shell.
TEST_F(CliTest, ProcessExitStatuses) {
    auto status = [&](const std::string& args) {
        const std::string command = std::string("'") + VMPROG_CLI_PATH + "' " + args + " >/dev/null 2>&1";
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    const std::string out = "'" + path("p.tw") + "'";
    EXPECT_EQ(status("new --model 3 -o " + out), 0);
    EXPECT_EQ(status("info " + out), 0);
    EXPECT_EQ(status("info"), 2);
    writeBytes(path("bad.tw"), Bytes{1, 2, 3});
    EXPECT_EQ(status("info '" + path("bad.tw") + "'"), 3);
    EXPECT_EQ(status("info '" + path("absent.tw") + "'"), 1);
}

}  // namespace
}  // namespace vm::cli
