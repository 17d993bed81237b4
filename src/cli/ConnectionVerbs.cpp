// SPDX-License-Identifier: GPL-3.0-or-later

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>

#include "Cli.h"
#include "ConnectionTest.h"
#include "RadioLink.h"
#include "Strings.h"
#include "Verbs.h"

namespace vm::cli {

// The test's outcome sets the exit status: kExitNoRadio when the port cannot be opened, is lost,
// or the radio gives no identity. A stop signal gives 128 plus the signal number, so SIGINT (2)
// gives 130.
int runTestConnection(VerbContext& context, const CommandLine& line) {
    std::ofstream traceFile;
    std::optional<LinkTrace> trace;
    if (line.trace) {
        // The trace file is truncated, so each run starts a fresh trace. If it cannot be opened,
        // the command fails before the port is touched.
        traceFile.open(*line.trace, std::ios::out | std::ios::trunc);
        if (!traceFile) {
            return context.failure("cannot write the trace file " + *line.trace + ": " + std::strerror(errno));
        }
        trace.emplace(traceFile);
    }
    const ConnectionResult result = RunConnectionTest(*line.port, trace ? &*trace : nullptr);
    std::ostream& err = context.err();
    // An empty outcome means the port never opened, and link.error holds the reason.
    if (!result.link.outcome) {
        err << "vmprog-cli: " << result.link.error << '\n';
        return kExitNoRadio;
    }
    // The signal is checked before the other outcomes, so an interrupted test always reports the
    // interruption.
    if (result.link.signal != 0) {
        err << "vmprog-cli: interrupted; the radio was told to leave programming mode\n";
        return 128 + result.link.signal;
    }
    if (result.link.outcome == LinkOutcome::PortLost) {
        err << "vmprog-cli: " << *line.port << ": " << Text(TextId::ConnectionLost, Language::English) << '\n';
        return kExitNoRadio;
    }
    const ConnectionReport& report = result.report;
    // Even a completed read counts as no answer when no identity byte was captured.
    if (result.link.outcome != LinkOutcome::ReadCompleted || !report.identity) {
        err << "vmprog-cli: " << *line.port << ": the radio does not answer (check the connection)\n";
        return kExitNoRadio;
    }
    const std::optional<ModelBand> known = KnownModel(*report.identity);
    char code[8];
    // The format yields at most "0xFF" plus the terminator, which fits the 8-byte buffer.
    std::snprintf(code, sizeof code, "0x%02X", unsigned{*report.identity});
    std::ostream& out = context.out();
    out << "model: " << (known ? known->model : "unknown") << '\n'
        << "band: " << (known ? known->band : "unknown") << '\n'
        << "model code: " << code << '\n'
        << "PROGRAM answer: " << RoundedMilliseconds(report.programTime.value_or(std::chrono::microseconds{}))
        << " ms\n"
        << "identity answer: " << RoundedMilliseconds(report.identityTime.value_or(std::chrono::microseconds{}))
        << " ms\n"
        << "automatic retries: " << report.retries << '\n';
    if (trace) {
        // The trace gets this note only after the radio was identified.
        trace->note("the radio answered: " + DescribeModelCode(*report.identity));
    }
    return kExitOk;
}

}  // namespace vm::cli
