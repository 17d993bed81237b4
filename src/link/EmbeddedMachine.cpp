#include "EmbeddedMachine.h"

#include <algorithm>

#include "CloneMachine.h"

namespace vm {

namespace {

constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kProgram[] = {'P', 'R', 'O', 'G', 'R', 'A', 'M'};
constexpr std::uint8_t kEnd[] = {'E', 'N', 'D'};

}  // namespace

EmbeddedMachine::EmbeddedMachine(const RadioImage& image, LinkEvents& events) : m_staged(image), m_events(events) {}

void EmbeddedMachine::start() {
    m_step = kStartStep;
    m_requests = 0;
    m_ended = false;
    m_asking = false;
    m_buffer.clear();
    m_events.flushBuffers();
    sendStep();
}

std::size_t EmbeddedMachine::threshold() const {
    switch (m_step) {
        case kStartStep: return 10;  // the whole answer: 7 echo bytes, 3 answer bytes ending 0x06
        case kIdentityStep: return 17;
        default: return 26;
    }
}

void EmbeddedMachine::sendStep() {
    m_buffer.clear();
    if (m_step == kStartStep) {
        m_events.send(kProgram);
    } else if (m_step == kIdentityStep) {
        const std::uint8_t identity[] = {0x02};
        m_events.send(identity);
    } else if (m_step == kProbeStep) {
        m_events.send(ReadRequest(0x0040));
    } else if (m_step < kEndStep) {
        m_events.send(ReadRequest(static_cast<std::size_t>(m_step - 2) * 16));
    } else {
        m_events.send(kEnd);
        ++m_requests;
        m_ended = true;  // once "END" is out the transfer counts as done
        m_awaiting = false;
        m_events.armTimeout(kEmbeddedEndTimeoutMs);
        return;
    }
    ++m_requests;
    m_awaiting = true;
    m_events.armTimeout(kEmbeddedAnswerTimeoutMs);
}

void EmbeddedMachine::received(std::span<const std::uint8_t> bytes) {
    if (!m_awaiting || m_asking) {
        return;
    }
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    if (m_buffer.size() < threshold()) {
        return;
    }
    m_events.cancelTimeout();
    m_awaiting = false;
    const std::vector<std::uint8_t> block = std::move(m_buffer);  // everything that has arrived
    m_buffer.clear();
    if (m_step == kStartStep && block.back() != kAck) {
        fail();
        return;
    }
    if (m_step >= kFirstBlockStep) {
        const auto row = static_cast<std::size_t>(m_step - 2);
        std::copy(block.begin() + 8, block.begin() + 24, m_staged.range(row * 16, 16).begin());
    }
    ++m_step;
    sendStep();
}

void EmbeddedMachine::timeout() {
    if (m_asking) {
        return;
    }
    m_awaiting = false;
    if (m_ended) {
        m_events.finished(LinkOutcome::ReadCompleted);
        return;
    }
    fail();
}

void EmbeddedMachine::fail() {
    m_awaiting = false;
    m_events.cancelTimeout();
    m_asking = true;
    m_events.askRetryOrCancel();
}

void EmbeddedMachine::retry() {
    if (!m_asking) {
        return;
    }
    m_asking = false;
    m_step = kStartStep;
    m_events.restartPort();
    m_buffer.clear();
    m_events.flushBuffers();
    sendStep();
}

void EmbeddedMachine::cancel() {
    if (!m_asking) {
        return;
    }
    m_asking = false;
    m_events.finished(LinkOutcome::Cancelled);
}

}  // namespace vm
