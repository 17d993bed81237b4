// SPDX-License-Identifier: GPL-3.0-or-later

#include "TwoToneSettings.h"

#include "MemoryMap.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "Strings.h"

namespace vm {

namespace {

// Stored durations are tenths of a second starting at 0.5 s.
constexpr int kDurationFirst = 5;
// Marks an absent tone and its divisor in a code record; readCode also reads a second tone of 0 as
// absent.
constexpr std::uint16_t kAbsent = 0xFFFF;
// A name shorter than the field is padded with spaces, while an empty name is written as zero
// bytes instead.
constexpr std::uint8_t kNameBlank = 0x20;

// The letters (0-3 for A-D) of each decode format in list order; -1 marks the "Long" formats'
// missing second tone.
constexpr std::pair<int, int> kFormatLetters[] = {{0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 2},  {1, 3},  {2, 0}, {2, 1},
                                                  {2, 3}, {3, 0}, {3, 1}, {3, 2}, {0, -1}, {1, -1}, {2, -1}};
// One row per format keeps formatTones, which indexes by validFormat, inside the table.
static_assert(static_cast<int>(std::size(kFormatLetters)) == TwoToneSettings::kFormats);

// A format outside 0-14 falls back to "A-B" (0), so -1 or 15 never index past kFormatLetters.
int validFormat(int format) { return format >= 0 && format < TwoToneSettings::kFormats ? format : 0; }

// The entry a stored value stands for; values the list lacks show entry 0.
int entryOf(std::uint8_t stored, int first, int entries) {
    // Durations start at kDurationFirst: a stored byte 5 is entry 0 (0.5 s) and 100 is entry 95; 4
    // or 101 give entry 0.
    const int entry = stored - first;
    return entry >= 0 && entry < entries ? entry : 0;
}

// Code tones and decode tones are low byte first: bytes 0x40 0x0B read as 0x0B40 = 2880, that is
// 288.0 Hz.
std::uint16_t readLowFirst(const RadioImage& image, std::size_t address) {
    return static_cast<std::uint16_t>(image.byte(address) | image.byte(address + 1) << 8);
}

void writeLowFirst(RadioImage& image, std::size_t address, unsigned value) {
    image.setByte(address, static_cast<std::uint8_t>(value & 0xFF));
    image.setByte(address + 1, static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Only the decode frequencies A-D are stored high byte first.
std::uint16_t readHighFirst(const RadioImage& image, std::size_t address) {
    return static_cast<std::uint16_t>(image.byte(address) << 8 | image.byte(address + 1));
}

void writeHighFirst(RadioImage& image, std::size_t address, unsigned value) {
    image.setByte(address, static_cast<std::uint8_t>((value >> 8) & 0xFF));
    image.setByte(address + 1, static_cast<std::uint8_t>(value & 0xFF));
}

// One bit per code, eight codes to a byte: code 13 is bit 5 of the bitmap's second byte.
std::size_t bitmapByte(int code) { return mem::kTwoToneEmptyCodes.address + static_cast<std::size_t>(code / 8); }

TwoToneCode readCode(const RadioImage& image, int n) {
    // A set bit marks an empty code, which loads with no tones and no name whatever its record
    // holds.
    if (image.bit(bitmapByte(n), n % 8)) {
        return {};
    }
    const std::size_t record = mem::kTwoToneCodeRecords.at(static_cast<std::size_t>(n));
    TwoToneCode code;
    // A defined code shows whatever first tone it holds; only the second tone can be absent.
    code.firstTone = readLowFirst(image, record + mem::kTwoToneTone1Offset);
    const std::uint16_t second = readLowFirst(image, record + mem::kTwoToneTone2Offset);
    if (second != 0 && second != kAbsent) {
        code.secondTone = second;
    }
    for (std::size_t i = 0; i < mem::kTwoToneNameLength; ++i) {
        const std::uint8_t c = image.byte(record + mem::kTwoToneNameOffset + i);
        // The name ends at the first zero byte or after kTwoToneNameLength bytes; other bytes,
        // spaces included, are kept.
        if (c == 0) {
            break;
        }
        code.name.push_back(static_cast<char>(c));
    }
    return code;
}

// Writes a tone and its divisor, both low byte first. The tone is clamped first, so codeDivisor
// always sees at least 288 Hz and never divides by zero; an absent tone writes 0xFFFF to both.
void writeTone(RadioImage& image, std::size_t record, std::size_t divisorOffset, std::size_t toneOffset,
               const std::optional<int>& tone) {
    if (tone) {
        const int tenths = TwoToneSettings::clampTone(*tone);
        writeLowFirst(image, record + toneOffset, static_cast<unsigned>(tenths));
        writeLowFirst(image, record + divisorOffset, static_cast<unsigned>(TwoToneSettings::codeDivisor(tenths)));
    } else {
        writeLowFirst(image, record + toneOffset, kAbsent);
        writeLowFirst(image, record + divisorOffset, kAbsent);
    }
}

void writeCode(RadioImage& image, int n, const TwoToneCode& code) {
    const std::size_t record = mem::kTwoToneCodeRecords.at(static_cast<std::size_t>(n));
    writeTone(image, record, mem::kTwoToneDivisor1Offset, mem::kTwoToneTone1Offset, code.firstTone);
    // The bit is set exactly when the code has no first tone, the same test readCode applies on
    // loading.
    image.setBit(bitmapByte(n), n % 8, !code.defined());
    writeTone(image, record, mem::kTwoToneDivisor2Offset, mem::kTwoToneTone2Offset, code.secondTone);
    const std::size_t name = record + mem::kTwoToneNameOffset;
    // An empty name is all zero bytes; any other name is space-padded, and a name longer than the
    // field is cut.
    if (code.name.empty()) {
        image.fill(name, mem::kTwoToneNameLength, 0x00);
        return;
    }
    image.fill(name, mem::kTwoToneNameLength, kNameBlank);
    const std::size_t length = std::min(code.name.size(), mem::kTwoToneNameLength);
    for (std::size_t i = 0; i < length; ++i) {
        image.setByte(name + i, static_cast<std::uint8_t>(code.name[i]));
    }
}

}  // namespace

TwoToneSettings TwoToneSettings::decode(const RadioImage& image) {
    using namespace mem;
    TwoToneSettings s;
    // Each duration is stored as its list entry plus 5, the inverse of the encode below.
    s.firstDuration = entryOf(ReadField(image, kTwoToneFirstDuration), kDurationFirst, kDurationEntries);
    s.secondDuration = entryOf(ReadField(image, kTwoToneSecondDuration), kDurationFirst, kDurationEntries);
    s.longDuration = entryOf(ReadField(image, kTwoToneLongDuration), kDurationFirst, kDurationEntries);
    s.gap = entryOf(ReadField(image, kTwoToneGapTime), 0, kGapEntries);
    s.autoReset = entryOf(ReadField(image, kTwoToneAutoReset), 0, kAutoResetEntries);
    // Any non-zero side-tone byte loads as checked.
    s.sideTone = ReadField(image, kTwoToneSideTone) != 0;
    s.response = entryOf(ReadField(image, kTwoToneDecodeResponse), 0, kResponses);
    for (std::size_t letter = 0; letter < s.frequencies.size(); ++letter) {
        const int stored = readHighFirst(image, kTwoToneFrequencies.at(letter));
        // A frequency outside 2880-31160 tenths loads as 288.0 Hz before the format search, which
        // compares against these loaded values.
        s.frequencies[letter] = stored >= kMinTone && stored <= kMaxTone ? stored : kMinTone;
    }

    // The format is not stored: it is the first one whose tones are the decode tones. Both sides
    // are shown with one decimal, so comparing the tenths compares the texts.
    const int tone1 = readLowFirst(image, kTwoToneDecodeTone1.address);
    // With A=300.0, B=400.0, C=500.0 and D=600.0 Hz, decode tones 5000 and 0 fail the twelve
    // two-tone formats (each needs a non-zero second tone) and "Long A" and "Long B", matching
    // "Long C" (14).
    const int tone2 = readLowFirst(image, kTwoToneDecodeTone2.address);
    // When no format matches, "A-B" stays.
    s.format = 0;
    for (int format = 0; format < kFormats; ++format) {
        const auto [first, second] = kFormatLetters[static_cast<std::size_t>(format)];
        const int expected2 = second < 0 ? 0 : s.frequencies[static_cast<std::size_t>(second)];
        if (tone1 == s.frequencies[static_cast<std::size_t>(first)] && tone2 == expected2) {
            s.format = format;
            break;
        }
    }

    for (int n = 0; n < kCodes; ++n) {
        s.codes[static_cast<std::size_t>(n)] = readCode(image, n);
    }
    return s;
}

void TwoToneSettings::encode(RadioImage& image) const {
    using namespace mem;
    // Stored as entry + 5, so entryOf reads the same entry back.
    WriteField(image, kTwoToneFirstDuration, static_cast<unsigned>(firstDuration + kDurationFirst));
    WriteField(image, kTwoToneSecondDuration, static_cast<unsigned>(secondDuration + kDurationFirst));
    WriteField(image, kTwoToneLongDuration, static_cast<unsigned>(longDuration + kDurationFirst));
    WriteField(image, kTwoToneGapTime, static_cast<unsigned>(gap));
    WriteField(image, kTwoToneAutoReset, static_cast<unsigned>(autoReset));
    WriteField(image, kTwoToneSideTone, sideTone ? 1 : 0);
    WriteField(image, kTwoToneDecodeResponse, static_cast<unsigned>(response));

    // The clamped frequencies are written and also feed the decode tones, so decode's comparison
    // finds the chosen format again unless an earlier format has the same tones.
    std::array<int, 4> held{};
    for (std::size_t letter = 0; letter < frequencies.size(); ++letter) {
        held[letter] = clampTone(frequencies[letter]);
        writeHighFirst(image, kTwoToneFrequencies.at(letter), static_cast<unsigned>(held[letter]));
    }

    const auto [first, second] = formatTones(format);
    const int tone1 = held[static_cast<std::size_t>(first)];
    writeLowFirst(image, kTwoToneDecodeTone1.address, static_cast<unsigned>(tone1));
    writeLowFirst(image, kTwoToneDecodeConstant1.address, static_cast<unsigned>(decodeConstant(tone1)));
    // A "Long" format writes 0 as the second tone and its constant, which decode matches with its
    // expected second tone of 0.
    const int tone2 = second ? held[static_cast<std::size_t>(*second)] : 0;
    writeLowFirst(image, kTwoToneDecodeTone2.address, static_cast<unsigned>(tone2));
    writeLowFirst(image, kTwoToneDecodeConstant2.address, static_cast<unsigned>(second ? decodeConstant(tone2) : 0));

    for (int n = 0; n < kCodes; ++n) {
        writeCode(image, n, codes[static_cast<std::size_t>(n)]);
    }
}

// A code outside 0-31 gives an empty text.
std::string TwoToneSettings::cellText(int code, int column, const NumberLocale& locale) const {
    if (code < 0 || code >= kCodes) {
        return {};
    }
    const TwoToneCode& c = codes[static_cast<std::size_t>(code)];
    switch (column) {
        case kNumberColumn: return std::to_string(code);
        case kFirstToneColumn: return c.firstTone ? toneText(*c.firstTone, locale) : std::string();
        case kSecondToneColumn: return c.secondTone ? toneText(*c.secondTone, locale) : std::string();
        case kNameColumn: return c.name;
        default: return {};
    }
}

std::optional<int> TwoToneSettings::editColumn(int code, int column) const {
    if (code < 0 || code >= kCodes || column < kNumberColumn || column > kNameColumn) {
        return std::nullopt;
    }
    // Every column of an undefined code, the number column included, sends the edit to the
    // first-tone cell.
    if (!codes[static_cast<std::size_t>(code)].defined()) {
        return kFirstToneColumn;
    }
    return column == kNumberColumn ? std::nullopt : std::optional<int>(column);
}

void TwoToneSettings::commitCell(int code, int column, std::string_view text, const NumberLocale& locale) {
    // Changes only a cell editColumn offers as itself: the number column, and the second-tone or
    // name cell of an undefined code, are left alone.
    if (editColumn(code, column) != column) {
        return;
    }
    TwoToneCode& c = codes[static_cast<std::size_t>(code)];
    switch (column) {
        case kFirstToneColumn:
            // A code starts with its first tone: without it nothing else of the code is kept.
            if (text.empty()) {
                // Clearing the first tone resets the whole code, dropping its second tone and name
                // too.
                c = {};
            } else {
                c.firstTone = toneFromText(text, locale);
            }
            break;
        case kSecondToneColumn:
            c.secondTone = text.empty() ? std::nullopt : std::optional<int>(toneFromText(text, locale));
            break;
        // The name is cut to seven characters; an empty text gives no name.
        case kNameColumn: c.name = std::string(text.substr(0, kNameLength)); break;
        default: break;
    }
}

int TwoToneSettings::clampTone(int tenths) { return std::clamp(tenths, kMinTone, kMaxTone); }

// With decimal ",", "1234.5" fails the first parse and reads as 1234.5 on the second, giving 12345
// tenths; "5000" gives 31160 and "abc" gives 2880.
int TwoToneSettings::toneFromText(std::string_view text, const NumberLocale& locale) {
    // The field takes "." whatever the locale, so a text the locale cannot read is tried that way.
    // No group separators: in a six-character field they would only turn a decimal point into one.
    std::optional<double> value = ParseLocaleNumber(text, NumberLocale{locale.decimal, ""});
    if (!value) {
        value = ParseLocaleNumber(text, NumberLocale{".", ""});
    }
    if (!value) {
        return kMinTone;
    }
    // Clamping in hertz before scaling keeps the value well inside int range before the cast, and
    // the second clamp holds the rounded result.
    const double hertz = std::clamp(*value, kMinTone / 10.0, kMaxTone / 10.0);
    return clampTone(static_cast<int>(RoundHalfAway(hertz * 10.0)));
}

std::string TwoToneSettings::toneText(int tenths, const NumberLocale& locale) {
    // 12345 tenths shows as "1234.5" with the locale's decimal sign.
    return FormatScaled(tenths, 1, locale);
}

std::pair<int, std::optional<int>> TwoToneSettings::formatTones(int format) {
    const auto [first, second] = kFormatLetters[static_cast<std::size_t>(validFormat(format))];
    return {first, second < 0 ? std::nullopt : std::optional<int>(second)};
}

bool TwoToneSettings::frequencyEnabled(int format, int letter) {
    const auto [first, second] = formatTones(format);
    // "C-A" (6) enables fields A and C; "Long B" (13) enables only B.
    return letter == first || (second && letter == *second);
}

// 10000 tenths (1000.0 Hz) gives 48 000 000 / 10000 = 4800; a tone of zero or less gives 0.
int TwoToneSettings::decodeConstant(int tenths) { return tenths > 0 ? 48'000'000 / tenths : 0; }

// 12345 tenths is 1234.5 Hz; the half goes to the even 1234, giving 600 000 / 1234 = 486. 12355
// rounds up to 1236 and gives 485; 12346 rounds up to 1235.
int TwoToneSettings::codeDivisor(int tenths) {
    int hertz = tenths / 10;
    const int rest = tenths % 10;
    if (rest > 5 || (rest == 5 && hertz % 2 == 1)) {
        ++hertz;
    }
    return hertz > 0 ? 600'000 / hertz : 0;
}

std::vector<std::string> TwoToneSettings::durationList(const NumberLocale& locale) {
    // The list starts at 5 tenths, matching the offset durations are stored with.
    return TenthsList(kDurationFirst, kDurationEntries, locale);
}

std::vector<std::string> TwoToneSettings::gapList() {
    std::vector<std::string> texts;
    texts.reserve(kGapEntries);
    for (int i = 0; i < kGapEntries; ++i) {
        // Entry i is i × 100 ms, so entry 3 shows "300".
        texts.push_back(std::to_string(100 * i));
    }
    return texts;
}

std::vector<std::string> TwoToneSettings::autoResetList(const NumberLocale& locale) {
    return TenthsList(0, kAutoResetEntries, locale);
}

std::vector<std::string> TwoToneSettings::responseList(Language language) {
    // The order matches the stored response positions 0-2.
    return {Text(TextId::None, language), Text(TextId::BeepTone, language), Text(TextId::BeepToneAndRespond, language)};
}

std::vector<std::string> TwoToneSettings::formatList() {
    return {"A-B", "A-C", "A-D", "B-A", "B-C",    "B-D",    "C-A",   "C-B",
            "C-D", "D-A", "D-B", "D-C", "Long A", "Long B", "Long C"};
}

std::string TwoToneSettings::frequencyLabel(int letter, Language language) {
    // A letter outside 0-3 is clamped, labelling as "A" or "D".
    return std::string(1, static_cast<char>('A' + std::clamp(letter, 0, 3))) + Text(TextId::ToneFrequency, language);
}

std::vector<std::string> TwoToneSettings::codeTableHeader(Language language) {
    return {Text(TextId::NumberAbbrev, language), Text(TextId::FirstToneFreq, language),
            Text(TextId::SecondToneFreq, language), Text(TextId::Name, language)};
}

}  // namespace vm
