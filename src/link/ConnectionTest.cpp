// SPDX-License-Identifier: GPL-3.0-or-later

#include "ConnectionTest.h"

#include <cstdio>

#include "Bands.h"
#include "CloneMachine.h"

namespace vm {

namespace {

constexpr int kTestSteps = 2;  // "PROGRAM" and the identity

}  // namespace

std::optional<ModelBand> KnownModel(std::uint8_t modelCode) {
    switch (modelCode) {
        case kModelVM40: return ModelBand{"VM40", "VHF"};
        case kModelVM50: return ModelBand{"VM50", "UHF"};
        default: return std::nullopt;
    }
}

std::string DescribeModelCode(std::uint8_t modelCode) {
    if (const auto known = KnownModel(modelCode)) {
        return std::string(known->model) + " (" + known->band + ")";
    }
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", unsigned{modelCode});
    return std::string("unknown model code ") + code;
}

int RoundedMilliseconds(std::chrono::microseconds time) { return static_cast<int>((time.count() + 500) / 1000); }

ConnectionTest::ConnectionTest(ConnectionReport& report, Now now, LinkEvents& events)
    : LinkMachine(RadioImage{}, 0, events), m_report(report), m_now(std::move(now)) {}

void ConnectionTest::start() {
    m_report = {};
    m_step = Step::Program;
    m_attempts = 0;
    m_events.flushBuffers();
    m_events.progress(0, kTestSteps);
    sendStep();
}

void ConnectionTest::sendStep() {
    ++m_attempts;
    sendFixedRequest();
    m_sentAt = m_now();
    m_phase = Phase::Awaiting;
    m_events.armTimeout(kCloneAnswerTimeoutMs);
}

void ConnectionTest::received(std::span<const std::uint8_t> bytes) {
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
        default: return;  // settling, pausing or done: late and stray bytes are thrown away
    }
}

void ConnectionTest::answered() {
    const auto time = std::chrono::duration_cast<std::chrono::microseconds>(m_now() - m_sentAt);
    if (m_step == Step::Program) {
        m_report.programTime = time;
        accept();
        return;
    }
    // The identity counts only once the line has stayed quiet after it; its time is that of
    // the bytes, not of the wait.
    m_report.identityTime = time;
    m_phase = Phase::Confirming;
    m_events.armTimeout(kCloneQuietMs);
}

void ConnectionTest::accept() {
    if (m_step == Step::Identity) {
        m_report.identity = answer()[lastRequest().size() + frames::kIdentityModelByte];
    }
    m_events.progress(m_step == Step::Program ? 1 : kTestSteps, kTestSteps);
    if (m_attempts > 1) {
        // An earlier try of this step may still be answered; that answer must not meet the next
        // request.
        m_phase = Phase::Pausing;
        m_events.armTimeout(kCloneSettleMs);
        return;
    }
    next();
}

void ConnectionTest::next() {
    if (m_step == Step::Identity) {
        sendAbort();  // the radio leaves programming mode: nothing else is wanted of it
        finish(LinkOutcome::ReadCompleted);
        return;
    }
    advance();
    m_attempts = 0;
    sendStep();
}

void ConnectionTest::fail() {
    if (m_step == Step::Identity) {
        m_report.identityTime.reset();  // the bytes that looked whole were not the answer
    }
    m_phase = Phase::Settling;
    m_events.armTimeout(kCloneSettleMs);
}

void ConnectionTest::timeout() {
    switch (m_phase) {
        case Phase::Awaiting: fail(); return;  // no complete answer in time
        case Phase::Confirming: accept(); return;
        case Phase::Settling: resendOrGiveUp(); return;
        case Phase::Pausing: next(); return;
        default: return;
    }
}

void ConnectionTest::resendOrGiveUp() {
    if (m_report.retries < kCloneAutomaticRetries) {
        ++m_report.retries;
        m_events.flushBuffers();
        sendStep();  // the same step again
        return;
    }
    sendAbort();
    finish(LinkOutcome::Cancelled);
}

}  // namespace vm
