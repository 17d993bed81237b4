#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "AppState.h"
#include "Bands.h"
#include "NumberText.h"

namespace vm::fuzz {

/** Stops the run with a message when a property of the target does not hold. */
inline void require(bool condition, const char* target, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "%s: %s\n", target, what);
        std::abort();
    }
}

/**
 * A state from one byte of the input: the model (bits 0-1: VM50, VM40, or the 0x10 and 0x20
 * bands), the language (bit 2) and the number format (bit 3: "," decimals and "." groups).
 */
inline AppState stateFromByte(unsigned char setup) {
    static constexpr std::uint8_t kModels[] = {kModelVM50, kModelVM40, 0x10, 0x20};
    NumberLocale locale;
    if ((setup & 8) != 0) {
        locale = NumberLocale{",", "."};
    }
    return AppState(kModels[setup & 3], (setup >> 2) & 1, locale);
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
