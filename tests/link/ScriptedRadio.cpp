// SPDX-License-Identifier: GPL-3.0-or-later

#include "ScriptedRadio.h"

#include "CloneFrames.h"

namespace vm::test {

void ScriptedRadio::send(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> request(bytes.begin(), bytes.end());
    sent.push_back(request);
    // n counts this request too, so the first one sent is 1.
    const int n = static_cast<int>(sent.size());
    const Reply reply = script ? script(n, request) : Reply::Answer;
    std::vector<std::uint8_t> out = request;  // the cable's echo
    // A silent radio leaves only the echo queued.
    if (reply == Reply::Silent) {
        incoming.push_back(out);
        return;
    }
    // BadAck turns 0x06 into 0x00 in each reply that ends with an acknowledgement.
    const std::uint8_t ack = reply == Reply::BadAck ? 0x00 : 0x06;
    if (request.size() == 7) {  // PROGRAM
        out.insert(out.end(), {0x51, 0x58, ack});
    } else if (request.size() == 1 && request[0] == 0x02) {
        for (int i = 0; i < 16; ++i) {
            out.push_back(i == 8 ? identity : static_cast<std::uint8_t>(0xA0 + i));
        }
    } else if (request.size() == 4 && request[0] == 0x52) {
        // Big-endian: bytes 0x01, 0x20 give address 0x0120.
        const std::size_t address = static_cast<std::size_t>(request[1]) << 8 | request[2];
        out.insert(out.end(), {0x57, request[1], request[2], 0x10});
        const auto data = memory.range(address, 16);
        out.insert(out.end(), data.begin(), data.end());
        // Echo plus header make 24 bytes before the checksum; the last 19 are the address, 0x10
        // and the 16 data bytes, so neither the echo nor 0x57 is summed.
        out.push_back(BlockChecksum(std::span(out).subspan(out.size() - 19)));
        out.push_back(ack);
    } else if (request.size() == 22 && request[0] == 0x57) {
        const std::size_t address = static_cast<std::size_t>(request[1]) << 8 | request[2];
        // Bytes 4 to 19 land in memory, so a later read of that address returns them.
        std::copy(request.begin() + 4, request.begin() + 20, memory.range(address, 16).begin());
        out.push_back(ack);
    }
    incoming.push_back(out);
}

}  // namespace vm::test
