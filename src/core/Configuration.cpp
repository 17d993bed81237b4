// SPDX-License-Identifier: GPL-3.0-or-later

#include "Configuration.h"

#include "NumberText.h"

namespace vm {

Configuration::Configuration(std::uint8_t modelCode, std::string_view powerOnPassword)
    : m_image(DefaultImage(modelCode, powerOnPassword)) {
    // Fills m_limits from the code's band limits, which the initializer list leaves
    // default-constructed. DefaultImage has already written the code to kModelCode, so storing it
    // again leaves the image unchanged.
    setModelCode(modelCode);
}

Configuration Configuration::fromImage(const RadioImage& image) {
    // Default construction builds a full VM50 default image first; the next line replaces it
    // entirely.
    Configuration loaded;
    loaded.m_image = image;
    // The byte just read is written back to the same place, so the loaded image stays as it was;
    // only m_modelCode and m_limits are derived from it.
    loaded.setModelCode(mem::ReadField(image, mem::kModelCode));
    return loaded;
}

Configuration Configuration::fromRadio(const RadioImage& staged, std::uint8_t identity) {
    Configuration read;
    read.m_image = staged;
    // The code the radio answered with overrides whatever byte the staged image carries at
    // kModelCode.
    read.setModelCode(identity);
    return read;
}

void Configuration::setModelCode(std::uint8_t code) {
    setModelCodeOnly(code);
    mem::WriteField(m_image, mem::kModelCode, code);
}

void Configuration::setModelCodeOnly(std::uint8_t code) {
    m_modelCode = code;
    m_limits = BandLimitsFor(code);
}

std::uint8_t ParseStoredModelCode(std::string_view stored) {
    if (stored.empty()) {
        return kModelVM50;
    }
    const long long code = RoundHalfEven(ParseLeadingNumber(stored));
    // The four ranges are the only accepted codes, so "8" or "24" gives kModelVM50 while "50" is
    // kept.
    const bool valid = (code >= 0 && code <= 7) || (code >= 16 && code <= 23) || (code >= 32 && code <= 39) ||
                       (code >= 48 && code <= 57);
    return valid ? static_cast<std::uint8_t>(code) : kModelVM50;
}

bool IsValidPowerOnPassword(std::string_view password) {
    if (password.size() != 6) {
        return false;
    }
    for (char c : password) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace vm
