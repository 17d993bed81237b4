// SPDX-License-Identifier: GPL-3.0-or-later

#include "TextContext.h"

#include <utility>

#include "Strings.h"

namespace vm {

// Keeps the tone table in step with language and locale: a new locale rebuilds the whole table,
// while a new language renames only entry 0, the one name that depends on the language.
TextContext::TextContext(Language language, NumberLocale locale)
    : m_language(language), m_locale(std::move(locale)), m_tones(BuildToneTable(language, m_locale)) {}

void TextContext::setLanguage(Language language) {
    m_language = language;
    m_tones.setName(0, Text(TextId::None, language));
}

void TextContext::setLocale(NumberLocale locale) {
    m_locale = std::move(locale);
    m_tones = BuildToneTable(m_language, m_locale);
}

}  // namespace vm
