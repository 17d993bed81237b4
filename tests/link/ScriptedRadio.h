// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include <gtest/gtest.h>
#include <vector>

#include "LinkEvents.h"
#include "RadioImage.h"

namespace vm::test {

/**
 * A scripted transport with a radio behind it: every request sent gets the cable's echo and
 * the radio's answer queued, unless the script says otherwise for that request. Tests pump
 * the queue into the machine and fire time-outs by hand.
 */
class ScriptedRadio : public LinkEvents {
public:
    enum class Reply { Answer, Silent, BadAck };

    RadioImage memory;
    std::uint8_t identity = 0x31;
    /** Decides the reply to request number n (from 1), given its bytes. */
    std::function<Reply(int n, const std::vector<std::uint8_t>& request)> script;

    std::vector<std::vector<std::uint8_t>> sent;  // every request, in order
    std::deque<std::vector<std::uint8_t>> incoming;
    int armed = 0;  // the armed time-out in ms, 0 when none
    int flushes = 0;
    int questions = 0;
    int restarts = 0;
    std::vector<std::pair<int, int>> progressSeen;
    std::vector<std::size_t> requestsAtProgress;  // how many requests had been sent at each progress
    std::vector<LinkOutcome> outcomes;

    void send(std::span<const std::uint8_t> bytes) override;
    void armTimeout(int milliseconds) override { armed = milliseconds; }
    void cancelTimeout() override { armed = 0; }
    void flushBuffers() override {
        ++flushes;
        incoming.clear();
    }
    void restartPort() override { ++restarts; }
    void progress(int value, int maximum) override {
        progressSeen.emplace_back(value, maximum);
        requestsAtProgress.push_back(sent.size());
    }
    void askRetryOrCancel() override { ++questions; }
    void finished(LinkOutcome outcome) override { outcomes.push_back(outcome); }

    /** Delivers queued bytes to a machine until nothing is left, in chunks of up to `chunk`. */
    template <class Machine>
    void pump(Machine& machine, std::size_t chunk = 7) {
        while (!incoming.empty()) {
            std::vector<std::uint8_t> bytes = std::move(incoming.front());
            incoming.pop_front();
            for (std::size_t i = 0; i < bytes.size(); i += chunk) {
                const std::size_t n = std::min(chunk, bytes.size() - i);
                machine.received(std::span<const std::uint8_t>(bytes.data() + i, n));
            }
        }
    }

    /** Pumps and fires every armed answer time-out until the machine is finished or asks. */
    template <class Machine>
    void run(Machine& machine) {
        const int questionsBefore = questions;
        for (int rounds = 0; outcomes.empty() && questions == questionsBefore; ++rounds) {
            if (rounds > 100000) {
                ADD_FAILURE() << "the machine neither finishes nor asks";
                return;
            }
            pump(machine);
            if (outcomes.empty() && questions == questionsBefore && armed != 0) {
                armed = 0;
                machine.timeout();
            }
        }
    }
};

}  // namespace vm::test
