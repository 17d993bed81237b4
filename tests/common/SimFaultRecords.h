// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Names the faults a test sets on the simulated radio, by the phase of the transfer they hit,
// so that a fault case is recorded from the very settings that drive it.

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CloneFrames.h"
#include "FaultRecords.h"
#include "LinkEvents.h"
#include "RadioSim.h"
#include "SimOptions.h"

namespace vm::test {

/** The transfers whose requests the simulator numbers. */
enum class Transfer { Read, Write, Identification };

// The kinds of fault, and the phases below, are the names scripts/reliability.py orders its
// tables by: a new one must be added there too (the script refuses names it does not know).
namespace fault {
inline constexpr const char* kDropped = "answer dropped";
inline constexpr const char* kLate = "answer late";
inline constexpr const char* kCorruptAck = "last byte corrupted";
inline constexpr const char* kShort = "answer one byte short";
inline constexpr const char* kStray = "stray bytes (long answer)";
inline constexpr const char* kDataChanged = "data byte changed";
inline constexpr const char* kChecksum = "checksum wrong";
inline constexpr const char* kRefused = "refused (0x15)";
inline constexpr const char* kNotStored = "acknowledged, not stored";
inline constexpr const char* kSilent = "radio falls silent";
inline constexpr const char* kLineClosed = "line closed";
inline constexpr const char* kWrongIdentity = "wrong identity";
inline constexpr const char* kStopped = "stopped (Ctrl+C, SIGTERM, Stop)";
}  // namespace fault

/** The phase a request of a session belongs to ("PROGRAM" is request 1). */
inline std::string PhaseOfRequest(Transfer transfer, unsigned request) {
    switch (request) {
        case 1: return "PROGRAM";
        case 2: return "identity";
        case 3: return "probe (block 0x0040)";
        default: break;
    }
    switch (transfer) {
        case Transfer::Read: return request <= 1026 ? "blocks" : "END";
        case Transfer::Write: return request <= 1011 ? "frames" : request == 1012 ? "END" : "read back";
        case Transfer::Identification: return request <= 18 ? "blocks" : "END";
    }
    return "?";
}

/** A byte or code as the tables show it, e.g. 0x06. */
inline std::string Hex(unsigned value, int digits = 2) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

/** The faults set, one entry per kind and phase (several requests of a kind in a phase count as one). */
inline std::vector<std::pair<std::string, std::string>> NamedSimFaults(const SimFaults& faults, Transfer transfer,
                                                                       std::vector<std::string>* details = nullptr) {
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> found;  // (phase, kind) -> details
    std::vector<std::pair<unsigned, std::pair<std::string, std::string>>> order;    // by the first request hit
    auto add = [&](unsigned request, const char* kind, std::string detail) {
        const std::pair<std::string, std::string> key{PhaseOfRequest(transfer, request), kind};
        if (!found.count(key)) {
            order.push_back({request, key});
        }
        found[key].push_back(std::move(detail));
    };
    // in the order the fault tables list the kinds
    auto each = [&add](const std::set<unsigned>& requests, const char* kind) {
        for (const unsigned request : requests) {
            add(request, kind, "");
        }
    };
    each(faults.dropAnswer, fault::kDropped);
    for (const auto& [request, delay] : faults.lateAnswer) {
        add(request, fault::kLate, std::to_string(delay.count()) + " ms");
    }
    each(faults.shortAnswer, fault::kShort);
    for (const auto& [request, bytes] : faults.extraBytes) {
        std::string shown;
        for (const std::uint8_t byte : bytes) {
            shown += (shown.empty() ? "" : " ") + Hex(byte);
        }
        add(request, fault::kStray, shown);
    }
    each(faults.corruptAck, fault::kCorruptAck);
    each(faults.badData, fault::kDataChanged);
    each(faults.badChecksum, fault::kChecksum);
    each(faults.refuse, fault::kRefused);
    for (const unsigned frame : faults.ignoreWrite) {
        add(frame + 3, fault::kNotStored, "");  // write frames count from 1 after the probe
    }
    if (faults.silentAfter) {
        // After K blocks (the probe is the first) the next block is request K + 3; silent from
        // the start, the radio does not answer "PROGRAM" either.
        add(*faults.silentAfter == 0 ? 1 : *faults.silentAfter + 3, fault::kSilent, "");
    }
    if (faults.hangUpAfter) {
        add(*faults.hangUpAfter, fault::kLineClosed, "");
    }
    if (faults.identity) {
        add(2, fault::kWrongIdentity, Hex(*faults.identity));
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<std::string, std::string>> named;
    for (const auto& [request, key] : order) {
        named.push_back(key);
        if (details) {
            const std::vector<std::string>& all = found[key];
            std::string detail;
            for (const std::string& d : all) {
                if (!d.empty() && detail.find(d) == std::string::npos) {
                    detail += (detail.empty() ? "" : ", ") + d;
                }
            }
            if (all.size() > 1) {
                detail += (detail.empty() ? "" : ", ") + std::to_string(all.size()) + " times";
            }
            details->push_back(detail);
        }
    }
    return named;
}

/**
 * The record of a case that sets `faults`: one fault by its phase; several in one phase joined
 * with " + "; several in different phases as "several phases", each fault led by its phase.
 */
inline FaultRecord SimFaultRecord(std::string table, const SimFaults& faults, Transfer transfer, std::string outcome) {
    std::vector<std::string> details;
    const auto named = NamedSimFaults(faults, transfer, &details);
    FaultRecord record{std::move(table), "", "", "", std::move(outcome)};
    if (named.empty()) {
        record.phase = "whole transfer";
        record.fault = "none (a clean line)";
        return record;
    }
    const bool onePhase = std::all_of(named.begin(), named.end(),
                                      [&named](const auto& fault) { return fault.first == named.front().first; });
    record.phase = onePhase ? named.front().first : "several phases";
    for (std::size_t i = 0; i < named.size(); ++i) {
        record.fault += (i == 0 ? "" : " + ") + (onePhase ? "" : named[i].first + ": ") + named[i].second;
        if (!details[i].empty()) {
            record.detail += (record.detail.empty() ? "" : "; ") + details[i];
        }
    }
    return record;
}

/** The faults a vmprog-sim command line sets. */
inline SimFaults SimFaultsOf(const std::vector<std::string>& simOptions) {
    const Result<SimOptions> parsed = ParseSimOptions(simOptions);
    EXPECT_TRUE(parsed) << parsed.error().message;
    return parsed ? parsed.value().faults : SimFaults{};
}

/**
 * As SimFaultRecord, for a vmprog-sim command line: a radio whose model code an image of
 * `imageModel` is not accepted by counts as a wrong identity.
 */
inline FaultRecord SimOptionsRecord(std::string table, const std::vector<std::string>& simOptions, Transfer transfer,
                                    std::uint8_t imageModel, std::string outcome) {
    const Result<SimOptions> parsed = ParseSimOptions(simOptions);
    EXPECT_TRUE(parsed) << parsed.error().message;
    SimFaults faults = parsed ? parsed.value().faults : SimFaults{};
    if (parsed && parsed.value().model && !faults.identity && !IdentityAccepted(*parsed.value().model, imageModel)) {
        faults.identity = parsed.value().model;
    }
    return SimFaultRecord(std::move(table), faults, transfer, std::move(outcome));
}

/** How a transfer ended, in the words of the fault tables. */
inline std::string OutcomeText(LinkOutcome outcome) {
    switch (outcome) {
        case LinkOutcome::ReadCompleted: return "completes";
        case LinkOutcome::WriteCompleted: return "completes";
        case LinkOutcome::IdentityMismatch: return "another band: nothing written";
        case LinkOutcome::Cancelled: return "cancelled";
        case LinkOutcome::PortLost: return "connection lost";
    }
    return "?";
}

}  // namespace vm::test
