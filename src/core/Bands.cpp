// SPDX-License-Identifier: GPL-3.0-or-later

#include "Bands.h"

namespace vm {

// Each entry is {rxLower, rxUpper, txLower, txUpper}. TX can be narrower than RX: code 0x02
// receives 136-173.9975 but transmits only 144-145.9975. The listed codes are the same four ranges
// ParseStoredModelCode accepts, and any other code gets the same band as 0x30.
BandLimits BandLimitsFor(std::uint8_t modelCode) {
    switch (modelCode) {
        case 0x00: return {26, 45.995, 26, 45.995};
        case 0x01: return {33, 42.995, 33, 42.995};
        case 0x02: return {136, 173.9975, 144, 145.9975};
        case 0x03:
        case 0x07: return {136, 173.9975, 136, 173.9975};
        case 0x04: return {144, 145.9975, 144, 145.9975};
        case 0x05: return {136, 173.9975, 144, 147.9975};
        case 0x06: return {144, 147.9975, 144, 147.9975};
        case 0x10: return {245, 245.9875, 245, 245.9875};
        case 0x11: return {220, 259.995, 220, 259.995};
        case 0x12: return {220, 229.995, 220, 229.995};
        case 0x13: return {230, 249.995, 230, 249.995};
        case 0x14: return {200, 299.995, 200, 299.995};
        case 0x15: return {220, 279.995, 220, 279.995};
        case 0x16: return {216, 279.995, 222, 224.995};
        case 0x17: return {216, 279.995, 220, 259.995};
        case 0x20:
        case 0x23:
        case 0x24:
        case 0x25:
        case 0x26:
        case 0x27: return {300, 399.995, 300, 399.995};
        case 0x21: return {350, 369.995, 350, 369.995};
        case 0x22: return {350, 389.995, 350, 389.995};
        case 0x30: return {400, 469.995, 400, 469.995};
        case 0x31: return {400, 489.995, 400, 489.995};
        case 0x32: return {430, 439.995, 430, 439.995};
        case 0x33: return {420, 449.995, 420, 449.995};
        case 0x34: return {350, 511.995, 400, 489.995};
        case 0x35: return {440, 511.995, 440, 511.995};
        case 0x36: return {410, 429.995, 410, 429.995};
        case 0x37: return {400, 429.995, 400, 429.995};
        case 0x38: return {430, 431.995, 430, 431.995};
        case 0x39: return {400, 499.995, 400, 499.995};
        default: return {400, 469.995, 400, 469.995};
    }
}

// Only code 3 is named VM40; code 7, which shares its band limits, is named VM50.
std::string ModelName(std::uint8_t modelCode) { return modelCode == kModelVM40 ? "Velmar VM40" : "Velmar VM50"; }

// The title ends with a blank, so "  [" leaves three blanks before the bracket. Each limit is
// written with FormatShortest in the given locale.
std::string MainCaption(std::uint8_t modelCode, const BandLimits& limits, const NumberLocale& locale) {
    std::string caption = kProductTitle;
    caption += "  [";
    caption += ModelName(modelCode);
    caption += ": RX(";
    // With 136 and 173.9975 this gives "136-173.9975", with no trailing zeros.
    caption += FormatShortest(limits.rxLower, locale) + "-" + FormatShortest(limits.rxUpper, locale);
    caption += "MHz) TX(";
    caption += FormatShortest(limits.txLower, locale) + "-" + FormatShortest(limits.txUpper, locale);
    caption += "MHz)]";
    return caption;
}

}  // namespace vm
