// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QtTest/QTest>
#include <memory>

#include "CloneMachine.h"
#include "Configuration.h"
#include "LinkSession.h"
#include "SimFaultRecords.h"
#include "SimProcess.h"

namespace vm::test {
namespace {

// A write to a radio that stops answering after 50 blocks of every session: the automatic
// retries run out and the session asks. The question is left open: the test answers it later,
// from the event loop, the way a window that does not block would.
class LinkSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim = std::make_unique<SimProcess>(VMPROG_SIM_PATH, options);
        ASSERT_FALSE(sim->device().empty());
        session.setMachine<CloneMachine>(CloneDirection::Write, DefaultImage(kModelVM50, kDefaultPowerOnPassword),
                                         kModelVM50);
        ASSERT_TRUE(session.open(QString::fromStdString(sim->device()), true));
        session.start();
    }

    // Waits for the next question (the count of questions asked so far is `before`).
    bool asked(int before) { return questions.count() > before || questions.wait(30000); }

    LinkOutcome outcome() const { return finished.first().first().value<LinkOutcome>(); }

    const std::vector<std::string> options = {"--no-pacing", "--model", "0x31", "--silent-after", "50"};
    std::unique_ptr<SimProcess> sim;
    LinkSession session;
    QSignalSpy questions{&session, &LinkSession::questionAsked};
    QSignalSpy finished{&session, &LinkSession::finished};
    QSignalSpy progress{&session, &LinkSession::progressChanged};
};

TEST_F(LinkSessionTest, TheQuestionWaitsForItsAnswerAndRetryStartsOver) {
    ASSERT_TRUE(asked(0));
    const auto progressBefore = progress.count();
    QTest::qWait(300);  // several answer time-outs long: nothing may go on meanwhile
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_EQ(progress.count(), progressBefore);
    EXPECT_TRUE(session.isPortOpen());

    session.answer(true);
    ASSERT_TRUE(asked(1));  // the transfer ran again from "PROGRAM" into the same silence
    EXPECT_TRUE(finished.isEmpty());
    ASSERT_GT(progress.count(), progressBefore);
    EXPECT_EQ(progress.at(progressBefore), (QList<QVariant>{0, 1009}));  // started over from nothing

    session.answer(false);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(outcome(), LinkOutcome::Cancelled);
    EXPECT_FALSE(session.isPortOpen());
    session.answer(true);  // a late answer to a question no longer open changes nothing
    QTest::qWait(100);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(questions.count(), 2);
    RecordFault(SimFaultRecord("write", SimFaultsOf(options), Transfer::Write,
                               "the question waits for its answer; Retry starts over from nothing; Cancel: " +
                                   OutcomeText(LinkOutcome::Cancelled) + ", the port closed"));
}

TEST_F(LinkSessionTest, APortLostWhileTheQuestionIsOpenEndsTheTransferOnceAnswered) {
    ASSERT_TRUE(asked(0));
    sim.reset();  // the adapter is pulled while the user reads the question
    EXPECT_TRUE(QTest::qWaitFor([&] { return !session.isPortOpen(); }, 5000));
    EXPECT_TRUE(finished.isEmpty());  // the end waits for the answer

    session.answer(true);  // Retry cannot bring the port back
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(outcome(), LinkOutcome::PortLost);
    RecordFault({"write", "while the question is open", fault::kLineClosed, "the simulator stopped",
                 "the port closes at once; the end waits for the answer, then " + OutcomeText(LinkOutcome::PortLost)});
    QTest::qWait(100);
    EXPECT_EQ(questions.count(), 1);
    EXPECT_EQ(finished.count(), 1);
}

}  // namespace
}  // namespace vm::test
