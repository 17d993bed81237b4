// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SimOptions.h"
#include "SimProgram.h"

namespace vm {
namespace {

using namespace std::chrono_literals;
using Words = std::vector<std::string>;

// Parses one word list that uses every option at least once and checks where each value lands,
// then parses a lone --quiet to check the values left at their defaults.
TEST(SimOptions, EveryOptionReachesItsSetting) {
    // Options appear both as "--name value" and "--name=value". Repeating a fault option adds to
    // one set (drop-answer 2 and 7), numbers may be hexadecimal (0x03, 0x10), and --once is given
    // twice without error.
    const Words words = {"--model",
                         "0x03",
                         "--image=radio.tw",
                         "--save",
                         "--once",
                         "--baud",
                         "1200",
                         "--no-pacing",
                         "--once",
                         "--drop-answer",
                         "2",
                         "--drop-answer=7",
                         "--corrupt-ack",
                         "3",
                         "--short-answer",
                         "4",
                         "--refuse",
                         "5",
                         "--bad-data",
                         "6",
                         "--ignore-write",
                         "11",
                         "--bad-checksum",
                         "0x10",
                         "--late-answer",
                         "2:60",
                         "--late-answer=9:0",
                         "--extra-bytes",
                         "3:06E9",
                         "--silent-after",
                         "0",
                         "--hang-up-after",
                         "400",
                         "--identity",
                         "255",
                         "--verbose"};
    const Result<SimOptions> parsed = ParseSimOptions(words);
    // ASSERT stops the test before value() is read from a failed Result, and the streamed message
    // shows which word the parser rejected.
    ASSERT_TRUE(parsed) << parsed.error().message;
    const SimOptions& o = parsed.value();
    EXPECT_EQ(o.model, 3);
    EXPECT_EQ(o.imagePath, "radio.tw");
    EXPECT_EQ(o.savePath, "--once");  // a value is the next word, whatever it looks like
    EXPECT_EQ(o.baud, 1200U);
    EXPECT_FALSE(o.pacing);
    EXPECT_TRUE(o.once);
    // A single --verbose gives verbosity 2, while --quiet on its own gives 0.
    EXPECT_EQ(o.verbosity, 2);
    EXPECT_FALSE(o.help);
    const SimFaults& f = o.faults;
    EXPECT_EQ(f.dropAnswer, (std::set<unsigned>{2, 7}));
    EXPECT_EQ(f.corruptAck, std::set<unsigned>{3});
    EXPECT_EQ(f.shortAnswer, std::set<unsigned>{4});
    EXPECT_EQ(f.refuse, std::set<unsigned>{5});
    EXPECT_EQ(f.badData, std::set<unsigned>{6});
    EXPECT_EQ(f.ignoreWrite, std::set<unsigned>{11});
    // "0x10" is read as hexadecimal, so the request number stored is 16.
    EXPECT_EQ(f.badChecksum, std::set<unsigned>{16});
    // A late answer is REQUEST:VALUE in milliseconds: "2:60" maps request 2 to 60 ms, and "9:0"
    // shows that a zero delay is accepted.
    EXPECT_EQ(f.lateAnswer, (std::map<unsigned, std::chrono::milliseconds>{{2, 60ms}, {9, 0ms}}));
    // The hex text "06E9" is taken two digits per byte, giving 0x06 then 0xE9 for request 3.
    EXPECT_EQ(f.extraBytes, (std::map<unsigned, Bytes>{{3, Bytes{0x06, 0xE9}}}));
    // --silent-after accepts 0, whereas --hang-up-after starts its range at 1, as the error cases
    // below check.
    EXPECT_EQ(f.silentAfter, 0U);
    EXPECT_EQ(f.hangUpAfter, 400U);
    EXPECT_EQ(f.identity, 255);

    const Result<SimOptions> defaults = ParseSimOptions(Words{"--quiet"});
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults.value().verbosity, 0);
    // Without --model the model tests false, unlike the 3 that an explicit "--model 0x03" gave
    // above.
    EXPECT_FALSE(defaults.value().model);
    EXPECT_TRUE(defaults.value().pacing);
    EXPECT_EQ(defaults.value().baud, 9600U);
}

// Once --help is reached the parse succeeds with help set, even with a value attached (--help=x)
// or an unknown word after it. An invalid word before --help still fails the parse.
TEST(SimOptions, HelpWinsOverWhatFollowsButNotOverAnEarlierMistake) {
    for (const Words& words :
         {Words{"--help"}, Words{"-h"}, Words{"--help=x"}, Words{"--model", "3", "--help", "--bogus"}}) {
        const Result<SimOptions> parsed = ParseSimOptions(words);
        ASSERT_TRUE(parsed) << words.front();
        EXPECT_TRUE(parsed.value().help);
    }
    // The bad request 0 comes before --help, so its error stands and help is never reached.
    EXPECT_FALSE(ParseSimOptions(Words{"--late-answer", "0:5", "--help"}));
}

TEST(SimOptions, MistakesAreNamedExactly) {
    // An unknown "--name=value" is reported by its name alone ("--colour"), but "-h=x" is unknown
    // as a whole. Each option names its own range in the message: model and identity 0-255, baud
    // 1-10000000, fault requests 1-1000000, silent-after 0-1000000, delays 0-60000 ms, extra bytes
    // 1-64.
    const std::vector<std::pair<Words, std::string>> cases = {
        {{"foo"}, "unknown argument 'foo'"},
        {{""}, "unknown argument ''"},
        {{"--"}, "unknown argument '--'"},
        {{"-h=x"}, "unknown argument '-h=x'"},
        {{"--colour=red"}, "unknown argument '--colour'"},
        {{"--model"}, "--model needs a value"},
        {{"--save"}, "--save needs a value"},
        {{"--model", "256"}, "--model: '256' is not a number from 0 to 255"},
        {{"--model=0x"}, "--model: '0x' is not a number from 0 to 255"},
        {{"--baud", "0"}, "--baud: '0' is not a number from 1 to 10000000"},
        {{"--no-pacing=1"}, "--no-pacing takes no value"},
        {{"--verbose=1"}, "--verbose takes no value"},
        {{"--refuse", "-1"}, "--refuse: '-1' is not a number from 1 to 1000000"},
        {{"--short-answer", "1000001"}, "--short-answer: '1000001' is not a number from 1 to 1000000"},
        {{"--silent-after", "-1"}, "--silent-after: '-1' is not a number from 0 to 1000000"},
        {{"--hang-up-after", "0"}, "--hang-up-after: '0' is not a number from 1 to 1000000"},
        {{"--identity", "300"}, "--identity: '300' is not a number from 0 to 255"},
        {{"--late-answer", "2"}, "--late-answer: '2' is not REQUEST:VALUE with a request from 1"},
        {{"--late-answer", "0:5"}, "--late-answer: '0:5' is not REQUEST:VALUE with a request from 1"},
        {{"--late-answer", ":5"}, "--late-answer: ':5' is not REQUEST:VALUE with a request from 1"},
        {{"--late-answer", "2:60001"}, "--late-answer: '60001' is not a delay from 0 to 60000 ms"},
        {{"--late-answer", "2:x"}, "--late-answer: 'x' is not a delay from 0 to 60000 ms"},
        {{"--extra-bytes", "3:0"}, "--extra-bytes: '0' is not 1 to 64 bytes in hexadecimal"},
        {{"--extra-bytes", "3:"}, "--extra-bytes: '' is not 1 to 64 bytes in hexadecimal"},
        {{"--extra-bytes", "3:0615x"}, "--extra-bytes: '0615x' is not 1 to 64 bytes in hexadecimal"},
        {{"--extra-bytes", "3:" + std::string(130, '6')},
         "--extra-bytes: '" + std::string(130, '6') + "' is not 1 to 64 bytes in hexadecimal"},
        {{"--extra-bytes", "0:06"}, "--extra-bytes: '0:06' is not REQUEST:VALUE with a request from 1"},
    };
    for (const auto& [words, message] : cases) {
        const Result<SimOptions> parsed = ParseSimOptions(words);
        // The expected message is streamed so that a failing case identifies itself.
        ASSERT_FALSE(parsed) << message;
        EXPECT_EQ(parsed.error().message, message);
    }
    // the longest run of stray bytes is still taken
    const Result<SimOptions> longest = ParseSimOptions(Words{"--extra-bytes", "1:" + std::string(128, 'f')});
    ASSERT_TRUE(longest);
    // Each "ff" pair gives 0xFF, so 128 'f' characters become 64 bytes of 0xFF.
    EXPECT_EQ(longest.value().faults.extraBytes.at(1), Bytes(64, 0xFF));
}

// Help exits 0 with the usage text on out. An unknown argument exits 2 with the error, a blank
// line and the usage text on err. An image that cannot be opened exits 1 with only the error and
// the system's reason on err.
TEST(SimProgram, UsageHelpAndABadImageEndBeforeTheLineOpens) {
    struct Case {
        Words args;
        int status;
        std::string out;
        std::string err;
    };
    // The usage text is fetched once and compared verbatim with what the program prints.
    const std::string usage = SimUsageText();
    const Case cases[] = {
        {{"--help"}, 0, usage, ""},
        {{"--bogus"}, 2, "", "vmprog-sim: unknown argument '--bogus'\n\n" + usage},
        {{"--image", "/nonexistent/radio.tw"},
         1,
         "",
         "vmprog-sim: /nonexistent/radio.tw: cannot open: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        // Fresh streams for each case keep one case's output out of the next case's comparison.
        std::ostringstream out;
        std::ostringstream err;
        // The first argument is streamed to name the case when the exit status differs.
        EXPECT_EQ(RunSimProgram(c.args, out, err), c.status) << c.args.front();
        EXPECT_EQ(out.str(), c.out);
        EXPECT_EQ(err.str(), c.err);
    }
}

}  // namespace
}  // namespace vm
