// SPDX-License-Identifier: GPL-3.0-or-later

// vmprog-sim: plays the radio behind a pseudo-terminal so the clone link can be tried without
// hardware. The protocol lives in RadioSim; this file is the POSIX plumbing around it.
#include "SimProgram.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "Configuration.h"
#include "FileIo.h"
#include "ImageFile.h"
#include "MemoryMap.h"
#include "PacedOutput.h"
#include "PseudoTerminal.h"
#include "RadioSim.h"
#include "SimOptions.h"
#include "StopSignals.h"
#include "VmVersion.h"

namespace vm {

namespace {

using Clock = RadioSim::Clock;
using TimePoint = RadioSim::TimePoint;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr std::uint8_t kDefaultModel = 49;
constexpr std::size_t kMaxImageFileSize = 1U << 20;
// The program acts when the last byte of an answer is in; a scheduler wakes a sleeper tens of
// microseconds late, so the simulator wakes this much before that byte is due and waits out the
// rest on the clock.
constexpr auto kLastByteLead = std::chrono::microseconds(200);

bool endsWithTw(const std::string& path) {
    if (path.size() < 3) {
        return false;
    }
    std::string tail = path.substr(path.size() - 3);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".tw";
}

Result<RadioImage> loadImage(const std::string& path) {
    Result<Bytes> read = posix::ReadWholeFile(path, kMaxImageFileSize);
    if (!read) {
        if (read.error().kind == posix::kFileTooLarge) {
            return Error{path + ": file too large"};
        }
        return read.error();
    }
    const Bytes& bytes = read.value();
    if (endsWithTw(path)) {
        auto decoded = DecodeImageFile(bytes);
        if (!decoded) {
            return Error{path + ": not a valid image file: " + decoded.error().message};
        }
        return decoded;
    }
    if (bytes.size() != kImageSize) {
        return Error{path + ": a raw image must be exactly 16384 bytes, not " + std::to_string(bytes.size())};
    }
    RadioImage image;
    std::copy(bytes.begin(), bytes.end(), image.bytes().begin());
    return image;
}

/** Writes the memory atomically: the old file survives any failure. */
std::optional<std::string> saveImage(const std::string& path, const RadioImage& memory) {
    Bytes data;
    if (endsWithTw(path)) {
        data = EncodeImageFile(memory);
    } else {
        data.assign(memory.bytes().begin(), memory.bytes().end());
    }
    const posix::Status saved = posix::WriteFileAtomically(path, data);
    if (!saved) {
        return saved.error().message;
    }
    return std::nullopt;
}

/** How long to wait for `when`, as ppoll wants it; nullptr: no limit. */
const timespec* waitUntil(std::optional<TimePoint> when, TimePoint now, timespec& storage) {
    if (!when) {
        return nullptr;
    }
    // To the nanosecond: a wait rounded up to whole milliseconds would send each paced byte
    // up to a millisecond late, slower than the line the simulator plays.
    std::chrono::nanoseconds wait{0};
    if (*when > now) {
        wait = std::min<std::chrono::nanoseconds>(*when - now, std::chrono::seconds(60));
    }
    storage.tv_sec = static_cast<time_t>(wait / std::chrono::seconds(1));
    storage.tv_nsec = static_cast<long>((wait % std::chrono::seconds(1)).count());
    return &storage;
}

int serve(const SimOptions& options, std::ostream& out, std::ostream& err) {
    RadioImage memory;
    std::uint8_t model = options.model.value_or(kDefaultModel);
    if (!options.imagePath.empty()) {
        auto loaded = loadImage(options.imagePath);
        if (!loaded) {
            err << "vmprog-sim: " << loaded.error().message << '\n';
            return kExitFailure;
        }
        memory = loaded.value();
        model = options.model.value_or(memory.byte(mem::kModelCode.address));
    } else {
        memory = DefaultImage(model, kDefaultPowerOnPassword);
    }

    std::optional<Clock::duration> byteTime;
    Clock::duration grace = RadioSim::kDefaultGrace;
    if (options.pacing) {
        byteTime = std::chrono::nanoseconds(10'000'000'000LL / options.baud);
        // 50 ms is 48 byte times at 9600 baud; slower lines get proportionally longer.
        grace = std::max(grace, 48 * *byteTime);
    }

    RadioSim sim(memory, model, options.faults, grace);
    const bool verbose = options.verbosity >= 2;
    sim.setObserver([&](const SimEvent& event) {
        const bool sessionEnd = event.kind == SimEvent::Kind::End || event.kind == SimEvent::Kind::Abort;
        if (verbose || (sessionEnd && options.verbosity >= 1)) {
            err << "vmprog-sim: " << DescribeSimEvent(event) << '\n';
        }
    });

    Result<posix::PseudoTerminal> opened = posix::PseudoTerminal::open();
    if (!opened) {
        err << "vmprog-sim: " << opened.error().message << '\n';
        return kExitFailure;
    }
    const posix::PseudoTerminal pty = std::move(opened).value();

    const posix::StopSignals signals;  // SIGINT and SIGTERM end the serving; the memory is saved
    ::signal(SIGPIPE, SIG_IGN);
    // Waits end when asked, not up to 50 us later as the kernel allows by default: a paced byte
    // is otherwise late by that much.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

    out << pty.path() << std::endl;
    if (options.verbosity >= 1) {
        char code[8];
        std::snprintf(code, sizeof code, "0x%02X", model);
        err << "vmprog-sim: model " << code << ", "
            << (options.pacing ? std::to_string(options.baud) + " baud" : "no pacing") << ", serving " << pty.path()
            << '\n';
    }

    auto save = [&]() -> bool {
        if (options.savePath.empty()) {
            return true;
        }
        if (const auto failure = saveImage(options.savePath, sim.memory())) {
            err << "vmprog-sim: " << *failure << '\n';
            return false;
        }
        if (verbose) {
            err << "vmprog-sim: saved " << options.savePath << '\n';
        }
        return true;
    };

    PacedOutput output(byteTime);
    unsigned sessionsSeen = 0;
    bool stop = false;
    int status = 0;
    while (!stop) {
        TimePoint now = Clock::now();
        std::optional<TimePoint> wake = output.nextDue();
        if (wake && output.nextIsLast()) {
            if (*wake > now && *wake - now <= kLastByteLead) {
                while (Clock::now() < *wake) {
                }
                now = Clock::now();
            } else {
                *wake -= kLastByteLead;
            }
        }
        if (const auto deadline = sim.deadline(); deadline && (!wake || *deadline < *wake)) {
            wake = deadline;
        }
        const short events = static_cast<short>(POLLIN | (output.blocked() ? POLLOUT : 0));
        pollfd line{pty.master(), events, 0};
        timespec timeout{};
        if (::ppoll(&line, 1, waitUntil(wake, now, timeout), signals.waitMask()) < 0 && errno != EINTR) {
            err << "vmprog-sim: poll: " << std::strerror(errno) << '\n';
            status = kExitFailure;
            break;
        }
        if (signals.caught() != 0) {
            break;
        }
        now = Clock::now();
        if (line.revents & POLLIN) {
            pty.keepRaw();
            std::uint8_t buffer[4096];
            const auto n = ::read(pty.master(), buffer, sizeof buffer);
            if (n > 0) {
                output.add(sim.receive(std::span(buffer, static_cast<std::size_t>(n)), now), now);
            } else if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) {
                err << "vmprog-sim: read: " << std::strerror(errno) << '\n';
                status = kExitFailure;
                break;
            }
        }
        output.add(sim.advance(now), now);
        if (!output.flush(pty.master(), now, verbose ? &err : nullptr)) {
            err << "vmprog-sim: write: " << std::strerror(errno) << '\n';
            status = kExitFailure;
            break;
        }
        const unsigned sessions = sim.counters().sessionsCompleted + sim.counters().aborts;
        if (sessions != sessionsSeen) {
            sessionsSeen = sessions;
            save();
        }
        stop = options.once && sessionsSeen > 0 && output.empty();
        if (sim.hungUp() && output.empty()) {
            if (options.verbosity >= 1) {
                err << "vmprog-sim: the line goes dead\n";
            }
            break;  // closing the pseudo-terminal is what the program sees of a pulled cable
        }
    }
    if (!save()) {
        status = kExitFailure;
    }
    return status;
}

}  // namespace

int RunSimProgram(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    const Result<SimOptions> options = ParseSimOptions(args);
    if (!options) {
        err << "vmprog-sim: " << options.error().message << "\n\n" << SimUsageText();
        return kExitUsage;
    }
    if (options.value().help) {
        out << SimUsageText();
        return 0;
    }
    if (options.value().version) {
        out << "vmprog-sim " VMPROG_VERSION "\n";
        return 0;
    }
    return serve(options.value(), out, err);
}

}  // namespace vm
