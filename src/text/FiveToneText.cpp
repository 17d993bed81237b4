// SPDX-License-Identifier: GPL-3.0-or-later

#include <string>

#include "CommunicationNote.h"
#include "FieldTable.h"
#include "FiveToneCodeTable.h"
#include "FiveToneDigits.h"
#include "FiveToneInfoGroup.h"
#include "FiveToneSettings.h"
#include "Strings.h"
#include "TextFields.h"

namespace vm::text {

namespace {

// A character is a tone digit exactly when ToneDigitValue gives it a value.
bool toneDigit(char c) { return ToneDigitValue(c).has_value(); }

// These lists are fixed, so the struct and image passed in are ignored.
Entries<FiveToneSettings> standards() {
    return [](const FiveToneSettings&, const RadioImage&) { return FiveToneStandardNames(); };
}
Entries<FiveToneSettings> toneLengths() {
    return [](const FiveToneSettings&, const RadioImage&) { return ToneLengthList(); };
}

// ----- 5-tone settings -------------------------------------------------------------------------

const std::vector<Field<FiveToneSettings>>& fiveToneFields() {
    using F = FiveToneSettings;
    // Pretime, time lapse and first delay all choose from this one delay list.
    auto delays = [](const F&, const RadioImage&) { return F::delayList(); };
    // Three fields per PTT code ("bot standard", "bot tone length", "bot code" and likewise for
    // eot); they are written out by hand because the position lives inside the nested
    // FiveTonePttCode, which listField's member pointer cannot reach.
    auto pttCode = [](const std::string& which, FiveTonePttCode F::*member) {
        return std::vector<Field<F>>{
            {which + " standard",
             [member](const F& s, const RadioImage&) -> std::optional<std::string> {
                 const auto& names = FiveToneStandardNames();
                 const int position = (s.*member).standard;
                 // An out-of-range position writes no key, so an import keeps whatever value the
                 // image already had, and the export's overrides carry the byte.
                 return position >= 0 && position < static_cast<int>(names.size())
                            ? std::optional(names[static_cast<std::size_t>(position)])
                            : std::nullopt;
             },
             [member](const YAML::Node& node, F& s, const RadioImage&, Problems& problems, const std::string& what) {
                 if (auto position = listValue(node, what, FiveToneStandardNames(), problems)) {
                     (s.*member).standard = *position;
                 }
             }},
            {which + " tone length",
             [member](const F& s, const RadioImage&) -> std::optional<std::string> {
                 const auto names = ToneLengthList();
                 const int position = (s.*member).toneLength;
                 return position >= 0 && position < static_cast<int>(names.size())
                            ? std::optional(names[static_cast<std::size_t>(position)])
                            : std::nullopt;
             },
             [member](const YAML::Node& node, F& s, const RadioImage&, Problems& problems, const std::string& what) {
                 if (auto position = listValue(node, what, ToneLengthList(), problems)) {
                     (s.*member).toneLength = *position;
                 }
             }},
            textFieldAt<F>(
                which + " code", [member](const F& s) -> const std::string& { return (s.*member).code; },
                [member](F& s) -> std::string& { return (s.*member).code; }, F::kCodeDigits, toneDigit,
                "at most 24 tone digits (0-9, A-F)"),
        };
    };
    // Built once on the first call; the lambda runs at once, so capturing `delays` and `pttCode`
    // by reference is enough.
    static const std::vector<Field<F>> fields = [&] {
        std::vector<Field<F>> table = {
            listField<F>("decode standard", &F::decodeStandard, standards()),
            listField<F>("decode response", &F::decodeResponse,
                         [](const F&, const RadioImage&) { return F::responseList(Language::English); }),
            listField<F>("decode tone length", &F::decodeToneLength, toneLengths()),
            listField<F>("pretime", &F::pretime, delays),
            listField<F>("auto reset time", &F::autoResetTime,
                         [](const F&, const RadioImage&) { return F::autoResetTimeList(); }),
            listField<F>("time lapse", &F::timeLapse, delays),
            listField<F>("pause time", &F::pauseTime,
                         [](const F&, const RadioImage&) { return F::pauseTimeList(Language::English); }),
            listField<F>("first delay", &F::firstDelay, delays),
            listField<F>("stop code", &F::stopCode,
                         [](const F&, const RadioImage&) { return F::stopCodeList(Language::English); }),
            listField<F>("stop time", &F::stopTime, [](const F&, const RadioImage&) { return F::stopTimeList(); }),
            listField<F>("decode time", &F::decodeTime,
                         [](const F&, const RadioImage&) { return F::decodeTimeList(); }),
            flagField<F>("side tone", &F::sideTone),
            textField<F>("self id", &F::selfId, F::kSelfIdLength, digit, "at most 5 digits"),
        };
        // The bot and eot fields follow the main ones, so they are written and read after them.
        for (auto& field : pttCode("bot", &F::bot)) {
            table.push_back(std::move(field));
        }
        for (auto& field : pttCode("eot", &F::eot)) {
            table.push_back(std::move(field));
        }
        return table;
    }();
    return fields;
}

// ----- 5-tone codes ----------------------------------------------------------------------------

const std::vector<std::string> kKinds = {"none", "PTT ID", "ANI", "data call"};

bool printableText(const std::string& text, std::size_t maximum) {
    return text.size() <= maximum && std::all_of(text.begin(), text.end(), printable);
}

// Whether the text can say a code as the table holds it.
bool codeExpressible(const FiveToneCode& code) {
    // A code that fails here is not written; since readCodes empties every code first, it comes
    // back empty and the export's overrides restore its bytes.
    const auto& standards = FiveToneStandardNames();
    return !code.empty() && code.standard >= 0 && code.standard < static_cast<int>(standards.size()) &&
           code.toneLength >= 0 && code.toneLength < static_cast<int>(ToneLengthList().size()) &&
           printableText(code.name, FiveToneCodeTable::kMaxNameLength) &&
           printableText(code.message, FiveToneCodeTable::kMaxMessageLength) &&
           code.digits.size() <= FiveToneCodeTable::kMaxCodeDigits;
}

void writeCodes(const FiveToneCodeTable& table, YAML::Emitter& out) {
    out << YAML::Key << "codes" << YAML::Value << YAML::BeginMap;
    // Codes are keyed by their index from 0; empty codes are left out.
    for (std::size_t i = 0; i < table.codes.size(); ++i) {
        const FiveToneCode& code = table.codes[i];
        if (!codeExpressible(code)) {
            continue;
        }
        out << YAML::Key << std::to_string(i) << YAML::Value << YAML::BeginMap;
        // The special call is named by its position in kKinds.
        out << YAML::Key << "special call" << YAML::Value << YAML::DoubleQuoted
            << kKinds[static_cast<std::size_t>(code.kind)];
        out << YAML::Key << "encode id" << YAML::Value << YAML::DoubleQuoted << code.digits;
        // Only a data call writes a message, matching readCodes, which rejects a message on any
        // other kind.
        if (code.kind == FiveToneCode::kDataCall) {
            out << YAML::Key << "message" << YAML::Value << YAML::DoubleQuoted << code.message;
        }
        out << YAML::Key << "standard" << YAML::Value << YAML::DoubleQuoted
            << FiveToneStandardNames()[static_cast<std::size_t>(code.standard)];
        out << YAML::Key << "tone length" << YAML::Value << YAML::DoubleQuoted
            << ToneLengthList()[static_cast<std::size_t>(code.toneLength)];
        out << YAML::Key << "name" << YAML::Value << YAML::DoubleQuoted << code.name;
        out << YAML::EndMap;
    }
    out << YAML::EndMap;
}

void readCodes(const YAML::Node& node, FiveToneCodeTable& table, Problems& problems) {
    // Every code is cleared first, so removing a code from the text empties it in the image.
    table.codes.fill(FiveToneCode{});  // a code the text does not list is empty
    auto read = [&](unsigned number, const YAML::Node& fields, const std::string& what) {
        // Each listed code starts from an empty FiveToneCode rather than the image's, so a field
        // the entry omits keeps that default.
        FiveToneCode code;
        if (auto kind = readListed(fields, "special call", what, kKinds, problems)) {
            code.kind = static_cast<FiveToneCode::Kind>(*kind);
        }
        readText(fields, "encode id", what, FiveToneCodeTable::kMaxCodeDigits, toneDigit,
                 "at most 40 tone digits (0-9, A-F)", code.digits, problems);
        // The kind is read first so this check sees the kind the text gives.
        if (fields["message"] && code.kind != FiveToneCode::kDataCall) {
            problems.add(fields["message"], what + " message: only a data call has a message");
        } else {
            readText(fields, "message", what, FiveToneCodeTable::kMaxMessageLength, printableCharacter,
                     "at most 16 printable ASCII characters", code.message, problems);
        }
        if (auto standard = readListed(fields, "standard", what, FiveToneStandardNames(), problems)) {
            code.standard = *standard;
        }
        if (auto length = readListed(fields, "tone length", what, ToneLengthList(), problems)) {
            code.toneLength = *length;
        }
        readText(fields, "name", what, FiveToneCodeTable::kMaxNameLength, printableCharacter,
                 "at most 7 printable ASCII characters", code.name, problems);
        // The code is stored even when a field had a problem; the import fails in that case
        // anyway.
        table.codes[number] = code;
    };
    readNumbered(node, "5-tone code", 0, FiveToneCodeTable::kCodes - 1,
                 {"special call", "encode id", "message", "standard", "tone length", "name"}, read, problems);
}

// ----- information groups ----------------------------------------------------------------------

void writeGroups(const RadioImage& image, YAML::Emitter& out) {
    out << YAML::Key << "information groups" << YAML::Value << YAML::BeginMap;
    // Groups are numbered from 1 in the text and from 0 in the image.
    for (int group = 0; group < FiveToneInfoGroup::kGroups; ++group) {
        const FiveToneInfoGroup info = FiveToneInfoGroup::decode(image, group);
        const std::vector<std::string> options = FiveToneInfoGroup::optionList(Language::English);
        // The responses depend on the group's option, so the list is taken per group.
        const std::vector<std::string> responses = FiveToneInfoGroup::responseList(info.option, Language::English);
        // A group whose option or response lies outside its list, or whose name is not at most 7
        // printable characters, is left out; on import it keeps the image's bytes, and the
        // overrides restore it.
        if (info.option < 0 || info.option >= static_cast<int>(options.size()) || info.response < 0 ||
            info.response >= static_cast<int>(responses.size()) || !printableText(info.name, 7)) {
            continue;
        }
        out << YAML::Key << std::to_string(group + 1) << YAML::Value << YAML::BeginMap;
        out << YAML::Key << "option" << YAML::Value << YAML::DoubleQuoted
            << options[static_cast<std::size_t>(info.option)];
        out << YAML::Key << "response" << YAML::Value << YAML::DoubleQuoted
            << responses[static_cast<std::size_t>(info.response)];
        out << YAML::Key << "id" << YAML::Value << YAML::DoubleQuoted << info.id;
        out << YAML::Key << "name" << YAML::Value << YAML::DoubleQuoted << info.name;
        out << YAML::EndMap;
    }
    out << YAML::EndMap;
}

void readGroups(const YAML::Node& node, RadioImage& image, Problems& problems) {
    // Unlike codes, a group starts from the image's own value, so an unlisted group or an omitted
    // field keeps what it had.
    auto read = [&](unsigned number, const YAML::Node& fields, const std::string& what) {
        const int group = static_cast<int>(number) - 1;
        FiveToneInfoGroup info = FiveToneInfoGroup::decode(image, group);
        if (auto option =
                readListed(fields, "option", what, FiveToneInfoGroup::optionList(Language::English), problems)) {
            info.option = *option;
            // A new option resets the response to that option's rule default, and the response
            // below is then checked against the new option's list.
            info.response = FiveToneInfoGroup::optionRule(info.option).response;
        }
        if (auto response = readListed(fields, "response", what,
                                       FiveToneInfoGroup::responseList(info.option, Language::English), problems)) {
            info.response = *response;
        }
        readText(fields, "id", what, FiveToneInfoGroup::kIdDigits, toneDigit, "at most 12 tone digits (0-9, A-F)",
                 info.id, problems);
        readText(fields, "name", what, FiveToneInfoGroup::kNameLength, printableCharacter,
                 "at most 7 printable ASCII characters", info.name, problems);
        info.encode(image, group);
    };
    // Groups 1 to kGroups; other keys in a group are problems.
    readNumbered(node, "information group", 1, FiveToneInfoGroup::kGroups, {"option", "response", "id", "name"}, read,
                 problems);
}

}  // namespace

// The general 5-tone settings, the encode codes by number (0-99) and the information groups (1-8).
void WriteFiveTone(const RadioImage& image, const RadioImage& lists, YAML::Emitter& out) {
    // The settings are decoded first because the code table is decoded with their self ID.
    const FiveToneSettings settings = FiveToneSettings::decode(image);
    out << YAML::Key << "5-tone" << YAML::Value << YAML::BeginMap;
    // `lists` stands in for the image the entry lists take, though these lists ignore it.
    writeFields(settings, lists, fiveToneFields(), out);
    writeCodes(FiveToneCodeTable::decode(image, settings.selfId), out);
    writeGroups(image, out);
    out << YAML::EndMap;
}

void ReadFiveTone(const YAML::Node& node, RadioImage& image, Problems& problems) {
    if (!isMap(node, "5-tone", problems)) {
        return;
    }
    // The table is decoded with the self ID the image held before this text was read.
    FiveToneSettings settings = FiveToneSettings::decode(image);
    FiveToneCodeTable table = FiveToneCodeTable::decode(image, settings.selfId);
    // "codes" and "information groups" are allowed keys here but are read separately below.
    readFields(node, "5-tone", settings, image, fiveToneFields(), problems, {"codes", "information groups"});
    // Settings are encoded first, so the codes below use the self ID this text may have changed.
    settings.encode(image);
    if (const YAML::Node codes = node["codes"]) {
        readCodes(codes, table, problems);
        // Only when the text lists codes is the table re-encoded; otherwise the image's code bytes
        // stay as they are.
        table.encode(image, settings.selfId);  // PTT ID and ANI codes carry the self ID
    }
    if (const YAML::Node groups = node["information groups"]) {
        readGroups(groups, image, problems);
    }
}

// The call list: the entries in use by number (0-127), each with its CALL ID and name.
void WriteNote(const RadioImage& image, const RadioImage&, YAML::Emitter& out) {
    const CommunicationNote note = CommunicationNote::decode(image);
    out << YAML::Key << "call list" << YAML::Value << YAML::BeginMap;
    for (std::size_t i = 0; i < note.entries.size(); ++i) {
        const NoteEntry& entry = note.entries[i];
        // Entries not in use, or whose name or call ID the import would reject, are left out and
        // come back empty on import.
        if (!entry.inUse() || !printableText(entry.name, CommunicationNote::kNameLength) ||
            !std::all_of(entry.callId.begin(), entry.callId.end(), digit)) {
            continue;
        }
        out << YAML::Key << std::to_string(i) << YAML::Value << YAML::BeginMap;
        out << YAML::Key << "call id" << YAML::Value << YAML::DoubleQuoted << entry.callId;
        out << YAML::Key << "name" << YAML::Value << YAML::DoubleQuoted << entry.name;
        out << YAML::EndMap;
    }
    out << YAML::EndMap;
}

void ReadNote(const YAML::Node& node, RadioImage& image, Problems& problems) {
    // A fresh note has every entry empty, so only entries in the text survive.
    CommunicationNote note;  // an entry the text does not list is empty
    auto read = [&](unsigned number, const YAML::Node& fields, const std::string& what) {
        NoteEntry& target = note.entries[number];
        readText(fields, "call id", what, CommunicationNote::kCallIdLength, digit, "at most 5 digits", target.callId,
                 problems);
        readText(fields, "name", what, CommunicationNote::kNameLength, printableCharacter,
                 "at most 7 printable ASCII characters", target.name, problems);
    };
    // Entries are numbered 0 to kEntries - 1; each may give only a call id and a name.
    readNumbered(node, "call list entry", 0, CommunicationNote::kEntries - 1, {"call id", "name"}, read, problems);
    // The whole note is written back, replacing every entry in the image.
    note.encode(image);
}

}  // namespace vm::text
