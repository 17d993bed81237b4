#include "CloneMachine.h"

#include <algorithm>

namespace vm {

namespace {

constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kIdentityRequest = 0x02;
constexpr std::uint8_t kRead = 0x52;   // 'R'
constexpr std::uint8_t kWrite = 0x57;  // 'W'
constexpr std::uint8_t kBlockLength = 0x10;
constexpr std::size_t kProbeAddress = 0x0040;
constexpr std::uint8_t kProgram[] = {'P', 'R', 'O', 'G', 'R', 'A', 'M'};
constexpr std::uint8_t kEnd[] = {'E', 'N', 'D'};
constexpr std::uint8_t kAbort[] = {'E'};

}  // namespace

std::array<std::uint8_t, 22> WriteFrame(const RadioImage& image, std::size_t address) {
    std::array<std::uint8_t, 22> frame{};
    frame[0] = kWrite;
    frame[1] = static_cast<std::uint8_t>(address >> 8);
    frame[2] = static_cast<std::uint8_t>(address & 0xFF);
    frame[3] = kBlockLength;
    const auto data = image.range(address, 16);
    std::copy(data.begin(), data.end(), frame.begin() + 4);
    unsigned sum = 0;
    for (std::size_t i = 1; i <= 19; ++i) {
        sum += frame[i];
    }
    frame[20] = static_cast<std::uint8_t>(sum & 0xFF);
    frame[21] = kAck;
    return frame;
}

std::array<std::uint8_t, 4> ReadRequest(std::size_t address) {
    return {kRead, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF), kBlockLength};
}

bool IdentityAccepted(std::uint8_t identity, std::uint8_t modelCode) {
    if (identity == modelCode) {
        return true;  // a radio of exactly the image's band
    }
    auto vhf = [](std::uint8_t code) { return code == 0x03 || code == 0x07; };
    auto band300 = [](std::uint8_t code) { return code == 0x20 || (code >= 0x23 && code <= 0x27); };
    if (vhf(identity)) {
        return vhf(modelCode);
    }
    if (identity == 0x10 || (identity >= 0x23 && identity <= 0x27)) {
        return band300(modelCode);
    }
    return false;
}

CloneMachine::CloneMachine(CloneDirection direction, const RadioImage& image, std::uint8_t modelCode,
                           LinkEvents& events)
    : m_direction(direction), m_image(image), m_staged(image), m_modelCode(modelCode), m_events(events) {}

void CloneMachine::start() {
    m_step = 0;
    m_retries = 0;
    m_progress = 0;
    m_done = false;
    m_asking = false;
    m_settling = false;
    m_buffer.clear();
    m_events.flushBuffers();
    m_events.progress(0, progressMaximum());
    sendStep();
}

std::vector<std::uint8_t> CloneMachine::request() const {
    if (m_step == 0) {
        return {std::begin(kProgram), std::end(kProgram)};
    }
    if (m_step == 1) {
        return {kIdentityRequest};
    }
    if (m_step == lastStep()) {
        return {std::begin(kEnd), std::end(kEnd)};
    }
    if (m_step == 2) {
        const auto r = ReadRequest(kProbeAddress);
        return {r.begin(), r.end()};
    }
    if (m_direction == CloneDirection::Read) {
        const auto r = ReadRequest(static_cast<std::size_t>(m_step - 2) * 16);
        return {r.begin(), r.end()};
    }
    const auto frame = WriteFrame(m_image, static_cast<std::size_t>(m_step + 13) * 16);
    return {frame.begin(), frame.end()};
}

std::size_t CloneMachine::expectedLength() const {
    if (m_step == 0) {
        return 10;  // 7 echo bytes, 3 answer bytes
    }
    if (m_step == 1) {
        return 17;  // 1 echo byte, 16 identity bytes
    }
    if (m_step == 2 || m_direction == CloneDirection::Read) {
        return 26;  // 4 echo bytes, 4 header bytes, 16 data bytes, checksum, 0x06
    }
    return 23;  // 22 echo bytes, 0x06
}

void CloneMachine::sendStep() {
    const std::vector<std::uint8_t> bytes = request();
    m_events.send(bytes);
    if (m_step == lastStep()) {
        finish(m_direction == CloneDirection::Read ? LinkOutcome::ReadCompleted : LinkOutcome::WriteCompleted);
        return;
    }
    m_awaiting = true;
    m_events.armTimeout(kCloneAnswerTimeoutMs);
}

void CloneMachine::received(std::span<const std::uint8_t> bytes) {
    if (!m_awaiting || m_done || m_asking) {
        return;  // nothing is awaited: late or stray bytes are ignored
    }
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    while (m_awaiting && m_buffer.size() >= expectedLength()) {
        const std::vector<std::uint8_t> block(m_buffer.begin(),
                                              m_buffer.begin() + static_cast<std::ptrdiff_t>(expectedLength()));
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(expectedLength()));
        m_events.cancelTimeout();
        m_awaiting = false;
        handleBlock(block);
    }
}

void CloneMachine::handleBlock(std::span<const std::uint8_t> block) {
    if (m_step == 0) {
        if (block.back() != kAck) {
            fail();
            return;
        }
        next();
        return;
    }
    if (m_step == 1) {
        m_identity = block[9];
        if (m_direction == CloneDirection::Write && !IdentityAccepted(m_identity, m_modelCode)) {
            // Leave the radio's programming mode the way Cancel does, then stop.
            m_events.send(kAbort);
            finish(LinkOutcome::IdentityMismatch);
            return;
        }
        next();
        return;
    }
    if (block.back() != kAck) {
        fail();
        return;
    }
    if (m_direction == CloneDirection::Read) {
        const std::size_t row = m_step == 2 ? 0 : static_cast<std::size_t>(m_step - 2);
        std::copy(block.begin() + 8, block.begin() + 24, m_staged.range(row * 16, 16).begin());
    }
    ++m_progress;
    m_events.progress(m_progress, progressMaximum());
    next();
}

void CloneMachine::next() {
    ++m_step;
    sendStep();
}

void CloneMachine::fail() {
    m_awaiting = false;
    m_settling = true;
    m_events.armTimeout(kCloneSettleMs);
}

void CloneMachine::timeout() {
    if (m_done || m_asking) {
        return;
    }
    m_awaiting = false;
    m_settling = false;
    if (m_retries < kCloneAutomaticRetries) {
        ++m_retries;
        m_progress = 0;
        m_events.progress(0, progressMaximum());
        m_buffer.clear();
        m_events.flushBuffers();
        sendStep();  // the same step again
        return;
    }
    m_asking = true;
    m_events.askRetryOrCancel();
}

void CloneMachine::retry() {
    if (!m_asking) {
        return;
    }
    m_asking = false;
    m_retries = 0;
    m_progress = 0;
    m_step = 0;
    m_buffer.clear();
    m_events.progress(0, progressMaximum());
    m_events.flushBuffers();
    sendStep();
}

void CloneMachine::cancel() {
    if (!m_asking) {
        return;
    }
    m_asking = false;
    m_events.send(kAbort);
    finish(LinkOutcome::Cancelled);
}

void CloneMachine::finish(LinkOutcome outcome) {
    m_done = true;
    m_awaiting = false;
    m_events.cancelTimeout();
    m_events.finished(outcome);
}

}  // namespace vm
