/*
 * Holds the live radio image together with its committed copy, the model code and its band limits,
 * the language, the number locale and the tone table. The constructor sets the model code, builds
 * and commits the default image, then applies the model code, which chooses the band limits and
 * writes the code into the image. adoptImage commits a loaded image before reading its model code.
 * setLocale rebuilds the tone table, while setLanguage renames only its first entry.
 */
#include "AppState.h"

#include "Strings.h"

namespace vm {

// m_locale is declared before m_tones, so it is already moved in when BuildToneTable reads it.
// m_powerOnPassword has its default before the body runs, so buildDefaultImage sees "123456"
// unless it was changed.
AppState::AppState(std::uint8_t modelCode, int language, NumberLocale locale)
    : m_language(language), m_locale(std::move(locale)), m_tones(BuildToneTable(language, m_locale)) {
    m_editing.modelCode = modelCode;
    buildDefaultImage();
    applyModelCode();
}

void AppState::setLanguage(int language) {
    m_language = language;
    // Only entry 0 ("None") depends on the language; the other names depend on the locale, so the
    // table is not rebuilt here.
    m_tones.setName(0, Text(TextId::None, language));
}

void AppState::setLocale(NumberLocale locale) {
    m_locale = std::move(locale);
    m_tones = BuildToneTable(m_language, m_locale);
}

bool AppState::setPowerOnPassword(std::string_view password) {
    if (!IsValidPowerOnPassword(password)) {
        return false;
    }
    m_powerOnPassword = password;
    return true;
}

void AppState::buildDefaultImage() {
    m_image = DefaultImage(m_editing.modelCode, m_powerOnPassword);
    commitImage();
}

void AppState::adoptImage(const RadioImage& image) {
    m_image = image;
    commitImage();
    // The image is committed before its model code is read, and applyModelCode writes that same
    // code back, so the adopted image still equals the committed copy.
    loadModelCode();
    applyModelCode();
}

void AppState::applyBandLimits() { m_limits = BandLimitsFor(m_editing.modelCode); }

void AppState::applyModelCode() {
    applyBandLimits();
    mem::WriteField(m_image, mem::kModelCode, m_editing.modelCode);
}

std::uint8_t ParseStoredModelCode(std::string_view stored) {
    if (stored.empty()) {
        return kModelVM50;
    }
    // For example "49.6" rounds to 50 and is kept, "2.5" rounds half-even to 2, and "8" falls
    // outside the ranges, so it gives 49. In hex the four ranges are 0x00-0x07, 0x10-0x17,
    // 0x20-0x27 and 0x30-0x39.
    const long long code = RoundHalfEven(ParseLeadingNumber(stored));
    const bool valid = (code >= 0 && code <= 7) || (code >= 16 && code <= 23) || (code >= 32 && code <= 39) ||
                       (code >= 48 && code <= 57);
    return valid ? static_cast<std::uint8_t>(code) : kModelVM50;
}

bool IsValidPowerOnPassword(std::string_view password) {
    // Exactly six characters, each '0' to '9'; "12345" and "12a456" are both refused.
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
