#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "CliFixture.h"
#include "ImageBytes.h"
#include "ImageFile.h"

namespace vm::cli {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::writeBytes;

class TextVerbs : public test::CliFixture {};

TEST_F(TextVerbs, ExportThenImportGivesTheSameImageFile) {
    writeBytes(path("radio.tw"), EncodeImageFile(vm::test::RandomImage(3, 0x31)));
    ASSERT_EQ(run({"export", path("radio.tw"), "-o", path("radio.yaml")}), kExitOk) << m_err.str();
    ASSERT_EQ(run({"import", path("radio.yaml"), "-o", path("back.tw")}), kExitOk) << m_err.str();
    EXPECT_EQ(readBytes(path("back.tw")), readBytes(path("radio.tw")));
    EXPECT_EQ(run({"export", path("radio.yaml"), "-o", path("x.yaml")}), kExitBadImageFile);
}

TEST_F(TextVerbs, ProblemsAreNamedByFileLineAndColumnAndNothingIsWritten) {
    const std::string text =
        "model: 0x31\nchannels:\n  \"7\":\n    rx: \"440.00000\"\n    power: Huge\n"
        "    tx off: maybe\n";
    writeBytes(path("bad.yaml"), Bytes(text.begin(), text.end()));
    writeBytes(path("keep.tw"), Bytes{1, 2, 3});
    EXPECT_EQ(run({"import", path("bad.yaml"), "-o", path("keep.tw")}), kExitFailure);
    EXPECT_EQ(m_err.str(), path("bad.yaml") + ":5:12: channel 7 power: 'Huge' is not one of High, Mid, Low\n" +
                               path("bad.yaml") + ":6:13: channel 7 tx off: true or false is expected, not 'maybe'\n" +
                               "vmprog-cli: " + path("bad.yaml") + ": 2 problems; nothing written\n");
    EXPECT_EQ(readBytes(path("keep.tw")), (Bytes{1, 2, 3}));
}

TEST_F(TextVerbs, DiffNamesWhatChangedAndExitsWithOneWhenTheFilesDiffer) {
    RadioImage a = vm::test::RandomImage(8, 0x31);
    RadioImage b = a;
    b.setByte(0x3FF1, static_cast<std::uint8_t>(a.byte(0x3FF1) ^ 0xFF));
    writeBytes(path("a.tw"), EncodeImageFile(a));
    writeBytes(path("b.tw"), EncodeImageFile(b));
    EXPECT_EQ(run({"diff", path("a.tw"), path("a.tw")}), kExitOk);
    EXPECT_EQ(m_out.str(), "");
    EXPECT_EQ(run({"diff", path("a.tw"), path("b.tw")}), kExitFailure);
    char line[64];
    std::snprintf(line, sizeof line, "bytes 0x3FF1: %02X -> %02X\n", unsigned{a.byte(0x3FF1)},
                  unsigned{b.byte(0x3FF1)});
    EXPECT_EQ(m_out.str(), line);
    EXPECT_EQ(run({"diff", "--bytes", path("a.tw"), path("b.tw")}), kExitFailure);
    EXPECT_EQ(m_out.str(), line);
    EXPECT_EQ(run({"diff", path("a.tw")}), kExitUsage);
    EXPECT_EQ(run({"info", "--bytes", path("a.tw")}), kExitUsage);
}

}  // namespace
}  // namespace vm::cli
