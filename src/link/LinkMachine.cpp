// SPDX-License-Identifier: GPL-3.0-or-later

#include "LinkMachine.h"

#include <algorithm>
#include <array>

namespace vm {

using namespace frames;

LinkMachine::LinkMachine(const RadioImage& image, int blocks, LinkEvents& events)
    : m_events(events), m_staged(image), m_blocks(blocks) {}

void LinkMachine::sendRequest(RequestKind kind, std::span<const std::uint8_t> request) {
    m_kind = kind;
    // The request is kept because the expected answer length counts its echo, and AnswerValid
    // checks the answer against it.
    m_request.assign(request.begin(), request.end());
    // Bytes left over from an earlier answer must not count toward this one, so collection starts
    // empty with each send.
    m_buffer.clear();
    m_events.send(m_request);
}

void LinkMachine::sendFixedRequest() {
    switch (m_step) {
        case Step::Program: sendRequest(RequestKind::Program, kProgram); return;
        case Step::Identity: {
            const std::array<std::uint8_t, 1> request = {kIdentityRequest};
            sendRequest(RequestKind::Identity, request);
            return;
        }
        case Step::Probe: sendRequest(RequestKind::Read, ReadRequest(kProbeAddress)); return;
        case Step::End: sendRequest(RequestKind::End, kEnd); return;
        // Sends nothing: a block request depends on the block's address, so each concrete machine
        // builds its own.
        case Step::Blocks: return;
    }
}

LinkMachine::Collected LinkMachine::collectAnswer(std::span<const std::uint8_t> bytes) {
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    // The cable echoes the request before the radio answers, so a whole answer is the echo
    // followed by AnswerLength(m_kind) bytes.
    const std::size_t length = m_request.size() + AnswerLength(m_kind);
    if (m_buffer.size() < length) {
        return Collected::Incomplete;
    }
    m_events.cancelTimeout();
    // A buffer that already holds more than the expected length is Wrong even when its first bytes
    // would pass the check.
    const bool right = m_buffer.size() == length && AnswerValid(m_kind, m_request, m_buffer);
    return right ? Collected::Right : Collected::Wrong;
}

void LinkMachine::storeAnswer(std::size_t row) {
    const auto data = ReadAnswerData(m_buffer);
    // Row k starts at k * kImageRowSize; only the staged copy is written, never the image the
    // machine was built from.
    std::copy(data.begin(), data.end(), m_staged.range(row * kImageRowSize, kImageRowSize).begin());
}

void LinkMachine::advance() {
    switch (m_step) {
        case Step::Program: m_step = Step::Identity; return;
        case Step::Identity: m_step = Step::Probe; return;
        case Step::Probe:
            m_step = Step::Blocks;
            m_block = 0;
            return;
        case Step::Blocks:
            // m_block counts from 0, so with 15 blocks the answer to block 14 raises it to 15 and
            // the next step is End.
            if (++m_block == m_blocks) {
                m_step = Step::End;
            }
            return;
        case Step::End: return;
    }
}

void LinkMachine::sendAbort() {
    const std::array<std::uint8_t, 1> abort = {kAbort};
    m_events.send(abort);
}

void LinkMachine::interrupt() {
    if (m_phase == Phase::Done) {
        return;
    }
    // An Idle machine has sent nothing, so there is no programming mode for "E" to leave.
    if (m_phase != Phase::Idle) {
        sendAbort();
    }
    finish(LinkOutcome::Cancelled);
}

void LinkMachine::portLost() {
    if (m_phase != Phase::Done) {
        finish(LinkOutcome::PortLost);
    }
}

void LinkMachine::finish(LinkOutcome outcome) {
    // Done is set before finished() is reported, so a later interrupt() or portLost() does
    // nothing.
    m_phase = Phase::Done;
    m_outcome = outcome;
    m_events.cancelTimeout();
    m_events.finished(outcome);
}

}  // namespace vm
