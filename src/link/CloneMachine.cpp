#include "CloneMachine.h"

#include <algorithm>

namespace vm {

using namespace frames;

namespace {

constexpr std::uint8_t kAbortBytes[] = {kAbort};
// A read fetches every row from the identification rows on (row 0 comes from the probe); a write
// sends the writable area.
constexpr std::size_t kFirstReadRow = mem::kIdentificationRows.address / kImageRowSize;
constexpr std::size_t kFirstWriteRow = mem::kWritableArea.address / kImageRowSize;
constexpr int kReadBlocks = static_cast<int>(kImageRows - kFirstReadRow);                 // 1,023
constexpr int kWriteBlocks = static_cast<int>(mem::kWritableArea.length / kImageRowSize);  // 1,008

}  // namespace

CloneMachine::CloneMachine(CloneDirection direction, const RadioImage& image,
                           std::uint8_t modelCode, LinkEvents& events)
    : m_direction(direction),
      m_image(image),
      m_staged(image),
      m_modelCode(modelCode),
      m_events(events) {}

void CloneMachine::start() {
    m_retries = 0;
    m_progress = 0;
    m_step = Step::Program;
    m_attempts = 0;
    m_events.flushBuffers();
    m_events.progress(0, progressMaximum());
    sendStep();
}

RequestKind CloneMachine::kind() const {
    switch (m_step) {
        case Step::Program:
            return RequestKind::Program;
        case Step::Identity:
            return RequestKind::Identity;
        case Step::Probe:
            return RequestKind::Read;
        case Step::Blocks:
            return m_direction == CloneDirection::Read ? RequestKind::Read : RequestKind::Write;
        case Step::End:
            return RequestKind::End;
    }
    return RequestKind::End;
}

std::vector<std::uint8_t> CloneMachine::request() const {
    switch (m_step) {
        case Step::Program:
            return {kProgram.begin(), kProgram.end()};
        case Step::Identity:
            return {kIdentityRequest};
        case Step::Probe: {
            const auto r = ReadRequest(kProbeAddress);
            return {r.begin(), r.end()};
        }
        case Step::Blocks:
            if (m_direction == CloneDirection::Read) {
                const auto r = ReadRequest((kFirstReadRow + static_cast<std::size_t>(m_block)) * kImageRowSize);
                return {r.begin(), r.end()};
            } else {
                const auto frame =
                    WriteFrame(m_image, (kFirstWriteRow + static_cast<std::size_t>(m_block)) * kImageRowSize);
                return {frame.begin(), frame.end()};
            }
        case Step::End:
            return {kEnd.begin(), kEnd.end()};
    }
    return {};
}

void CloneMachine::sendStep() {
    m_request = request();
    m_buffer.clear();
    ++m_attempts;
    if (kind() == RequestKind::Write) {
        m_framesSent = true;
    }
    m_events.send(m_request);
    if (m_step == Step::End) {
        finish(m_direction == CloneDirection::Read ? LinkOutcome::ReadCompleted
                                                   : LinkOutcome::WriteCompleted);
        return;
    }
    m_phase = Phase::Awaiting;
    m_events.armTimeout(kCloneAnswerTimeoutMs);
}

void CloneMachine::received(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return;
    }
    switch (m_phase) {
        case Phase::Awaiting:
            m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
            if (m_buffer.size() >= m_request.size() + AnswerLength(kind())) {
                answered();
            }
            return;
        case Phase::Confirming:
            fail();  // a byte after the identity answer: it was not the answer it looked like
            return;
        default:
            return;  // settling, pausing, asking or done: late and stray bytes are thrown away
    }
}

void CloneMachine::answered() {
    m_events.cancelTimeout();
    // More bytes than the answer holds means something else is on the line; the answer may be
    // one of its victims.
    if (m_buffer.size() != m_request.size() + AnswerLength(kind()) ||
        !AnswerValid(kind(), m_request, m_buffer)) {
        fail();
        return;
    }
    if (m_step == Step::Identity) {
        m_phase = Phase::Confirming;
        m_events.armTimeout(kCloneQuietMs);
        return;
    }
    accept();
}

void CloneMachine::accept() {
    if (m_step == Step::Identity) {
        m_identity = m_buffer[m_request.size() + kIdentityModelByte];
        if (m_direction == CloneDirection::Write && !IdentityAccepted(m_identity, m_modelCode)) {
            // Leave the radio's programming mode the way Cancel does, then stop.
            m_events.send(kAbortBytes);
            finish(LinkOutcome::IdentityMismatch);
            return;
        }
    } else if (m_step == Step::Probe || m_step == Step::Blocks) {
        if (m_direction == CloneDirection::Read) {
            const std::size_t address = m_step == Step::Probe
                                            ? mem::kProbeBlock.address
                                            : (kFirstReadRow + static_cast<std::size_t>(m_block)) * kImageRowSize;
            const auto data = ReadAnswerData(m_buffer);
            std::copy(data.begin(), data.end(), m_staged.range(address, kImageRowSize).begin());
        }
        ++m_progress;
        m_events.progress(m_progress, progressMaximum());
    }
    if (m_attempts > 1) {
        // An earlier try of this step may still be answered; that answer must not meet the next
        // request.
        m_phase = Phase::Pausing;
        m_events.armTimeout(kCloneSettleMs);
        return;
    }
    next();
}

void CloneMachine::next() {
    switch (m_step) {
        case Step::Program:
            m_step = Step::Identity;
            break;
        case Step::Identity:
            m_step = Step::Probe;
            break;
        case Step::Probe:
            m_step = Step::Blocks;
            m_block = 0;
            break;
        case Step::Blocks:
            if (++m_block == (m_direction == CloneDirection::Read ? kReadBlocks : kWriteBlocks)) {
                m_step = Step::End;
            }
            break;
        case Step::End:
            return;
    }
    m_attempts = 0;
    sendStep();
}

void CloneMachine::fail() {
    m_phase = Phase::Settling;
    m_events.armTimeout(kCloneSettleMs);
}

void CloneMachine::timeout() {
    switch (m_phase) {
        case Phase::Awaiting:
            fail();
            return;  // no complete answer in time
        case Phase::Confirming:
            accept();
            return;
        case Phase::Settling:
            resendOrAsk();
            return;
        case Phase::Pausing:
            next();
            return;
        case Phase::Restarting:
            start();
            return;
        default:
            return;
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
    m_events.send(kAbortBytes);
    finish(LinkOutcome::Cancelled);
}

void CloneMachine::interrupt() {
    if (m_phase == Phase::Done) {
        return;
    }
    if (m_phase != Phase::Idle) {
        m_events.send(kAbortBytes);
    }
    finish(LinkOutcome::Cancelled);
}

void CloneMachine::portLost() {
    if (m_phase != Phase::Done) {
        finish(LinkOutcome::PortLost);
    }
}

void CloneMachine::finish(LinkOutcome outcome) {
    m_phase = Phase::Done;
    m_outcome = outcome;
    m_events.cancelTimeout();
    m_events.finished(outcome);
}

}  // namespace vm
