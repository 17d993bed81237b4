// SPDX-License-Identifier: GPL-3.0-or-later

#include "ToneCodec.h"

#include "Strings.h"

namespace vm {

// Names every squelch tone by tone number: BuildToneTable writes "None", then these CTCSS
// frequencies with one decimal, then two runs of 512 DCS names. ToneTable keeps the names in
// order, plus a name-to-number map that reindex rebuilds after each change so that find and name
// agree.
const int kCtcssTenths[kCtcssCount] = {
    625,  670,  693,  719,  744,  770,  797,  825,  854,  885,   //
    915,  948,  974,  1000, 1035, 1072, 1109, 1148, 1188, 1230,  //
    1273, 1318, 1365, 1413, 1462, 1514, 1567, 1598, 1622, 1655,  //
    1679, 1713, 1738, 1773, 1799, 1835, 1862, 1899, 1928, 1966,  //
    1995, 2035, 2065, 2107, 2181, 2257, 2291, 2336, 2418, 2503, 2541,
};

namespace {

std::string dcsName(int code, char polarity) {
    std::string name = "D";
    // The 9-bit code is written as three octal digits, high to low: code 83 (binary 001 010 011)
    // gives "D123".
    name += static_cast<char>('0' + ((code >> 6) & 7));
    name += static_cast<char>('0' + ((code >> 3) & 7));
    name += static_cast<char>('0' + (code & 7));
    name += polarity;
    return name;
}

}  // namespace

ToneTable::ToneTable(std::vector<std::string> names) : m_names(std::move(names)) { reindex(); }

const std::string& ToneTable::name(int toneNumber) const {
    static const std::string empty;
    // Out-of-range numbers get a reference to a function-local static empty string, which outlives
    // the call.
    if (toneNumber < 0 || toneNumber >= size()) {
        return empty;
    }
    return m_names[static_cast<std::size_t>(toneNumber)];
}

std::optional<int> ToneTable::find(std::string_view name) const {
    auto it = m_index.find(std::string(name));
    if (it == m_index.end()) {
        return std::nullopt;
    }
    return it->second;
}

void ToneTable::setName(int toneNumber, std::string name) {
    if (toneNumber < 0 || toneNumber >= size()) {
        return;
    }
    m_names[static_cast<std::size_t>(toneNumber)] = std::move(name);
    reindex();
}

void ToneTable::reindex() {
    m_index.clear();
    m_index.reserve(m_names.size());
    for (int i = 0; i < size(); ++i) {
        m_index.emplace(m_names[static_cast<std::size_t>(i)], i);  // keeps the first occurrence
    }
}

ToneTable BuildToneTable(Language language, const NumberLocale& locale) {
    std::vector<std::string> names;
    names.reserve(kToneCount);
    names.push_back(Text(TextId::None, language));
    for (int tenths : kCtcssTenths) {
        names.push_back(FormatScaled(tenths, 1, locale));
    }
    // DCS code k becomes tone number 52 + k, since "None" and the 51 CTCSS names come before it.
    for (int code = 0; code < 512; ++code) {
        names.push_back(dcsName(code, 'N'));
    }
    for (int code = 0; code < 512; ++code) {
        names.push_back(dcsName(code, 'I'));
    }
    return ToneTable(std::move(names));
}

}  // namespace vm
