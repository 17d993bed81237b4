// SPDX-License-Identifier: GPL-3.0-or-later

#include "FiveToneReference.h"

#include <array>
#include <string_view>

#include "FiveToneDigits.h"
#include "Strings.h"

namespace vm {

namespace {

// One standard's column on the panel: sixteen frequency texts indexed by digit value, and the tone
// length. Both are kept as text so the panel prints them exactly as written, decimals and slashes
// included.
struct ToneTable {
    // Frequencies in Hz of the digits 0-9, A-F, written as the panel shows them; "" for a digit
    // the standard gives no tone.
    std::array<std::string_view, 16> tones;
    // Printed after the length label and "(ms) ", so ZVEI1's "70" ends that line with "(ms) 70".
    std::string_view lengthMs;
};

// In standard-number order.
constexpr std::array<ToneTable, kFiveToneStandardCount> kTables = {{
    // ZVEI1
    {{"2400", "1060", "1160", "1270", "1400", "1530", "1670", "1830", "2000", "2200", "2800", "810", "970", "885",
      "2600", "680"},
     "70"},
    // ZVEI2
    {{"2400", "1060", "1160", "1270", "1400", "1530", "1670", "1830", "2000", "2200", "885", "810", "740", "680", "970",
      "260"},
     "70"},
    // ZVEI3
    {{"2200", "970", "1060", "1160", "1270", "1400", "1530", "1670", "1830", "2000", "885", "", "", "", "2400", ""},
     "70"},
    // PZVEI
    {{"2400", "1060", "1160", "1270", "1400", "1530", "1670", "1830", "2000", "2200", "970", "810", "2800", "885",
      "2600", "680"},
     "70"},
    // DVEI1
    {{"2200", "970", "1060", "1160", "1270", "1400", "1530", "1670", "1830", "2000", "825/885", "740", "2600", "885",
      "2400", "680"},
     "70"},
    // PDVEI1
    {{"2200", "970", "1060", "1160", "1270", "1400", "1530", "1670", "1830", "2000", "825", "886", "2600", "856",
      "2400", ""},
     "70"},
    // CCIR1
    {{"1981", "1124", "1197", "1275", "1358", "1446", "1540", "1640", "1747", "1860", "2400", "930", "2247", "991",
      "2110", "1055"},
     "100"},
    // CCIR2
    {{"1981", "1124", "1197", "1275", "1358", "1446", "1540", "1640", "1747", "1860", "2400", "930", "2247", "991",
      "2110", "1055"},
     "70"},
    // PCCIR
    {{"1981", "1124", "1197", "1275", "1358", "1446", "1540", "1640", "1747", "1860", "1050", "930", "2400", "991",
      "2110", ""},
     "100"},
    // EEA
    {{"1981", "1124", "1197", "1275", "1358", "1446", "1540", "1640", "1747", "1860", "1055", "930", "2400", "991",
      "2110", "2247"},
     "40"},
    // EURO SIGNAL
    {{"979.8", "903.1", "832.5", "767.4", "707.4", "652.0", "601.0", "554.0", "510.7", "470.8", "", "", "", "",
      "1062.9", ""},
     "100"},
    // NATEL
    {{"1633", "631", "697", "770", "852", "941", "1040", "1209", "1336", "1477", "1995", "571", "2205", "2437", "1805",
      "2694"},
     "70"},
    // MODAL
    {{"637.5", "787.5", "937.5", "1087.5", "1237.5", "1387.5", "1537.5", "1687.5", "1837.5", "1987.5", "", "", "", "",
      "487.5", ""},
     "40"},
    // CCITT
    {{"400.0", "697.0", "770.0", "852.0", "941.0", "1209.0", "1335.0", "1477.0", "1663.0", "1800.0", "1900.0", "2000.0",
      "2100.0", "2200.0", "2300.0", "0.0"},
     "70"},
}};

// Turns a table index into the letter that opens its line: index 10 prints "A" and index 15 prints
// "F".
constexpr std::string_view kDigits = "0123456789ABCDEF";
// Each line built by the helper in ToneReferenceText ends with CR LF. The last line is appended
// directly, so it gets none.
constexpr std::string_view kLineBreak = "\r\n";
// The positions of DVEI1 and PDVEI1 in kTables. They must stay in step with the table order, or
// the single-blank exception lands on another standard.
constexpr int kDvei1 = 4;
constexpr int kPdvei1 = 5;
// The index of the "A" line, the only line where twoBlanks makes an exception.
constexpr std::size_t kGroupTone = 10;  // "A"

// A whole number below 1000 gets a second blank so the column lines up with four-digit values;
// the "A" entries of DVEI1 and PDVEI1 keep one.
bool twoBlanks(int standard, std::size_t digit, std::string_view tone) {
    // DVEI1's "A" is "825/885", and PDVEI1's is "825". Without this check, PDVEI1's "825" would
    // qualify below and get two blanks.
    if (digit == kGroupTone && (standard == kDvei1 || standard == kPdvei1)) {
        return false;
    }
    // A tone qualifies only when it has fewer than four characters, all of them plain digits.
    // "970" prints as "1  970" style with two blanks; "1060", "979.8" and "825/885" get one. Empty
    // tones never get here, because the caller skips them.
    return tone.size() < 4 && tone.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::string ToneReferenceText(int standard, Language language) {
    // An out-of-range standard falls back to 0, and both the table and the name use `shown`, so
    // the name always matches the frequencies printed.
    const int shown = standard >= 0 && standard < kFiveToneStandardCount ? standard : 0;
    const ToneTable& table = kTables[static_cast<std::size_t>(shown)];
    std::string text;
    // Appends one part and a CR LF. Every line but the last goes through this helper.
    const auto line = [&text](std::string_view part) {
        text += part;
        text += kLineBreak;
    };
    // A blank line, the standard's name, another blank line, then the frequency header. The
    // sixteen digit lines follow, then the length, group-tone and repeat-tone lines, which makes
    // 23 lines.
    line("");
    line(FiveToneStandardNames()[static_cast<std::size_t>(shown)]);
    line("");
    line(Text(TextId::ReferenceToneFrequency, language));
    for (std::size_t digit = 0; digit < table.tones.size(); ++digit) {
        const std::string_view tone = table.tones[digit];
        std::string entry(1, kDigits[digit]);
        // A digit the standard has no tone for prints as the letter alone. ZVEI3's "B" line, for
        // example, is just "B".
        if (!tone.empty()) {
            entry += twoBlanks(shown, digit, tone) ? "  " : " ";
            entry += tone;
        }
        line(entry);
    }
    // The label comes from the language strings, but "(ms) " and the number are the same in every
    // language.
    line(Text(TextId::ReferenceLength, language) + "(ms) " + std::string(table.lengthMs));
    line(Text(TextId::ReferenceGroupTone, language));
    // The last line is added without kLineBreak, so the text ends without a trailing CR LF.
    text += Text(TextId::ReferenceRepeatTone, language);
    return text;
}

}  // namespace vm
