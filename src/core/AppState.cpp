#include "AppState.h"

#include "Strings.h"

namespace vm {

AppState::AppState(std::uint8_t modelCode, int language, NumberLocale locale)
    : m_language(language), m_locale(std::move(locale)), m_tones(BuildToneTable(language, m_locale)) {
    m_editing.modelCode = modelCode;
    BuildDefaultImage();
    ApplyModelCode();
}

void AppState::setLanguage(int language) {
    m_language = language;
    m_tones.setName(0, Text(1137, language));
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

void AppState::BuildDefaultImage() {
    m_image = DefaultImage(m_editing.modelCode, m_powerOnPassword);
    CommitImage();
}

void AppState::AdoptImage(const RadioImage& image) {
    m_image = image;
    CommitImage();
    LoadModelCode();
    ApplyModelCode();
}

void AppState::ApplyModelCode() {
    m_limits = BandLimitsFor(m_editing.modelCode);
    m_image.setByte(kModelCodeAddress, m_editing.modelCode);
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
