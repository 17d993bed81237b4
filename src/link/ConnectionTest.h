// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "LinkMachine.h"

namespace vm {

/** What a model code is, as a connection test names it: "VM50" on "UHF". */
struct ModelBand {
    const char* model;
    const char* band;
};

/** The VM40 (VHF) for code 0x03, the VM50 (UHF) for 0x31; no entry for any other code. */
std::optional<ModelBand> KnownModel(std::uint8_t modelCode);

/** "VM50 (UHF)", or "unknown model code 0x44" for a code without an entry. */
std::string DescribeModelCode(std::uint8_t modelCode);

/** What a connection test found out; every field stays empty until its answer counts. */
struct ConnectionReport {
    std::optional<std::uint8_t> identity;                   ///< the radio's model code
    std::optional<std::chrono::microseconds> programTime;   ///< from "PROGRAM" sent to its whole answer
    std::optional<std::chrono::microseconds> identityTime;  ///< from the identity request to its whole answer
    int retries = 0;                                        ///< automatic retries used
};

/** A duration as whole milliseconds, rounded to the nearest. */
int RoundedMilliseconds(std::chrono::microseconds time);

/**
 * Asks the radio whether it is there, without a transfer: "PROGRAM", the identity request,
 * then a lone "E" so that the radio leaves programming mode at once. Both answers are collected
 * and checked exactly as the clone read's first two steps are, with the same time-outs, the
 * same quiet wait after the identity and the same settling and automatic retries. Nobody is
 * asked to Retry or Cancel: once the retries are used up the test sends "E" and ends
 * Cancelled. A test that got the identity ends ReadCompleted.
 *
 * The answer times come from `now`, read when a request goes out and when its answer is
 * whole (the cable's echo included), so a test can run the machine in virtual time.
 */
class ConnectionTest : public LinkMachine {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    /** The findings go to `report`, which must outlive the machine's run. */
    ConnectionTest(ConnectionReport& report, Now now, LinkEvents& events);

    void start() override;
    void received(std::span<const std::uint8_t> bytes) override;
    void timeout() override;
    /** The test never asks, so there is no answer to take. */
    void retry() override {}
    void cancel() override {}

    const ConnectionReport& report() const { return m_report; }

private:
    void sendStep();
    void answered();
    void accept();
    void next();
    void fail();
    void resendOrGiveUp();

    ConnectionReport& m_report;
    Now m_now;
    Clock::time_point m_sentAt{};
    int m_attempts = 0;  // sends of the current step
};

}  // namespace vm
