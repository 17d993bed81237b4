// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Language.h"
#include "NumberText.h"
#include "ToneCodec.h"

namespace vm {

/**
 * How a configuration reads as text: the interface language, the number locale, and the tone
 * names that follow both ("None" in the language, CTCSS values with the locale's decimal sign).
 */
class TextContext {
public:
    explicit TextContext(Language language = Language::English, NumberLocale locale = {});

    Language language() const { return m_language; }
    const NumberLocale& locale() const { return m_locale; }
    const ToneTable& tones() const { return m_tones; }

    /** Switches the language; the tone table's "None" follows it. */
    void setLanguage(Language language);
    /** Switches the number locale; the CTCSS names follow it. */
    void setLocale(NumberLocale locale);

private:
    Language m_language;
    NumberLocale m_locale;
    ToneTable m_tones;
};

}  // namespace vm
