// SPDX-License-Identifier: GPL-3.0-or-later

#include <string>

#include "DtmfDigits.h"
#include "DtmfSettings.h"
#include "FieldTable.h"
#include "Strings.h"
#include "TextFields.h"
#include "TwoToneSettings.h"

namespace vm::text {

namespace {

// A character is accepted exactly when DtmfDigitCode gives it a code.
bool dtmfCharacter(char c) { return DtmfDigitCode(c).has_value(); }

// The rule text names the limit; for example, capacity 16 gives "at most 16 DTMF characters (0-9,
// A-D, *, #)".
std::string dtmfRule(std::size_t capacity) {
    return "at most " + std::to_string(capacity) + " DTMF characters (0-9, A-D, *, #)";
}

// ----- DTMF ------------------------------------------------------------------------------------

const std::vector<Field<DtmfSettings>>& dtmfFields() {
    using D = DtmfSettings;
    // For list functions that take a language, which is always English here.
    auto list = [](std::vector<std::string> (*entries)(Language)) -> Entries<D> {
        return [entries](const D&, const RadioImage&) { return entries(Language::English); };
    };
    // For list functions that take no language, such as numeric lists.
    auto plain = [](std::vector<std::string> (*entries)()) -> Entries<D> {
        return [entries](const D&, const RadioImage&) { return entries(); };
    };
    // The field's capacity is used both for the length check and for the rule message, so the two
    // cannot disagree.
    auto digits = [](const char* name, std::string D::*member, const DtmfDigitField& field) {
        return textField<D>(name, member, field.capacity(), dtmfCharacter, dtmfRule(field.capacity()));
    };
    // The table is built by a lambda that is run at once; it captures the local helpers by
    // reference, which works because it runs only during this first call while they exist.
    static const std::vector<Field<D>> fields = [&] {
        std::vector<Field<D>> table = {
            listField<D>("ani", &D::ani, list(D::aniList)),
            listField<D>("transmit time", &D::transmitTime, list(D::transmitTimeList)),
            textField<D>("self id", &D::selfId, D::kSelfIdLength, digit, "at most 3 digits"),
            listField<D>("interval character", &D::intervalCharacter, plain(D::intervalCharacterList)),
            listField<D>("group code", &D::groupCode, list(D::groupCodeList)),
            listField<D>("decoding response", &D::decodingResponse, list(D::decodingResponseList)),
            listField<D>("first digit time", &D::firstDigitTime, plain(D::firstDigitTimeList)),
            listField<D>("pretime", &D::pretime, plain(D::pretimeList)),
            listField<D>("auto reset time", &D::autoResetTime,
                         [](const D&, const RadioImage&) { return D::autoResetTimeList(); }),
            listField<D>("time lapse", &D::timeLapse, plain(D::pretimeList)),
            listField<D>("pause time", &D::pauseTime, list(D::pauseTimeList)),
            flagField<D>("side tone", &D::sideTone),
            digits("bot", &D::bot, kDtmfBotField),
            digits("eot", &D::eot, kDtmfEotField),
            digits("kill", &D::kill, kDtmfKillField),
            digits("stun", &D::stun, kDtmfStunField),
        };
        // The memory fields are appended after the fixed fields, so they come last in the table
        // order.
        for (int i = 0; i < kDtmfMemoryCount; ++i) {
            // Each memory takes its capacity from its own field descriptor rather than a shared
            // constant.
            const std::size_t capacity = DtmfMemoryField(i).capacity();
            // The index is copied into both accessors, so each field reads and writes its own
            // element of `memories`.
            const auto index = static_cast<std::size_t>(i);
            // An array element cannot be named by a pointer to member, so textFieldAt is given a
            // getter and a setter instead.
            table.push_back(textFieldAt<D>(
                D::memoryLabel(i), [index](const D& s) -> const std::string& { return s.memories[index]; },
                [index](D& s) -> std::string& { return s.memories[index]; }, capacity, dtmfCharacter,
                dtmfRule(capacity)));
        }
        return table;
    }();
    return fields;
}

// ----- 2-tone ----------------------------------------------------------------------------------

// A tone as the 2-tone dialog shows it ("1000.0"); nothing outside the range a typed tone may take.
std::optional<std::string> toneText(int tenths) {
    // A value outside kMinTone..kMaxTone, in tenths, yields no text, so it is neither written nor
    // accepted on reading.
    if (tenths < TwoToneSettings::kMinTone || tenths > TwoToneSettings::kMaxTone) {
        return std::nullopt;
    }
    return TwoToneSettings::toneText(tenths);
}

std::optional<int> readTone(const YAML::Node& node, const std::string& what, Problems& problems) {
    // A non-scalar is reported by scalar, so it is not reported again here.
    const std::optional<std::string> text = scalar(node, what, problems);
    if (!text) {
        return std::nullopt;
    }
    const int tenths = TwoToneSettings::toneFromText(*text);
    // The text is accepted only if it equals what toneText makes from the parsed value. An
    // out-of-range value yields nullopt, which never equals a string, and any text not in the
    // exact format toneText produces also fails.
    if (toneText(tenths) != *text) {
        // The message states the accepted range in hertz.
        problems.add(node, what + ": a tone from 288.0 to 3116.0 Hz with one decimal is expected, not '" + *text + "'");
        return std::nullopt;
    }
    // The value is in tenths, the unit the settings store.
    return tenths;
}

const std::vector<Field<TwoToneSettings>>& twoToneFields() {
    using T = TwoToneSettings;
    // Shared by the first, second and long durations, which offer the same list.
    auto durations = [](const T&, const RadioImage&) { return T::durationList(); };
    static const std::vector<Field<T>> fields = [&] {
        std::vector<Field<T>> table = {
            listField<T>("first duration", &T::firstDuration, durations),
            listField<T>("second duration", &T::secondDuration, durations),
            listField<T>("long duration", &T::longDuration, durations),
            listField<T>("gap", &T::gap, [](const T&, const RadioImage&) { return T::gapList(); }),
            listField<T>("auto reset", &T::autoReset, [](const T&, const RadioImage&) { return T::autoResetList(); }),
            listField<T>("format", &T::format, [](const T&, const RadioImage&) { return T::formatList(); }),
            listField<T>("response", &T::response,
                         [](const T&, const RadioImage&) { return T::responseList(Language::English); }),
            flagField<T>("side tone", &T::sideTone),
        };
        // Four fields are added, named "frequency A" to "frequency D" as `letter` runs from 0 to
        // 3.
        for (std::size_t letter = 0; letter < 4; ++letter) {
            // The getter yields no value for a stored tone that is out of range; the setter
            // changes the frequency only when readTone accepts the text.
            table.push_back({std::string("frequency ") + static_cast<char>('A' + letter),
                             [letter](const T& s, const RadioImage&) { return toneText(s.frequencies[letter]); },
                             [letter](const YAML::Node& node, T& s, const RadioImage&, Problems& problems,
                                      const std::string& what) {
                                 if (auto tenths = readTone(node, what, problems)) {
                                     s.frequencies[letter] = *tenths;
                                 }
                             }});
        }
        return table;
    }();
    return fields;
}

// Whether the text can say a code as it is: its tones in range and its name printable.
bool codeExpressible(const TwoToneCode& code) {
    // A code is listed only if it is defined, its first tone and any second tone are in range, and
    // its name fits kNameLength with only printable characters.
    return code.defined() && toneText(*code.firstTone) && (!code.secondTone || toneText(*code.secondTone)) &&
           code.name.size() <= TwoToneSettings::kNameLength &&
           std::all_of(code.name.begin(), code.name.end(), printable);
}

}  // namespace

// The DTMF writer follows the same single-map pattern as the settings sections.
void WriteDtmf(const RadioImage& image, const RadioImage& lists, YAML::Emitter& out) {
    writeStruct("dtmf", DtmfSettings::decode(image), lists, dtmfFields(), out);
}
void ReadDtmf(const YAML::Node& node, RadioImage& image, Problems& problems) {
    readStruct(node, "dtmf", image, dtmfFields(), problems);
}

// The 2-tone settings, then the defined codes by number (1-32), each with its tones and name.
void WriteTwoTone(const RadioImage& image, const RadioImage& lists, YAML::Emitter& out) {
    // Decoded once and used both for the plain fields and for the codes.
    const TwoToneSettings settings = TwoToneSettings::decode(image);
    out << YAML::Key << "2-tone" << YAML::Value << YAML::BeginMap;
    // writeFields rather than writeStruct is used, because the "codes" map must be added inside
    // the same "2-tone" map.
    writeFields(settings, lists, twoToneFields(), out);
    out << YAML::Key << "codes" << YAML::Value << YAML::BeginMap;
    // Codes are keyed by number from 1, so codes[0] is written as "1".
    for (std::size_t i = 0; i < settings.codes.size(); ++i) {
        const TwoToneCode& code = settings.codes[i];
        // A code that cannot be stated is left out of the map.
        if (!codeExpressible(code)) {
            continue;
        }
        out << YAML::Key << std::to_string(i + 1) << YAML::Value << YAML::BeginMap;
        // Double-quoted, so a tone such as "1000.0" stays a string rather than being read as a
        // YAML number.
        out << YAML::Key << "first tone" << YAML::Value << YAML::DoubleQuoted << *toneText(*code.firstTone);
        // A missing second tone is written as kNone, which the reader recognises.
        out << YAML::Key << "second tone" << YAML::Value << YAML::DoubleQuoted
            << (code.secondTone ? *toneText(*code.secondTone) : std::string(kNone));
        out << YAML::Key << "name" << YAML::Value << YAML::DoubleQuoted << code.name;
        out << YAML::EndMap;
    }
    // The first EndMap closes "codes" and the second closes "2-tone".
    out << YAML::EndMap << YAML::EndMap;
}

void ReadTwoTone(const YAML::Node& node, RadioImage& image, Problems& problems) {
    // A non-map is reported by isMap, and the image is left unchanged.
    if (!isMap(node, "2-tone", problems)) {
        return;
    }
    // Decoding first keeps any field that is absent from the text.
    TwoToneSettings settings = TwoToneSettings::decode(image);
    // "codes" is passed as an extra known key, so it is not reported as unknown here; it is read
    // below.
    readFields(node, "2-tone", settings, image, twoToneFields(), problems, {"codes"});
    // Without a "codes" key the stored codes are kept as they are.
    if (const YAML::Node codes = node["codes"]) {
        settings.codes.fill(TwoToneCode{});  // a code the text does not list is not defined
        auto read = [&](unsigned number, const YAML::Node& fields, const std::string& what) {
            // A fresh code starts undefined, so parts that are rejected stay unset.
            TwoToneCode code;
            if (const YAML::Node first = fields["first tone"]) {
                // A rejected first tone leaves firstTone empty.
                code.firstTone = readTone(first, what + " first tone", problems);
            } else {
                problems.add(fields, what + ": the first tone is missing");
            }
            // Either an absent second tone or the kNone text means there is no second tone.
            if (const YAML::Node second = fields["second tone"];
                second && !(second.IsScalar() && second.Scalar() == kNone)) {
                code.secondTone = readTone(second, what + " second tone", problems);
            }
            // The name is set only when it passes the length and character checks; otherwise it
            // stays empty.
            readText(fields, "name", what, TwoToneSettings::kNameLength, printableCharacter,
                     "at most 7 printable ASCII characters", code.name, problems);
            // readNumbered only passes numbers from 1 to kCodes, so number - 1 indexes within
            // `codes`.
            settings.codes[number - 1] = code;
        };
        readNumbered(codes, "2-tone code", 1, TwoToneSettings::kCodes, {"first tone", "second tone", "name"}, read,
                     problems);
    }
    // Encoded even after problems, so the accepted parts take effect.
    settings.encode(image);
}

}  // namespace vm::text
