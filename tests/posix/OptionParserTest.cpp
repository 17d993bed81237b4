// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "OptionParser.h"

namespace vm::posix {
namespace {

using Words = std::vector<std::string>;

// Decimal, or hexadecimal after 0x or 0X. Leading zeros stay decimal, and signs, spaces and stray
// characters are refused. The largest and the overflowing cases assume a 64-bit unsigned long.
TEST(ParseNumber, DecimalOrHexadecimalAndNothingElse) {
    const std::vector<std::pair<std::string, std::optional<unsigned long>>> cases = {
        {"0", 0},
        {"255", 255},
        {"007", 7},  // decimal, not octal
        {"0x1f", 31},
        {"0X1F", 31},
        {"0x00", 0},
        {"18446744073709551615", ULONG_MAX},
        {"", std::nullopt},
        {"0x", std::nullopt},
        {"x1", std::nullopt},
        {"12a", std::nullopt},
        {"0x1g", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"0x0x1", std::nullopt},
        {"18446744073709551616", std::nullopt},
    };
    // The text is quoted in the failure output so that empty and space-padded inputs are visible.
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ParseNumber(text), expected) << "'" << text << "'";
    }
}

// A parser with one option of each kind that writes down what it was given.
struct Recorder {
    Words taken;
    OptionParser parser;

    // Each registration returns the parser, so the calls chain.
    explicit Recorder(bool withOperands, OptionWording wording = {}) : parser(wording) {
        parser.flag({"--once"}, [this] { taken.push_back("once"); })
            .option({"-o", "--output"},
                    [this](const std::string& value) -> OptionParser::Check {
                        if (value == "bad") {
                            return "refused " + value;
                        }
                        taken.push_back("output=" + value);
                        return std::nullopt;
                    })
            .number({"-n", "--count"}, 1, 10,
                    [this](unsigned long n) { taken.push_back("count=" + std::to_string(n)); })
            .stop({"--help", "-h"});
        // Without an operand handler, any word that is not a known option is an unknown argument.
        if (withOperands) {
            parser.operands([this](const std::string& word) { taken.push_back("operand=" + word); });
        }
    }
};

struct Case {
    const char* name;
    Words words;
    bool operands;
    Words taken;        // what the handlers got, in order
    // Empty means the parse must succeed and end as `end` says.
    std::string error;  // empty: no mistake
    ParseEnd end = ParseEnd::Complete;
};

TEST(OptionParser, TakesWordsInOrderAndReportsTheFirstMistake) {
    // Handlers run as their words are read, so work done before a mistake stays in `taken`, while
    // nothing after the first mistake runs. A value is taken from the next word even if it looks
    // like an option. The first "--" among operands ends option parsing, so later "--once", "-o"
    // and "--" are operands.
    const Case cases[] = {
        {"nothing", {}, false, {}, ""},
        {"flag", {"--once"}, false, {"once"}, ""},
        {"value from the next word", {"--output", "a"}, false, {"output=a"}, ""},
        {"value after =", {"--output=a=b"}, false, {"output=a=b"}, ""},
        {"empty value after =", {"--output="}, false, {"output="}, ""},
        {"the next word whatever it is", {"-o", "--once"}, false, {"output=--once"}, ""},
        {"short option with =", {"-o=x"}, false, {}, "unknown argument '-o=x'"},
        {"missing value", {"--once", "--output"}, false, {"once"}, "--output needs a value"},
        {"flag with a value", {"--once=yes"}, false, {}, "--once takes no value"},
        {"refused value", {"--output", "bad", "--once"}, false, {}, "refused bad"},
        {"number in hexadecimal", {"--count", "0x0A"}, false, {"count=10"}, ""},
        {"number too large", {"--count", "11"}, false, {}, "--count: '11' is not a number from 1 to 10"},
        {"number too small", {"--count=0"}, false, {}, "--count: '0' is not a number from 1 to 10"},
        {"no number", {"-n", ""}, false, {}, "-n: '' is not a number from 1 to 10"},
        {"signed number", {"-n", "-1"}, false, {}, "-n: '-1' is not a number from 1 to 10"},
        {"unknown long option", {"--bogus=1"}, false, {}, "unknown argument '--bogus'"},
        {"stop word", {"--once", "--help", "--bogus"}, false, {"once"}, "", ParseEnd::Stopped},
        {"stop word with a value", {"-n", "3", "--help=x"}, false, {"count=3"}, "", ParseEnd::Stopped},
        {"mistake before the stop word", {"--bogus", "-h"}, false, {}, "unknown argument '--bogus'"},
        {"operand refused", {"file"}, false, {}, "unknown argument 'file'"},
        {"dash refused", {"-"}, false, {}, "unknown argument '-'"},
        {"empty word refused", {""}, false, {}, "unknown argument ''"},
        {"double dash refused", {"--"}, false, {}, "unknown argument '--'"},
        {"operands",
         {"a", "-", "", "--once", "--", "--once", "-o", "--"},
         true,
         {"operand=a", "operand=-", "operand=", "once", "operand=--once", "operand=-o", "operand=--"},
         ""},
        {"double dash as a value", {"-o", "--", "b"}, true, {"output=--", "operand=b"}, ""},
        {"unknown option among operands", {"a", "-x"}, true, {"operand=a"}, "unknown argument '-x'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder(c.operands);
        // The parse returns either how it ended or the message for the first mistake.
        const Result<ParseEnd> end = recorder.parser.parse(c.words);
        EXPECT_EQ(recorder.taken, c.taken);
        if (c.error.empty()) {
            ASSERT_TRUE(end) << end.error().message;
            EXPECT_EQ(end.value(), c.end);
        } else {
            ASSERT_FALSE(end);
            EXPECT_EQ(end.error().message, c.error);
        }
    }
}

// Each wording callback replaces one default message.
TEST(OptionParser, AProgramWordsTheMistakesItsOwnWay) {
    OptionWording wording;
    wording.needsValue = [](const std::string& name) { return "option " + name + " wants more"; };
    wording.takesNoValue = [](const std::string& name) { return name + " is a flag"; };
    // An unknown option gets both the whole word and its name before any '='. For "-x" they are
    // the same.
    wording.unknown = [](const std::string& word, const std::string& name) { return "no " + name + " in " + word; };
    const std::vector<std::pair<Words, std::string>> cases = {
        {{"-o"}, "option -o wants more"},
        {{"--once=1"}, "--once is a flag"},
        {{"--colour=red"}, "no --colour in --colour=red"},
        {{"-x"}, "no -x in -x"},
    };
    for (const auto& [words, message] : cases) {
        Recorder recorder(true, wording);
        const Result<ParseEnd> end = recorder.parser.parse(words);
        ASSERT_FALSE(end) << words.front();
        EXPECT_EQ(end.error().message, message);
    }
}

}  // namespace
}  // namespace vm::posix
