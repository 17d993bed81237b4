// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target for everything that reads compressed files: the codec itself and the
// image (.tw) and note (.note) containers. Whatever decodes must encode and decode back to
// the same bytes.
//
// Extra option, handled before libFuzzer sees the arguments:
//   fuzz_decode -write_seeds=DIR   writes a few valid encodings into DIR and exits.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Eliminator.h"
#include "FuzzSupport.h"
#include "ImageFile.h"
#include "RadioImage.h"

namespace {

/** Small enough to keep every input fast, large enough for any real file. */
constexpr std::size_t kDecodeLimit = std::size_t{1} << 20;
/** Only results up to this size are re-encoded, to keep the executions per second high. */
constexpr std::size_t kRoundTripLimit = std::size_t{64} << 10;

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz_decode: %s\n", what);
        std::abort();
    }
}

/** An image with channel-like records and a filled call list, fixed from run to run. */
vm::RadioImage sampleImage() {
    vm::RadioImage image;
    image.fill(0x0100, 0x40, 0xFF);
    for (std::size_t channel = 0; channel < 200; channel += 3) {
        const std::size_t base = 0x2000 + 32 * channel;
        image.setByte(base, 0x14);
        image.setByte(base + 1, static_cast<std::uint8_t>(0x40 + channel % 10));
        image.setByte(base + 2, 0x61);
        image.fill(base + 16, 7, static_cast<std::uint8_t>('A' + channel % 26));
    }
    for (std::size_t entry = 0; entry < 128; entry += 5) {
        image.fill(0x1980 + 5 * entry, 5, static_cast<std::uint8_t>('0' + entry % 10));
        image.fill(0x1C00 + 8 * entry, 4, static_cast<std::uint8_t>('K' + entry % 8));
    }
    image.setByte(0x0017, 0x03);
    return image;
}

int writeSeeds(const std::filesystem::path& dir) {
    vm::RadioImage allFF;
    allFF.fill(0, vm::kImageSize, 0xFF);
    const vm::RadioImage sample = sampleImage();
    const std::vector<vm::Bytes> seeds = {
        vm::EncodeImageFile(vm::RadioImage{}),
        vm::EncodeImageFile(allFF),
        vm::EncodeImageFile(sample),
        vm::EncodeNoteFile(vm::RadioImage{}),
        vm::EncodeNoteFile(sample),
        vm::Encode(vm::Bytes{0x61, 0x62, 0x63}),
        vm::Encode(vm::Bytes(20, 0x00)),
        vm::Encode(
            vm::Bytes{0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x09, 0x09, 0x09, 0x09, 0x09, 0x09, 0x09, 0x09}),
    };
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const auto path = dir / ("seed-" + std::to_string(i) + ".bin");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
        if (!out) {
            std::fprintf(stderr, "fuzz_decode: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("fuzz_decode: wrote %zu seeds to %s\n", seeds.size(), dir.c_str());
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    vm::fuzz::writeSeedsIfAsked(*argc, *argv, writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);

    const auto decoded = vm::Decode(file, kDecodeLimit);
    if (decoded.ok()) {
        require(decoded.value().size() <= kDecodeLimit, "Decode exceeded its limit");
        if (decoded.value().size() <= kRoundTripLimit) {
            const auto again = vm::Decode(vm::Encode(decoded.value()), kDecodeLimit);
            require(again.ok() && again.value() == decoded.value(), "Decode(Encode(x)) != x");
        }
    }

    const auto image = vm::DecodeImageFile(file);
    if (image.ok()) {
        const auto again = vm::DecodeImageFile(vm::EncodeImageFile(image.value()));
        require(again.ok() && again.value() == image.value(), "image file round trip");
    }

    const auto note = vm::DecodeNoteFile(file);
    if (note.ok()) {
        require(note.value().size() == vm::kNotePayloadSize, "note payload size");
        vm::RadioImage holder;
        const auto area = holder.range(vm::kNoteFirstAddress, vm::kNotePayloadSize);
        std::copy(note.value().begin(), note.value().end(), area.begin());
        const auto again = vm::DecodeNoteFile(vm::EncodeNoteFile(holder));
        require(again.ok() && again.value() == note.value(), "note file round trip");
    }
    return 0;
}
