// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <variant>
#include <vector>

#include "ImageBytes.h"
#include "TransferPlan.h"

namespace vm::test {
namespace {

using Kind = TransferVerdict::Kind;
using Answer = std::variant<TransferResult, BackupKept>;

// Link events that go nowhere: the tests only look at the machines a plan makes.
class NoLine : public LinkEvents {
public:
    // Every event is dropped: the machines built over this line are only asked for their progress
    // maximum, never run.
    void send(std::span<const std::uint8_t>) override {}
    void armTimeout(int) override {}
    void cancelTimeout() override {}
    void flushBuffers() override {}
    void progress(int, int) override {}
    void askRetryOrCancel() override {}
    void finished(LinkOutcome) override {}
};

// The identity defaults to kModelVM50, the model every writing() plan targets, so a read back of
// kImage is of the right band.
TransferResult ended(LinkOutcome outcome, const RadioImage& staged = {}, std::uint8_t identity = kModelVM50) {
    TransferResult result;
    result.outcome = outcome;
    result.staged = staged;
    result.identity = identity;
    return result;
}

TransferResult readOf(const RadioImage& radio, std::uint8_t identity = kModelVM50) {
    return ended(LinkOutcome::ReadCompleted, radio, identity);
}

// A finished write carries an empty staged image; in these tests only reads pass an image.
TransferResult written() { return ended(LinkOutcome::WriteCompleted); }

// The cases expect partlyWritten to reach the verdict unchanged, with reachedRadio set.
TransferResult partly(LinkOutcome outcome) {
    TransferResult result = ended(outcome);
    result.partlyWritten = true;
    return result;
}

// Only the error text is set and the outcome keeps its default; the cases expect PortNotOpened
// from it, and the text comes back as the verdict's portError.
TransferResult notOpened() {
    TransferResult result;
    result.error = "no such device";
    return result;
}

// A signal outweighs the outcome: even a completed write marked so ends the plan as Interrupted
// with no further step.
TransferResult bySignal(TransferResult result) {
    result.interrupted = true;
    result.signal = SIGINT;
    return result;
}

// The verdict sums retries over every transfer of the plan: 2 on the backup read and 3 on the
// write give 5.
TransferResult withRetries(TransferResult result, int retries) {
    result.retries = retries;
    return result;
}

// Hands the answer to the next() overload for its kind; what comes back is the step the plan wants
// next.
PlanStep answer(TransferPlan& plan, const Answer& given) {
    return std::holds_alternative<BackupKept>(given) ? plan.next(std::get<BackupKept>(given))
                                                     : plan.next(std::get<TransferResult>(given));
}

struct Driven {
    std::vector<PlanStep> steps;
    TransferVerdict verdict;
    std::vector<Configuration> kept;  // what each KeepBackup step handed over
};

// Drives a plan as a driver would, answering each step with the next scripted answer; every
// transfer step's machine must go the step's way.
Driven drive(TransferPlan plan, const std::vector<Answer>& answers) {
    Driven run;
    NoLine line;
    std::size_t next = 0;
    // Every step is recorded before it is answered, so a plan that outruns the script still shows
    // the step it stopped at.
    for (PlanStep step = plan.first(); step != PlanStep::Finished;) {
        run.steps.push_back(step);
        if (next >= answers.size()) {
            ADD_FAILURE() << "the plan asks for more than the script holds";
            // Returning here leaves the verdict default-constructed.
            return run;
        }
        const Answer& given = answers[next++];
        if (step == PlanStep::KeepBackup) {
            // The backup is taken from the plan at the KeepBackup step itself, before the driver
            // says whether it was kept.
            run.kept.push_back(plan.backup());
        } else {
            // Each transfer step has a machine, and its progress maximum must match the one the
            // step names.
            EXPECT_EQ(plan.machine(line)->progressMaximum(), ProgressMaximum(step));
        }
        // the script answers each step in kind
        EXPECT_EQ(std::holds_alternative<BackupKept>(given), step == PlanStep::KeepBackup) << run.steps.size();
        step = answer(plan, given);
    }
    // A plan that finishes with answers left over took a shorter path than the case expects.
    EXPECT_EQ(next, answers.size()) << "the plan ended before the script";
    run.verdict = plan.verdict();
    return run;
}

// writing(), differingIn and the read-back answers all start from this one image, so reading it
// back unchanged verifies.
const RadioImage kImage = RandomImage(1, kModelVM50);

// Defaults: no backup, and the write is read back.
TransferPlan writing(BackupRule backup = BackupRule::None, bool verify = true) {
    return TransferPlan::write(kImage, kModelVM50, backup, verify);
}

RadioImage differingIn(std::initializer_list<std::size_t> addresses) {
    RadioImage image = kImage;
    for (std::size_t address : addresses) {
        // XOR with 0xFF flips every bit, so the byte always differs; the change lands 3 past the
        // address, inside the 16-byte block starting there: 0x0125 changes 0x0128, still in the
        // block at 0x0120.
        image.setByte(address + 3, static_cast<std::uint8_t>(image.byte(address + 3) ^ 0xFF));
    }
    return image;
}

TEST(TransferPlan, EachPathGivesItsStepsAndVerdict) {
    using S = PlanStep;
    // A VM50 image other than kImage, and a VM40 one: a radio of another band than the write's.
    const RadioImage old = RandomImage(2, kModelVM50);
    const RadioImage vhf = RandomImage(3, kModelVM40);
    struct Case {
        const char* name;
        TransferPlan plan;
        std::vector<Answer> answers;
        std::vector<PlanStep> steps;
        Kind kind;
        LinkFailure failure;
        // Whether the plan wrote to the radio: in these cases true only once a write was answered
        // as written or partly written.
        bool reachedRadio;
        bool partlyWritten;
    };
    // Each case's answers follow its steps one for one: a transfer result for Read, BackupRead,
    // Write and VerifyRead, a BackupKept for KeepBackup.
    const Case cases[] = {
        {"a read",
         TransferPlan::read(RadioImage{}),
         {readOf(old)},
         {S::Read},
         Kind::Read,
         LinkFailure::None,
         false,
         false},
        {"a read kept, or not: it stands either way",
         TransferPlan::read(RadioImage{}, true),
         {readOf(old), BackupKept::No},
         {S::Read, S::KeepBackup},
         Kind::Read,
         LinkFailure::None,
         false,
         false},
        {"a read the radio stops answering",
         TransferPlan::read(RadioImage{}),
         {ended(LinkOutcome::Cancelled)},
         {S::Read},
         Kind::NoAnswer,
         LinkFailure::NoAnswer,
         false,
         false},
        {"a write, unverified",
         writing(BackupRule::None, false),
         {written()},
         {S::Write},
         Kind::Written,
         LinkFailure::None,
         true,
         false},
        {"a write read back the same",
         writing(),
         {written(), readOf(kImage)},
         {S::Write, S::VerifyRead},
         Kind::Verified,
         LinkFailure::None,
         true,
         false},
        {"a write read back otherwise",
         writing(),
         {written(), readOf(differingIn({0x2000}))},
         {S::Write, S::VerifyRead},
         Kind::Differs,
         LinkFailure::None,
         true,
         false},
        {"the read back loses the port",
         writing(),
         {written(), ended(LinkOutcome::PortLost)},
         {S::Write, S::VerifyRead},
         Kind::VerifyReadFailed,
         LinkFailure::ConnectionLost,
         true,
         false},
        {"the read back cannot open the port again",
         writing(),
         {written(), notOpened()},
         {S::Write, S::VerifyRead},
         Kind::VerifyReadFailed,
         LinkFailure::PortNotOpened,
         true,
         false},
        {"a radio of another band refuses the write",
         writing(),
         {ended(LinkOutcome::IdentityMismatch)},
         {S::Write},
         Kind::WrongBand,
         LinkFailure::None,
         false,
         false},
        {"the port cannot be opened",
         writing(),
         {notOpened()},
         {S::Write},
         Kind::PortNotOpened,
         LinkFailure::PortNotOpened,
         false,
         false},
        {"the write stops answering halfway",
         writing(),
         {partly(LinkOutcome::Cancelled)},
         {S::Write},
         Kind::NoAnswer,
         LinkFailure::NoAnswer,
         true,
         true},
        {"the write loses the port halfway",
         writing(),
         {partly(LinkOutcome::PortLost)},
         {S::Write},
         Kind::ConnectionLost,
         LinkFailure::ConnectionLost,
         true,
         true},
        {"a signal during the write",
         writing(),
         {bySignal(partly(LinkOutcome::Cancelled))},
         {S::Write},
         Kind::Interrupted,
         LinkFailure::None,
         true,
         true},
        {"a signal as the write completes: nothing more starts",
         writing(),
         {bySignal(written())},
         {S::Write},
         Kind::Interrupted,
         LinkFailure::None,
         true,
         false},
        {"kept first, then written and verified",
         writing(BackupRule::Required),
         {readOf(old), BackupKept::Yes, written(), readOf(kImage)},
         {S::BackupRead, S::KeepBackup, S::Write, S::VerifyRead},
         Kind::Verified,
         LinkFailure::None,
         true,
         false},
        {"a radio of another band is left alone before anything is kept",
         writing(BackupRule::Required),
         {readOf(vhf, kModelVM40)},
         {S::BackupRead},
         Kind::WrongBand,
         LinkFailure::None,
         false,
         false},
        {"at best effort a radio of another band is kept, then refused",
         writing(BackupRule::BestEffort),
         {readOf(vhf, kModelVM40), BackupKept::Yes},
         {S::BackupRead, S::KeepBackup},
         Kind::WrongBand,
         LinkFailure::None,
         false,
         false},
        {"a backup that must be kept and is not stops the write",
         writing(BackupRule::Required),
         {readOf(old), BackupKept::No},
         {S::BackupRead, S::KeepBackup},
         Kind::BackupNotKept,
         LinkFailure::None,
         false,
         false},
        {"at best effort the write goes on without its backup",
         writing(BackupRule::BestEffort, false),
         {readOf(old), BackupKept::No, written()},
         {S::BackupRead, S::KeepBackup, S::Write},
         Kind::Written,
         LinkFailure::None,
         true,
         false},
        {"the backup read stops answering",
         writing(BackupRule::Required),
         {ended(LinkOutcome::Cancelled)},
         {S::BackupRead},
         Kind::BackupReadFailed,
         LinkFailure::NoAnswer,
         false,
         false},
        {"the backup read loses the port",
         writing(BackupRule::BestEffort),
         {ended(LinkOutcome::PortLost)},
         {S::BackupRead},
         Kind::BackupReadFailed,
         LinkFailure::ConnectionLost,
         false,
         false},
        {"a signal during the backup read",
         writing(BackupRule::BestEffort),
         {bySignal(ended(LinkOutcome::Cancelled))},
         {S::BackupRead},
         Kind::Interrupted,
         LinkFailure::None,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // drive takes the plan by value, so it works on a copy and the const case is left as it
        // is.
        const Driven run = drive(c.plan, c.answers);
        EXPECT_EQ(run.steps, c.steps);
        EXPECT_EQ(run.verdict.kind, c.kind);
        // The verdict names the last step taken, e.g. VerifyRead when the read back loses the
        // port.
        EXPECT_EQ(run.verdict.step, c.steps.back());
        EXPECT_EQ(run.verdict.failure, c.failure);
        EXPECT_EQ(run.verdict.reachedRadio, c.reachedRadio);
        EXPECT_EQ(run.verdict.partlyWritten, c.partlyWritten);
        // Only a plain read's verdict carries a radio; a backup read or a read back does not.
        EXPECT_EQ(run.verdict.radio.has_value(), c.kind == Kind::Read);
    }
}

// What a verdict carries beyond its kind: the radio as a read takes it, the backup handed over,
// the differing blocks, the port's error, the signal and the retries of every transfer together.
TEST(TransferPlan, TheVerdictCarriesWhatItsDriverReports) {
    RadioImage radio = RandomImage(4, kModelVM40);
    radio.setByte(kModelCodeAddress, 0x00);  // the stored code says nothing: the identity counts
    const Driven read = drive(TransferPlan::read(RadioImage{}), {readOf(radio, kModelVM40)});
    ASSERT_TRUE(read.verdict.radio);
    // The verdict's configuration matches fromRadio with the identity, so the zeroed byte 0x0017
    // comes back as kModelVM40.
    EXPECT_EQ(*read.verdict.radio, Configuration::fromRadio(radio, kModelVM40));
    EXPECT_EQ(read.verdict.radio->modelCode(), kModelVM40);

    const RadioImage old = RandomImage(5, kModelVM50);
    const Driven backedUp = drive(writing(BackupRule::Required, false),
                                  {withRetries(readOf(old), 2), BackupKept::Yes, withRetries(written(), 3)});
    // Exactly one KeepBackup step ran, and it handed over the backup read's image under the
    // write's model.
    ASSERT_EQ(backedUp.kept.size(), 1U);
    EXPECT_EQ(backedUp.kept[0], Configuration::fromRadio(old, kModelVM50));
    EXPECT_EQ(backedUp.verdict.retries, 5);

    // two bytes of one block make one block
    const Driven differs = drive(writing(), {written(), readOf(differingIn({0x0120, 0x0125, 0x3FF0}))});
    // 0x0120 and 0x0125 change bytes 0x0123 and 0x0128, both in the block at 0x0120, so they count
    // once; 0x3FF0 changes 0x3FF3 in its own block, and blocks are listed by their start address.
    EXPECT_EQ(differs.verdict.blocks, (std::vector<std::size_t>{0x0120, 0x3FF0}));

    const Driven closed = drive(writing(), {notOpened()});
    // The port's error text passes through to the verdict as given.
    EXPECT_EQ(closed.verdict.portError, "no such device");

    const Driven stopped = drive(writing(), {bySignal(written())});
    // The signal number, here SIGINT, is kept in the verdict.
    EXPECT_EQ(stopped.verdict.signal, SIGINT);
}

// Stop starts nothing more: a transfer given but not yet begun ends the plan as interrupted (its
// driver says so), a backup still to be kept is kept, and the write after it never starts.
TEST(TransferPlan, StopStartsNothingMore) {
    TransferResult notBegun = ended(LinkOutcome::Cancelled);
    notBegun.interrupted = true;
    const RadioImage old = RandomImage(6, kModelVM50);
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        std::size_t stopAfter;  // answers given before the stop
        std::vector<PlanStep> steps;
        bool reachedRadio;
    };
    const Case cases[] = {
        {"before the first step", {}, 0, {}, false},
        {"while the backup is kept",
         {readOf(old), BackupKept::Yes},
         1,
         {PlanStep::BackupRead, PlanStep::KeepBackup},
         false},
        {"while the read back waits to begin",
         {readOf(old), BackupKept::Yes, written(), notBegun},
         3,
         {PlanStep::BackupRead, PlanStep::KeepBackup, PlanStep::Write, PlanStep::VerifyRead},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferPlan plan = writing(BackupRule::Required);
        // A stop before first() makes first() return Finished at once, so no step is taken and
        // nothing reaches the radio.
        if (c.stopAfter == 0) {
            plan.stop();
        }
        std::vector<PlanStep> steps;
        PlanStep step = plan.first();
        // The loop ends at Finished or when the answers run out; a step still pending then fails
        // the Finished check below.
        for (std::size_t i = 0; i < c.answers.size() && step != PlanStep::Finished; ++i) {
            steps.push_back(step);
            step = answer(plan, c.answers[i]);
            // The stop comes right after the stopAfter-th answer, while the next step is already
            // given: with stopAfter 1 the plan is at KeepBackup, which still runs, and the Yes
            // answer ends the plan before Write.
            if (i + 1 == c.stopAfter) {
                plan.stop();
            }
        }
        EXPECT_EQ(step, PlanStep::Finished);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(plan.verdict().kind, Kind::Interrupted);
        // Only the last case wrote before the stop, so only it reached the radio.
        EXPECT_EQ(plan.verdict().reachedRadio, c.reachedRadio);
    }
}

TEST(TransferPlan, TraceNotesComeBeforeTheReadsAroundAWrite) {
    // Only the two reads that bracket a write carry a trace note; every other step gives an empty
    // one.
    EXPECT_EQ(TraceNote(PlanStep::BackupRead), "backup: reading the radio before writing");
    EXPECT_EQ(TraceNote(PlanStep::VerifyRead), "verification: reading the radio back");
    for (PlanStep step : {PlanStep::Read, PlanStep::Write, PlanStep::KeepBackup, PlanStep::Finished}) {
        EXPECT_EQ(TraceNote(step), "");
    }
}

}  // namespace
}  // namespace vm::test
