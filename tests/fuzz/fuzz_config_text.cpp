// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target for the configuration text import. Byte 0 chooses what the rest is:
//   even: a configuration text. One that imports must export to a text that imports to the
//         same image.
//   odd:  bytes laid over a model's default image (from address byte 1 * 64 on): whatever the
//         image holds must export to a text that imports to exactly that image.
//
// Extra option, handled before libFuzzer sees the arguments:
//   fuzz_config_text -write_seeds=DIR   writes a few exported texts into DIR and exits.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <variant>

#include "ConfigText.h"
#include "FuzzSupport.h"

namespace {

using vm::fuzz::require;
constexpr const char* kTarget = "fuzz_config_text";

void requireRoundTrip(const vm::RadioImage& image) {
    const auto again = vm::ImportConfigText(vm::ExportConfigText(image));
    if (const auto* problems = std::get_if<std::vector<vm::TextProblem>>(&again)) {
        std::fprintf(stderr, "line %d: %s\n", problems->front().line, problems->front().message.c_str());
    }
    require(std::holds_alternative<vm::RadioImage>(again), kTarget, "an exported text does not import");
    require(std::get<vm::RadioImage>(again) == image, kTarget, "an exported text imports to another image");
}

int writeSeeds(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    int written = 0;
    for (const unsigned char setup : {0, 1}) {
        vm::fuzz::FuzzState state = vm::fuzz::stateFromByte(setup);
        state.loadDemo();
        const std::string text = vm::ExportConfigText(state.image());
        std::ofstream out(dir / ("demo-" + std::to_string(setup) + ".yaml"), std::ios::binary);
        out << '\0' << text;
        written += out ? 1 : 0;
    }
    return written == 2 ? 0 : 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    vm::fuzz::writeSeedsIfAsked(*argc, *argv, writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    if ((data[0] & 1) == 0) {
        const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
        const auto result = vm::ImportConfigText(text);
        if (const auto* problems = std::get_if<std::vector<vm::TextProblem>>(&result)) {
            require(!problems->empty(), kTarget, "a failed import without a problem");
            for (const vm::TextProblem& problem : *problems) {
                require(problem.line >= 0 && problem.column >= 0 && !problem.message.empty(), kTarget,
                        "a problem without a place or a message");
            }
            return 0;
        }
        requireRoundTrip(std::get<vm::RadioImage>(result));
        return 0;
    }
    if (size < 2) {
        return 0;
    }
    const vm::fuzz::FuzzState state = vm::fuzz::stateFromByte(data[0] >> 1);
    vm::RadioImage image = state.image();
    const std::size_t at = std::size_t{data[1]} * 64;
    const std::size_t count = std::min(size - 2, vm::kImageSize - at);
    std::copy(data + 2, data + 2 + count, image.range(at, count).begin());
    requireRoundTrip(image);
    return 0;
}
