#include "Eliminator.h"

#include <array>
#include <string>

namespace vm {
namespace {

/** Largest value a three-byte count can hold; a pass needing more is not written. */
constexpr std::size_t kMaxCount = 0xFFFFFF;
/** The trailing count byte can record no more passes than this. */
constexpr std::size_t kMaxPasses = 255;
/** A pass eliminating at least this many bytes is kept even when it lengthens the data. */
constexpr std::size_t kAlwaysAcceptCount = 1100;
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

void appendCount(Bytes& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>((value >> 16) & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

std::size_t readCount(std::span<const std::uint8_t> in, std::size_t at) {
    return (std::size_t{in[at]} << 16) | (std::size_t{in[at + 1]} << 8) | std::size_t{in[at + 2]};
}

/**
 * Runs one elimination pass over `in`. Gives false when the pass is rejected (it would
 * lengthen the data by two bytes or more without eliminating a very frequent value, or a
 * count would not fit in three bytes); `out` is then unspecified.
 */
bool encodePass(std::span<const std::uint8_t> in, Bytes& out) {
    std::array<std::size_t, 256> counts{};
    for (const std::uint8_t b : in) {
        ++counts[b];
    }
    // On a tie the higher value wins; existing files were written that way, byte for byte.
    std::uint8_t v = 0;
    std::size_t n = 0;
    for (std::size_t value = 0; value < counts.size(); ++value) {
        if (counts[value] >= n) {
            v = static_cast<std::uint8_t>(value);
            n = counts[value];
        }
    }
    if (n == 0 || n > kMaxCount) {
        return false;
    }

    Bytes control;
    control.reserve(kControlHeaderSize + in.size() / kMaskPositions + 2);
    Bytes literals;
    literals.reserve(in.size() - n);
    control.push_back(v);
    appendCount(control, n);

    // g counts the positions since the last control byte; it passes 7 only while they
    // are all literals, which then become a run.
    int g = 0;
    std::uint8_t mask = 0;
    std::size_t eliminated = 0;
    std::size_t j = 0;
    while (eliminated < n) {
        const std::uint8_t b = in[j];
        if (b == v) {
            if (g >= kMaskPositions) {
                control.push_back(static_cast<std::uint8_t>((g - kRunBase) | kRunFlag));
                mask = 0;
                g = -1;
            } else {
                mask = static_cast<std::uint8_t>(mask | (1U << (kMaskPositions - 1 - g)));
            }
            ++eliminated;
        } else {
            literals.push_back(b);
        }
        ++j;
        ++g;
        if (g == kMaskPositions) {
            if (mask != 0) {
                control.push_back(mask);
                mask = 0;
                g = 0;
            }
        } else if (g == kLongestRun) {
            control.push_back(kFullRun);
            mask = 0;
            g = 0;
        }
    }
    if (mask != 0) {
        control.push_back(mask);
    }
    literals.insert(literals.end(), in.begin() + static_cast<std::ptrdiff_t>(j), in.end());

    const std::size_t controlSize = control.size();
    if (controlSize > kMaxCount) {
        return false;
    }
    // Rejected when the result (3 + L + literals) would exceed the input by two bytes or more.
    if (controlSize + literals.size() + 2 > in.size() && n < kAlwaysAcceptCount) {
        return false;
    }

    out.clear();
    out.reserve(3 + controlSize + literals.size());
    appendCount(out, controlSize);
    out.insert(out.end(), control.begin(), control.end());
    out.insert(out.end(), literals.begin(), literals.end());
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
    std::size_t passes = 0;
    while (passes < kMaxPasses && encodePass(current, next)) {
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
