// SPDX-License-Identifier: GPL-3.0-or-later

#include "Eliminator.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace vm {
namespace {

Bytes repeat(std::uint8_t value, std::size_t count) { return Bytes(count, value); }

/** The values first, first + 1, ..., first + count - 1. */
Bytes ascending(std::uint8_t first, std::size_t count) {
    Bytes out;
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(static_cast<std::uint8_t>(first + i));
    }
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

struct KnownEncoding {
    std::string name;
    Bytes input;
    Bytes file;
};

// Exact file bytes, including the choice of v, the control bytes and the pass count; each
// file must also decode back to its input.
TEST(EliminatorTest, EncodesKnownInputsByteForByte) {
    const std::vector<KnownEncoding> cases = {
        {"empty input", {}, {0x00}},
        {"one byte, no pass accepted", {0x42}, {0x42, 0x00}},
        {"abc: the pass would lengthen by 7", {0x61, 0x62, 0x63}, {0x61, 0x62, 0x63, 0x00}},
        {"twenty 00: masks 7F 7F and a partial 7E",
         repeat(0x00, 20),
         {0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x14, 0x7F, 0x7F, 0x7E, 0x01}},
        // 05 and 09 tie in pass 1, 00 wins in pass 3; passes 1 and 2 lengthen by exactly one
        // byte and are still accepted.
        {"tie goes to the higher value",
         concat({repeat(0x05, 8), repeat(0x09, 8)}),
         {0x00, 0x00, 0x06, 0x05, 0x00, 0x00, 0x08, 0x82, 0x7F, 0x00, 0x00, 0x06, 0x09, 0x00, 0x00, 0x08, 0x81, 0x7F,
          0x02}},
        {"seven literals then v: run byte 80", concat({ascending(1, 7), repeat(0x00, 14)}),
         concat({{0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x0E, 0x80, 0x7F, 0x7E}, ascending(1, 7), {0x01}})},
        {"133 literals then v: run byte FE", concat({ascending(1, 133), repeat(0x00, 14)}),
         concat({{0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x0E, 0xFE, 0x7F, 0x7E}, ascending(1, 133), {0x01}})},
        // The literal 90 between the v bytes would shift if FF were decoded with a v.
        {"134 literals: run byte FF without v", concat({ascending(1, 134), repeat(0x00, 7), {0x90}, repeat(0x00, 7)}),
         concat({{0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x0E, 0xFF, 0x7F, 0x3F, 0x40}, ascending(1, 134), {0x90, 0x01}})},
    };
    for (const KnownEncoding& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = Encode(c.input);
        EXPECT_EQ(file, c.file);
        const auto decoded = Decode(c.file);
        ASSERT_TRUE(decoded.ok()) << decoded.error().message;
        EXPECT_EQ(decoded.value(), c.input);
    }
}

TEST(EliminatorTest, UniformRecordsShrinkOverFivePasses) {
    for (const std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
        SCOPED_TRACE(static_cast<int>(value));
        const Bytes record = repeat(value, 16400);
        const Bytes file = Encode(record);
        EXPECT_EQ(file.back(), 5);
        EXPECT_LT(file.size(), 64U);
        const auto decoded = Decode(file);
        ASSERT_TRUE(decoded.ok()) << decoded.error().message;
        EXPECT_EQ(decoded.value(), record);
    }
}

// Each v stands behind seven literals, so the pass costs one run byte per v and lengthens
// the data by 7 bytes: kept only once v occurs 1,100 times.
TEST(EliminatorTest, LengtheningPassIsAcceptedFrom1100Eliminations) {
    const auto build = [](std::size_t blocks) {
        Bytes data;
        std::size_t counter = 0;
        for (std::size_t b = 0; b < blocks; ++b) {
            for (int i = 0; i < 7; ++i) {
                data.push_back(static_cast<std::uint8_t>(counter++ % 255 + 1));
            }
            data.push_back(0x00);
        }
        return data;
    };

    const Bytes below = build(1099);
    EXPECT_EQ(Encode(below), concat({below, {0x00}}));

    const Bytes at = build(1100);
    const Bytes file = Encode(at);
    EXPECT_GT(file.back(), 0);
    const auto decoded = Decode(file);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(decoded.value(), at);
}

// 2^24 equal bytes: n no longer fits in three bytes, so the pass must be refused rather
// than written with a wrapped count.
TEST(EliminatorTest, CountsBeyondThreeBytesAreNeverWritten) {
    const Bytes largest = repeat(0x00, 0xFFFFFF);
    const Bytes fits = Encode(largest);
    EXPECT_GT(fits.back(), 0);
    EXPECT_LT(fits.size(), largest.size());

    const Bytes tooMany = repeat(0x00, 0x1000000);
    const Bytes file = Encode(tooMany);
    ASSERT_EQ(file.size(), tooMany.size() + 1);
    EXPECT_EQ(file.back(), 0);
}

using Shape = std::function<std::uint8_t(std::size_t index, std::mt19937& rng)>;

struct NamedShape {
    std::string name;
    Shape make;
};

Bytes makeData(const Shape& shape, std::size_t size, std::mt19937& rng) {
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i) {
        data[i] = shape(i, rng);
    }
    return data;
}

std::vector<NamedShape> shapes() {
    return {
        {"random", [](std::size_t, std::mt19937& rng) { return static_cast<std::uint8_t>(rng()); }},
        {"sparse",
         [](std::size_t, std::mt19937& rng) {
             return rng() % 16 == 0 ? static_cast<std::uint8_t>(rng()) : std::uint8_t{0};
         }},
        {"runs",
         [run = std::uint8_t{0}](std::size_t, std::mt19937& rng) mutable {
             if (rng() % 40 == 0) {
                 run = static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() : 0xFF);
             }
             return run;
         }},
        {"all equal", [](std::size_t, std::mt19937&) { return std::uint8_t{0xA5}; }},
        {"alternating",
         [](std::size_t i, std::mt19937&) { return i % 2 == 0 ? std::uint8_t{0x55} : std::uint8_t{0xAA}; }},
        {"ramp", [](std::size_t i, std::mt19937&) { return static_cast<std::uint8_t>(i); }},
        {"few values", [](std::size_t, std::mt19937& rng) { return static_cast<std::uint8_t>(0x7C + rng() % 5); }},
    };
}

std::vector<std::size_t> roundTripSizes() {
    std::vector<std::size_t> sizes;
    for (std::size_t s = 1; s <= 300; ++s) {
        sizes.push_back(s);
    }
    for (std::size_t s = 301; s < 16400; s += 397) {
        sizes.push_back(s);
    }
    for (const std::size_t s : {1099U, 1100U, 1101U, 8192U, 16383U, 16384U, 16399U, 16400U}) {
        sizes.push_back(s);
    }
    return sizes;
}

TEST(EliminatorTest, DecodeUndoesEncodeForManySizesAndShapes) {
    std::mt19937 rng(20240611U);
    for (const NamedShape& shape : shapes()) {
        for (const std::size_t size : roundTripSizes()) {
            const Bytes data = makeData(shape.make, size, rng);
            const Bytes file = Encode(data);
            const auto decoded = Decode(file);
            ASSERT_TRUE(decoded.ok()) << shape.name << " size " << size << ": " << decoded.error().message;
            ASSERT_EQ(decoded.value(), data) << shape.name << " size " << size;
            // A pass may lengthen by one byte at most unless it eliminates 1,100 bytes, so
            // an input too short for that never grows by more than one byte per pass.
            if (size < 800) {
                ASSERT_LE(file.size(), size + 1 + file.back()) << shape.name << " size " << size;
            }
        }
    }
}

// The pass written position by position, as plainly as it can be, with the acceptance rule of
// inputs up to one record: the encoder works a stretch of literals at a time and must give
// exactly these bytes.
Bytes referenceEncode(Bytes data) {
    std::size_t passes = 0;
    for (; passes < 255; ++passes) {
        std::array<std::size_t, 256> counts{};
        for (const std::uint8_t b : data) {
            ++counts[b];
        }
        std::size_t v = 0;
        for (std::size_t value = 0; value < 256; ++value) {
            v = counts[value] >= counts[v] ? value : v;
        }
        const std::size_t n = counts[v];
        if (n == 0) {
            break;
        }
        Bytes control = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(n >> 16),
                         static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
        Bytes literals;
        int g = 0;
        unsigned mask = 0;
        std::size_t j = 0;
        for (std::size_t i = 0; i < n; ++j, ++g) {
            if (data[j] == v) {
                if (g >= 7) {
                    control.push_back(static_cast<std::uint8_t>((g - 7) | 0x80));
                    mask = 0;
                    g = -1;
                } else {
                    mask |= 1U << (6 - g);
                }
                ++i;
            } else {
                literals.push_back(data[j]);
            }
            if (g + 1 == 7 && mask != 0) {
                control.push_back(static_cast<std::uint8_t>(mask));
                mask = 0;
                g = -1;
            } else if (g + 1 == 134) {
                control.push_back(0xFF);
                mask = 0;
                g = -1;
            }
        }
        if (mask != 0) {
            control.push_back(static_cast<std::uint8_t>(mask));
        }
        literals.insert(literals.end(), data.begin() + static_cast<std::ptrdiff_t>(j), data.end());
        const std::size_t length = control.size();
        if (length + literals.size() + 2 > data.size() && n < 1100) {
            break;
        }
        Bytes next = {static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 8),
                      static_cast<std::uint8_t>(length)};
        next.insert(next.end(), control.begin(), control.end());
        next.insert(next.end(), literals.begin(), literals.end());
        data.swap(next);
    }
    data.push_back(static_cast<std::uint8_t>(passes));
    return data;
}

TEST(EliminatorTest, EncodesEveryRecordSizedInputAsThePassesPositionByPosition) {
    std::mt19937 rng(20261215U);
    for (const NamedShape& shape : shapes()) {
        for (const std::size_t size : roundTripSizes()) {
            const Bytes data = makeData(shape.make, size, rng);
            ASSERT_EQ(Encode(data), referenceEncode(data)) << shape.name << " size " << size;
        }
    }
}

// Beyond one 16,400-byte record a lengthening pass is kept only for a value as frequent as
// 1,100 in a record: every eighth byte (12.5 %) is, every sixteenth (6.25 %) is not. Without
// the share, every pass over a large file of varied bytes would be kept and lengthen it.
TEST(EliminatorTest, AboveOneRecordAVeryFrequentValueIsAShareOfTheInput) {
    const auto spaced = [](std::size_t size, std::size_t every) {
        Bytes data(size);
        for (std::size_t i = 0; i < size; ++i) {
            data[i] = i % every == every - 1 ? std::uint8_t{0} : static_cast<std::uint8_t>(i % 251 + 1);
        }
        return data;
    };
    for (const std::size_t size : {std::size_t{40000}, std::size_t{1} << 20}) {
        SCOPED_TRACE(size);
        const Bytes eighth = spaced(size, 8);
        const Bytes kept = Encode(eighth);
        EXPECT_GT(kept.back(), 0);
        const auto decoded = Decode(kept);
        ASSERT_TRUE(decoded.ok()) << decoded.error().message;
        EXPECT_EQ(decoded.value(), eighth);

        const Bytes sixteenth = spaced(size, 16);
        EXPECT_EQ(Encode(sixteenth), concat({sixteenth, {0x00}}));
    }
    // Random bytes of any size: no pass pays, so the file is the data and a zero.
    std::mt19937 rng(3U);
    const Bytes noise = makeData(shapes()[0].make, std::size_t{1} << 20, rng);
    EXPECT_EQ(Encode(noise), concat({noise, {0x00}}));
}

struct CorruptFile {
    std::string name;
    Bytes file;
};

TEST(EliminatorTest, InvalidEncodingsAreRefused) {
    const std::vector<CorruptFile> cases = {
        {"empty file", {}},
        {"one pass but no data", {0x01}},
        {"pass shorter than its header", {0x00, 0x00, 0x04, 0x00, 0x00, 0x01, 0x01}},
        {"control length below 4", {0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x40, 0x01}},
        {"control stream past the end", {0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x14, 0x7F, 0x7F, 0x01}},
        {"control length far past the end", {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x14, 0x7F, 0x7F, 0x7E, 0x01}},
        {"n larger than the control stream can place",
         {0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x15, 0x7F, 0x7F, 0x7E, 0x01}},
        {"run without its literals", {0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0x80, 0x01}},
        {"full run without its literals",
         concat({{0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0xFF, 0x40}, repeat(0x11, 133), {0x01}})},
        {"mask without its literal", {0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x02, 0x20, 0x01}},
        {"inner pass invalid", {0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x14, 0x7F, 0x7F, 0x7E, 0x02}},
    };
    for (const CorruptFile& c : cases) {
        const auto decoded = Decode(c.file);
        ASSERT_FALSE(decoded.ok()) << c.name;
        EXPECT_NE(decoded.error().message.find("not a valid compressed file"), std::string::npos) << c.name;
    }
}

TEST(EliminatorTest, DecodeRefusesOutputBeyondTheLimit) {
    const Bytes twentyZeros = {0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x14, 0x7F, 0x7F, 0x7E, 0x01};
    const Bytes stored = {0x01, 0x02, 0x03, 0x00};
    // Claims 16 million v bytes: refused before anything that size is allocated.
    const Bytes bomb = {0x00, 0x00, 0x05, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x01};
    struct Case {
        const Bytes* file;
        std::size_t limit;
        bool fits;
    };
    const Case cases[] = {
        {&twentyZeros, 20, true}, {&twentyZeros, 19, false}, {&stored, 3, true},
        {&stored, 2, false},      {&bomb, 1U << 20, false},
    };
    for (const Case& c : cases) {
        const auto decoded = Decode(*c.file, c.limit);
        EXPECT_EQ(decoded.ok(), c.fits) << c.file->size() << " bytes, limit " << c.limit;
        if (!decoded.ok()) {
            EXPECT_NE(decoded.error().message.find("exceed"), std::string::npos) << decoded.error().message;
        }
    }
}

// Cutting a real multi-pass encoding anywhere must never touch memory outside the buffers
// (the sanitizer build checks that) nor give back the original data.
TEST(EliminatorTest, TruncatedEncodingsNeverDecodeToTheOriginal) {
    std::mt19937 rng(7U);
    Bytes data = makeData(shapes()[1].make, 3000, rng);
    const Bytes file = Encode(data);
    ASSERT_GE(file.back(), 2);
    // Each prefix is tried as it is and with the original pass count put back.
    for (std::size_t length = 0; length + 1 < file.size(); ++length) {
        const Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
        Bytes withCount = prefix;
        withCount.push_back(file.back());
        for (const Bytes& candidate : {prefix, withCount}) {
            const auto decoded = Decode(candidate, 1U << 20);
            if (decoded.ok()) {
                EXPECT_NE(decoded.value(), data) << "length " << length;
            }
        }
    }
}

}  // namespace
}  // namespace vm
