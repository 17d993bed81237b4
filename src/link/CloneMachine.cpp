// SPDX-License-Identifier: GPL-3.0-or-later

#include "CloneMachine.h"

namespace vm {

namespace {

// A read fetches every row from the identification rows on (row 0 comes from the probe); a write
// sends the writable area.
constexpr std::size_t kFirstReadRow = mem::kIdentificationRows.address / kImageRowSize;
constexpr std::size_t kFirstWriteRow = mem::kWritableArea.address / kImageRowSize;
constexpr int kReadBlocks = static_cast<int>(kImageRows - kFirstReadRow);                  // 1,023
constexpr int kWriteBlocks = static_cast<int>(mem::kWritableArea.length / kImageRowSize);  // 1,008

}  // namespace

CloneMachine::CloneMachine(CloneDirection direction, const RadioImage& image, std::uint8_t modelCode,
                           LinkEvents& events)
    : LinkMachine(image, direction == CloneDirection::Read ? kReadBlocks : kWriteBlocks, events),
      m_direction(direction),
      m_image(image),
      m_modelCode(modelCode) {}

void CloneMachine::start() {
    m_retries = 0;
    m_progress = 0;
    m_step = Step::Program;
    m_attempts = 0;
    m_events.flushBuffers();
    m_events.progress(0, progressMaximum());
    sendStep();
}

void CloneMachine::sendStep() {
    ++m_attempts;
    if (m_step != Step::Blocks) {
        sendFixedRequest();
    } else if (m_direction == CloneDirection::Read) {
        sendRequest(RequestKind::Read,
                    ReadRequest((kFirstReadRow + static_cast<std::size_t>(m_block)) * kImageRowSize));
    } else {
        m_framesSent = true;
        sendRequest(RequestKind::Write,
                    WriteFrame(m_image, (kFirstWriteRow + static_cast<std::size_t>(m_block)) * kImageRowSize));
    }
    if (m_step == Step::End) {
        finish(m_direction == CloneDirection::Read ? LinkOutcome::ReadCompleted : LinkOutcome::WriteCompleted);
        return;
    }
    m_phase = Phase::Awaiting;
    m_answerSeen = lastRequest().size();  // the cable's echo alone does not show a radio answering
    m_graceWindows = 0;
    m_events.armTimeout(kCloneAnswerTimeoutMs);
}

bool CloneMachine::answerStillComing() const {
    return m_phase == Phase::Awaiting && m_graceWindows < kCloneAnswerGraceWindows && answer().size() > m_answerSeen;
}

void CloneMachine::received(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return;
    }
    switch (m_phase) {
        case Phase::Awaiting:
            switch (collectAnswer(bytes)) {
                case Collected::Right: answered(); return;
                case Collected::Wrong: fail(); return;
                case Collected::Incomplete: return;
            }
            return;
        case Phase::Confirming:
            fail();  // a byte after the identity answer: it was not the answer it looked like
            return;
        case Phase::Settling:
        case Phase::Pausing:
            // Late and stray bytes are thrown away; the line has not fallen quiet yet.
            if (m_settleRestarts < kCloneSettleRestarts) {
                ++m_settleRestarts;
                m_events.armTimeout(kCloneSettleMs);
            }
            return;
        default: return;  // asking or done: late and stray bytes are thrown away
    }
}

void CloneMachine::answered() {
    if (m_step == Step::Identity) {
        m_phase = Phase::Confirming;
        m_events.armTimeout(kCloneQuietMs);
        return;
    }
    accept();
}

void CloneMachine::accept() {
    const bool counted = m_step == Step::Probe || m_step == Step::Blocks;
    if (m_step == Step::Identity) {
        m_identity = answer()[lastRequest().size() + frames::kIdentityModelByte];
        if (m_direction == CloneDirection::Write && !IdentityAccepted(m_identity, m_modelCode)) {
            // Leave the radio's programming mode the way Cancel does, then stop.
            sendAbort();
            finish(LinkOutcome::IdentityMismatch);
            return;
        }
    } else if (m_step == Step::Probe || m_step == Step::Blocks) {
        if (m_direction == CloneDirection::Read) {
            storeAnswer(m_step == Step::Probe ? mem::kProbeBlock.address / kImageRowSize
                                              : kFirstReadRow + static_cast<std::size_t>(m_block));
        }
        ++m_progress;
    }
    // The next request is on the line before the display is told: showing progress takes time
    // that would otherwise stand in front of every request. "END" awaits no answer and ends the
    // transfer, so the last block is shown before it.
    const bool endFollows = counted && m_progress == progressMaximum();
    if (counted && endFollows) {
        m_events.progress(m_progress, progressMaximum());
    }
    if (m_attempts > 1) {
        // An earlier try of this step may still be answered; that answer must not meet the next
        // request.
        settle(Phase::Pausing);
    } else {
        next();
    }
    if (counted && !endFollows && m_phase != Phase::Done) {
        m_events.progress(m_progress, progressMaximum());
    }
}

void CloneMachine::next() {
    if (m_step == Step::End) {
        return;
    }
    advance();
    m_attempts = 0;
    sendStep();
}

void CloneMachine::fail() { settle(Phase::Settling); }

void CloneMachine::settle(Phase phase) {
    m_phase = phase;
    m_settleRestarts = 0;
    m_events.armTimeout(kCloneSettleMs);
}

void CloneMachine::timeout() {
    switch (m_phase) {
        case Phase::Awaiting:
            if (answerStillComing()) {
                ++m_graceWindows;
                m_answerSeen = answer().size();
                m_events.armTimeout(kCloneAnswerGraceMs);
                return;
            }
            fail();  // no complete answer in time
            return;
        case Phase::Confirming: accept(); return;
        case Phase::Settling: resendOrAsk(); return;
        case Phase::Pausing: next(); return;
        case Phase::Restarting: start(); return;
        default: return;
    }
}

void CloneMachine::resendOrAsk() {
    if (m_retries < kCloneAutomaticRetries) {
        ++m_retries;
        m_progress = 0;
        m_events.progress(0, progressMaximum());
        m_events.flushBuffers();
        sendStep();  // the same step again
        return;
    }
    m_phase = Phase::Asking;
    m_events.askRetryOrCancel();
}

void CloneMachine::retry() {
    if (m_phase != Phase::Asking) {
        return;
    }
    m_phase = Phase::Restarting;
    m_events.armTimeout(kCloneSettleMs);
}

void CloneMachine::cancel() {
    if (m_phase != Phase::Asking) {
        return;
    }
    sendAbort();
    finish(LinkOutcome::Cancelled);
}

}  // namespace vm
