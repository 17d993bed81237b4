// SPDX-License-Identifier: GPL-3.0-or-later

#include "TransferPlan.h"

#include "Bands.h"
#include "CloneVerify.h"

namespace vm {

// BackupRead, Write, VerifyRead and Read talk to the radio; KeepBackup waits for the user and
// Finished ends the plan.
bool IsTransfer(PlanStep step) { return step != PlanStep::KeepBackup && step != PlanStep::Finished; }

// Only the two reads that serve a write get a note; every other step gives an empty string.
std::string TraceNote(PlanStep step) {
    switch (step) {
        case PlanStep::BackupRead: return "backup: reading the radio before writing";
        case PlanStep::VerifyRead: return "verification: reading the radio back";
        default: return {};
    }
}

int ProgressMaximum(PlanStep step) {
    // Only Write counts a write's progress; the backup and verification reads count as reads.
    return CloneProgressMaximum(step == PlanStep::Write ? CloneDirection::Write : CloneDirection::Read);
}

TransferPlan::TransferPlan(const RadioImage& image, std::uint8_t modelCode, bool write)
    : m_image(image), m_modelCode(modelCode), m_write(write) {}

TransferPlan TransferPlan::read(const RadioImage& base, bool keepRead) {
    TransferPlan plan(base, 0, false);  // a read checks no band
    plan.m_keepRead = keepRead;
    return plan;
}

TransferPlan TransferPlan::write(const RadioImage& image, std::uint8_t modelCode, BackupRule backup, bool verify) {
    TransferPlan plan(image, modelCode, true);
    plan.m_backupRule = backup;
    plan.m_verify = verify;
    return plan;
}

PlanStep TransferPlan::first() {
    if (!m_write) {
        return begin(PlanStep::Read);
    }
    // With BackupRule::None the backup read is skipped and the write comes first.
    return begin(m_backupRule == BackupRule::None ? PlanStep::Write : PlanStep::BackupRead);
}

std::unique_ptr<CloneMachine> TransferPlan::machine(LinkEvents& events) const {
    // Every step but Write runs the clone as a read, backup and verification included.
    const CloneDirection direction = m_step == PlanStep::Write ? CloneDirection::Write : CloneDirection::Read;
    return std::make_unique<CloneMachine>(direction, m_image, m_modelCode, events);
}

PlanStep TransferPlan::begin(PlanStep step) {
    // Once the plan has been stopped no transfer may begin; m_step is set first so the Interrupted
    // verdict names the step that never ran. KeepBackup is no transfer and still passes.
    if (IsTransfer(step) && m_stopped) {
        m_step = step;
        return finish(TransferVerdict::Kind::Interrupted);
    }
    m_step = step;
    return m_step;
}

PlanStep TransferPlan::finish(TransferVerdict::Kind kind, LinkFailure failure) {
    // The verdict is rebuilt from scratch; the radio read is handed over only with a Read verdict.
    m_verdict = TransferVerdict{};
    m_verdict.kind = kind;
    m_verdict.step = m_step;
    m_verdict.failure = failure;
    m_verdict.portError = m_portError;
    if (kind == TransferVerdict::Kind::Read) {
        m_verdict.radio = m_radio;
    }
    m_verdict.blocks = m_blocks;
    m_verdict.partlyWritten = m_partly;
    m_verdict.reachedRadio = m_reached;
    m_verdict.retries = m_retries;
    m_verdict.signal = m_signal;
    // From here on next() returns Finished unchanged, since Finished is not a transfer.
    m_step = PlanStep::Finished;
    return m_step;
}

PlanStep TransferPlan::next(const TransferResult& result) {
    if (!IsTransfer(m_step)) {
        return m_step;  // no transfer was asked for: nothing to take
    }
    // Retries add up over all transfers of the plan: 2 in the backup read and 1 in the write give
    // 3.
    m_retries += result.retries;
    if (result.interrupted) {
        m_signal = result.signal;
    }
    // A result without an outcome is a port that never opened; its error is kept for the verdict.
    if (!result.outcome) {
        m_portError = result.error;
    }
    switch (m_step) {
        case PlanStep::BackupRead: return afterBackupRead(result);
        case PlanStep::Write: return afterWrite(result);
        case PlanStep::VerifyRead: return afterVerifyRead(result);
        case PlanStep::Read: return afterRead(result);
        // Unreachable: both were turned away by the IsTransfer check above.
        case PlanStep::KeepBackup:
        case PlanStep::Finished: break;
    }
    return m_step;
}

PlanStep TransferPlan::next(BackupKept kept) {
    if (m_step != PlanStep::KeepBackup) {
        return m_step;
    }
    if (!m_write) {
        return finish(TransferVerdict::Kind::Read);  // a read stands whether or not its backup was kept
    }
    // A required backup that the user did not keep stops the plan before anything is written.
    if (m_backupRule == BackupRule::Required && kept == BackupKept::No) {
        return finish(TransferVerdict::Kind::BackupNotKept);
    }
    // Checks the backup read's model code against the image's.
    if (!radioOfOurBand()) {
        return finish(TransferVerdict::Kind::WrongBand);  // known now: the write's own check would cost a handshake
    }
    return begin(PlanStep::Write);
}

// A transfer that did not complete, as the verdict of the step it ended: the port that could not
// be opened comes first, then a stop from outside, then what the link itself said.
PlanStep TransferPlan::failed(const TransferResult& result) {
    using Kind = TransferVerdict::Kind;
    LinkFailure failure = LinkFailure::PortNotOpened;
    if (result.outcome) {
        // A stop from outside outranks whatever the link reported.
        if (result.interrupted) {
            return finish(Kind::Interrupted);
        }
        switch (*result.outcome) {
            case LinkOutcome::IdentityMismatch: return finish(Kind::WrongBand);
            case LinkOutcome::PortLost: failure = LinkFailure::ConnectionLost; break;
            // Any other outcome, such as Cancelled after the Retry/Cancel question, counts as no
            // answer.
            default: failure = LinkFailure::NoAnswer; break;
        }
    }
    // Failures of the backup and verification reads get their own kinds, with the link failure
    // attached.
    switch (m_step) {
        case PlanStep::BackupRead: return finish(Kind::BackupReadFailed, failure);
        case PlanStep::VerifyRead: return finish(Kind::VerifyReadFailed, failure);
        default: break;
    }
    switch (failure) {
        case LinkFailure::PortNotOpened: return finish(Kind::PortNotOpened, failure);
        case LinkFailure::ConnectionLost: return finish(Kind::ConnectionLost, failure);
        default: return finish(Kind::NoAnswer, failure);
    }
}

PlanStep TransferPlan::afterBackupRead(const TransferResult& result) {
    // Anything but a completed read, or a completed read that was interrupted, is a failure of
    // this step.
    if (!result.outcome || result.interrupted || result.outcome != LinkOutcome::ReadCompleted) {
        return failed(result);
    }
    m_radio = Configuration::fromRadio(result.staged, result.identity);
    // Only a required backup is checked for band here; otherwise the check waits until the user
    // has answered about keeping it.
    if (m_backupRule == BackupRule::Required && !radioOfOurBand()) {
        return finish(TransferVerdict::Kind::WrongBand);  // the write would be refused: nothing to back up for
    }
    return begin(PlanStep::KeepBackup);
}

PlanStep TransferPlan::afterWrite(const TransferResult& result) {
    // m_partly reflects the last write only, while m_reached stays true once any write reached the
    // radio.
    m_partly = result.partlyWritten;
    m_reached = m_reached || result.partlyWritten || result.outcome == LinkOutcome::WriteCompleted;
    if (!result.outcome || result.interrupted || result.outcome != LinkOutcome::WriteCompleted) {
        return failed(result);
    }
    if (!m_verify) {
        return finish(TransferVerdict::Kind::Written);
    }
    return begin(PlanStep::VerifyRead);
}

PlanStep TransferPlan::afterVerifyRead(const TransferResult& result) {
    if (!result.outcome || result.interrupted || result.outcome != LinkOutcome::ReadCompleted) {
        return failed(result);
    }
    // The read-back is compared with the image that was written; no differing blocks gives
    // Verified.
    m_blocks = DifferingBlocks(m_image, result.staged);
    return finish(m_blocks.empty() ? TransferVerdict::Kind::Verified : TransferVerdict::Kind::Differs);
}

PlanStep TransferPlan::afterRead(const TransferResult& result) {
    if (!result.outcome || result.interrupted || result.outcome != LinkOutcome::ReadCompleted) {
        return failed(result);
    }
    m_radio = Configuration::fromRadio(result.staged, result.identity);
    // With keepRead the user is asked about keeping the read before the Read verdict.
    return m_keepRead ? begin(PlanStep::KeepBackup) : finish(TransferVerdict::Kind::Read);
}

// False while nothing has been read from the radio, since m_radio is then empty.
bool TransferPlan::radioOfOurBand() const { return m_radio && IdentityAccepted(m_radio->modelCode(), m_modelCode); }

}  // namespace vm
