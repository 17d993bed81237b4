#include "EmbeddedMachine.h"

#include <algorithm>

#include "CloneMachine.h"

namespace vm {

using namespace frames;

namespace {

constexpr std::uint8_t kAbortBytes[] = {kAbort};
// The identification rows, one block request each.
constexpr int kFirstRow = static_cast<int>(mem::kIdentificationRows.address / kImageRowSize);
constexpr int kLastRow = static_cast<int>(mem::kIdentificationRows.end() / kImageRowSize) - 1;

}  // namespace

EmbeddedMachine::EmbeddedMachine(const RadioImage& image, LinkEvents& events)
    : m_staged(image), m_events(events) {}

void EmbeddedMachine::start() {
    m_step = Step::Program;
    m_requests = 0;
    m_events.flushBuffers();
    sendStep();
}

RequestKind EmbeddedMachine::kind() const {
    switch (m_step) {
        case Step::Program:
            return RequestKind::Program;
        case Step::Identity:
            return RequestKind::Identity;
        case Step::Probe:
        case Step::Blocks:
            return RequestKind::Read;
        case Step::End:
            return RequestKind::End;
    }
    return RequestKind::End;
}

void EmbeddedMachine::sendStep() {
    switch (m_step) {
        case Step::Program:
            m_request.assign(kProgram.begin(), kProgram.end());
            break;
        case Step::Identity:
            m_request.assign(1, kIdentityRequest);
            break;
        case Step::Probe: {
            const auto r = ReadRequest(kProbeAddress);
            m_request.assign(r.begin(), r.end());
            break;
        }
        case Step::Blocks: {
            const auto r = ReadRequest(static_cast<std::size_t>(m_row) * kImageRowSize);
            m_request.assign(r.begin(), r.end());
            break;
        }
        case Step::End:
            m_request.assign(kEnd.begin(), kEnd.end());
            break;
    }
    m_buffer.clear();
    ++m_requests;
    m_events.send(m_request);
    if (m_step == Step::End) {
        m_phase = Phase::Ending;  // once "END" is out the transfer counts as done
        m_events.armTimeout(kEmbeddedEndTimeoutMs);
        return;
    }
    m_phase = Phase::Awaiting;
    m_events.armTimeout(kEmbeddedAnswerTimeoutMs);
}

void EmbeddedMachine::received(std::span<const std::uint8_t> bytes) {
    if (m_phase != Phase::Awaiting) {
        return;  // late and stray bytes outside an awaited answer are thrown away
    }
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    const std::size_t length = m_request.size() + AnswerLength(kind());
    if (m_buffer.size() < length) {
        return;
    }
    m_events.cancelTimeout();
    if (m_buffer.size() != length || !AnswerValid(kind(), m_request, m_buffer)) {
        fail();
        return;
    }
    switch (m_step) {
        case Step::Program:
            m_step = Step::Identity;
            break;
        case Step::Identity:
            m_step = Step::Probe;
            break;  // the probe's answer is checked, not stored
        case Step::Probe:
            m_step = Step::Blocks;
            m_row = kFirstRow;
            break;
        case Step::Blocks: {
            const auto data = ReadAnswerData(m_buffer);
            std::copy(data.begin(), data.end(),
                      m_staged.range(static_cast<std::size_t>(m_row) * kImageRowSize, kImageRowSize).begin());
            if (++m_row > kLastRow) {
                m_step = Step::End;
            }
            break;
        }
        case Step::End:
            break;
    }
    sendStep();
}

void EmbeddedMachine::timeout() {
    switch (m_phase) {
        case Phase::Awaiting:
            fail();
            return;
        case Phase::Ending:
            finish(LinkOutcome::ReadCompleted);
            return;
        case Phase::Restarting:
            start();
            return;
        default:
            return;
    }
}

void EmbeddedMachine::fail() {
    m_events.cancelTimeout();
    m_phase = Phase::Asking;
    m_events.askRetryOrCancel();
}

void EmbeddedMachine::retry() {
    if (m_phase != Phase::Asking) {
        return;
    }
    // The port is closed and opened again, and what is still on its way is let pass first.
    m_events.restartPort();
    m_phase = Phase::Restarting;
    m_events.armTimeout(kCloneSettleMs);
}

void EmbeddedMachine::cancel() {
    if (m_phase == Phase::Asking) {
        finish(LinkOutcome::Cancelled);
    }
}

void EmbeddedMachine::interrupt() {
    if (m_phase == Phase::Done) {
        return;
    }
    if (m_phase != Phase::Idle) {
        m_events.send(kAbortBytes);
    }
    finish(LinkOutcome::Cancelled);
}

void EmbeddedMachine::portLost() {
    if (m_phase != Phase::Done) {
        finish(LinkOutcome::PortLost);
    }
}

void EmbeddedMachine::finish(LinkOutcome outcome) {
    m_phase = Phase::Done;
    m_events.cancelTimeout();
    m_events.finished(outcome);
}

}  // namespace vm
