// SPDX-License-Identifier: GPL-3.0-or-later

#include "RadioSim.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace vm {
namespace {

// The frames are written out here again rather than taken from the program's link library:
// the simulator is the independent judge of what the program sends.

constexpr std::uint8_t kProgram[] = {0x50, 0x52, 0x4F, 0x47, 0x52, 0x41, 0x4D};  // "PROGRAM"
constexpr std::uint8_t kEnd[] = {0x45, 0x4E, 0x44};                              // "END"
constexpr std::uint8_t kIdentityRequest = 0x02;
constexpr std::uint8_t kRead = 0x52;   // 'R'
constexpr std::uint8_t kWrite = 0x57;  // 'W'
// The length byte that every read and write frame must carry; a read with any other length is
// ignored as out of range, and a write with any other length is answered 0x15.
constexpr std::uint8_t kBlockLength = 0x10;
// A read frame is 'R', address high, address low and the length byte, so it finishes on its fourth
// byte.
constexpr std::size_t kReadFrameSize = 4;
// A write frame is 'W', two address bytes, the length byte and 16 data bytes, then the checksum at
// index 20 and an end byte at index 21 that must equal kAck.
constexpr std::size_t kWriteFrameSize = 22;

/** Identity answer apart from byte 8, which carries the model code. */
constexpr std::array<std::uint8_t, 16> kIdentityPattern = {
    0x56, 0x4D, 0x2D, 0x52, 0x41, 0x44, 0x49, 0x4F,  // "VM-RADIO"
    0x00, 0x01, 0x04, 0x20, 0x24, 0x00, 0x00, 0xFF};

// Adds the bytes modulo 256; the unsigned sum cannot overflow for a frame this short, and the mask
// keeps its low byte. Callers pass everything after the kind byte, so for a block at 0x0040 the
// sum starts 0x00 + 0x40 + 0x10 = 0x50 before the data are added.
std::uint8_t checksum(std::span<const std::uint8_t> bytes) {
    unsigned sum = 0;
    for (auto b : bytes) {
        sum += b;
    }
    return static_cast<std::uint8_t>(sum & 0xFFU);
}

}  // namespace

// Builds text such as "session 2 request 5: write 0x0100 (answer late)". An abort carries request
// 0, so the request part is left out.
std::string DescribeSimEvent(const SimEvent& event) {
    char address[16];
    std::snprintf(address, sizeof address, "0x%04X", event.address);
    std::string text = "session " + std::to_string(event.session);
    if (event.request != 0) {
        text += " request " + std::to_string(event.request);
    }
    text += ": ";
    switch (event.kind) {
        case SimEvent::Kind::Program: text += "PROGRAM"; break;
        case SimEvent::Kind::Identity: text += "identity"; break;
        case SimEvent::Kind::Read: text += std::string("read ") + address; break;
        case SimEvent::Kind::Write: text += std::string("write ") + address; break;
        case SimEvent::Kind::WriteRefused: text += std::string("write ") + address + " refused (bad frame)"; break;
        case SimEvent::Kind::OutOfRange: text += std::string("block request ") + address + " ignored"; break;
        case SimEvent::Kind::End: text += "END"; break;
        case SimEvent::Kind::Abort: text += "aborted"; break;
    }
    if (event.silent) {
        text += " (silent)";
    }
    // Several fault notes arrive already joined by answer(), so one pair of parentheses holds them
    // all.
    if (!event.fault.empty()) {
        text += " (" + event.fault + ")";
    }
    return text;
}

RadioSim::RadioSim(RadioImage memory, std::uint8_t modelCode, SimFaults faults, Clock::duration grace)
    : m_memory(memory), m_modelCode(modelCode), m_faults(faults), m_grace(grace) {}

// The clock runs first, so a stale half-received request is thrown away and held answers that are
// due go out ahead of this call's echo. After that, each byte is echoed and parsed in turn.
Bytes RadioSim::receive(std::span<const std::uint8_t> bytes, TimePoint now) {
    Bytes out = advance(now);
    if (m_hangUpPending) {
        return out;  // the line is dead: nothing reaches the radio any more
    }
    out.reserve(out.size() + bytes.size() * 2);
    for (auto b : bytes) {
        // A hang-up set by a request earlier in this same batch stops the remaining bytes from
        // being read.
        if (m_hangUpPending) {
            break;
        }
        take(b, out);
    }
    // Only bytes that really arrive restart the grace time; a call with no bytes is just a clock
    // tick.
    if (!bytes.empty()) {
        m_lastByte = now;
    }
    return out;
}

Bytes RadioSim::advance(TimePoint now) {
    m_now = now;
    Bytes out;
    release(now, out);
    // Example with a 50 ms grace and the last byte at 100 ms: a call at 140 ms keeps the frame,
    // and a call at 150 ms drops it.
    if (m_frame.empty() || now - m_lastByte < m_grace) {
        return out;
    }
    // A lone "E" (or "EN") is how the program cancels; any other stalled frame is noise.
    const bool endPending = m_programming && m_frame.front() == kEnd[0];
    // The dropped frame is never answered and was never counted as a request.
    m_frame.clear();
    if (endPending) {
        endSession(false);
    }
    return out;
}

// Stopping at the first answer not yet due is enough, because answer() never queues a due time
// earlier than the one before it.
void RadioSim::release(TimePoint now, Bytes& out) {
    while (!m_held.empty() && m_held.front().first <= now) {
        out.insert(out.end(), m_held.front().second.begin(), m_held.front().second.end());
        m_held.pop_front();
    }
}

// Gives the earlier of two times: when a half-received request runs out of grace, and when the
// first held answer is due. It is empty when nothing waits on the clock, so a caller need not
// poll.
std::optional<RadioSim::TimePoint> RadioSim::deadline() const {
    std::optional<TimePoint> when;
    if (!m_frame.empty()) {
        when = m_lastByte + m_grace;
    }
    if (!m_held.empty() && (!when || m_held.front().first < *when)) {
        when = m_held.front().first;
    }
    return when;
}

// The identity fault replaces only byte 8; the rest of the pattern is fixed.
std::array<std::uint8_t, 16> RadioSim::identityBytes() const {
    auto bytes = kIdentityPattern;
    bytes[8] = m_faults.identity.value_or(m_modelCode);
    return bytes;
}

void RadioSim::take(std::uint8_t byte, Bytes& out) {
    out.push_back(byte);  // the cable's echo comes first
    // A byte that arrives with no frame open either starts a frame or is only echoed.
    if (m_frame.empty()) {
        startFrame(byte, out);
        return;
    }
    const std::uint8_t kind = m_frame.front();
    // Only the text frames are checked byte by byte as they come in; read and write frames are
    // taken without checks until their length is reached.
    if (kind == kProgram[0] || kind == kEnd[0]) {
        const auto* text = kind == kProgram[0] ? kProgram : kEnd;
        // m_frame.size() is the index of the byte expected next. It stays inside the text, because
        // the frame finishes as soon as it reaches the text's length.
        if (byte != text[m_frame.size()]) {
            m_frame.clear();
            // An "E" or "EN" followed by a wrong byte aborts the session; a broken "PROGRAM" is
            // just dropped.
            if (kind == kEnd[0]) {
                endSession(false);
            }
            startFrame(byte, out);  // the byte may begin the next request
            return;
        }
    }
    m_frame.push_back(byte);
    if (m_frame.size() == m_frameLength) {
        finishFrame(out);
    }
}

// Decides a frame's full length from its first byte. "PROGRAM" is recognised in any mode, so a
// repeated one inside a session counts as a request; the other frames are recognised only while
// programming.
void RadioSim::startFrame(std::uint8_t byte, Bytes& out) {
    std::size_t length = 0;
    if (byte == kProgram[0]) {
        length = sizeof kProgram;
    } else if (m_programming) {
        switch (byte) {
            case kIdentityRequest: length = 1; break;
            case kRead: length = kReadFrameSize; break;
            case kWrite: length = kWriteFrameSize; break;
            case kEnd[0]: length = sizeof kEnd; break;
            default: break;
        }
    }
    if (length == 0) {
        return;  // not the start of anything this radio understands: echo only
    }
    m_frame.assign(1, byte);
    m_frameLength = length;
    // The identity request is a single byte, so it is answered at once.
    if (length == 1) {
        finishFrame(out);
    }
}

// Only reads that were answered and writes that were stored or ignored add to m_sessionBlocks;
// refused writes do not. With silentAfter 0 the radio is silent from the start of every session,
// and even the "PROGRAM" answer is withheld.
bool RadioSim::silent() const { return m_faults.silentAfter && m_sessionBlocks >= *m_faults.silentAfter; }

void RadioSim::finishFrame(Bytes& out) {
    Bytes frame;
    // The swap empties m_frame before any answer is built, so the next byte always starts a fresh
    // frame.
    frame.swap(m_frame);
    const std::uint8_t kind = frame.front();
    // Only a "PROGRAM" outside programming mode opens a new session and resets its counters. A
    // repeated one is answered again, and the request numbering carries on.
    if (kind == kProgram[0] && !m_programming) {
        m_programming = true;
        ++m_session;
        m_requests = 0;
        m_sessionBlocks = 0;
        m_sessionWrites = 0;
    }
    // Every complete frame counts, including refused, ignored and silent ones. Example: "PROGRAM"
    // is request 1, identity is 2 and the first read is 3.
    ++m_requests;

    SimEvent event;
    event.session = m_session;
    event.request = m_requests;
    event.silent = silent();
    if (frame.size() >= kReadFrameSize && (kind == kRead || kind == kWrite)) {
        event.address = static_cast<unsigned>(frame[1]) * 256U + frame[2];
    }
    // The whole block must lie inside the image. Kinds without an address keep address 0, and only
    // reads and writes look at this flag.
    const bool inRange = event.address + kImageRowSize <= kImageSize;

    Bytes reply;
    switch (kind) {
        case kProgram[0]:
            event.kind = SimEvent::Kind::Program;
            reply.assign(std::begin(kProgramAnswer), std::end(kProgramAnswer));
            break;
        case kIdentityRequest: {
            event.kind = SimEvent::Kind::Identity;
            const auto identity = identityBytes();
            reply.assign(identity.begin(), identity.end());
            break;
        }
        case kRead:
            event.kind = SimEvent::Kind::Read;
            // A wrong length byte and an address out of range are treated alike: no reply at all,
            // not even 0x15.
            if (frame[3] != kBlockLength || !inRange) {
                event.kind = SimEvent::Kind::OutOfRange;
            } else if (!event.silent) {
                // The reply is 22 bytes: 'W', the address, the length, the data, a checksum over
                // everything after the 'W', and a closing ACK.
                reply = {kWrite, frame[1], frame[2], kBlockLength};
                const auto data = m_memory.range(event.address, kImageRowSize);
                reply.insert(reply.end(), data.begin(), data.end());
                reply.push_back(checksum(std::span(reply).subspan(1)));
                reply.push_back(kAck);
                ++m_sessionBlocks;
                ++m_counters.blocksRead;
            }
            break;
        case kWrite:
            event.kind = SimEvent::Kind::Write;
            if (!inRange) {
                event.kind = SimEvent::Kind::OutOfRange;
            } else if (event.silent) {
                // hung: nothing is stored
            } else if (m_faults.refuse.count(m_requests) != 0) {
                reply = {kNak};  // turned away as if the frame had been spoilt on the way
                ++m_counters.writesRefused;
            } else if (frame[3] != kBlockLength || frame[21] != kAck ||
                       frame[20] != checksum(std::span(frame).subspan(1, 19))) {
                event.kind = SimEvent::Kind::WriteRefused;
                reply = {kNak};
                ++m_counters.writesRefused;
            } else if (m_faults.ignoreWrite.count(++m_sessionWrites) != 0) {
                event.fault = "not stored";
                reply = {kAck};
                ++m_sessionBlocks;
            } else {
                // The data follow the four header bytes and are stored into the image over the
                // block's row.
                const auto data = std::span(frame).subspan(4, kImageRowSize);
                std::copy(data.begin(), data.end(), m_memory.range(event.address, kImageRowSize).begin());
                reply = {kAck};
                ++m_sessionBlocks;
                ++m_counters.blocksWritten;
            }
            break;
        // Only "END" reaches this case, because startFrame gives a length to no other first byte.
        default:  // "END"
            event.kind = SimEvent::Kind::End;
            break;
    }
    // Silence overrides every reply, including the "PROGRAM" and identity answers.
    if (event.silent) {
        reply.clear();
    }
    answer(event, std::move(reply), out);
    // "END" gets no reply; it is reported first, and then the session closes, so the next request
    // must be "PROGRAM".
    if (event.kind == SimEvent::Kind::End) {
        endSession(true);
    }
}

void RadioSim::answer(SimEvent event, Bytes reply, Bytes& out) {
    const unsigned n = m_requests;
    auto hit = [n](const std::set<unsigned>& requests) { return requests.count(n) != 0; };
    auto note = [&event](const char* what) { event.fault += event.fault.empty() ? what : std::string(", ") + what; };
    // Only a full read answer can take the data and checksum faults; a silent or out-of-range read
    // has no reply.
    const bool readAnswer = event.kind == SimEvent::Kind::Read && reply.size() == 22;
    if (!reply.empty()) {
        // Refuse takes priority over every other answer fault, and a dropped answer skips the
        // rest.
        if (hit(m_faults.refuse)) {
            note("refused");
            reply = {kNak};  // a refused write frame was not stored either
        } else if (hit(m_faults.dropAnswer)) {
            note("answer dropped");
            reply.clear();
        } else {
            if (readAnswer && hit(m_faults.badData)) {
                note("data byte changed");
                // Index 9 is the sixth of the data bytes, which start at index 4; the checksum at
                // index 20 stays the true one.
                reply[4 + 5] ^= 0x5A;
            }
            if (readAnswer && hit(m_faults.badChecksum)) {
                note("checksum wrong");
                // Adding 1 with wrap-around makes the checksum wrong for every value.
                reply[20] = static_cast<std::uint8_t>(reply[20] + 1);
            }
            if (hit(m_faults.corruptAck)) {
                note("final byte corrupted");
                // This applies to any non-empty reply, 0x15 included.
                reply.back() = 0x00;
            }
            // Runs after corruptAck, so with both faults set the corrupted byte is the one that is
            // lost.
            if (hit(m_faults.shortAnswer)) {
                note("last byte lost");
                reply.pop_back();
            }
        }
    }
    // Stray bytes are added even when there is no reply, for example after a dropped answer or a
    // silent request.
    if (const auto extra = m_faults.extraBytes.find(n); extra != m_faults.extraBytes.end()) {
        note("stray bytes after the answer");
        reply.insert(reply.end(), extra->second.begin(), extra->second.end());
    }
    TimePoint due = m_now;
    // Because stray bytes are already appended, the delay is skipped only when nothing at all is
    // to be sent.
    if (const auto late = m_faults.lateAnswer.find(n); late != m_faults.lateAnswer.end() && !reply.empty()) {
        note("answer late");
        due += late->second;
    }
    if (!m_held.empty() && m_held.back().first > due) {
        due = m_held.back().first;  // an answer never overtakes an earlier one
    }
    // The reply goes out in this call only when it is due now and nothing is held. Otherwise it is
    // queued, even if due now, so it cannot overtake a held answer. Example: request 4 is made 200
    // ms late at 0 ms, so request 5 arriving at 10 ms waits until 200 ms.
    if (due <= m_now && m_held.empty()) {
        out.insert(out.end(), reply.begin(), reply.end());
    } else if (!reply.empty()) {
        m_held.emplace_back(due, std::move(reply));
    }
    // Set after the reply is placed, so this request's answer still goes out; receive() takes no
    // bytes from then on.
    if (m_faults.hangUpAfter && *m_faults.hangUpAfter == n) {
        m_hangUpPending = true;
    }
    if (m_observer) {
        m_observer(event);
    }
}

// An abort event carries request 0 and address 0. A completed session is not reported here,
// because its END was already reported.
void RadioSim::endSession(bool completed) {
    if (!completed) {
        ++m_counters.aborts;
        if (m_observer) {
            SimEvent event;
            event.kind = SimEvent::Kind::Abort;
            event.session = m_session;
            m_observer(event);
        }
    } else {
        ++m_counters.sessionsCompleted;
    }
    // The session counters are kept until the next "PROGRAM", so requestsInSession() still reports
    // the last session.
    m_programming = false;
    m_frame.clear();
}

}  // namespace vm
