// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "Bands.h"
#include "Configuration.h"
#include "NumberText.h"
#include "TextContext.h"

namespace vm::fuzz {

/** Stops the run with a message when a property of the target does not hold. */
inline void require(bool condition, const char* target, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "%s: %s\n", target, what);
        std::abort();
    }
}

/** A configuration and the text context it is read and typed in. */
struct FuzzState {
    Configuration config;
    TextContext text;

    RadioImage& image() { return config.image(); }
    const RadioImage& image() const { return config.image(); }
    std::uint8_t modelCode() const { return config.modelCode(); }
    /** The model's demo channels in place of the default image. */
    void loadDemo() { config = DemoConfiguration(config.modelCode()); }
};

/**
 * A state from one byte of the input: the model (bits 0-1: VM50, VM40, or the 0x10 and 0x20
 * bands), the language (bit 2) and the number format (bit 3: "," decimals and "." groups).
 */
inline FuzzState stateFromByte(unsigned char setup) {
    static constexpr std::uint8_t kModels[] = {kModelVM50, kModelVM40, 0x10, 0x20};
    NumberLocale locale;
    if ((setup & 8) != 0) {
        locale = NumberLocale{",", "."};
    }
    return {Configuration(kModels[setup & 3]),
            TextContext((setup & 4) != 0 ? Language::Chinese : Language::English, locale)};
}

/**
 * Handles "-write_seeds=DIR" before libFuzzer reads the arguments: writes the target's seeds
 * into DIR with `writeSeeds` and exits with its status. Other arguments are left alone.
 */
inline void writeSeedsIfAsked(int argc, char** argv, int (*writeSeeds)(const std::filesystem::path&)) {
    constexpr std::string_view kSeedFlag = "-write_seeds=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with(kSeedFlag)) {
            std::exit(writeSeeds(std::filesystem::path(arg.substr(kSeedFlag.size()))));
        }
    }
}

}  // namespace vm::fuzz
