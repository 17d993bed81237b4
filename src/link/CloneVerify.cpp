// SPDX-License-Identifier: GPL-3.0-or-later

#include "CloneVerify.h"

#include <algorithm>
#include <cstdio>

#include "CloneFrames.h"
#include "MemoryMap.h"

namespace vm {

namespace {

constexpr std::size_t kFirstReadRow = mem::kIdentificationRows.address / kImageRowSize;
// Adding one for the probe block gives 1,024 read requests.
constexpr std::size_t kReadRequests = kImageRows - kFirstReadRow + 1;  // the probe and 1,023 blocks

}  // namespace

int CloneReadMilliseconds(unsigned baud) {
    // The lone 1 is the identity request byte; each read request is 4 bytes out and 22 back.
    const std::size_t bytes =
        frames::kProgram.size() + AnswerLength(RequestKind::Program) + 1 + AnswerLength(RequestKind::Identity) +
        kReadRequests * (ReadRequest(0).size() + AnswerLength(RequestKind::Read)) + frames::kEnd.size();
    const unsigned long long bits = bytes * 10ULL;
    // Adding half the baud before dividing rounds to the nearest millisecond.
    return static_cast<int>((bits * 1000ULL + baud / 2) / baud);
}

int CloneReadSeconds(unsigned baud) { return (CloneReadMilliseconds(baud) + 500) / 1000; }

std::vector<std::size_t> DifferingBlocks(const RadioImage& sent, const RadioImage& read) {
    std::vector<std::size_t> blocks;
    // Steps one 16-byte row at a time from the writable area's start to the image end.
    for (std::size_t address = mem::kWritableArea.address; address < kImageSize; address += kImageRowSize) {
        const auto a = sent.range(address, kImageRowSize);
        const auto b = read.range(address, kImageRowSize);
        if (!std::equal(a.begin(), a.end(), b.begin())) {
            blocks.push_back(address);
        }
    }
    return blocks;
}

std::string BlockList(std::span<const std::size_t> blocks, std::string_view more) {
    std::string text;
    for (std::size_t i = 0; i < blocks.size() && i < kVerifyListedBlocks; ++i) {
        char address[8];
        // The 8-byte buffer holds "0x", four hex digits and the terminator for addresses below
        // 0x10000.
        std::snprintf(address, sizeof address, "0x%04zX", blocks[i]);
        text += (i == 0 ? "" : ", ") + std::string(address);
    }
    // Only when blocks were left out is `more` appended.
    if (blocks.size() > kVerifyListedBlocks) {
        text += ", ";
        text += more;
    }
    return text;
}

}  // namespace vm
