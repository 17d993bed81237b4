// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>

#include "NumberText.h"

namespace vm {

/** The model codes the model dialog offers. */
inline constexpr std::uint8_t kModelVM40 = 0x03;
inline constexpr std::uint8_t kModelVM50 = 0x31;

/** RX and TX band limits of a model code, in MHz. */
struct BandLimits {
    double rxLower = 0;
    double rxUpper = 0;
    double txLower = 0;
    double txUpper = 0;

    friend bool operator==(const BandLimits&, const BandLimits&) = default;
};

/** The band limits of a model code; codes without an entry get the 400-469.995 MHz band. */
BandLimits BandLimitsFor(std::uint8_t modelCode);

/** "Velmar VM40" for model code 3, "Velmar VM50" for every other code. */
std::string ModelName(std::uint8_t modelCode);

/** The product title every caption and file message starts with (note the trailing blank). */
inline constexpr const char* kProductTitle = "Velmar VM40&VM50 ";

/**
 * The main window caption: product title, model name and the four band limits in the
 * shortest number form of the locale, e.g.
 * "Velmar VM40&VM50   [Velmar VM40: RX(136-173.9975MHz) TX(136-173.9975MHz)]".
 */
std::string MainCaption(std::uint8_t modelCode, const BandLimits& limits, const NumberLocale& locale);

}  // namespace vm
