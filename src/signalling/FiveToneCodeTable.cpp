// SPDX-License-Identifier: GPL-3.0-or-later

#include "FiveToneCodeTable.h"

#include <algorithm>
#include <cstdint>

#include "FiveToneDigits.h"
#include "MemoryMap.h"
#include "Strings.h"

namespace vm {

namespace {

using Code = FiveToneCode;

constexpr std::size_t kSelfIdDigits = 5;
constexpr std::size_t kDataCallIdDigits = 5;
constexpr std::uint8_t kNameBlank = 0x20;
constexpr char kEnter = '\r';
constexpr std::string_view kPttIdPrefix = "E6";
constexpr std::string_view kDataCallPrefix = "E1";
// Two ideographic spaces (U+3000) part the data call's ID from its message.
constexpr std::string_view kIdeographicSpaces = "\xE3\x80\x80\xE3\x80\x80";

// Codes are numbered 0 to kCodes − 1; the grid rows are these numbers + 1 (see nextCell).
bool validCode(int code) { return code >= 0 && code < FiveToneCodeTable::kCodes; }

// An out-of-range standard entry falls back to entry 0, both when writing and when showing a cell.
int validStandard(int entry) { return entry >= 0 && entry < kFiveToneStandardCount ? entry : 0; }

// An out-of-range tone-length entry falls back to entry 0, both when writing and when showing a
// cell.
int validToneLength(int entry) { return entry >= 0 && entry < kToneLengthEntries ? entry : 0; }

// The empty-code bitmap has one bit per code: code 13 is bit 5 of the bitmap's second byte.
std::size_t bitmapByte(int code) { return mem::kFiveToneEmptyCodes.address + static_cast<std::size_t>(code / 8); }

std::size_t recordOf(int code) { return mem::kFiveToneCodeRecords.at(static_cast<std::size_t>(code)); }

// Single-byte characters as UTF-8, each byte read as ISO-8859-1.
std::string latin1ToUtf8(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text.push_back(c);
        } else {
            text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return text;
}

// The reverse: characters up to U+00FF become one byte each; others and broken sequences are dropped.
std::string utf8ToLatin1(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            bytes.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        std::size_t length = 1;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
        }
        if (length == 2 && i + 1 < text.size() && lead <= 0xC3) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            bytes.push_back(static_cast<char>(((lead & 0x1F) << 6) | (next & 0x3F)));
        }
        i += length;
    }
    return bytes;
}

// The self ID as stored in PTT ID and ANI codes: five digits, anything else counting as 0.
std::string selfIdDigits(std::string_view selfId) {
    std::string digits(kSelfIdDigits, '0');
    for (std::size_t i = 0; i < std::min(selfId.size(), kSelfIdDigits); ++i) {
        if (selfId[i] >= '0' && selfId[i] <= '9') {
            digits[i] = selfId[i];
        }
    }
    return digits;
}

// The 8-digit header of a data call: a leading "1" of the ID is stored as the repeat tone.
std::string dataCallHeader(std::string_view id) {
    std::string padded(id.substr(0, kDataCallIdDigits));
    padded.resize(kDataCallIdDigits, '0');
    if (padded.front() == '1') {
        return "E1E" + padded.substr(1) + "E";
    }
    return std::string(kDataCallPrefix) + padded + "E";
}

// Undoes the repeat tone in the second and then the fourth of some digits: "1E" was "11".
void restoreRepeats(std::string& digits) {
    if (digits.size() > 1 && digits[1] == 'E') {
        digits[1] = digits[0];
    }
    if (digits.size() > 3 && digits[3] == 'E') {
        digits[3] = digits[2];
    }
}

// The checks run in order: the empty bit, a zero count, PTT ID, ANI with six then five other
// digits, data call, and finally plain. With self ID "12345", "E612345" (count 7) is a PTT ID. An
// 11-digit code ending in "12345" is an ANI whose first six digits get their repeats restored. The
// self ID passed here must be the one used when saving, or those codes read as plain.
Code readCode(const RadioImage& image, int n, std::string_view selfId) {
    Code code;
    if (image.bit(bitmapByte(n), n % 8)) {
        return code;
    }
    const std::size_t record = recordOf(n);
    const std::size_t count = image.byte(record + mem::kFiveToneDigitCountOffset);
    if (count == 0) {
        // A code without digits is saved as an empty one, which opens blank: it opens blank now,
        // so the save that marks it empty also writes what every later save writes.
        return code;
    }
    code.standard = FiveToneStandardEntry(image.byte(record + mem::kFiveToneTableStandardOffset));
    code.toneLength = ToneLengthEntry(image.byte(record + mem::kFiveToneLengthOffset));
    const std::string d =
        UnpackToneDigits(image.range(record + mem::kFiveToneTableDigitsOffset, mem::kFiveToneTableDigitsLength),
                         FiveToneCodeTable::kMaxCodeDigits);
    const std::string self(selfId);

    if (count == 7 && d.substr(0, 7) == std::string(kPttIdPrefix) + self) {
        code.kind = Code::kPttId;
    } else if (count == 11 && d.substr(6, 5) == self) {
        code.kind = Code::kAni;
        code.digits = d.substr(0, 6);
        restoreRepeats(code.digits);
    } else if (count == 10 && d.substr(5, 5) == self) {
        code.kind = Code::kAni;
        code.digits = d.substr(0, 5);
    } else if (count >= kDataCallHeaderDigits && d.starts_with(kDataCallPrefix) &&
               d[kDataCallHeaderDigits - 1] == 'E') {
        code.kind = Code::kDataCall;
        // An E right after "E1" means the ID began with 1 (see dataCallHeader), so "1" is put back
        // before the next four digits.
        if (d[2] == 'E') {
            code.digits = "1" + d.substr(3, 4);
        } else {
            code.digits = d.substr(2, 5);
            restoreRepeats(code.digits);
        }
        // Each message byte counts as two digits in the count, so a count of 14 means (14 − 8)/2 =
        // 3 message bytes, capped by the field's length.
        const std::size_t length =
            std::min((count - kDataCallHeaderDigits) / 2, std::size_t{mem::kFiveToneTableMessageLength});
        const auto message = image.range(record + mem::kFiveToneTableMessageOffset, length);
        code.message.assign(message.begin(), message.end());
    } else {
        // A count above the unpacked length just gives every unpacked digit.
        code.digits = d.substr(0, count);
    }

    // The name is read only up to a 0 byte, so the blanks writeCode pads with come back as
    // trailing spaces.
    const auto name = image.range(record + mem::kFiveToneTableNameOffset, mem::kFiveToneTableNameLength);
    for (const std::uint8_t c : name) {
        if (c == 0) {
            break;
        }
        code.name.push_back(static_cast<char>(c));
    }
    return code;
}

// The digits are cut to kMaxCodeDigits, and the count byte records how many were kept.
void writeDigits(RadioImage& image, std::size_t record, std::string_view digits) {
    const std::string_view stored = digits.substr(0, FiveToneCodeTable::kMaxCodeDigits);
    image.setByte(record + mem::kFiveToneDigitCountOffset, static_cast<std::uint8_t>(stored.size()));
    PackToneDigits(image.range(record + mem::kFiveToneTableDigitsOffset, mem::kFiveToneTableDigitsLength), stored);
}

// The standard, tone length and cleared digit area are written for every code, empty ones
// included. The cleared area means nibbles past a shorter new count are always 0.
void writeCode(RadioImage& image, int n, const Code& code, std::string_view selfId) {
    const std::size_t record = recordOf(n);
    image.setByte(record + mem::kFiveToneTableStandardOffset, static_cast<std::uint8_t>(validStandard(code.standard)));
    image.setByte(record + mem::kFiveToneLengthOffset, ToneLengthCode(validToneLength(code.toneLength)));
    image.fill(record + mem::kFiveToneTableDigitsOffset, mem::kFiveToneTableDigitsLength, 0x00);
    image.setBit(bitmapByte(n), n % 8, code.empty());

    switch (code.kind) {
        // "E6" + five self-ID digits gives the 7-digit count that readCode's PTT ID test expects.
        case Code::kPttId: writeDigits(image, record, std::string(kPttIdPrefix) + selfIdDigits(selfId)); break;
        case Code::kAni: {
            // For example, "334455" + "12345" becomes "3E445512345" with count 11, which readCode
            // restores to "334455".
            std::string digits = code.digits + selfIdDigits(selfId);
            if (digits.size() > 1 && digits[1] == digits[0]) {
                digits[1] = 'E';
            }
            writeDigits(image, record, digits);
            break;
        }
        // The count is 8 header digits plus two per message byte: message "HI" gives 12. The
        // header fills the first four digit bytes, and the message bytes go to their own area.
        case Code::kDataCall: {
            const std::string_view message =
                std::string_view(code.message).substr(0, FiveToneCodeTable::kMaxMessageLength);
            image.setByte(record + mem::kFiveToneDigitCountOffset,
                          static_cast<std::uint8_t>(kDataCallHeaderDigits + 2 * message.size()));
            PackToneDigits(image.range(record + mem::kFiveToneTableDigitsOffset, kDataCallHeaderDigits / 2),
                           dataCallHeader(code.digits));
            for (std::size_t i = 0; i < message.size(); ++i) {
                image.setByte(record + mem::kFiveToneTableMessageOffset + i, static_cast<std::uint8_t>(message[i]));
            }
            break;
        }
        case Code::kPlain:
        default: writeDigits(image, record, code.digits); break;
    }

    const std::size_t name = record + mem::kFiveToneTableNameOffset;
    // An empty name is zero-filled. Otherwise the field is padded with blanks and the name cut to
    // the field's length.
    if (code.name.empty()) {
        image.fill(name, mem::kFiveToneTableNameLength, 0x00);
        return;
    }
    image.fill(name, mem::kFiveToneTableNameLength, kNameBlank);
    const std::size_t length = std::min(code.name.size(), mem::kFiveToneTableNameLength);
    for (std::size_t i = 0; i < length; ++i) {
        image.setByte(name + i, static_cast<std::uint8_t>(code.name[i]));
    }
}

// A typed Encode ID held to what its editor takes: tone digits, folded to capitals, at most 40.
std::string toneDigitsOnly(std::string_view typed) {
    std::string digits;
    for (const char c : typed) {
        if (const auto accepted = AcceptToneDigitKey(c);
            accepted && digits.size() < FiveToneCodeTable::kMaxCodeDigits) {
            digits.push_back(*accepted);
        }
    }
    return digits;
}

}  // namespace

FiveToneCodeTable FiveToneCodeTable::decode(const RadioImage& image, std::string_view selfId) {
    FiveToneCodeTable table;
    for (int n = 0; n < kCodes; ++n) {
        table.codes[static_cast<std::size_t>(n)] = readCode(image, n, selfId);
    }
    return table;
}

// Every code is rewritten, including its empty bit. selfId supplies the digits that PTT ID and ANI
// codes store.
void FiveToneCodeTable::encode(RadioImage& image, std::string_view selfId) const {
    for (int n = 0; n < kCodes; ++n) {
        writeCode(image, n, codes[static_cast<std::size_t>(n)], selfId);
    }
}

// A data call shows its ID, two ideographic spaces, the information label and then the message as
// UTF-8.
std::string FiveToneCodeTable::cellText(int code, int column, Language language) const {
    if (!validCode(code)) {
        return {};
    }
    const Code& c = codes[static_cast<std::size_t>(code)];
    switch (column) {
        case kNumberColumn: return std::to_string(code);
        case kSpecialCallColumn:
            switch (c.kind) {
                case Code::kPttId: return "PTT ID";
                case Code::kAni: return "ANI";
                case Code::kDataCall: return Text(TextId::Send, language);
                case Code::kPlain:
                default: return {};
            }
        case kEncodeIdColumn:
            if (c.kind == Code::kDataCall) {
                return c.digits + std::string(kIdeographicSpaces) + Text(TextId::InformationColon, language) +
                       latin1ToUtf8(c.message);
            }
            return c.digits;
        case kStandardColumn: return FiveToneStandardNames()[static_cast<std::size_t>(validStandard(c.standard))];
        case kToneLengthColumn: return ToneLengthList()[static_cast<std::size_t>(validToneLength(c.toneLength))];
        case kNameColumn: return latin1ToUtf8(c.name);
        default: return {};
    }
}

std::vector<std::string> FiveToneCodeTable::header(Language language) {
    return {Text(TextId::NumberAbbrev, language),   Text(TextId::SpecialCall, language),
            Text(TextId::EncodeId, language),       Text(TextId::EncodeStandard, language),
            Text(TextId::EncodeToneTime, language), Text(TextId::Name, language)};
}

const std::string& FiveToneCodeTable::resetQuestion(Language language) {
    return Text(TextId::ResetSpecialCallQuestion, language);
}

// Editing the Encode ID of any special call (PTT ID, ANI or data call) first asks whether to reset
// it.
bool FiveToneCodeTable::asksReset(int code, int column) const {
    return validCode(code) && column == kEncodeIdColumn && codes[static_cast<std::size_t>(code)].kind != Code::kPlain;
}

// Only the kind, digits and message are reset; the name, standard and tone length stay.
void FiveToneCodeTable::resetSpecialCall(int code) {
    if (!validCode(code)) {
        return;
    }
    Code& c = codes[static_cast<std::size_t>(code)];
    c.kind = Code::kPlain;
    c.digits.clear();
    c.message.clear();
}

// Any code whose Encode ID cell shows nothing is edited there first. That includes a PTT ID, whose
// digits are kept empty. English is used only to test for emptiness.
int FiveToneCodeTable::editColumn(int code, int column) const {
    if (validCode(code) && cellText(code, kEncodeIdColumn, Language::English).empty()) {
        return kEncodeIdColumn;
    }
    return column;
}

FiveToneCodeTable::Editor FiveToneCodeTable::editorOf(int column) {
    switch (column) {
        case kEncodeIdColumn:
        case kNameColumn: return Editor::kText;
        case kStandardColumn:
        case kToneLengthColumn: return Editor::kDropDown;
        default: return Editor::kNone;
    }
}

// Enter opens any editable column with empty text. A digit opens the Encode ID, and a printable
// character opens the name, each seeded with that key. A drop-down column opens only on Enter.
std::optional<std::string> FiveToneCodeTable::keyOpensEditor(int column, char key) {
    if (editorOf(column) == Editor::kNone) {
        return std::nullopt;
    }
    if (key == kEnter) {
        return std::string();
    }
    const bool starts =
        (column == kEncodeIdColumn && key >= '0' && key <= '9') || (column == kNameColumn && key >= 32 && key <= 126);
    return starts ? std::optional<std::string>(std::string(1, key)) : std::nullopt;
}

std::optional<char> FiveToneCodeTable::acceptEditorKey(int column, char key) {
    if (column == kEncodeIdColumn) {
        return AcceptToneDigitKey(key);
    }
    if (column == kNameColumn && key >= 32 && key <= 126) {
        return key;
    }
    return std::nullopt;
}

std::size_t FiveToneCodeTable::editorMaxLength(int column) {
    switch (column) {
        case kEncodeIdColumn: return kMaxCodeDigits;
        case kNameColumn: return kMaxNameLength;
        default: return 0;
    }
}

std::vector<std::string> FiveToneCodeTable::dropDownList(int column) {
    switch (column) {
        case kStandardColumn: return FiveToneStandardNames();
        case kToneLengthColumn: return ToneLengthList();
        default: return {};
    }
}

// Returns -1 for an invalid code or for a column without a drop-down.
int FiveToneCodeTable::dropDownEntry(int code, int column) const {
    if (!validCode(code)) {
        return -1;
    }
    const Code& c = codes[static_cast<std::size_t>(code)];
    switch (column) {
        case kStandardColumn: return validStandard(c.standard);
        case kToneLengthColumn: return validToneLength(c.toneLength);
        default: return -1;
    }
}

void FiveToneCodeTable::commitDropDown(int code, int column, int entry) {
    // dropDownList is empty for any other column, so every entry is rejected there and the else
    // below only ever sets the tone length.
    if (!validCode(code) || entry < 0 || entry >= static_cast<int>(dropDownList(column).size())) {
        return;
    }
    Code& c = codes[static_cast<std::size_t>(code)];
    if (column == kStandardColumn) {
        c.standard = entry;
    } else {
        c.toneLength = entry;
    }
}

// Data calls are not changed by typing. With self ID "12345", typing "E612345…" makes a PTT ID
// with no digits. "E1" followed by too few digits clears the code to plain. 10 or 11 digits ending
// in "12345" make an ANI of the rest. If no pattern matches, the code keeps its current kind, and
// only a plain code gets the repeat rule.
void FiveToneCodeTable::commitEncodeId(int code, std::string_view typed, std::string_view selfId) {
    if (!validCode(code) || codes[static_cast<std::size_t>(code)].kind == Code::kDataCall) {
        return;
    }
    Code& c = codes[static_cast<std::size_t>(code)];
    std::string t = toneDigitsOnly(typed);
    const std::string self(selfId);
    Code::Kind kind = c.kind;

    if (t.substr(0, 7) == std::string(kPttIdPrefix) + self) {
        t.clear();
        kind = Code::kPttId;
    } else if (t.starts_with(kDataCallPrefix) && t.size() < kDataCallHeaderDigits) {
        t.clear();
        kind = Code::kPlain;
    } else if (t.starts_with(kDataCallPrefix) && t.size() > kDataCallHeaderDigits) {
        const char eighth = t[kDataCallHeaderDigits - 1];
        if (eighth == 'E' || eighth == t[kDataCallHeaderDigits - 2]) {
            t = t.substr(2, kDataCallIdDigits);
            kind = Code::kDataCall;
        }
    } else if ((t.size() == 10 || t.size() == 11) && t.substr(t.size() - kSelfIdDigits) == self) {
        t.resize(t.size() - kSelfIdDigits);
        kind = Code::kAni;
    }
    if (kind == Code::kPlain && !t.empty()) {
        t = ApplyRepeatRule(t);
    }
    c.kind = kind;
    c.digits = t;
    c.message.clear();
}

// Characters above U+00FF are dropped, and the name is then cut to kMaxNameLength bytes.
void FiveToneCodeTable::commitName(int code, std::string_view typed) {
    if (!validCode(code)) {
        return;
    }
    std::string name = utf8ToLatin1(typed);
    name.resize(std::min(name.size(), kMaxNameLength));
    codes[static_cast<std::size_t>(code)].name = name;
}

// From the name column, Enter goes to the next row's Encode ID. After the last row (kCodes), or
// from a row below 1, it wraps to row 1. Other columns move one step right.
FiveToneGridCell FiveToneCodeTable::nextCell(FiveToneGridCell cell) {
    if (cell.column >= kNameColumn) {
        return {cell.row >= kCodes || cell.row < 1 ? 1 : cell.row + 1, kEncodeIdColumn};
    }
    return {cell.row, cell.column + 1};
}

// The digits stay empty because writeCode builds a PTT ID from the self ID alone.
void FiveToneCodeTable::setPttId(int code) {
    if (validCode(code)) {
        Code& c = codes[static_cast<std::size_t>(code)];
        c.kind = Code::kPttId;
        c.digits.clear();
        c.message.clear();
    }
}

void FiveToneCodeTable::setAni(int code, std::string_view otherPart) {
    if (validCode(code)) {
        Code& c = codes[static_cast<std::size_t>(code)];
        c.kind = Code::kAni;
        // With the self ID it must fit the 40 digits of a record.
        c.digits = toneDigitsOnly(otherPart).substr(0, kMaxCodeDigits - kSelfIdDigits);
        c.message.clear();
    }
}

// The ID is held to five tone digits and the message to kMaxMessageLength bytes. writeCode cuts
// the message again when saving.
void FiveToneCodeTable::setDataCall(int code, std::string_view id, std::string_view message) {
    if (validCode(code)) {
        Code& c = codes[static_cast<std::size_t>(code)];
        c.kind = Code::kDataCall;
        c.digits = toneDigitsOnly(id).substr(0, kDataCallIdDigits);
        c.message = std::string(message.substr(0, kMaxMessageLength));
    }
}

}  // namespace vm
