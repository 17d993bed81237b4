// SPDX-License-Identifier: GPL-3.0-or-later

#include "DtmfSettings.h"

#include <cstdint>

#include "MemoryMap.h"
#include "Strings.h"

namespace vm {

namespace {

// The interval character and the group code store the digit codes of "A"-"#".
constexpr int kFirstCharacterCode = 10;
// Pretime and time-lapse start at 10 ms, the pause list's second entry at 5 (entry 0 is Off).
constexpr int kPretimeFirst = 1;
// The pause time is stored as 5 to 75, with 0 meaning Off; the group code stores Off as 0xFF.
constexpr int kPauseFirst = 5;
constexpr int kPauseLast = 75;
constexpr std::uint8_t kGroupCodeOff = 0xFF;

// The transmit-time entry is stored as-is and indexes this table: entry 2 means 100 ms.
constexpr std::array<int, DtmfSettings::kTransmitTimeEntries> kTransmitTimesMs = {30, 50, 100, 200, 300, 500};

// A list position stored as the value itself: values the list lacks load as entry 0.
int entryOf(std::uint8_t stored, int entries) { return stored < entries ? stored : 0; }

// A list position stored as entry + first.
int entryOf(std::uint8_t stored, int first, int entries) {
    // Stored pretime 1 gives entry 0 ("10"). A stored 0 or 251 falls outside the list and loads as
    // entry 0.
    const int entry = stored - first;
    return entry >= 0 && entry < entries ? entry : 0;
}

// Keeps only the low 8 bits of the value.
std::uint8_t byteOf(int value) { return static_cast<std::uint8_t>(value); }

// Each entry is first + step × i. For example, numbers(10, 10, 250) gives "10" up to "2500".
std::vector<std::string> numbers(int first, int step, int entries) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        texts.push_back(std::to_string(first + step * i));
    }
    return texts;
}

// Pairs a member pointer with its image field, so decode and encode walk the same table in the
// same order.
struct DigitString {
    std::string DtmfSettings::*text;
    DtmfDigitField field;
};

// The single digit strings in loading and saving order; the memories follow them.
constexpr std::array<DigitString, 4> kDigitStrings = {{
    {&DtmfSettings::bot, kDtmfBotField},
    {&DtmfSettings::eot, kDtmfEotField},
    {&DtmfSettings::kill, kDtmfKillField},
    {&DtmfSettings::stun, kDtmfStunField},
}};

}  // namespace

DtmfSettings DtmfSettings::decode(const RadioImage& image) {
    DtmfSettings s;
    // The ANI byte is taken as it is, not clamped to the list. encode writes 1 only when ani is
    // exactly 1.
    s.ani = mem::ReadField(image, mem::kDtmfAni);
    s.transmitTime = entryOf(mem::ReadField(image, mem::kDtmfTransmitTime), kTransmitTimeEntries);
    // Each byte is appended as decimal. Bytes 1, 2, 3 give "123"; bytes 12, 3, 4 give "1234",
    // which the resize cuts to "123".
    for (const std::uint8_t digit : mem::FieldBytes(image, mem::kDtmfSelfId)) {
        s.selfId += std::to_string(digit);
    }
    // A byte above 9 reads as several digits; the field holds three, and a save writes the first three.
    s.selfId.resize(kSelfIdLength);
    // The interval character is stored as code 10 to 15: a stored 12 gives entry 2, "C".
    s.intervalCharacter =
        entryOf(mem::ReadField(image, mem::kDtmfIntervalCharacter), kFirstCharacterCode, kCharacterEntries);
    // Entry 0 is Off (0xFF), so the characters sit one entry later than in the interval list.
    const int group = mem::ReadField(image, mem::kDtmfGroupCode);
    // A stored 10 gives entry 1, "A". Both 0xFF and anything outside 10 to 15 load as entry 0,
    // Off.
    s.groupCode = group >= kFirstCharacterCode && group < kFirstCharacterCode + kCharacterEntries
                      ? group - kFirstCharacterCode + 1
                      : 0;
    s.decodingResponse = entryOf(mem::ReadField(image, mem::kDtmfDecodingResponse), kDecodingResponseEntries);
    s.firstDigitTime = entryOf(mem::ReadField(image, mem::kDtmfFirstDigitTime), kFirstDigitTimeEntries);
    s.pretime = entryOf(mem::ReadField(image, mem::kDtmfPretime), kPretimeFirst, kPretimeEntries);
    // The auto-reset time reuses the first-digit list size (251 entries), with the stored value as
    // the entry.
    s.autoResetTime = entryOf(mem::ReadField(image, mem::kDtmfAutoResetTime), kFirstDigitTimeEntries);
    s.timeLapse = entryOf(mem::ReadField(image, mem::kDtmfTimeLapse), kPretimeFirst, kPretimeEntries);
    const int pause = mem::ReadField(image, mem::kDtmfPauseTime);
    // A stored 5 gives entry 1, and 75 gives entry 71. A 0 or any out-of-range value loads as Off.
    s.pauseTime = pause >= kPauseFirst && pause <= kPauseLast ? pause - kPauseFirst + 1 : 0;
    // Only a stored value of exactly 1 turns the side tone on.
    s.sideTone = mem::ReadField(image, mem::kDtmfSideTone) == 1;
    for (const DigitString& d : kDigitStrings) {
        s.*d.text = ReadDtmfDigits(image, d.field);
    }
    for (int k = 0; k < kDtmfMemoryCount; ++k) {
        s.memories[static_cast<std::size_t>(k)] = ReadDtmfDigits(image, DtmfMemoryField(k));
    }
    return s;
}

void DtmfSettings::encode(RadioImage& image) const {
    mem::WriteField(image, mem::kDtmfAni, ani == 1 ? 1 : 0);
    mem::WriteField(image, mem::kDtmfTransmitTime, byteOf(transmitTime));
    // completeId returns at least three characters, so id[i] stays in range. A non-digit character
    // is stored as 0.
    const std::string id = completeId(selfId);
    for (std::size_t i = 0; i < kSelfIdLength; ++i) {
        const char c = id[i];
        image.setByte(mem::kDtmfSelfId.address + i, c >= '0' && c <= '9' ? byteOf(c - '0') : 0);
    }
    // The inverse of decode: entry 2 is stored as 12.
    mem::WriteField(image, mem::kDtmfIntervalCharacter, byteOf(kFirstCharacterCode + intervalCharacter));
    // Group entry 1 is stored as 10 ("A"), matching decode's group − 10 + 1.
    mem::WriteField(image, mem::kDtmfGroupCode,
                    groupCode == 0 ? kGroupCodeOff : byteOf(kFirstCharacterCode - 1 + groupCode));
    mem::WriteField(image, mem::kDtmfDecodingResponse, byteOf(decodingResponse));
    mem::WriteField(image, mem::kDtmfFirstDigitTime, byteOf(firstDigitTime));
    mem::WriteField(image, mem::kDtmfPretime, byteOf(pretime + kPretimeFirst));
    mem::WriteField(image, mem::kDtmfAutoResetTime, byteOf(autoResetTime));
    mem::WriteField(image, mem::kDtmfTimeLapse, byteOf(timeLapse + kPretimeFirst));
    // Entry 1 is stored as 5 and entry 71 as 75; Off is stored as 0.
    mem::WriteField(image, mem::kDtmfPauseTime, pauseTime == 0 ? 0 : byteOf(pauseTime + kPauseFirst - 1));
    mem::WriteField(image, mem::kDtmfSideTone, sideTone ? 1 : 0);
    for (const DigitString& d : kDigitStrings) {
        WriteDtmfDigits(image, d.field, this->*d.text);
    }
    for (int k = 0; k < kDtmfMemoryCount; ++k) {
        WriteDtmfDigits(image, DtmfMemoryField(k), memories[static_cast<std::size_t>(k)]);
    }
}

// The memories are rewritten only when the old self ID was exactly three characters and the ID
// changed. With old "345" and new "678", memory "12345" becomes "12678". A memory equal to "345"
// is left alone, because it must be longer than three characters.
void DtmfSettings::changeSelfId(std::string_view typed) {
    const std::string remembered = selfId;
    selfId = completeId(typed);
    if (selfId == remembered || remembered.size() != kSelfIdLength) {
        return;
    }
    for (std::string& memory : memories) {
        if (memory.size() > kSelfIdLength && memory.ends_with(remembered)) {
            memory.replace(memory.size() - kSelfIdLength, kSelfIdLength, selfId);
        }
    }
}

// Pads but never cuts, so "1234" stays "1234".
std::string DtmfSettings::completeId(std::string_view id) {
    std::string text(id);
    if (text.size() < kSelfIdLength) {
        text.append(kSelfIdLength - text.size(), '0');
    }
    return text;
}

int DtmfSettings::validMemoryIndex(int index) { return index >= 0 && index < kDtmfMemoryCount ? index : 0; }

std::vector<std::string> DtmfSettings::aniList(Language language) {
    return {Text(TextId::Off, language), Text(TextId::On, language)};
}

std::vector<std::string> DtmfSettings::transmitTimeList(Language language) {
    std::vector<std::string> texts;
    for (const int ms : kTransmitTimesMs) {
        texts.push_back(std::to_string(ms) + Text(TextId::MillisecondsUnit, language));
    }
    return texts;
}

std::vector<std::string> DtmfSettings::intervalCharacterList() {
    std::vector<std::string> texts;
    for (int i = 0; i < kCharacterEntries; ++i) {
        // The characters come from digit codes 10 to 15, the same codes the interval byte stores.
        texts.emplace_back(1, DtmfDigitChar(static_cast<unsigned>(kFirstCharacterCode + i)));
    }
    return texts;
}

std::vector<std::string> DtmfSettings::groupCodeList(Language language) {
    std::vector<std::string> texts = intervalCharacterList();
    // Prepending Off shifts every character one place, so a group entry is the interval entry + 1.
    texts.insert(texts.begin(), Text(TextId::Off, language));
    return texts;
}

std::vector<std::string> DtmfSettings::decodingResponseList(Language language) {
    return {Text(TextId::None, language), Text(TextId::BeepTone, language), Text(TextId::BeepToneAndRespond, language)};
}

// 251 entries from 0 to 2500 in steps of 10.
std::vector<std::string> DtmfSettings::firstDigitTimeList() { return numbers(0, 10, kFirstDigitTimeEntries); }

std::vector<std::string> DtmfSettings::pretimeList() { return numbers(10, 10, kPretimeEntries); }

std::vector<std::string> DtmfSettings::autoResetTimeList(const NumberLocale& locale) {
    return TenthsList(0, kFirstDigitTimeEntries, locale);  // 0.0-25.0 s, as many entries as the first digit time
}

std::vector<std::string> DtmfSettings::pauseTimeList(Language language) {
    // 71 values from 5 to 75, plus Off, make the 72 entries of kPauseTimeEntries.
    std::vector<std::string> texts = numbers(kPauseFirst, 1, kPauseTimeEntries - 1);
    texts.insert(texts.begin(), Text(TextId::Off, language));
    return texts;
}

// Index 0 gives "M1", and index 15 gives "M16".
std::string DtmfSettings::memoryLabel(int index) { return "M" + std::to_string(index + 1); }

std::string DtmfSettings::memoryGroupCaption(Language language) { return "DTMF" + Text(TextId::Encode, language); }

std::string DtmfSettings::memoryHint(Language language) {
    // U+FF5E, the full-width tilde.
    return Text(TextId::PleaseInput, language) + "0\uFF5E9,A,B,C,D,*,#";
}

}  // namespace vm
