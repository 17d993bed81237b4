#include "ToneCodec.h"

#include "Strings.h"

namespace vm {

const int kCtcssTenths[kCtcssCount] = {
    625,  670,  693,  719,  744,  770,  797,  825,  854,  885,   //
    915,  948,  974,  1000, 1035, 1072, 1109, 1148, 1188, 1230,  //
    1273, 1318, 1365, 1413, 1462, 1514, 1567, 1598, 1622, 1655,  //
    1679, 1713, 1738, 1773, 1799, 1835, 1862, 1899, 1928, 1966,  //
    1995, 2035, 2065, 2107, 2181, 2257, 2291, 2336, 2418, 2503, 2541,
};

namespace {

// Positions of the tone fields within a channel record.
struct ToneFields {
    std::size_t codeHighByte;  // holds the DCS code bit 8 (bit 5) and the inverted flag (bit 4)
    int typeShift;             // type bits within byte 11
    std::size_t ctcssByte;
    std::size_t dcsByte;
};

constexpr ToneFields fieldsFor(Kind kind) {
    return kind == Kind::Tx ? ToneFields{9, 0, 12, 14} : ToneFields{10, 2, 13, 15};
}

constexpr std::uint8_t kCodeBit8 = 0x20;
constexpr std::uint8_t kInverted = 0x10;

std::string dcsName(int code, char polarity) {
    std::string name = "D";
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

ToneTable BuildToneTable(int language, const NumberLocale& locale) {
    std::vector<std::string> names;
    names.reserve(kToneCount);
    names.push_back(Text(TextId::None, language));
    for (int tenths : kCtcssTenths) {
        names.push_back(FormatScaled(tenths, 1, locale));
    }
    for (int code = 0; code < 512; ++code) {
        names.push_back(dcsName(code, 'N'));
    }
    for (int code = 0; code < 512; ++code) {
        names.push_back(dcsName(code, 'I'));
    }
    return ToneTable(std::move(names));
}

std::string GetToneText(RecordView record, Kind kind, const ToneTable& tones, int language) {
    const ToneFields f = fieldsFor(kind);
    switch ((record[11] >> f.typeShift) & 3) {
        case 0: return Text(TextId::None, language);
        case 1: return tones.name(record[f.ctcssByte] + 1);
        case 2: {
            const std::uint8_t high = record[f.codeHighByte];
            int code = record[f.dcsByte] + ((high & kCodeBit8) ? 256 : 0) + ((high & kInverted) ? 512 : 0);
            return tones.name(kFirstDcsNormal + code);
        }
        default: return {};
    }
}

void PutToneText(RecordSpan record, Kind kind, std::string_view text, const ToneTable& tones,
                 int language) {
    const ToneFields f = fieldsFor(kind);
    const auto typeMask = static_cast<std::uint8_t>(3U << f.typeShift);
    record[11] = static_cast<std::uint8_t>(record[11] & ~typeMask);
    if (text == Text(TextId::None, language)) {
        return;
    }
    std::optional<int> found = tones.find(text);
    if (!found || *found == 0) {
        return;
    }
    const int k = *found;
    const char last = text.empty() ? '\0' : text.back();
    int type = 0;
    if (last != 'N' && last != 'I') {
        record[f.ctcssByte] = static_cast<std::uint8_t>(k - 1);
        type = 1;
    } else {
        const bool inverted = last == 'I';
        const int code = inverted ? k - kFirstDcsInverted : k - kFirstDcsNormal;
        if (code < 0) {
            return;  // not a DCS entry, whatever its last letter
        }
        std::uint8_t high = record[f.codeHighByte];
        high = static_cast<std::uint8_t>(high & ~(kCodeBit8 | kInverted));
        if (code >= 256) {
            high |= kCodeBit8;
        }
        if (inverted) {
            high |= kInverted;
        }
        record[f.codeHighByte] = high;
        record[f.dcsByte] = static_cast<std::uint8_t>(code % 256);
        type = 2;
    }
    record[11] = static_cast<std::uint8_t>(record[11] | (type << f.typeShift));
}

}  // namespace vm
