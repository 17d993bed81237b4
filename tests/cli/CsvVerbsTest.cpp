// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ChannelColumns.h"
#include "ChannelRows.h"
#include "CliFixture.h"
#include "Configuration.h"
#include "ImageFile.h"
#include "TextContext.h"

namespace vm::cli {
namespace {

namespace fs = std::filesystem;

using CsvVerbsTest = test::CliFixture;
using test::readBytes;
using test::writeBytes;

// Heading line shared by the hand-written import files. The data rows follow its column order, so
// "3,GOOD,440.003000,,,TSQL,,100.0,NFM,Low" means location 3, name GOOD, frequency 440.003 MHz,
// TSQL, cTone 100.0, mode NFM, power Low.
const std::string kHeading = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,Mode,Power\n";

// Turns text into Bytes, one byte per character, so that text written with writeBytes compares
// equal to what readBytes returns.
Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Exports a demo image to CSV, imports that CSV into an empty image of the same model, and checks
// that the channel listings of both images are identical.
TEST_F(CsvVerbsTest, ExportedDemoChannelsImportIntoAnEmptyImage) {
    ASSERT_EQ(run({"demo", "--model", "3", "-o", path("demo.tw")}), kExitOk);
    ASSERT_EQ(run({"new", "--model", "3", "-o", path("empty.tw")}), kExitOk);
    // The CSV goes to the file named by -o, so standard output must stay empty.
    ASSERT_EQ(run({"export-csv", path("demo.tw"), "-o", path("demo.csv")}), kExitOk) << m_err.str();
    EXPECT_EQ(m_out.str(), "");

    const Bytes csv = readBytes(path("demo.csv"));
    const std::string text(csv.begin(), csv.end());
    // rfind with start position 0 only matches at the very beginning, so this checks that the text
    // opens with the heading.
    EXPECT_EQ(text.rfind("Location,Name,Frequency,Duplex,Offset,Tone,", 0), 0u);
    // Rows end with CRLF. Searching with the "\r\n" in front ties the match to the start of a
    // line, here the row for location 0.
    EXPECT_NE(text.find("\r\n0,,145.100000,,0.000000,,88.5,88.5,017,NN,017,Tone->Tone,FM,12.50,,High,\r\n"),
              std::string::npos)
        << text;

    ASSERT_EQ(run({"import-csv", path("empty.tw"), path("demo.csv"), "-o", path("back.tw")}), kExitOk) << m_err.str();
    const std::vector<std::string> report = outLines();
    ASSERT_EQ(report.size(), 33u);
    EXPECT_EQ(report.front(), "line 2: location 0 accepted");
    EXPECT_EQ(report.back(), "32 accepted, 0 rejected");

    ASSERT_EQ(run({"channels", path("demo.tw")}), kExitOk);
    const std::vector<std::string> demoRows = outLines();
    ASSERT_EQ(run({"channels", path("back.tw")}), kExitOk);
    // Both images are listed with the same verb. Equal listings show that the import rebuilt every
    // channel the listing shows.
    EXPECT_EQ(outLines(), demoRows);
}

TEST_F(CsvVerbsTest, ARejectedRowWritesNothingUnlessSkipBadIsGiven) {
    ASSERT_EQ(run({"new", "-o", path("a.tw")}), kExitOk);
    writeBytes(path("in.csv"), textBytes(kHeading + "3,GOOD,440.003000,,,TSQL,,100.0,NFM,Low\n"
                                                    "4,BAD,440.100000,,,Tone,61.0,,FM,High\n"));
    // The output path already holds a file, so the test can show that a failed import leaves it
    // untouched.
    writeBytes(path("out.tw"), textBytes("previous"));
    // The same report is expected with and without --skip-bad. Row 3 is accepted after its 440.003
    // MHz is moved to 440.00000. Row 4 is rejected for its 61.0 Hz tone.
    const std::string expectedReport =
        "line 2: location 3 accepted\n"
        "  RX frequency 440.003000 MHz moved onto the channel raster: 440.00000\n"
        "line 3: rejected: 61.0 Hz is not a CTCSS tone of this radio\n"
        "1 accepted, 1 rejected\n";

    // One rejected row makes the whole import fail with kExitFailure. The summary still lists the
    // accepted row, yet out.tw keeps its old contents.
    EXPECT_EQ(run({"import-csv", path("a.tw"), path("in.csv"), "-o", path("out.tw")}), kExitFailure);
    EXPECT_EQ(m_out.str(), expectedReport);
    EXPECT_EQ(m_err.str(), "vmprog-cli: nothing written: rows were rejected (--skip-bad imports the others)\n");
    EXPECT_EQ(readBytes(path("out.tw")), textBytes("previous"));

    // With --skip-bad the accepted rows are written and the run succeeds. The error stream stays
    // empty even though a row was rejected.
    EXPECT_EQ(run({"import-csv", path("a.tw"), path("in.csv"), "--skip-bad", "-o", path("out.tw")}), kExitOk);
    EXPECT_EQ(m_out.str(), expectedReport);
    EXPECT_EQ(m_err.str(), "");
    const Result<RadioImage> image = DecodeImageFile(readBytes(path("out.tw")));
    ASSERT_TRUE(image);
    const Configuration config = Configuration::fromImage(image.value());
    const TextContext context;
    // The channel imported at CSV location 3 is read here from listing row 4. The kCol constants
    // count from 1, hence the "- 1" when indexing RowTexts.
    const RowTexts row4 = RowTextsOf(config, ChannelText(config, context), 4);
    EXPECT_EQ(row4[kColRx - 1], "440.00000");
    // The name is padded with spaces to seven characters.
    EXPECT_EQ(row4[kColName - 1], "GOOD   ");
    // Mode NFM in the CSV shows up as 12.5K channel spacing.
    EXPECT_EQ(row4[kColSpacing - 1], "12.5K");
    EXPECT_EQ(row4[kColRxTone - 1], "100.0");
    // Row 5, where location 4 would appear, holds no channel. With only one channel programmed,
    // the rejected row was skipped completely rather than partly written.
    EXPECT_FALSE(RowChannel(config, 5));
    EXPECT_EQ(ProgrammedChannels(config), 1);
}

// With "-o -" the image bytes take standard output, so the import report moves to the error
// stream.
TEST_F(CsvVerbsTest, TheReportGoesToTheErrorStreamWhenTheImageGoesToStandardOutput) {
    ASSERT_EQ(run({"new", "-o", path("a.tw")}), kExitOk);
    // A row with only a location and a frequency is accepted; empty fields are allowed.
    writeBytes(path("in.csv"), textBytes(kHeading + "0,,440.000000,,,,,,,\n"));
    ASSERT_EQ(run({"import-csv", path("a.tw"), path("in.csv"), "-o", "-"}), kExitOk);
    EXPECT_EQ(m_err.str(), "line 2: location 0 accepted\n1 accepted, 0 rejected\n");
    // Standard output must decode as a whole image file, so no report text may be mixed into it.
    EXPECT_TRUE(DecodeImageFile(outBytes()));
}

TEST_F(CsvVerbsTest, FailuresAndUsage) {
    ASSERT_EQ(run({"new", "-o", path("a.tw")}), kExitOk);
    // This heading has no Location column, so the import fails before any row is processed and
    // creates no output file.
    writeBytes(path("names.csv"), textBytes("Name,Frequency\nA,440\n"));
    EXPECT_EQ(run({"import-csv", path("a.tw"), path("names.csv"), "-o", path("out.tw")}), kExitFailure);
    EXPECT_EQ(m_err.str(), "vmprog-cli: " + path("names.csv") + ": The heading line has no Location column\n");
    EXPECT_FALSE(fs::exists(path("out.tw")));

    writeBytes(path("not-an-image.tw"), textBytes("hello"));
    // Input that is not an image file gives kExitBadImageFile and no CSV.
    EXPECT_EQ(run({"export-csv", path("not-an-image.tw"), "-o", path("out.csv")}), kExitBadImageFile);
    EXPECT_FALSE(fs::exists(path("out.csv")));

    // Each usage error pairs arguments with the message expected. The message is followed by a
    // blank line and the full usage text.
    const std::vector<std::pair<std::vector<std::string>, std::string>> usage = {
        {{"export-csv", path("a.tw")}, "export-csv needs an output file: -o FILE"},
        {{"export-csv", path("a.tw"), "--skip-bad", "-o", "x.csv"}, "export-csv takes no --skip-bad"},
        {{"import-csv", path("a.tw"), "-o", "x.tw"}, "import-csv takes exactly two input files"},
        {{"import-csv", path("a.tw"), "in.csv", "--model", "3", "-o", "x.tw"}, "import-csv takes no --model"},
    };
    for (const auto& [args, message] : usage) {
        EXPECT_EQ(run(args), kExitUsage) << message;
        EXPECT_EQ(m_err.str(), "vmprog-cli: " + message + "\n\n" + UsageText());
    }
}

}  // namespace
}  // namespace vm::cli
