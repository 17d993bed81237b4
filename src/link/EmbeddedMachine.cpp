// SPDX-License-Identifier: GPL-3.0-or-later

#include "EmbeddedMachine.h"

namespace vm {

namespace {

// The identification rows, one block request each.
constexpr std::size_t kFirstRow = mem::kIdentificationRows.address / kImageRowSize;
constexpr int kRows = static_cast<int>(mem::kIdentificationRows.length / kImageRowSize);

}  // namespace

EmbeddedMachine::EmbeddedMachine(const RadioImage& image, LinkEvents& events) : LinkMachine(image, kRows, events) {}

void EmbeddedMachine::start() {
    m_step = Step::Program;
    m_requests = 0;
    m_events.flushBuffers();
    sendStep();
}

void EmbeddedMachine::sendStep() {
    if (m_step == Step::Blocks) {
        sendRequest(RequestKind::Read, ReadRequest((kFirstRow + static_cast<std::size_t>(m_block)) * kImageRowSize));
    } else {
        sendFixedRequest();
    }
    ++m_requests;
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
    switch (collectAnswer(bytes)) {
        case Collected::Incomplete: return;
        case Collected::Wrong: fail(); return;
        case Collected::Right: break;
    }
    // The identity and the probe are checked, not stored; block k goes to image row k.
    if (m_step == Step::Blocks) {
        storeAnswer(kFirstRow + static_cast<std::size_t>(m_block));
    }
    advance();
    sendStep();
}

void EmbeddedMachine::timeout() {
    switch (m_phase) {
        case Phase::Awaiting: fail(); return;
        case Phase::Ending: finish(LinkOutcome::ReadCompleted); return;
        case Phase::Restarting: start(); return;
        default: return;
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

}  // namespace vm
