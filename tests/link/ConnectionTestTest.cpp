// SPDX-License-Identifier: GPL-3.0-or-later

// The connection test against the scripted radio and against the simulated radio on a line in
// virtual time: the bytes it sends, the identity it reports and the answer times it measures.
#include <gtest/gtest.h>

#include <vector>

#include "Bands.h"
#include "CloneMachine.h"
#include "ConnectionTest.h"
#include "ImageBytes.h"
#include "RadioSim.h"
#include "ScriptedRadio.h"
#include "VirtualLine.h"

namespace vm {
namespace {

using namespace std::chrono_literals;
using test::ScriptedRadio;
using test::VirtualLine;

// One byte on a 9600-baud line: start bit, eight data bits, stop bit.
constexpr auto kByteTime = std::chrono::microseconds(1042);

const std::vector<std::uint8_t> kProgram = {'P', 'R', 'O', 'G', 'R', 'A', 'M'};
const std::vector<std::uint8_t> kIdentity = {0x02};
const std::vector<std::uint8_t> kAbort = {'E'};

// Passes everything on to the line and keeps a copy of every request sent.
class Recording : public LinkEvents {
public:
    explicit Recording(LinkEvents& inner) : m_inner(inner) {}

    std::vector<std::vector<std::uint8_t>> sent;

    void send(std::span<const std::uint8_t> bytes) override {
        sent.emplace_back(bytes.begin(), bytes.end());
        m_inner.send(bytes);
    }
    void armTimeout(int milliseconds) override { m_inner.armTimeout(milliseconds); }
    void cancelTimeout() override { m_inner.cancelTimeout(); }
    void flushBuffers() override { m_inner.flushBuffers(); }
    void progress(int value, int maximum) override { m_inner.progress(value, maximum); }
    void askRetryOrCancel() override { m_inner.askRetryOrCancel(); }
    void finished(LinkOutcome outcome) override { m_inner.finished(outcome); }

private:
    LinkEvents& m_inner;
};

struct SimRun {
    ConnectionReport report;
    std::vector<std::vector<std::uint8_t>> sent;
    std::vector<LinkOutcome> outcomes;
    int questions = 0;
    bool radioLeftProgramming = false;
};

SimRun runAgainstSim(std::uint8_t modelCode, const SimFaults& faults, std::chrono::microseconds readPeriod) {
    RadioSim radio(test::RandomImage(1, modelCode), modelCode, faults);
    VirtualLine line(radio, kByteTime, readPeriod);
    Recording recording(line);
    SimRun run;
    ConnectionTest machine(
        run.report, [&line] { return line.now(); }, recording);
    line.run(machine);
    // the lone "E" counts once nothing follows it within the radio's grace time
    radio.advance(line.now() + 1s);
    run.sent = recording.sent;
    run.outcomes = line.outcomes;
    run.questions = line.questions;
    run.radioLeftProgramming = !radio.programming() && radio.counters().aborts == 1;
    return run;
}

TEST(ConnectionTest, ReportsModelBandAndAnswerTimes) {
    struct Case {
        std::uint8_t code;
        const char* described;
        std::chrono::microseconds readPeriod;
        int programMs, identityMs;
    };
    // "PROGRAM" comes back as 10 bytes (10.4 ms), the identity as 17 (17.7 ms); with reads
    // every 4 ms an answer counts from the read that completes it.
    const Case cases[] = {
        {0x31, "VM50 (UHF)", 0us, 10, 18},
        {0x03, "VM40 (VHF)", 0us, 10, 18},
        {0x44, "unknown model code 0x44", 4000us, 12, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.described);
        const SimRun run = runAgainstSim(c.code, {}, c.readPeriod);
        EXPECT_EQ(run.outcomes, std::vector<LinkOutcome>{LinkOutcome::ReadCompleted});
        EXPECT_EQ(run.sent, (std::vector<std::vector<std::uint8_t>>{kProgram, kIdentity, kAbort}));
        ASSERT_TRUE(run.report.identity.has_value());
        EXPECT_EQ(*run.report.identity, c.code);
        EXPECT_EQ(DescribeModelCode(*run.report.identity), c.described);
        ASSERT_TRUE(run.report.programTime && run.report.identityTime);
        EXPECT_EQ(RoundedMilliseconds(*run.report.programTime), c.programMs);
        EXPECT_EQ(RoundedMilliseconds(*run.report.identityTime), c.identityMs);
        EXPECT_EQ(run.report.retries, 0);
        EXPECT_TRUE(run.radioLeftProgramming);
    }
}

TEST(ConnectionTest, StrayByteCostsOneRetryOfThatStep) {
    struct Case {
        const char* name;
        unsigned request;
        std::vector<std::vector<std::uint8_t>> sent;
    };
    const Case cases[] = {
        // taken for the start of the identity answer, whose echo it spoils
        {"after the PROGRAM answer", 1, {kProgram, kIdentity, kIdentity, kAbort}},
        // the identity has nothing to check it by: the byte after it shows it was not the answer
        {"after the identity answer", 2, {kProgram, kIdentity, kIdentity, kAbort}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimFaults faults;
        faults.extraBytes[c.request] = {0x06};
        const SimRun run = runAgainstSim(kModelVM50, faults, 0us);
        EXPECT_EQ(run.outcomes, std::vector<LinkOutcome>{LinkOutcome::ReadCompleted});
        EXPECT_EQ(run.sent, c.sent);
        EXPECT_EQ(run.report.retries, 1);
        EXPECT_EQ(run.report.identity, std::optional<std::uint8_t>(kModelVM50));
        EXPECT_TRUE(run.report.programTime && run.report.identityTime);
        EXPECT_EQ(run.questions, 0);
    }
}

TEST(ConnectionTest, SilentRadioEndsAfterTheRetriesWithE) {
    ScriptedRadio radio;
    radio.script = [](int, const std::vector<std::uint8_t>&) { return ScriptedRadio::Reply::Silent; };
    ConnectionReport report;
    ConnectionTest machine(
        report, [] { return ConnectionTest::Clock::time_point{}; }, radio);
    machine.start();
    radio.run(machine);

    EXPECT_EQ(radio.outcomes, std::vector<LinkOutcome>{LinkOutcome::Cancelled});
    EXPECT_EQ(radio.questions, 0);  // nobody is asked: the test simply failed
    std::vector<std::vector<std::uint8_t>> expected(1 + kCloneAutomaticRetries, kProgram);
    expected.push_back(kAbort);
    EXPECT_EQ(radio.sent, expected);
    EXPECT_EQ(report.retries, kCloneAutomaticRetries);
    EXPECT_FALSE(report.identity || report.programTime || report.identityTime);
}

TEST(ConnectionTest, RadioSilentAfterProgramIsNoAnswerEither) {
    ScriptedRadio radio;
    radio.script = [](int n, const std::vector<std::uint8_t>&) {
        return n == 1 ? ScriptedRadio::Reply::Answer : ScriptedRadio::Reply::Silent;
    };
    ConnectionReport report;
    ConnectionTest machine(
        report, [] { return ConnectionTest::Clock::time_point{}; }, radio);
    machine.start();
    radio.run(machine);

    EXPECT_EQ(radio.outcomes, std::vector<LinkOutcome>{LinkOutcome::Cancelled});
    ASSERT_EQ(radio.sent.size(), 1u + 1 + kCloneAutomaticRetries + 1);
    EXPECT_EQ(radio.sent.front(), kProgram);
    EXPECT_EQ(radio.sent[1 + kCloneAutomaticRetries], kIdentity);
    EXPECT_EQ(radio.sent.back(), kAbort);
    EXPECT_TRUE(report.programTime.has_value());
    EXPECT_FALSE(report.identity || report.identityTime);
}

TEST(ConnectionTest, KnownModels) {
    EXPECT_STREQ(KnownModel(kModelVM40)->band, "VHF");
    EXPECT_STREQ(KnownModel(kModelVM50)->model, "VM50");
    EXPECT_FALSE(KnownModel(0x07).has_value());  // accepted for a VM40 image, yet not a model of its own
    EXPECT_EQ(DescribeModelCode(0x00), "unknown model code 0x00");
}

}  // namespace
}  // namespace vm
