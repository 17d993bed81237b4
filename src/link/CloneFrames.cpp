// SPDX-License-Identifier: GPL-3.0-or-later

#include "CloneFrames.h"

#include <algorithm>

namespace vm {

using namespace frames;

// Adds every byte and keeps the low eight bits: address 0x0120, length 0x10 and sixteen 0xFF bytes
// sum to 0x1021, giving 0x21.
std::uint8_t BlockChecksum(std::span<const std::uint8_t> bytes) {
    unsigned sum = 0;
    for (const std::uint8_t b : bytes) {
        sum += b;
    }
    return static_cast<std::uint8_t>(sum & 0xFFU);
}

std::array<std::uint8_t, 22> WriteFrame(const RadioImage& image, std::size_t address) {
    std::array<std::uint8_t, 22> frame{};
    frame[0] = kWriteCommand;
    frame[1] = static_cast<std::uint8_t>(address >> 8);
    frame[2] = static_cast<std::uint8_t>(address & 0xFF);
    frame[3] = kBlockLength;
    const auto data = image.range(address, 16);
    std::copy(data.begin(), data.end(), frame.begin() + 4);
    // Bytes 1 to 19 are the address, length and data; the command byte and the final 0x06 are left
    // out of the sum.
    frame[20] = BlockChecksum(std::span(frame).subspan(1, 19));
    frame[21] = kAck;
    return frame;
}

std::array<std::uint8_t, 4> ReadRequest(std::size_t address) {
    return {kReadCommand, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF),
            kBlockLength};
}

std::size_t AnswerLength(RequestKind kind) {
    switch (kind) {
        case RequestKind::Program: return 3;    // two bytes the radio chooses, then 0x06
        case RequestKind::Identity: return 16;  // byte 8 is the model code
        case RequestKind::Read: return 22;      // 57 AH AL 10, 16 data bytes, checksum, 0x06
        case RequestKind::Write: return 1;      // 0x06
        case RequestKind::End: return 0;
    }
    return 0;
}

bool AnswerValid(RequestKind kind, std::span<const std::uint8_t> request, std::span<const std::uint8_t> block) {
    // The size check comes first, so the indexes below stay inside the answer: a read block is 4
    // echo bytes plus 22.
    if (block.size() != request.size() + AnswerLength(kind) ||
        !std::equal(request.begin(), request.end(), block.begin())) {
        return false;  // not the cable's echo of what was sent: the line is out of step
    }
    const auto answer = block.subspan(request.size());
    switch (kind) {
        case RequestKind::Program: return answer.back() == kAck;
        case RequestKind::Identity: return true;
        case RequestKind::Read:
            // A read answer repeats the two requested address bytes, and its checksum covers the
            // same 19 bytes as a write frame's.
            return answer[0] == kWriteCommand && answer[1] == request[1] && answer[2] == request[2] &&
                   answer[20] == BlockChecksum(answer.subspan(1, 19)) && answer[21] == kAck;
        case RequestKind::Write: return answer[0] == kAck;
        case RequestKind::End: return true;
    }
    return false;
}

// Offset 8 skips the 4-byte echo, then the answer's 0x57, address and length bytes.
std::span<const std::uint8_t, 16> ReadAnswerData(std::span<const std::uint8_t> block) { return block.subspan<8, 16>(); }

bool IdentityAccepted(std::uint8_t identity, std::uint8_t modelCode) {
    if (identity == modelCode) {
        return true;  // a radio of exactly the image's band
    }
    // Outside an exact match only the identity selects a group: identity 0x07 accepts image 0x03,
    // but identity 0x20 accepts only 0x20, since 0x20 is not among the identities tested below.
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

}  // namespace vm
