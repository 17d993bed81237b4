// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Language.h"
#include "NumberText.h"

namespace vm {

/** Tone numbers: 0 none, 1-51 CTCSS, 52-563 DCS normal, 564-1075 DCS inverted. */
inline constexpr int kToneCount = 1076;
inline constexpr int kCtcssCount = 51;
inline constexpr int kFirstDcsNormal = 52;
inline constexpr int kFirstDcsInverted = 564;

/** The CTCSS tones in tenths of a hertz, indexed by CTCSS number. */
extern const int kCtcssTenths[kCtcssCount];

/** The names of all squelch tones, indexed by tone number, with a fast reverse lookup. */
class ToneTable {
public:
    ToneTable() = default;
    explicit ToneTable(std::vector<std::string> names);

    int size() const { return static_cast<int>(m_names.size()); }
    /** The name of a tone number; "" outside the table. */
    const std::string& name(int toneNumber) const;
    /** The first tone number with this name. */
    std::optional<int> find(std::string_view name) const;
    /** Replaces one name (entry 0 follows the interface language). */
    void setName(int toneNumber, std::string name);
    const std::vector<std::string>& names() const { return m_names; }

private:
    void reindex();

    std::vector<std::string> m_names;
    std::unordered_map<std::string, int> m_index;
};

/**
 * The tone table: entry 0 is the language's "None", CTCSS names in the locale's decimal
 * separator ("67.0" or "67,0"), then "D000N"-"D777N" and "D000I"-"D777I".
 */
ToneTable BuildToneTable(Language language, const NumberLocale& locale);

}  // namespace vm
