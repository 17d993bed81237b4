// SPDX-License-Identifier: GPL-3.0-or-later

#include "FiveToneSettings.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "FiveToneDigits.h"
#include "MemoryMap.h"
#include "Strings.h"

namespace vm {

namespace {

// The delay lists start at 10 ms (stored 1); the pause list's second entry is 5 s (entry 0 is Off).
constexpr int kDelayFirst = 1;
// Stored pause values 5-75 map to list entries 1-71. Stored 5 gives entry 1 and stored 75 gives
// entry 71. With "Off" as entry 0, that is kPauseEntries, 72.
constexpr int kPauseFirst = 5;
constexpr int kPauseLast = 75;
// The tone digits a stop code stores, in list order after "Off" (stored 0).
constexpr std::array<std::uint8_t, FiveToneSettings::kStopCodeEntries> kStopCodes = {0, 11, 12, 13, 15};
// Indexed by a stored tone-digit value to get its letter: 11 gives "B" and 15 gives "F".
constexpr std::string_view kToneDigits = "0123456789ABCDEF";
// The copy index that selects the BOT (0) or EOT (1) address of each PTT-code field.
constexpr std::size_t kBot = 0;
constexpr std::size_t kEot = 1;

// A list position stored as entry + first; values the list lacks load as entry 0.
int entryOf(std::uint8_t stored, int first, int entries) {
    // The stored byte is promoted to int, so stored 0 minus first 1 gives -1 instead of wrapping,
    // and it falls back to entry 0. Stored 1 with first 1 is also entry 0, which shows as "10" in
    // the delay list.
    const int entry = stored - first;
    return entry >= 0 && entry < entries ? entry : 0;
}

// A position the list lacks (a list without a choice) saves as the first entry.
int positionIn(int entry, int entries) { return entry >= 0 && entry < entries ? entry : 0; }

// Keeps only the low eight bits. Callers pass values that positionIn has already bounded; the
// largest is the delay's 254 + 1.
std::uint8_t byteOf(int value) { return static_cast<std::uint8_t>(value); }

// Builds first, first + step, and so on. numbers(10, 10, 255) gives "10" through "2550".
std::vector<std::string> numbers(int first, int step, int entries) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        texts.push_back(std::to_string(first + step * i));
    }
    return texts;
}

// The BOT and EOT codes share one layout, told apart only by `copy`. The stored digit count
// decides how many packed digits UnpackToneDigits reads from the area.
FiveTonePttCode readPttCode(const RadioImage& image, std::size_t copy) {
    FiveTonePttCode c;
    c.standard = FiveToneStandardEntry(image.byte(mem::kFiveTonePttStandard.at(copy)));
    c.toneLength = ToneLengthEntry(image.byte(mem::kFiveTonePttToneLength.at(copy)));
    c.code = UnpackToneDigits(image.range(mem::kFiveTonePttDigits.at(copy), mem::kFiveTonePttDigits.length),
                              image.byte(mem::kFiveTonePttDigitCount.at(copy)));
    return c;
}

void writePttCode(RadioImage& image, std::size_t copy, const FiveTonePttCode& c) {
    image.setByte(mem::kFiveTonePttStandard.at(copy), byteOf(positionIn(c.standard, kFiveToneStandardCount)));
    image.setByte(mem::kFiveTonePttToneLength.at(copy), ToneLengthCode(positionIn(c.toneLength, kToneLengthEntries)));
    // The count names the digits the area really holds, so a longer text cannot claim more.
    const std::size_t count = std::min(c.code.size(), FiveToneSettings::kCodeDigits);
    // The count is written before the digits, and only the first `count` characters are packed, so
    // the two always agree.
    image.setByte(mem::kFiveTonePttDigitCount.at(copy), byteOf(static_cast<int>(count)));
    PackToneDigits(image.range(mem::kFiveTonePttDigits.at(copy), mem::kFiveTonePttDigits.length),
                   std::string_view(c.code).substr(0, count));
}

}  // namespace

FiveToneSettings FiveToneSettings::decode(const RadioImage& image) {
    using namespace mem;
    FiveToneSettings s;
    // Each byte becomes its decimal text. Bytes 1, 2, 3, 4, 5 give "12345", but a byte of 12 adds
    // two characters, which the resize then trims away at the end.
    for (const std::uint8_t digit : FieldBytes(image, kFiveToneSelfId)) {
        s.selfId += std::to_string(digit);
    }
    // The field holds five characters: a byte above 9 pushes the later digits out.
    s.selfId.resize(std::min(s.selfId.size(), kSelfIdLength));
    s.decodeStandard = FiveToneStandardEntry(ReadField(image, kFiveToneDecodeStandard));
    s.decodeResponse = entryOf(ReadField(image, kFiveToneDecodeResponse), 0, kResponseEntries);
    s.decodeToneLength = ToneLengthEntry(ReadField(image, kFiveToneDecodeToneLength));
    // 0 has no entry of its own and opens as the first one, "10".
    s.pretime = entryOf(ReadField(image, kFiveTonePretime), kDelayFirst, kDelayEntries);
    s.autoResetTime = entryOf(ReadField(image, kFiveToneAutoResetTime), 0, kAutoResetEntries);
    s.timeLapse = entryOf(ReadField(image, kFiveToneTimeLapse), kDelayFirst, kDelayEntries);
    const int pause = ReadField(image, kFiveTonePauseTime);
    // Stored 5 gives entry 1, stored 75 gives 71, and stored 0 or 76 gives 0, "Off".
    s.pauseTime = pause >= kPauseFirst && pause <= kPauseLast ? pause - kPauseFirst + 1 : 0;
    s.firstDelay = entryOf(ReadField(image, kFiveToneFirstDelay), kDelayFirst, kDelayEntries);
    // Looks up the stored tone digit. Stored 13 is position 3, "D". Stored 0 is position 0, "Off",
    // and so is any digit not in the table, such as 14.
    const auto stop = std::find(kStopCodes.begin(), kStopCodes.end(), ReadField(image, kFiveToneStopCode));
    s.stopCode = stop == kStopCodes.end() ? 0 : static_cast<int>(stop - kStopCodes.begin());
    // The stop time needs no mapping: the stored byte is its list position.
    s.stopTime = ReadField(image, kFiveToneStopTime);
    s.decodeTime = entryOf(ReadField(image, kFiveToneDecodeTime), 0, kDecodeTimeEntries);
    // Any nonzero byte loads as checked, while encode always writes 1.
    s.sideTone = ReadField(image, kFiveToneSideTone) != 0;
    // BOT is read from copy 0 and EOT from copy 1, the same copies writePttCode uses.
    s.bot = readPttCode(image, kBot);
    s.eot = readPttCode(image, kEot);
    return s;
}

void FiveToneSettings::encode(RadioImage& image) const {
    using namespace mem;
    // Always writes exactly five bytes. "12a" stores 1, 2, 0, 0, 0: the "a" is no digit, and the
    // missing fourth and fifth characters pad as '0'.
    for (std::size_t i = 0; i < kSelfIdLength; ++i) {
        const char c = i < selfId.size() ? selfId[i] : '0';
        image.setByte(kFiveToneSelfId.address + i, c >= '0' && c <= '9' ? byteOf(c - '0') : 0);
    }
    WriteField(image, kFiveToneDecodeStandard, byteOf(positionIn(decodeStandard, kFiveToneStandardCount)));
    WriteField(image, kFiveToneDecodeResponse, byteOf(positionIn(decodeResponse, kResponseEntries)));
    WriteField(image, kFiveToneDecodeToneLength, ToneLengthCode(positionIn(decodeToneLength, kToneLengthEntries)));
    // Delay entries store entry + 1, so entry 0 ("10") stores 1 and entry 254 ("2550") stores 255.
    WriteField(image, kFiveTonePretime, byteOf(positionIn(pretime, kDelayEntries) + kDelayFirst));
    WriteField(image, kFiveToneAutoResetTime, byteOf(positionIn(autoResetTime, kAutoResetEntries)));
    WriteField(image, kFiveToneTimeLapse, byteOf(positionIn(timeLapse, kDelayEntries) + kDelayFirst));
    const int pause = positionIn(pauseTime, kPauseEntries);
    // Entry 0 stores 0 ("Off"), and entry n stores n + 4. Entry 1 stores 5, matching the decode
    // mapping.
    WriteField(image, kFiveTonePauseTime, pause == 0 ? 0 : byteOf(pause + kPauseFirst - 1));
    WriteField(image, kFiveToneFirstDelay, byteOf(positionIn(firstDelay, kDelayEntries) + kDelayFirst));
    // Turns the list position into the tone digit it stands for. Position 0 stores 0, and position
    // 4 stores 15.
    WriteField(image, kFiveToneStopCode, kStopCodes[static_cast<std::size_t>(positionIn(stopCode, kStopCodeEntries))]);
    WriteField(image, kFiveToneStopTime, byteOf(positionIn(stopTime, kStopTimeEntries)));
    WriteField(image, kFiveToneDecodeTime, byteOf(positionIn(decodeTime, kDecodeTimeEntries)));
    WriteField(image, kFiveToneSideTone, sideTone ? 1 : 0);
    writePttCode(image, kBot, bot);
    writePttCode(image, kEot, eot);
}

bool FiveToneSettings::selfIdValid(std::string_view id) {
    return id.size() == kSelfIdLength && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool FiveToneSettings::leaveSelfId(std::string_view typed, std::string_view idBeforeEdit) {
    // The typed text becomes the self ID even when it is invalid, so what the user typed survives
    // the refusal.
    selfId = std::string(typed);
    // An unchanged ID leaves both codes alone, so just passing through the field does not run the
    // repeat rule on them.
    if (typed != idBeforeEdit) {
        bot.code = followSelfId(bot.code, idBeforeEdit, typed);
        eot.code = followSelfId(eot.code, idBeforeEdit, typed);
    }
    return selfIdValid(typed);
}

std::string FiveToneSettings::followSelfId(std::string_view code, std::string_view oldId, std::string_view newId) {
    std::string text(code);
    // The ANI form needs 10 or 11 characters ending in the old ID, and the old ID must itself be
    // five characters. With old "12345", "67890D12345" becomes "67890D" + new ID.
    const bool ani = (text.size() == 10 || text.size() == 11) && text.ends_with(oldId) && oldId.size() == kSelfIdLength;
    if (ani) {
        text = text.substr(0, text.size() - kSelfIdLength) + std::string(newId);
    } else if (text == "E6" + std::string(oldId)) {
        text = "E6" + std::string(newId);
    }
    // The repeat rule runs on every result, even a code that matched neither form and is otherwise
    // unchanged.
    return ValidateCodeField(text);
}

std::optional<char> FiveToneSettings::acceptSelfIdKey(char key) {
    return key >= '0' && key <= '9' ? std::optional<char>(key) : std::nullopt;
}

std::optional<char> FiveToneSettings::acceptCodeKey(char key) { return AcceptToneDigitKey(key); }

std::string FiveToneSettings::leaveCode(std::string_view text) { return ValidateCodeField(text); }

std::vector<std::string> FiveToneSettings::responseList(Language language) {
    // The list positions 0-2 are the stored response values that decode and encode use.
    return {Text(TextId::None, language), Text(TextId::BeepTone, language), Text(TextId::BeepToneAndRespond, language)};
}

std::vector<std::string> FiveToneSettings::delayList() { return numbers(10, 10, kDelayEntries); }

std::vector<std::string> FiveToneSettings::autoResetTimeList(const NumberLocale& locale) {
    return TenthsList(0, kAutoResetEntries, locale);
}

std::vector<std::string> FiveToneSettings::pauseTimeList(Language language) {
    // numbers(5, 1, 71) gives "5" through "75". Putting "Off" in front makes 72 entries, with "5"
    // at position 1 to match the stored mapping.
    std::vector<std::string> texts = numbers(kPauseFirst, 1, kPauseEntries - 1);
    texts.insert(texts.begin(), Text(TextId::Off, language));
    return texts;
}

std::vector<std::string> FiveToneSettings::stopCodeList(Language language) {
    std::vector<std::string> texts{Text(TextId::Off, language)};
    // Starts at 1 because entry 0 (stored 0) shows as "Off" rather than as the digit "0". Stored
    // 11, 12, 13 and 15 show as "B", "C", "D" and "F".
    for (std::size_t i = 1; i < kStopCodes.size(); ++i) {
        texts.emplace_back(1, kToneDigits[kStopCodes[i]]);
    }
    return texts;
}

// 256 entries, "0" through "2550", since the stop time stores its list position directly.
std::vector<std::string> FiveToneSettings::stopTimeList() { return numbers(0, 10, kStopTimeEntries); }

std::vector<std::string> FiveToneSettings::decodeTimeList() { return numbers(0, 10, kDecodeTimeEntries); }

}  // namespace vm
