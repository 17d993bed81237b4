// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "CliFixture.h"
#include "ImageBytes.h"
#include "ImageFile.h"
#include "Strings.h"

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
    // A YAML file is not an image file, so export refuses it with kExitBadImageFile.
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
    // Xor with 0xFF flips all eight bits, so exactly one byte differs and it surely differs.
    b.setByte(0x3FF1, static_cast<std::uint8_t>(a.byte(0x3FF1) ^ 0xFF));
    writeBytes(path("a.tw"), EncodeImageFile(a));
    writeBytes(path("b.tw"), EncodeImageFile(b));
    EXPECT_EQ(run({"diff", path("a.tw"), path("a.tw")}), kExitOk);
    EXPECT_EQ(m_out.str(), "");
    EXPECT_EQ(run({"diff", path("a.tw"), path("b.tw")}), kExitFailure);
    // The expected line gives the address and both values in two-digit uppercase hex. With --bytes
    // it is the same here, since the only change is that single byte.
    char line[64];
    std::snprintf(line, sizeof line, "bytes 0x3FF1: %02X -> %02X\n", unsigned{a.byte(0x3FF1)},
                  unsigned{b.byte(0x3FF1)});
    EXPECT_EQ(m_out.str(), line);
    EXPECT_EQ(run({"diff", "--bytes", path("a.tw"), path("b.tw")}), kExitFailure);
    EXPECT_EQ(m_out.str(), line);
    // diff needs two files and --bytes belongs to diff alone, so both of these are usage errors.
    EXPECT_EQ(run({"diff", path("a.tw")}), kExitUsage);
    EXPECT_EQ(run({"info", "--bytes", path("a.tw")}), kExitUsage);
}

TEST_F(TextVerbs, ReportWritesAnHtmlPageInTheLanguageAskedFor) {
    ASSERT_EQ(run({"demo", "-o", path("shop.tw")}), kExitOk) << m_err.str();
    ASSERT_EQ(run({"report", path("shop.tw"), "-o", path("en.html")}), kExitOk) << m_err.str();
    const Bytes en = readBytes(path("en.html"));
    const std::string english(en.begin(), en.end());
    EXPECT_EQ(english.rfind("<!DOCTYPE html>", 0), 0U);
    EXPECT_NE(english.find("<td>shop.tw</td>"), std::string::npos);  // the file's name, not its folder
    // Finds the header cell holding the English date label, then the next "</th><td>". That marker
    // is 9 characters long, which is why the date is read from date + 9.
    const std::size_t date =
        english.find("</th><td>", english.find(">" + Text(TextId::ReportDate, Language::English) + "<"));
    ASSERT_NE(date, std::string::npos);
    const std::string today = english.substr(date + 9, 10);  // YYYY-MM-DD
    EXPECT_TRUE(std::all_of(today.begin(), today.end(), [](char c) { return c == '-' || (c >= '0' && c <= '9'); }))
        << today;
    EXPECT_EQ(english.substr(date + 9 + 10, 5), "</td>");
    EXPECT_NE(english.find(Text(TextId::ReportChannels, Language::English)), std::string::npos);

    ASSERT_EQ(run({"report", "--language", "zh", path("shop.tw"), "-o", path("zh.html")}), kExitOk) << m_err.str();
    const Bytes zh = readBytes(path("zh.html"));
    const std::string chinese(zh.begin(), zh.end());
    EXPECT_NE(chinese.find(Text(TextId::ReportChannels, Language::Chinese)), std::string::npos);
    // At least this English label must not appear in the Chinese page.
    EXPECT_EQ(chinese.find(Text(TextId::FunctionSetup, Language::English)), std::string::npos);

    // An unknown language is a usage error and no page is written. export takes no --language,
    // report needs -o, and an HTML page is not an image file.
    EXPECT_EQ(run({"report", path("shop.tw"), "-o", path("fr.html"), "--language", "fr"}), kExitUsage);
    EXPECT_NE(m_err.str().find("invalid language 'fr' (en or zh)"), std::string::npos) << m_err.str();
    EXPECT_FALSE(fs::exists(path("fr.html")));
    EXPECT_EQ(run({"export", path("shop.tw"), "-o", path("x.yaml"), "--language", "en"}), kExitUsage);
    EXPECT_EQ(run({"report", path("shop.tw")}), kExitUsage);  // no -o
    EXPECT_EQ(run({"report", path("en.html"), "-o", path("x.html")}), kExitBadImageFile);
}

}  // namespace
}  // namespace vm::cli
