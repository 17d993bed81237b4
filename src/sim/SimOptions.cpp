// SPDX-License-Identifier: GPL-3.0-or-later

#include "SimOptions.h"

#include <set>
#include <utility>

#include "OptionParser.h"

namespace vm {

namespace {

using posix::OptionParser;
using posix::ParseNumber;
using Check = OptionParser::Check;

// The largest request number any fault option accepts; --silent-after also accepts 0.
constexpr unsigned long kMaxRequest = 1'000'000;

// The parser below only records the options that were given; the defaults named here are not set
// by it.
constexpr const char* kUsage =
    "usage: vmprog-sim [OPTIONS]\n"
    "Plays a VM40/VM50 radio on a pseudo-terminal; prints the device path as the first line.\n"
    "\n"
    "  --model CODE        model code 0-255, decimal or 0x-hex (default: image byte 0x0017\n"
    "                      with --image, else 49)\n"
    "  --image FILE        initial memory: a .tw image file or a raw 16,384-byte image\n"
    "  --baud N            pace the line: every byte sent back takes 10/N s (default 9600)\n"
    "  --no-pacing         answer at once\n"
    "  --save FILE         write the memory after every session and at exit (.tw or raw)\n"
    "  --drop-answer N     withhold the answer to request N of each session (from 1)\n"
    "  --corrupt-ack N     end the answer to request N with 0x00 instead of 0x06\n"
    "  --short-answer N    lose the last byte of the answer to request N\n"
    "  --refuse N          answer request N with 0x15 (a refused write frame is not stored)\n"
    "  --ignore-write N    acknowledge write frame N of each session (from 1) but do not store it\n"
    "  --bad-data N        change a data byte of the answer to read request N\n"
    "  --bad-checksum N    send a wrong checksum in the answer to read request N\n"
    "  --late-answer N:MS  answer request N MS milliseconds late (later answers wait behind it)\n"
    "  --extra-bytes N:HEX put these bytes on the line after the answer to request N (e.g. 3:06)\n"
    "  --silent-after K    answer nothing after K read/write blocks of a session\n"
    "  --hang-up-after N   close the line after answering request N, then exit\n"
    "  --identity CODE     answer this identity byte instead of the model code\n"
    "  --once              exit when the first session ends\n"
    "  --quiet             no messages but errors\n"
    "  --verbose           one line per request on standard error\n"
    "  --help              this text\n"
    "  --version           print the version\n"
    "\n"
    "Requests are counted from 1 in each session (\"PROGRAM\" is request 1; every complete\n"
    "request counts); the options that take N may be given several times. The cable's echo is\n"
    "never affected by a fault. A bad write frame is answered 0x15. A lone \"E\" aborts the "
    "session.\n";

/** Splits "N:REST" of a fault option into the request number and the rest. */
Result<std::pair<unsigned, std::string>> requestAnd(const std::string& option, const std::string& text) {
    // With no colon, find() returns npos, substr then takes the whole text, and the colon check
    // rejects it. Example: "3:250" gives request 3 and "250", while "0:250" fails the lower bound.
    const auto colon = text.find(':');
    const auto n = ParseNumber(std::string_view(text).substr(0, colon));
    if (colon == std::string::npos || !n || *n < 1 || *n > kMaxRequest) {
        return Error{option + ": '" + text + "' is not REQUEST:VALUE with a request from 1"};
    }
    // The rest may be empty, as in "3:"; the caller judges it.
    return std::pair{static_cast<unsigned>(*n), text.substr(colon + 1)};
}

/** Hexadecimal bytes, two digits each, e.g. "06" or "0615". */
Result<Bytes> parseHexBytes(const std::string& option, const std::string& text) {
    Bytes bytes;
    // Reads two digits at a time and stops at the first pair ParseNumber rejects; a lone trailing
    // digit is never read.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const auto byte = ParseNumber("0x" + text.substr(i, 2));
        if (!byte) {
            break;
        }
        bytes.push_back(static_cast<std::uint8_t>(*byte));
    }
    // Any early stop leaves fewer bytes than half the text length, so a bad pair anywhere fails
    // here. Example: if "0615" is read in full it gives two bytes, and if a pair is rejected, one
    // byte times 2 falls short of 4. At most 64 bytes (128 digits) are accepted.
    if (text.empty() || text.size() % 2 != 0 || bytes.size() * 2 != text.size() || bytes.size() > 64) {
        return Error{option + ": '" + text + "' is not 1 to 64 bytes in hexadecimal"};
    }
    return bytes;
}

// Giving the option again for the same request replaces its delay, and 0 ms is accepted.
Check lateAnswer(SimFaults& faults, const std::string& text) {
    const auto split = requestAnd("--late-answer", text);
    if (!split) {
        return split.error().message;
    }
    const auto& [request, rest] = split.value();
    const auto ms = ParseNumber(rest);
    if (!ms || *ms > 60'000) {
        return "--late-answer: '" + rest + "' is not a delay from 0 to 60000 ms";
    }
    faults.lateAnswer[request] = std::chrono::milliseconds(*ms);
    return std::nullopt;
}

// Giving the option again for the same request replaces its bytes.
Check extraBytes(SimFaults& faults, const std::string& text) {
    const auto split = requestAnd("--extra-bytes", text);
    if (!split) {
        return split.error().message;
    }
    const auto& [request, rest] = split.value();
    Result<Bytes> bytes = parseHexBytes("--extra-bytes", rest);
    if (!bytes) {
        return bytes.error().message;
    }
    faults.extraBytes[request] = std::move(bytes).value();
    return std::nullopt;
}

}  // namespace

const char* SimUsageText() { return kUsage; }

Result<SimOptions> ParseSimOptions(std::span<const std::string> args) {
    SimOptions options;
    SimFaults& faults = options.faults;
    // Each helper returns a setter bound by reference to a field of options. The cast cannot lose
    // bits, because --model and --identity are given the range 0-255.
    auto code = [](std::optional<std::uint8_t>& into) {
        return [&into](unsigned long value) { into = static_cast<std::uint8_t>(value); };
    };
    // A request number given twice is stored once, since the set keeps its entries distinct.
    auto request = [](std::set<unsigned>& into) {
        return [&into](unsigned long value) { into.insert(static_cast<unsigned>(value)); };
    };
    auto path = [](std::string& into) {
        return [&into](const std::string& value) -> Check {
            into = value;
            return std::nullopt;
        };
    };
    OptionParser parser;
    parser.stop({"--help", "-h"})
        .number({"--model"}, 0, 255, code(options.model))
        .option({"--image"}, path(options.imagePath))
        .option({"--save"}, path(options.savePath))
        .number({"--baud"}, 1, 10'000'000, [&](unsigned long value) { options.baud = static_cast<unsigned>(value); })
        .flag({"--no-pacing"}, [&] { options.pacing = false; })
        .number({"--drop-answer"}, 1, kMaxRequest, request(faults.dropAnswer))
        .number({"--corrupt-ack"}, 1, kMaxRequest, request(faults.corruptAck))
        .number({"--short-answer"}, 1, kMaxRequest, request(faults.shortAnswer))
        .number({"--refuse"}, 1, kMaxRequest, request(faults.refuse))
        .number({"--ignore-write"}, 1, kMaxRequest, request(faults.ignoreWrite))
        .number({"--bad-data"}, 1, kMaxRequest, request(faults.badData))
        .number({"--bad-checksum"}, 1, kMaxRequest, request(faults.badChecksum))
        .option({"--late-answer"}, [&](const std::string& text) { return lateAnswer(faults, text); })
        .option({"--extra-bytes"}, [&](const std::string& text) { return extraBytes(faults, text); })
        .number({"--silent-after"}, 0, kMaxRequest,
                [&](unsigned long value) { faults.silentAfter = static_cast<unsigned>(value); })
        .number({"--hang-up-after"}, 1, kMaxRequest,
                [&](unsigned long value) { faults.hangUpAfter = static_cast<unsigned>(value); })
        .number({"--identity"}, 0, 255, code(faults.identity))
        .flag({"--once"}, [&] { options.once = true; })
        .flag({"--quiet"}, [&] { options.verbosity = 0; })
        .flag({"--verbose"}, [&] { options.verbosity = 2; })
        .flag({"--version"}, [&] { options.version = true; });
    // A parse error is passed up unchanged.
    const Result<posix::ParseEnd> end = parser.parse(args);
    if (!end) {
        return end.error();
    }
    // help is true only when parsing stopped at --help or -h; the options read so far are returned
    // with it.
    options.help = end.value() == posix::ParseEnd::Stopped;
    return options;
}

}  // namespace vm
