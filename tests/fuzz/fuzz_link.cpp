// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target for the link machines (clone read and write, the embedded transfer, the
// connection test). The input plays the radio's side: step by step it decides which answer
// bytes arrive, in what pieces, when the time-out fires and what the user answers.
//
// Input: byte 0 picks the machine (bits 0-1) and the mode (bit 2); byte 1 the radio's identity.
// The rest is read as it is needed, and an exhausted input means a radio that answers
// everything, a time-out when nothing is on the line, and Cancel to every question.
//
// Model mode: a model radio holds a known image and answers every request; for each request
// the input may lose it, silence the answer, cut it short, flip one byte of it or send it
// twice. Those are faults an answer check can always see, so a read that completes must hold
// exactly the radio's image and a write that completes must have put the whole image into the
// radio, every frame acknowledged.
//
// Raw mode: the same radio, and the input may also put any bytes on the line. The harness then
// keeps its own record of every answer the machine took (checked on its own), and a completed
// read must hold exactly what those answers carried.
//
// In both modes the machine must end within a bounded number of steps and must always be
// waiting for something that can come (an armed time-out, bytes, or the user's answer).

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <vector>

#include "CloneFrames.h"
#include "CloneMachine.h"
#include "ConnectionTest.h"
#include "EmbeddedMachine.h"
#include "LinkMachine.h"
#include "RadioImage.h"

namespace {

using vm::LinkOutcome;
using vm::RadioImage;
using Bytes = std::vector<std::uint8_t>;

/** A complete clone read with every answer in one piece takes about 3,100 steps. */
constexpr long kStepLimit = 200000;
constexpr std::uint8_t kImageModel = 0x31;
constexpr std::array<std::uint8_t, 6> kIdentities = {0x31, 0x03, 0x30, 0x07, 0x10, 0x44};

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz_link: %s\n", what);
        std::abort();
    }
}

RadioImage patterned(unsigned seed) {
    RadioImage image;
    std::mt19937 random(seed);
    for (std::size_t a = 0; a < vm::kImageSize; ++a) {
        image.setByte(a, static_cast<std::uint8_t>(random()));
    }
    return image;
}

const RadioImage& radioImage() {
    static const RadioImage image = patterned(11);
    return image;
}

const RadioImage& writtenImage() {
    static const RadioImage image = patterned(12);
    return image;
}

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool more() const { return m_at < m_size; }
    std::uint8_t byte() { return more() ? m_data[m_at++] : 0; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

enum class Fault { None, LoseRequest, Silent, Cut, Flip, Twice };

/** What travels back to the machine for one request, as one unit of the line. */
struct Piece {
    Bytes bytes;
    std::size_t at = 0;                  // bytes before this are delivered
    bool intact = true;                  // the radio's echo and answer, unchanged and whole
    std::optional<std::size_t> written;  // a write frame the radio took: its address
};

/** The radio and the line, driven by the fuzzer's input. */
class FuzzedRadio : public vm::LinkEvents {
public:
    FuzzedRadio(Input& input, std::uint8_t identity) : memory(radioImage()), identity(identity), m_input(input) {}

    RadioImage memory;
    std::uint8_t identity;
    bool identityTampered = false;  // an identity answer the input changed
    bool anyFrameTaken = false;
    std::set<std::size_t> acknowledged;  // write addresses whose acknowledgement arrived intact
    std::optional<int> armed;
    bool asked = false;
    std::deque<Piece> line;

    // What the machine sent and what reached it while it was collecting an answer.
    Bytes lastRequest;
    Bytes collected;
    vm::LinkMachine* machine = nullptr;
    std::array<std::optional<std::array<std::uint8_t, 16>>, vm::kImageRows> taken;  // rows from accepted answers
    bool embedded = false;

    void send(std::span<const std::uint8_t> bytes) override {
        Bytes request(bytes.begin(), bytes.end());
        noteAccepted(request);
        lastRequest = request;
        m_lastWasProbe = machine->step() == vm::LinkMachine::Step::Probe;
        collected.clear();

        const Fault fault = pickFault();
        if (fault != Fault::None && request.size() == 1 && request[0] == vm::frames::kIdentityRequest) {
            identityTampered = true;
        }
        Piece piece;
        piece.bytes = request;  // the cable's echo
        if (fault == Fault::LoseRequest) {
            piece.intact = false;
            line.push_back(std::move(piece));
            return;
        }
        const Bytes answer = answerTo(request, piece);
        if (fault == Fault::Silent) {
            piece.intact = answer.empty();
            line.push_back(std::move(piece));
            return;
        }
        piece.bytes.insert(piece.bytes.end(), answer.begin(), answer.end());
        if (fault == Fault::Cut) {
            const std::size_t keep = m_input.byte() % piece.bytes.size();
            piece.bytes.resize(keep);
            piece.intact = false;
        } else if (fault == Fault::Flip) {
            const std::size_t at = m_input.byte() % piece.bytes.size();
            piece.bytes[at] ^= static_cast<std::uint8_t>(1 + m_input.byte() % 255);
            piece.intact = false;
        }
        const bool twice = fault == Fault::Twice;
        line.push_back(piece);
        if (twice) {
            line.push_back(piece);
        }
    }
    void armTimeout(int milliseconds) override { armed = milliseconds; }
    void cancelTimeout() override { armed.reset(); }
    void flushBuffers() override { line.clear(); }
    void restartPort() override { line.clear(); }
    void progress(int, int) override {}
    void askRetryOrCancel() override {
        require(!asked, "asked while a question is open");
        asked = true;
    }
    void finished(LinkOutcome) override { require(machine->phase() == vm::LinkMachine::Phase::Done, "finished"); }

    /** Hands up to `count` bytes of the line to the machine, in one piece. */
    void deliver(std::size_t count) {
        Bytes chunk;
        std::vector<const Piece*> completed;
        while (!line.empty() && chunk.size() < count) {
            Piece& front = line.front();
            const std::size_t n = std::min(count - chunk.size(), front.bytes.size() - front.at);
            chunk.insert(chunk.end(), front.bytes.begin() + static_cast<std::ptrdiff_t>(front.at),
                         front.bytes.begin() + static_cast<std::ptrdiff_t>(front.at + n));
            front.at += n;
            if (front.at == front.bytes.size()) {
                if (front.intact && front.written) {
                    acknowledged.insert(*front.written);
                }
                line.pop_front();
            }
        }
        hand(chunk);
    }

    /** Puts bytes from the input straight on the line (raw mode only). */
    void inject() {
        Piece piece;
        const std::size_t count = 1 + m_input.byte() % 32;
        for (std::size_t i = 0; i < count && m_input.more(); ++i) {
            piece.bytes.push_back(m_input.byte());
        }
        piece.intact = false;
        if (!piece.bytes.empty()) {
            line.push_front(std::move(piece));
        }
    }

private:
    Fault pickFault() {
        const std::uint8_t choice = m_input.byte();
        if (choice < 0xC0) {
            return Fault::None;
        }
        switch (choice % 5) {
            case 0: return Fault::LoseRequest;
            case 1: return Fault::Silent;
            case 2: return Fault::Cut;
            case 3: return Fault::Flip;
            default: return Fault::Twice;
        }
    }

    Bytes answerTo(const Bytes& request, Piece& piece) {
        Bytes answer;
        if (request.size() == 7 && std::equal(request.begin(), request.end(), vm::frames::kProgram.begin())) {
            answer = {0x51, 0x58, vm::frames::kAck};
        } else if (request.size() == 1 && request[0] == vm::frames::kIdentityRequest) {
            for (int i = 0; i < 16; ++i) {
                answer.push_back(i == 8 ? identity : static_cast<std::uint8_t>(0xA0 + i));
            }
        } else if (request.size() == 4 && request[0] == vm::frames::kReadCommand) {
            const std::size_t address = static_cast<std::size_t>(request[1]) << 8 | request[2];
            answer = {vm::frames::kWriteCommand, request[1], request[2], vm::frames::kBlockLength};
            const auto data = memory.range(address, 16);
            answer.insert(answer.end(), data.begin(), data.end());
            answer.push_back(vm::BlockChecksum(std::span(answer).subspan(1, 19)));
            answer.push_back(vm::frames::kAck);
        } else if (request.size() == 22 && request[0] == vm::frames::kWriteCommand) {
            const std::size_t address = static_cast<std::size_t>(request[1]) << 8 | request[2];
            std::copy(request.begin() + 4, request.begin() + 20, memory.range(address, 16).begin());
            anyFrameTaken = true;
            piece.written = address;
            answer = {vm::frames::kAck};
        }
        return answer;
    }

    /**
     * A request that differs from the one before means the machine took the answer to that one
     * (only a new start sends "PROGRAM" again, and "E" stops). The harness checks that answer on
     * its own and keeps the data of a read.
     */
    void noteAccepted(const Bytes& next) {
        if (lastRequest.empty() || next == lastRequest) {
            return;
        }
        const bool restart = next.size() == vm::frames::kProgram.size() &&
                             std::equal(next.begin(), next.end(), vm::frames::kProgram.begin());
        const bool abort = next.size() == 1 && next[0] == vm::frames::kAbort;
        if (restart || abort) {
            return;
        }
        const Bytes& request = lastRequest;
        require(collected.size() >= request.size() && std::equal(request.begin(), request.end(), collected.begin()),
                "took an answer without the echo of its request");
        const std::span<const std::uint8_t> answer = std::span(collected).subspan(request.size());
        if (request.size() == 7) {
            require(answer.size() == 3 && answer[2] == vm::frames::kAck, "took a wrong PROGRAM answer");
        } else if (request.size() == 1) {
            require(answer.size() == 16, "took an identity answer of the wrong length");
        } else if (request.size() == 4) {
            require(answer.size() == 22 && answer[0] == vm::frames::kWriteCommand && answer[1] == request[1] &&
                        answer[2] == request[2] && answer[3] == vm::frames::kBlockLength &&
                        answer[21] == vm::frames::kAck,
                    "took a malformed read answer");
            unsigned sum = 0;
            for (std::size_t i = 1; i < 20; ++i) {
                sum += answer[i];
            }
            require(answer[20] == (sum & 0xFF), "took a read answer with a wrong checksum");
            const std::size_t address = static_cast<std::size_t>(request[1]) << 8 | request[2];
            // The clone keeps the probe in row 0; the embedded transfer checks it and drops it.
            std::optional<std::size_t> row;
            if (m_lastWasProbe) {
                if (!embedded) {
                    row = 0;
                }
            } else {
                row = address / vm::kImageRowSize;
            }
            if (row) {
                std::array<std::uint8_t, 16> data{};
                std::copy(answer.begin() + 4, answer.begin() + 20, data.begin());
                taken[*row] = data;
            }
        } else if (request.size() == 22) {
            require(answer.size() == 1 && answer[0] == vm::frames::kAck, "took a write frame without 0x06");
        }
    }

    void hand(const Bytes& chunk) {
        if (chunk.empty()) {
            return;
        }
        if (machine->phase() == vm::LinkMachine::Phase::Awaiting) {
            collected.insert(collected.end(), chunk.begin(), chunk.end());
        }
        machine->received(chunk);
    }

    Input& m_input;
    bool m_lastWasProbe = false;  // the block 0x0040 asked for as the probe, not as row 4
};

enum class Kind { CloneRead, CloneWrite, Embedded, Connection };

void drive(vm::LinkMachine& machine, FuzzedRadio& radio, Input& input, bool raw) {
    machine.start();
    for (long steps = 0; !machine.outcome(); ++steps) {
        require(steps < kStepLimit, "the machine neither ends nor waits for the user");
        if (radio.asked) {
            radio.asked = false;
            if (input.byte() & 1) {
                machine.retry();
            } else {
                machine.cancel();
            }
            continue;
        }
        require(radio.armed || !radio.line.empty() || machine.phase() == vm::LinkMachine::Phase::Asking,
                "the machine waits with no time-out armed");
        if (!input.more()) {
            if (!radio.line.empty()) {
                radio.deliver(SIZE_MAX);
            } else {
                radio.armed.reset();
                machine.timeout();
            }
            continue;
        }
        const std::uint8_t action = input.byte();
        switch (action % 8) {
            case 0:
            case 1:
            case 2:
            case 3: radio.deliver(1 + input.byte() % 40); break;
            case 4:
            case 5: radio.deliver(SIZE_MAX); break;
            case 6:
                if (radio.armed) {
                    radio.armed.reset();
                    machine.timeout();
                } else {
                    radio.deliver(SIZE_MAX);
                }
                break;
            default:
                if (raw && action < 0xF0) {
                    radio.inject();
                } else if (action == 0xFF) {
                    machine.interrupt();
                } else if (action == 0xFE) {
                    machine.portLost();
                } else {
                    radio.deliver(SIZE_MAX);
                }
                break;
        }
    }
}

void checkRows(const RadioImage& staged, const FuzzedRadio& radio, std::size_t first, std::size_t end) {
    for (std::size_t row = first; row < end; ++row) {
        require(radio.taken[row].has_value(), "a completed read with a row no answer was taken for");
        const auto stored = staged.range(row * vm::kImageRowSize, vm::kImageRowSize);
        require(std::equal(stored.begin(), stored.end(), radio.taken[row]->begin()),
                "a completed read holds other data than the answers it took");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const std::uint8_t setup = input.byte();
    const Kind kind = static_cast<Kind>(setup & 3);
    const bool raw = (setup & 4) != 0;
    const std::uint8_t identity = kIdentities[input.byte() % kIdentities.size()];

    FuzzedRadio radio(input, identity);
    radio.embedded = kind == Kind::Embedded;
    const RadioImage& live = kind == Kind::CloneWrite ? writtenImage() : patterned(13);
    std::unique_ptr<vm::LinkMachine> machine;
    vm::ConnectionReport report;
    auto clock = std::chrono::steady_clock::time_point{};
    switch (kind) {
        case Kind::CloneRead:
            machine = std::make_unique<vm::CloneMachine>(vm::CloneDirection::Read, live, kImageModel, radio);
            break;
        case Kind::CloneWrite:
            machine = std::make_unique<vm::CloneMachine>(vm::CloneDirection::Write, live, kImageModel, radio);
            break;
        case Kind::Embedded: machine = std::make_unique<vm::EmbeddedMachine>(live, radio); break;
        case Kind::Connection:
            machine = std::make_unique<vm::ConnectionTest>(
                report, [&clock] { return clock += std::chrono::milliseconds(1); }, radio);
            break;
    }
    radio.machine = machine.get();
    drive(*machine, radio, input, raw);
    const LinkOutcome outcome = *machine->outcome();

    const RadioImage& staged = machine->staged();
    const RadioImage& truth = radioImage();
    const bool tampered = radio.identityTampered;
    switch (kind) {
        case Kind::CloneRead:
            if (outcome == LinkOutcome::ReadCompleted) {
                checkRows(staged, radio, 0, vm::kImageRows);
                if (!raw) {
                    require(staged.range(0, 16).size() == 16 &&
                                std::equal(staged.range(0, 16).begin(), staged.range(0, 16).end(),
                                           truth.range(vm::mem::kProbeRadioAddress, 16).begin()),
                            "row 0 of a completed read is not the radio's probe block");
                    for (std::size_t a = 0x0010; a < vm::kImageSize; ++a) {
                        require(staged.byte(a) == truth.byte(a), "a completed read differs from the radio's image");
                    }
                }
            }
            break;
        case Kind::CloneWrite: {
            const bool allowed = vm::IdentityAccepted(identity, kImageModel);
            if (!raw && !tampered && !allowed) {
                require(outcome != LinkOutcome::WriteCompleted && !radio.anyFrameTaken,
                        "wrote to a radio of another band");
            }
            if (outcome == LinkOutcome::WriteCompleted && !raw) {
                for (std::size_t a = vm::mem::kWritableArea.address; a < vm::kImageSize; ++a) {
                    require(radio.memory.byte(a) == live.byte(a), "a completed write left other bytes in the radio");
                }
                for (std::size_t a = vm::mem::kWritableArea.address; a < vm::kImageSize; a += vm::kImageRowSize) {
                    require(radio.acknowledged.count(a) == 1, "a completed write with a frame never acknowledged");
                }
            }
            require(outcome != LinkOutcome::ReadCompleted, "a write ended as a read");
            break;
        }
        case Kind::Embedded:
            if (outcome == LinkOutcome::ReadCompleted) {
                checkRows(staged, radio, 1, 16);
                for (std::size_t a = 0; a < vm::kImageSize; ++a) {
                    if (a >= 0x0010 && a < 0x0100) {
                        require(raw || staged.byte(a) == truth.byte(a), "embedded rows differ from the radio's");
                    } else {
                        require(staged.byte(a) == live.byte(a), "the embedded transfer changed other rows");
                    }
                }
            }
            break;
        case Kind::Connection:
            if (outcome == LinkOutcome::ReadCompleted) {
                require(report.identity.has_value(), "a connection test completed without the identity");
                require(raw || tampered || *report.identity == identity, "a connection test reports another identity");
            } else {
                require(outcome == LinkOutcome::Cancelled || outcome == LinkOutcome::PortLost,
                        "a connection test ended oddly");
            }
            break;
    }
    return 0;
}
