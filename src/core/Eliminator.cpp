// SPDX-License-Identifier: GPL-3.0-or-later

#include "Eliminator.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

namespace vm {
namespace {

/** Largest value a three-byte count can hold; a pass needing more is not written. */
constexpr std::size_t kMaxCount = 0xFFFFFF;
/** The trailing count byte can record no more passes than this. */
constexpr std::size_t kMaxPasses = 255;
/** A pass eliminating at least this many bytes is kept even when it lengthens the data. */
constexpr std::size_t kAlwaysAcceptCount = 1100;
/** The largest input the image and note files hold: one image record. */
constexpr std::size_t kRecordSize = 16400;
/** L (3 bytes), v (1 byte), n (3 bytes). */
constexpr std::size_t kPassHeaderSize = 7;
constexpr std::size_t kControlHeaderSize = 4;

constexpr int kMaskPositions = 7;
/** A run byte stands for k + 7 literals; k = 127 (0xFF) means 134 literals with no v after. */
constexpr int kRunBase = 7;
constexpr int kLongestRun = 134;
constexpr std::uint8_t kRunFlag = 0x80;
constexpr std::uint8_t kRunLengthMask = 0x7F;
constexpr std::uint8_t kFullRun = 0xFF;

std::size_t readCount(std::span<const std::uint8_t> in, std::size_t at) {
    return (std::size_t{in[at]} << 16) | (std::size_t{in[at + 1]} << 8) | std::size_t{in[at + 2]};
}

/**
 * Whether a pass that lengthens the data is kept anyway because its value is very frequent:
 * from 1,100 eliminations in inputs of up to one image record. Larger inputs need the same
 * share of their size, or every pass over a large file of varied bytes would be kept and make
 * the data longer, up to the 255-pass limit.
 */
bool veryFrequent(std::size_t n, std::size_t inputSize) {
    if (inputSize <= kRecordSize) {
        return n >= kAlwaysAcceptCount;
    }
    return static_cast<std::uint64_t>(n) * kRecordSize >= static_cast<std::uint64_t>(kAlwaysAcceptCount) * inputSize;
}

/** The most frequent byte value and its count; on a tie the higher value. */
std::pair<std::uint8_t, std::size_t> mostFrequent(std::span<const std::uint8_t> in) {
    // Four tables so that neighbouring equal bytes do not wait on each other's increment.
    std::array<std::array<std::size_t, 256>, 4> counts{};
    const std::size_t whole = in.size() / 4 * 4;
    for (std::size_t i = 0; i < whole; i += 4) {
        ++counts[0][in[i]];
        ++counts[1][in[i + 1]];
        ++counts[2][in[i + 2]];
        ++counts[3][in[i + 3]];
    }
    for (std::size_t i = whole; i < in.size(); ++i) {
        ++counts[0][in[i]];
    }
    // On a tie the higher value wins; existing files were written that way, byte for byte.
    std::uint8_t v = 0;
    std::size_t n = 0;
    for (std::size_t value = 0; value < 256; ++value) {
        const std::size_t count = counts[0][value] + counts[1][value] + counts[2][value] + counts[3][value];
        if (count >= n) {
            v = static_cast<std::uint8_t>(value);
            n = count;
        }
    }
    return {v, n};
}

/**
 * Runs one elimination pass over `in`. Gives false when the pass is rejected (it would
 * lengthen the data by two bytes or more without eliminating a very frequent value, or a
 * count would not fit in three bytes); `out` is then unspecified.
 *
 * The control stream follows the positions one by one: g counts the positions since the last
 * control byte, m collects the v positions of the current group of seven, and a group of seven
 * without v grows into a run of literals. Between two v the positions are all literals, so they
 * are taken a stretch at a time: found with memchr, copied at once, and only the points where
 * a control byte falls due are handled one by one.
 */
bool encodePass(std::span<const std::uint8_t> in, Bytes& out, Bytes& control) {
    const auto [v, n] = mostFrequent(in);
    if (n == 0 || n > kMaxCount) {
        return false;
    }

    // At most one control byte per v, per group of seven and per longest run.
    control.resize(kControlHeaderSize + n + in.size() / kMaskPositions + in.size() / kLongestRun + 2);
    std::uint8_t* const controlStart = control.data();
    std::uint8_t* c = controlStart;
    *c++ = v;
    c[0] = static_cast<std::uint8_t>((n >> 16) & 0xFF);
    c[1] = static_cast<std::uint8_t>((n >> 8) & 0xFF);
    c[2] = static_cast<std::uint8_t>(n & 0xFF);
    c += 3;

    // The literals go straight behind room for the largest control stream; the control stream
    // is moved in front of them at the end.
    const std::size_t literalRoom = in.size() - n;
    out.resize(3 + control.size() + literalRoom);
    std::uint8_t* const literalsStart = out.data() + 3 + control.size();
    std::uint8_t* l = literalsStart;

    const std::uint8_t* p = in.data();
    const std::uint8_t* const end = in.data() + in.size();
    int g = 0;
    std::uint8_t mask = 0;
    // Literal positions: the group of seven fills up, then a run grows up to its longest.
    const auto literalPositions = [&](std::size_t count) {
        while (count > 0) {
            if (g < kMaskPositions) {
                const std::size_t take = std::min<std::size_t>(count, static_cast<std::size_t>(kMaskPositions - g));
                g += static_cast<int>(take);
                count -= take;
                if (g == kMaskPositions && mask != 0) {
                    *c++ = mask;
                    mask = 0;
                    g = 0;
                }
            } else {
                const std::size_t take = std::min<std::size_t>(count, static_cast<std::size_t>(kLongestRun - g));
                g += static_cast<int>(take);
                count -= take;
                if (g == kLongestRun) {
                    *c++ = kFullRun;
                    g = 0;
                }
            }
        }
    };
    for (std::size_t eliminated = 0; eliminated < n; ++eliminated) {
        const auto* found = static_cast<const std::uint8_t*>(std::memchr(p, v, static_cast<std::size_t>(end - p)));
        const auto stretch = static_cast<std::size_t>(found - p);
        std::memcpy(l, p, stretch);
        l += stretch;
        literalPositions(stretch);
        if (g >= kMaskPositions) {
            *c++ = static_cast<std::uint8_t>((g - kRunBase) | kRunFlag);
            g = 0;
        } else {
            mask = static_cast<std::uint8_t>(mask | (1U << (kMaskPositions - 1 - g)));
            if (++g == kMaskPositions) {
                *c++ = mask;
                mask = 0;
                g = 0;
            }
        }
        p = found + 1;
    }
    if (mask != 0) {
        *c++ = mask;
    }
    const auto rest = static_cast<std::size_t>(end - p);
    std::memcpy(l, p, rest);
    l += rest;

    const auto controlSize = static_cast<std::size_t>(c - controlStart);
    const auto literalCount = static_cast<std::size_t>(l - literalsStart);
    if (controlSize > kMaxCount) {
        return false;
    }
    // Rejected when the result (3 + L + literals) would exceed the input by two bytes or more.
    if (controlSize + literalCount + 2 > in.size() && !veryFrequent(n, in.size())) {
        return false;
    }

    out[0] = static_cast<std::uint8_t>((controlSize >> 16) & 0xFF);
    out[1] = static_cast<std::uint8_t>((controlSize >> 8) & 0xFF);
    out[2] = static_cast<std::uint8_t>(controlSize & 0xFF);
    std::memcpy(out.data() + 3, controlStart, controlSize);
    std::memmove(out.data() + 3 + controlSize, literalsStart, literalCount);
    out.resize(3 + controlSize + literalCount);
    return true;
}

/** Undoes one pass of `in` into `out`; gives an empty string on success, else the reason. */
std::string decodePass(std::span<const std::uint8_t> in, std::size_t maxSize, Bytes& out) {
    if (in.size() < kPassHeaderSize) {
        return "a pass is shorter than its 7-byte header";
    }
    const std::size_t controlSize = readCount(in, 0);
    if (controlSize < kControlHeaderSize) {
        return "a control stream is shorter than 4 bytes";
    }
    if (controlSize > in.size() - 3) {
        return "a control stream runs past the end of the data";
    }
    const std::uint8_t v = in[3];
    const std::size_t n = readCount(in, 4);
    const std::size_t literalsStart = 3 + controlSize;
    const std::size_t literalCount = in.size() - literalsStart;
    if (n > maxSize || literalCount > maxSize - n) {
        return "the decoded data would exceed " + std::to_string(maxSize) + " bytes";
    }

    out.clear();
    out.reserve(literalCount + n);
    std::size_t k = kPassHeaderSize;
    std::size_t r = literalsStart;
    std::size_t produced = 0;
    while (produced < n) {
        if (k >= literalsStart) {
            return "the control stream ends before every eliminated byte is placed";
        }
        const std::uint8_t t = in[k++];
        if ((t & kRunFlag) != 0) {
            const auto run = static_cast<std::size_t>((t & kRunLengthMask) + kRunBase);
            if (run > in.size() - r) {
                return "a run needs more literals than the data holds";
            }
            const auto literals = in.subspan(r, run);
            out.insert(out.end(), literals.begin(), literals.end());
            r += run;
            if (run != static_cast<std::size_t>(kLongestRun)) {
                out.push_back(v);
                ++produced;
            }
        } else {
            // Stops inside the mask once the last v is out: its remaining positions belong
            // to the trailing literals.
            for (int bit = kMaskPositions - 1; bit >= 0 && produced < n; --bit) {
                if (((t >> bit) & 1U) != 0) {
                    out.push_back(v);
                    ++produced;
                } else {
                    if (r >= in.size()) {
                        return "a mask needs more literals than the data holds";
                    }
                    out.push_back(in[r++]);
                }
            }
        }
    }
    out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(r), in.end());
    return {};
}

Error notValid(const std::string& reason) { return Error{"not a valid compressed file: " + reason}; }

}  // namespace

Bytes Encode(std::span<const std::uint8_t> data) {
    Bytes current(data.begin(), data.end());
    Bytes next;
    Bytes control;
    std::size_t passes = 0;
    while (passes < kMaxPasses && encodePass(current, next, control)) {
        current.swap(next);
        ++passes;
    }
    current.push_back(static_cast<std::uint8_t>(passes));
    return current;
}

Result<Bytes> Decode(std::span<const std::uint8_t> file, std::size_t maxSize) {
    if (file.empty()) {
        return notValid("the file is empty");
    }
    const std::size_t passes = file.back();
    const auto body = file.first(file.size() - 1);
    if (passes == 0 && body.size() > maxSize) {
        return notValid("the data exceeds " + std::to_string(maxSize) + " bytes");
    }
    Bytes current(body.begin(), body.end());
    Bytes next;
    for (std::size_t pass = passes; pass > 0; --pass) {
        const std::string reason = decodePass(current, maxSize, next);
        if (!reason.empty()) {
            return notValid(reason + " (pass " + std::to_string(pass) + " of " + std::to_string(passes) + ")");
        }
        current.swap(next);
    }
    return current;
}

}  // namespace vm
