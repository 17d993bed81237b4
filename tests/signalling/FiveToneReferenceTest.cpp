// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FiveToneDigits.h"
#include "FiveToneReference.h"
#include "Strings.h"

namespace vm::test {
namespace {

// Joins lines with CRLF between them and none after the last. For example, {"", "NATEL"} gives
// "\r\nNATEL", and an empty vector gives an empty string. Every expected text below is built this
// way.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += (i == 0 ? "" : "\r\n") + lines[i];
    }
    return text;
}

// Splits on CRLF, undoing joined. For "a\r\nb" it finds the break at 1, keeps "a", resumes at 3
// and then keeps "b". Text with no break, even empty text, still yields one line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + 2;
    }
    // The piece after the last break is always pushed, so a trailing CRLF would show up as a final
    // empty line.
    lines.push_back(text.substr(from));
    return lines;
}

// Standard 11 is NATEL. The sixteen tone lines are the same in both languages; only the heading,
// the length line and the group and repeat lines are translated.
TEST(ToneReference, NatelInBothLanguages) {
    // A three-digit frequency gets an extra blank so its digits line up with the four-digit ones,
    // as "1  631" does under "0 1633".
    const std::vector<std::string> tones = {"0 1633", "1  631", "2  697", "3  770", "4  852", "5  941",
                                            "6 1040", "7 1209", "8 1336", "9 1477", "A 1995", "B  571",
                                            "C 2205", "D 2437", "E 1805", "F 2694"};
    // Each reference text has the same frame: an empty line, the standard's name, an empty line
    // and the heading. Then come sixteen tone lines for 0 to F and three closing lines, 23 lines
    // in all.
    std::vector<std::string> english = {"", "NATEL", "", "TONE FREQ(Hz)"};
    english.insert(english.end(), tones.begin(), tones.end());
    english.insert(english.end(), {"LENGTH(ms) 70", "GROUP TONE A", "REPEAT TONE E"});
    EXPECT_EQ(ToneReferenceText(11, Language::English), joined(english));

    std::vector<std::string> chinese = {"", "NATEL", "", "音频(Hz)"};
    chinese.insert(chinese.end(), tones.begin(), tones.end());
    chinese.insert(chinese.end(), {"音长(ms) 70", "组音A", "重复音E"});
    EXPECT_EQ(ToneReferenceText(11, Language::Chinese), joined(chinese));
}

// In DVEI1, tone A carries two frequencies joined by a slash and is written after a single blank.
// D, whose 885 also appears in A, keeps the two-blank alignment of a three-digit value.
TEST(ToneReference, Dvei1KeepsOneBlankBeforeItsSharedGroupTone) {
    EXPECT_EQ(
        ToneReferenceText(4, Language::English),
        joined(
            {"",       "DVEI1",  "",       "TONE FREQ(Hz)", "0 2200",        "1  970",       "2 1060",       "3 1160",
             "4 1270", "5 1400", "6 1530", "7 1670",        "8 1830",        "9 2000",       "A 825/885",    "B  740",
             "C 2600", "D  885", "E 2400", "F  680",        "LENGTH(ms) 70", "GROUP TONE A", "REPEAT TONE E"}));
}

// EURO SIGNAL (standard 10) writes decimal frequencies after one blank. A tone with no frequency
// is the bare digit with no trailing blank, and its tone length line reads 100.
TEST(ToneReference, EuroSignalWritesDecimalsWithOneBlankAndDigitsWithoutToneAlone) {
    EXPECT_EQ(ToneReferenceText(10, Language::English), joined({"",
                                                                "EURO SIGNAL",
                                                                "",
                                                                "TONE FREQ(Hz)",
                                                                "0 979.8",
                                                                "1 903.1",
                                                                "2 832.5",
                                                                "3 767.4",
                                                                "4 707.4",
                                                                "5 652.0",
                                                                "6 601.0",
                                                                "7 554.0",
                                                                "8 510.7",
                                                                "9 470.8",
                                                                "A",
                                                                "B",
                                                                "C",
                                                                "D",
                                                                "E 1062.9",
                                                                "F",
                                                                "LENGTH(ms) 100",
                                                                "GROUP TONE A",
                                                                "REPEAT TONE E"}));
}

TEST(ToneReference, CcittInChinese) {
    EXPECT_EQ(ToneReferenceText(13, Language::Chinese),
              joined({"",         "CCITT",    "",         "音频(Hz)", "0 400.0",     "1 697.0",  "2 770.0",  "3 852.0",
                      "4 941.0",  "5 1209.0", "6 1335.0", "7 1477.0", "8 1663.0",    "9 1800.0", "A 1900.0", "B 2000.0",
                      "C 2100.0", "D 2200.0", "E 2300.0", "F 0.0",    "音长(ms) 70", "组音A",    "重复音E"}));
}

// Spot checks over the other standards: the blank rule, the exceptions and the length line.
TEST(ToneReference, EveryStandardHasItsOwnLines) {
    // line indexes the 23 lines from 0: 1 is the name, 4 to 19 are tones 0 to F (so 13 is 9, 14 is
    // A, 15 is B, 19 is F) and 20 is the length line.
    struct Spot {
        int standard;
        std::size_t line;  // 0-based
        const char* text;
    };
    const Spot spots[] = {
        {0, 15, "B  810"},
        {0, 20, "LENGTH(ms) 70"},
        {1, 19, "F  260"},
        {2, 15, "B"},
        {2, 14, "A  885"},
        {3, 16, "C 2800"},
        {5, 14, "A 825"},
        {5, 15, "B  886"},
        {5, 17, "D  856"},
        {5, 19, "F"},
        {6, 20, "LENGTH(ms) 100"},
        {7, 20, "LENGTH(ms) 70"},
        {8, 14, "A 1050"},
        {8, 19, "F"},
        {9, 19, "F 2247"},
        {9, 20, "LENGTH(ms) 40"},
        {12, 4, "0 637.5"},
        {12, 18, "E 487.5"},
        {12, 14, "A"},
        {12, 20, "LENGTH(ms) 40"},
        {12, 13, "9 1987.5"},
        {6, 4, "0 1981"},
    };
    // For each spot, the test checks the line count, then the name line against
    // FiveToneStandardNames at the same index, then the chosen line. The streamed standard number
    // identifies a failing spot.
    for (const Spot& s : spots) {
        const std::vector<std::string> lines = linesOf(ToneReferenceText(s.standard, Language::English));
        // ASSERT stops the test here, so lines[s.line] is never read from a shorter vector.
        ASSERT_EQ(lines.size(), 23u) << s.standard;
        EXPECT_EQ(lines[1], FiveToneStandardNames()[static_cast<std::size_t>(s.standard)]);
        EXPECT_EQ(lines[s.line], s.text) << s.standard;
    }
}

// The text opens with the CRLF after its empty first line and ends on the last line with no CRLF.
// The standards -1, 14 and 255 all produce exactly the ZVEI1 text of standard 0.
TEST(ToneReference, HasNoLineBreakAfterTheLastLineAndFallsBackToZvei1) {
    const std::string text = ToneReferenceText(0, Language::English);
    EXPECT_TRUE(text.starts_with("\r\nZVEI1\r\n\r\nTONE FREQ(Hz)\r\n0 2400\r\n"));
    EXPECT_TRUE(text.ends_with("\r\nREPEAT TONE E"));
    for (const int outside : {-1, 14, 255}) {
        EXPECT_EQ(ToneReferenceText(outside, Language::English), text) << outside;
    }
}

}  // namespace
}  // namespace vm::test
