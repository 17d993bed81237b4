// vmprog-sim: plays the radio behind a pseudo-terminal so the clone link can be tried without
// hardware. The protocol lives in RadioSim; this file is the POSIX plumbing around it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "AppState.h"
#include "FileIo.h"
#include "ImageFile.h"
#include "RadioSim.h"

namespace {

using Clock = vm::RadioSim::Clock;
using TimePoint = vm::RadioSim::TimePoint;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr std::uint8_t kDefaultModel = 49;
constexpr std::size_t kModelCodeAddress = vm::mem::kModelCode.address;
constexpr std::size_t kMaxImageFileSize = 1U << 20;
// Bytes the program has not taken off the line for this long are stale: drop them rather than
// hand them to whoever opens the device next.
constexpr auto kStaleOutput = std::chrono::seconds(1);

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
    "\n"
    "Requests are counted from 1 in each session (\"PROGRAM\" is request 1; every complete\n"
    "request counts); the options that take N may be given several times. The cable's echo is\n"
    "never affected by a fault. A bad write frame is answered 0x15. A lone \"E\" aborts the session.\n";

struct Options {
    std::optional<std::uint8_t> model;
    std::string imagePath;
    std::string savePath;
    unsigned baud = 9600;
    bool pacing = true;
    bool once = false;
    int verbosity = 1;  // 0 quiet, 1 normal, 2 verbose
    vm::SimFaults faults;
};

struct UsageError {
    std::string message;
};

std::optional<unsigned long> parseNumber(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    unsigned long value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

/** Splits "N:REST" of a fault option into the request number and the rest. */
std::pair<unsigned, std::string> requestAnd(const std::string& option, const std::string& text) {
    const auto colon = text.find(':');
    const auto n = parseNumber(std::string_view(text).substr(0, colon));
    if (colon == std::string::npos || !n || *n < 1 || *n > 1'000'000) {
        throw UsageError{option + ": '" + text + "' is not REQUEST:VALUE with a request from 1"};
    }
    return {static_cast<unsigned>(*n), text.substr(colon + 1)};
}

/** Hexadecimal bytes, two digits each, e.g. "06" or "0615". */
vm::Bytes parseHexBytes(const std::string& option, const std::string& text) {
    vm::Bytes bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const auto byte = parseNumber("0x" + text.substr(i, 2));
        if (!byte) {
            break;
        }
        bytes.push_back(static_cast<std::uint8_t>(*byte));
    }
    if (text.empty() || text.size() % 2 != 0 || bytes.size() * 2 != text.size() || bytes.size() > 64) {
        throw UsageError{option + ": '" + text + "' is not 1 to 64 bytes in hexadecimal"};
    }
    return bytes;
}

/** Parses the command line; nullopt for --help. */
std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::optional<std::string> inlineValue;
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg.resize(eq);
        }
        auto value = [&]() -> std::string {
            if (inlineValue) {
                return *inlineValue;
            }
            if (i + 1 >= argc) {
                throw UsageError{arg + " needs a value"};
            }
            return argv[++i];
        };
        auto number = [&](unsigned long min, unsigned long max) -> unsigned {
            const std::string text = value();
            const auto n = parseNumber(text);
            if (!n || *n < min || *n > max) {
                throw UsageError{arg + ": '" + text + "' is not a number from " +
                                 std::to_string(min) + " to " + std::to_string(max)};
            }
            return static_cast<unsigned>(*n);
        };
        auto noValue = [&] {
            if (inlineValue) {
                throw UsageError{arg + " takes no value"};
            }
        };

        if (arg == "--help" || arg == "-h") {
            return std::nullopt;
        } else if (arg == "--model") {
            options.model = static_cast<std::uint8_t>(number(0, 255));
        } else if (arg == "--image") {
            options.imagePath = value();
        } else if (arg == "--save") {
            options.savePath = value();
        } else if (arg == "--baud") {
            options.baud = number(1, 10'000'000);
        } else if (arg == "--no-pacing") {
            noValue();
            options.pacing = false;
        } else if (arg == "--drop-answer") {
            options.faults.dropAnswer.insert(number(1, 1'000'000));
        } else if (arg == "--corrupt-ack") {
            options.faults.corruptAck.insert(number(1, 1'000'000));
        } else if (arg == "--short-answer") {
            options.faults.shortAnswer.insert(number(1, 1'000'000));
        } else if (arg == "--refuse") {
            options.faults.refuse.insert(number(1, 1'000'000));
        } else if (arg == "--bad-data") {
            options.faults.badData.insert(number(1, 1'000'000));
        } else if (arg == "--bad-checksum") {
            options.faults.badChecksum.insert(number(1, 1'000'000));
        } else if (arg == "--late-answer") {
            const auto [request, rest] = requestAnd(arg, value());
            const auto ms = parseNumber(rest);
            if (!ms || *ms > 60'000) {
                throw UsageError{arg + ": '" + rest + "' is not a delay from 0 to 60000 ms"};
            }
            options.faults.lateAnswer[request] = std::chrono::milliseconds(*ms);
        } else if (arg == "--extra-bytes") {
            const auto [request, rest] = requestAnd(arg, value());
            options.faults.extraBytes[request] = parseHexBytes(arg, rest);
        } else if (arg == "--silent-after") {
            options.faults.silentAfter = number(0, 1'000'000);
        } else if (arg == "--hang-up-after") {
            options.faults.hangUpAfter = number(1, 1'000'000);
        } else if (arg == "--identity") {
            options.faults.identity = static_cast<std::uint8_t>(number(0, 255));
        } else if (arg == "--once") {
            noValue();
            options.once = true;
        } else if (arg == "--quiet") {
            noValue();
            options.verbosity = 0;
        } else if (arg == "--verbose") {
            noValue();
            options.verbosity = 2;
        } else {
            throw UsageError{"unknown argument '" + arg + "'"};
        }
    }
    return options;
}

bool endsWithTw(const std::string& path) {
    if (path.size() < 3) {
        return false;
    }
    std::string tail = path.substr(path.size() - 3);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".tw";
}

vm::Result<vm::RadioImage> loadImage(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return vm::Error{path + ": cannot open: " + std::strerror(errno)};
    }
    vm::Bytes bytes;
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        if (bytes.size() > kMaxImageFileSize) {
            return vm::Error{path + ": file too large"};
        }
    }
    if (endsWithTw(path)) {
        auto decoded = vm::DecodeImageFile(bytes);
        if (!decoded) {
            return vm::Error{path + ": not a valid image file: " + decoded.error().message};
        }
        return decoded;
    }
    if (bytes.size() != vm::kImageSize) {
        return vm::Error{path + ": a raw image must be exactly 16384 bytes, not " +
                         std::to_string(bytes.size())};
    }
    vm::RadioImage image;
    std::copy(bytes.begin(), bytes.end(), image.bytes().begin());
    return image;
}

/** Writes the memory atomically: the old file survives any failure. */
std::optional<std::string> saveImage(const std::string& path, const vm::RadioImage& memory) {
    vm::Bytes data;
    if (endsWithTw(path)) {
        data = vm::EncodeImageFile(memory);
    } else {
        data.assign(memory.bytes().begin(), memory.bytes().end());
    }
    const vm::posix::Status saved = vm::posix::WriteFileAtomically(path, data);
    if (!saved) {
        return saved.error().message;
    }
    return std::nullopt;
}

/**
 * Clears every processing flag of the line (echo, canonical input, CR/LF mapping, flow
 * control, output processing) and leaves speed and framing to the program. Settings are shared
 * by both ends of the pty, so a program that turns on echo would otherwise send our own answers
 * back to us as requests.
 */
void keepRaw(int fd) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        return;
    }
    termios raw = t;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    if (std::memcmp(&raw, &t, sizeof t) != 0) {
        ::tcsetattr(fd, TCSANOW, &raw);
    }
}

int g_signalPipe[2] = {-1, -1};

extern "C" void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

bool setNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

int millisecondsUntil(TimePoint when, TimePoint now) {
    if (when <= now) {
        return 0;
    }
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(when - now).count();
    return static_cast<int>(std::min<long long>(ms, 60'000));
}

/** Bytes waiting to go back to the program, each with the time it may be written. */
class PacedOutput {
  public:
    explicit PacedOutput(std::optional<Clock::duration> byteTime) : m_byteTime(byteTime) {}

    /** Queues bytes that the radio side produced for input that arrived at `at`. */
    void add(const vm::Bytes& bytes, TimePoint at) {
        for (auto b : bytes) {
            TimePoint due = at;
            if (m_byteTime) {
                // A byte cannot come back before it has crossed the line, nor overtake the last.
                due = std::max(m_lastDue, at) + *m_byteTime;
                m_lastDue = due;
            }
            m_queue.emplace_back(due, b);
        }
    }

    bool empty() const { return m_queue.empty(); }
    bool blocked() const { return m_blocked; }
    std::optional<TimePoint> nextDue() const {
        if (m_queue.empty() || m_blocked) {
            return std::nullopt;
        }
        return m_queue.front().first;
    }

    /** Writes what is due by `now`; false on a write error other than a full line. */
    bool flush(int fd, TimePoint now, bool verbose) {
        m_blocked = false;
        while (!m_queue.empty() && m_queue.front().first <= now) {
            unsigned char buffer[4096];
            std::size_t count = 0;
            for (auto it = m_queue.begin();
                 it != m_queue.end() && it->first <= now && count < sizeof buffer; ++it) {
                buffer[count++] = it->second;
            }
            const auto n = ::write(fd, buffer, count);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                if (errno != EAGAIN && errno != EWOULDBLOCK) {
                    return false;
                }
                if (now - m_queue.front().first > kStaleOutput) {
                    if (verbose) {
                        std::cerr << "vmprog-sim: nobody reads the line; dropped " << m_queue.size()
                                  << " bytes\n";
                    }
                    m_queue.clear();
                } else {
                    m_blocked = true;
                }
                return true;
            }
            m_queue.erase(m_queue.begin(), m_queue.begin() + n);
        }
        return true;
    }

  private:
    std::optional<Clock::duration> m_byteTime;
    TimePoint m_lastDue{};
    std::deque<std::pair<TimePoint, std::uint8_t>> m_queue;
    bool m_blocked = false;
};

struct Pty {
    int master = -1;
    int slave = -1;  // kept open so the line does not hang up between program connections
    std::string path;
};

std::optional<Pty> openPty(std::string& error) {
    Pty pty;
    pty.master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (pty.master < 0 || ::grantpt(pty.master) != 0 || ::unlockpt(pty.master) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return std::nullopt;
    }
    const char* name = ::ptsname(pty.master);
    if (name == nullptr) {
        error = std::string("ptsname: ") + std::strerror(errno);
        return std::nullopt;
    }
    pty.path = name;
    pty.slave = ::open(name, O_RDWR | O_NOCTTY);
    if (pty.slave < 0) {
        error = pty.path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    termios t{};
    if (::tcgetattr(pty.slave, &t) == 0) {
        ::cfmakeraw(&t);
        ::cfsetispeed(&t, B9600);
        ::cfsetospeed(&t, B9600);
        t.c_cflag |= CLOCAL | CREAD;
        ::tcsetattr(pty.slave, TCSANOW, &t);
    }
    if (!setNonBlocking(pty.master)) {
        error = std::string("fcntl: ") + std::strerror(errno);
        return std::nullopt;
    }
    ::fcntl(pty.master, F_SETFD, FD_CLOEXEC);
    ::fcntl(pty.slave, F_SETFD, FD_CLOEXEC);
    return pty;
}

int run(const Options& options) {
    vm::RadioImage memory;
    std::uint8_t model = options.model.value_or(kDefaultModel);
    if (!options.imagePath.empty()) {
        auto loaded = loadImage(options.imagePath);
        if (!loaded) {
            std::cerr << "vmprog-sim: " << loaded.error().message << '\n';
            return kExitFailure;
        }
        memory = loaded.value();
        model = options.model.value_or(memory.byte(kModelCodeAddress));
    } else {
        memory = vm::DefaultImage(model, vm::kDefaultPowerOnPassword);
    }

    std::optional<Clock::duration> byteTime;
    Clock::duration grace = vm::RadioSim::kDefaultGrace;
    if (options.pacing) {
        byteTime = std::chrono::nanoseconds(10'000'000'000LL / options.baud);
        // 50 ms is 48 byte times at 9600 baud; slower lines get proportionally longer.
        grace = std::max(grace, 48 * *byteTime);
    }

    vm::RadioSim sim(memory, model, options.faults, grace);
    const bool verbose = options.verbosity >= 2;
    sim.setObserver([&](const vm::SimEvent& event) {
        const bool sessionEnd =
            event.kind == vm::SimEvent::Kind::End || event.kind == vm::SimEvent::Kind::Abort;
        if (verbose || (sessionEnd && options.verbosity >= 1)) {
            std::cerr << "vmprog-sim: " << vm::DescribeSimEvent(event) << '\n';
        }
    });

    std::string error;
    auto pty = openPty(error);
    if (!pty) {
        std::cerr << "vmprog-sim: " << error << '\n';
        return kExitFailure;
    }

    if (::pipe(g_signalPipe) != 0 || !setNonBlocking(g_signalPipe[0]) ||
        !setNonBlocking(g_signalPipe[1])) {
        std::cerr << "vmprog-sim: pipe: " << std::strerror(errno) << '\n';
        return kExitFailure;
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    std::cout << pty->path << std::endl;
    if (options.verbosity >= 1) {
        char code[8];
        std::snprintf(code, sizeof code, "0x%02X", model);
        std::cerr << "vmprog-sim: model " << code << ", "
                  << (options.pacing ? std::to_string(options.baud) + " baud" : "no pacing")
                  << ", serving " << pty->path << '\n';
    }

    auto save = [&]() -> bool {
        if (options.savePath.empty()) {
            return true;
        }
        if (const auto failure = saveImage(options.savePath, sim.memory())) {
            std::cerr << "vmprog-sim: " << *failure << '\n';
            return false;
        }
        if (verbose) {
            std::cerr << "vmprog-sim: saved " << options.savePath << '\n';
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
        if (const auto deadline = sim.deadline(); deadline && (!wake || *deadline < *wake)) {
            wake = deadline;
        }
        const short events = static_cast<short>(POLLIN | (output.blocked() ? POLLOUT : 0));
        pollfd fds[2] = {{pty->master, events, 0}, {g_signalPipe[0], POLLIN, 0}};
        const int timeout = wake ? millisecondsUntil(*wake, now) : -1;
        if (::poll(fds, 2, timeout) < 0 && errno != EINTR) {
            std::cerr << "vmprog-sim: poll: " << std::strerror(errno) << '\n';
            status = kExitFailure;
            break;
        }
        if (fds[1].revents & POLLIN) {
            break;  // SIGINT or SIGTERM
        }
        now = Clock::now();
        if (fds[0].revents & POLLIN) {
            keepRaw(pty->slave);
            std::uint8_t buffer[4096];
            const auto n = ::read(pty->master, buffer, sizeof buffer);
            if (n > 0) {
                output.add(sim.receive(std::span(buffer, static_cast<std::size_t>(n)), now), now);
            } else if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) {
                std::cerr << "vmprog-sim: read: " << std::strerror(errno) << '\n';
                status = kExitFailure;
                break;
            }
        }
        output.add(sim.advance(now), now);
        if (!output.flush(pty->master, now, verbose)) {
            std::cerr << "vmprog-sim: write: " << std::strerror(errno) << '\n';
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
                std::cerr << "vmprog-sim: the line goes dead\n";
            }
            break;  // closing the pseudo-terminal is what the program sees of a pulled cable
        }
    }
    if (!save()) {
        status = kExitFailure;
    }
    ::close(pty->master);
    ::close(pty->slave);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Options> options;
    try {
        options = parseOptions(argc, argv);
    } catch (const UsageError& error) {
        std::cerr << "vmprog-sim: " << error.message << "\n\n" << kUsage;
        return kExitUsage;
    }
    if (!options) {
        std::cout << kUsage;
        return 0;
    }
    return run(*options);
}
