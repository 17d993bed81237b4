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

bool toneDigit(char c) { return ToneDigitValue(c).has_value(); }

Entries<FiveToneSettings> standards() {
    return [](const FiveToneSettings&, const RadioImage&) { return FiveToneStandardNames(); };
}
Entries<FiveToneSettings> toneLengths() {
    return [](const FiveToneSettings&, const RadioImage&) { return ToneLengthList(); };
}

// ----- 5-tone settings -------------------------------------------------------------------------

const std::vector<Field<FiveToneSettings>>& fiveToneFields() {
    using F = FiveToneSettings;
    auto delays = [](const F&, const RadioImage&) { return F::delayList(); };
    auto pttCode = [](const std::string& which, FiveTonePttCode F::*member) {
        return std::vector<Field<F>>{
            {which + " standard",
             [member](const F& s, const RadioImage&) -> std::optional<std::string> {
                 const auto& names = FiveToneStandardNames();
                 const int position = (s.*member).standard;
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
    static const std::vector<Field<F>> fields = [&] {
        std::vector<Field<F>> table = {
            listField<F>("decode standard", &F::decodeStandard, standards()),
            listField<F>("decode response", &F::decodeResponse,
                         [](const F&, const RadioImage&) { return F::responseList(English); }),
            listField<F>("decode tone length", &F::decodeToneLength, toneLengths()),
            listField<F>("pretime", &F::pretime, delays),
            listField<F>("auto reset time", &F::autoResetTime,
                         [](const F&, const RadioImage&) { return F::autoResetTimeList(); }),
            listField<F>("time lapse", &F::timeLapse, delays),
            listField<F>("pause time", &F::pauseTime,
                         [](const F&, const RadioImage&) { return F::pauseTimeList(English); }),
            listField<F>("first delay", &F::firstDelay, delays),
            listField<F>("stop code", &F::stopCode,
                         [](const F&, const RadioImage&) { return F::stopCodeList(English); }),
            listField<F>("stop time", &F::stopTime, [](const F&, const RadioImage&) { return F::stopTimeList(); }),
            listField<F>("decode time", &F::decodeTime,
                         [](const F&, const RadioImage&) { return F::decodeTimeList(); }),
            flagField<F>("side tone", &F::sideTone),
            textField<F>("self id", &F::selfId, F::kSelfIdLength, digit, "at most 5 digits"),
        };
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
    const auto& standards = FiveToneStandardNames();
    return !code.empty() && code.standard >= 0 && code.standard < static_cast<int>(standards.size()) &&
           code.toneLength >= 0 && code.toneLength < static_cast<int>(ToneLengthList().size()) &&
           printableText(code.name, FiveToneCodeTable::kMaxNameLength) &&
           printableText(code.message, FiveToneCodeTable::kMaxMessageLength) &&
           code.digits.size() <= FiveToneCodeTable::kMaxCodeDigits;
}

void writeCodes(const FiveToneCodeTable& table, YAML::Emitter& out) {
    out << YAML::Key << "codes" << YAML::Value << YAML::BeginMap;
    for (std::size_t i = 0; i < table.codes.size(); ++i) {
        const FiveToneCode& code = table.codes[i];
        if (!codeExpressible(code)) {
            continue;
        }
        out << YAML::Key << std::to_string(i) << YAML::Value << YAML::BeginMap;
        out << YAML::Key << "special call" << YAML::Value << YAML::DoubleQuoted
            << kKinds[static_cast<std::size_t>(code.kind)];
        out << YAML::Key << "encode id" << YAML::Value << YAML::DoubleQuoted << code.digits;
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
    if (!node.IsMap()) {
        problems.add(node, "5-tone codes: a map from code numbers to codes is expected");
        return;
    }
    table.codes.fill(FiveToneCode{});  // a code the text does not list is empty
    for (const auto& entry : node) {
        const std::optional<unsigned> number = text::number(entry.first, "5-tone code number", 255, problems);
        if (!number) {
            continue;
        }
        if (*number >= FiveToneCodeTable::kCodes) {
            problems.add(entry.first, "5-tone code number: 0 to 99 is expected, not " + std::to_string(*number));
            continue;
        }
        const std::string what = "5-tone code " + std::to_string(*number);
        const YAML::Node& fields = entry.second;
        if (!isMap(fields, what, problems)) {
            continue;
        }
        checkKeys(fields, {"special call", "encode id", "message", "standard", "tone length", "name"}, what, problems);
        FiveToneCode code;
        if (const YAML::Node kind = fields["special call"]) {
            if (auto position = listValue(kind, what + " special call", kKinds, problems)) {
                code.kind = static_cast<FiveToneCode::Kind>(*position);
            }
        }
        if (const YAML::Node digits = fields["encode id"]) {
            if (auto text = scalar(digits, what + " encode id", problems)) {
                if (text->size() <= FiveToneCodeTable::kMaxCodeDigits &&
                    std::all_of(text->begin(), text->end(), toneDigit)) {
                    code.digits = *text;
                } else {
                    problems.add(digits, what + " encode id: at most 40 tone digits (0-9, A-F)");
                }
            }
        }
        if (const YAML::Node message = fields["message"]) {
            if (auto text = scalar(message, what + " message", problems)) {
                if (code.kind != FiveToneCode::kDataCall) {
                    problems.add(message, what + " message: only a data call has a message");
                } else if (printableText(*text, FiveToneCodeTable::kMaxMessageLength)) {
                    code.message = *text;
                } else {
                    problems.add(message, what + " message: at most 16 printable ASCII characters");
                }
            }
        }
        if (const YAML::Node standard = fields["standard"]) {
            if (auto position = listValue(standard, what + " standard", FiveToneStandardNames(), problems)) {
                code.standard = *position;
            }
        }
        if (const YAML::Node length = fields["tone length"]) {
            if (auto position = listValue(length, what + " tone length", ToneLengthList(), problems)) {
                code.toneLength = *position;
            }
        }
        if (const YAML::Node name = fields["name"]) {
            if (auto text = scalar(name, what + " name", problems)) {
                if (printableText(*text, FiveToneCodeTable::kMaxNameLength)) {
                    code.name = *text;
                } else {
                    problems.add(name, what + " name: at most 7 printable ASCII characters");
                }
            }
        }
        table.codes[*number] = code;
    }
}

// ----- information groups ----------------------------------------------------------------------

void writeGroups(const RadioImage& image, YAML::Emitter& out) {
    out << YAML::Key << "information groups" << YAML::Value << YAML::BeginMap;
    for (int group = 0; group < FiveToneInfoGroup::kGroups; ++group) {
        const FiveToneInfoGroup info = FiveToneInfoGroup::decode(image, group);
        const std::vector<std::string> options = FiveToneInfoGroup::optionList(English);
        const std::vector<std::string> responses = FiveToneInfoGroup::responseList(info.option, English);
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
    if (!node.IsMap()) {
        problems.add(node, "5-tone information groups: a map from group numbers (1-8) to groups is expected");
        return;
    }
    for (const auto& entry : node) {
        const std::optional<unsigned> number = text::number(entry.first, "information group number", 255, problems);
        if (!number) {
            continue;
        }
        if (*number < 1 || *number > FiveToneInfoGroup::kGroups) {
            problems.add(entry.first, "information group number: 1 to 8 is expected, not " + std::to_string(*number));
            continue;
        }
        const int group = static_cast<int>(*number) - 1;
        const std::string what = "information group " + std::to_string(*number);
        const YAML::Node& fields = entry.second;
        if (!isMap(fields, what, problems)) {
            continue;
        }
        checkKeys(fields, {"option", "response", "id", "name"}, what, problems);
        FiveToneInfoGroup info = FiveToneInfoGroup::decode(image, group);
        if (const YAML::Node option = fields["option"]) {
            if (auto position = listValue(option, what + " option", FiveToneInfoGroup::optionList(English), problems)) {
                info.option = *position;
                info.response = FiveToneInfoGroup::optionRule(info.option).response;
            }
        }
        if (const YAML::Node response = fields["response"]) {
            if (auto position = listValue(response, what + " response",
                                          FiveToneInfoGroup::responseList(info.option, English), problems)) {
                info.response = *position;
            }
        }
        if (const YAML::Node id = fields["id"]) {
            if (auto text = scalar(id, what + " id", problems)) {
                if (text->size() <= FiveToneInfoGroup::kIdDigits &&
                    std::all_of(text->begin(), text->end(), toneDigit)) {
                    info.id = *text;
                } else {
                    problems.add(id, what + " id: at most 12 tone digits (0-9, A-F)");
                }
            }
        }
        if (const YAML::Node name = fields["name"]) {
            if (auto text = scalar(name, what + " name", problems)) {
                if (printableText(*text, FiveToneInfoGroup::kNameLength)) {
                    info.name = *text;
                } else {
                    problems.add(name, what + " name: at most 7 printable ASCII characters");
                }
            }
        }
        info.encode(image, group);
    }
}

}  // namespace

// The general 5-tone settings, the encode codes by number (0-99) and the information groups (1-8).
void WriteFiveTone(const RadioImage& image, const RadioImage& lists, YAML::Emitter& out) {
    const FiveToneSettings settings = FiveToneSettings::decode(image);
    out << YAML::Key << "5-tone" << YAML::Value << YAML::BeginMap;
    writeFields(settings, lists, fiveToneFields(), out);
    writeCodes(FiveToneCodeTable::decode(image, settings.selfId), out);
    writeGroups(image, out);
    out << YAML::EndMap;
}

void ReadFiveTone(const YAML::Node& node, RadioImage& image, Problems& problems) {
    if (!isMap(node, "5-tone", problems)) {
        return;
    }
    FiveToneSettings settings = FiveToneSettings::decode(image);
    FiveToneCodeTable table = FiveToneCodeTable::decode(image, settings.selfId);
    readFields(node, "5-tone", settings, image, fiveToneFields(), problems, {"codes", "information groups"});
    settings.encode(image);
    if (const YAML::Node codes = node["codes"]) {
        readCodes(codes, table, problems);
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
    if (!node.IsMap()) {
        problems.add(node, "call list: a map from entry numbers (0-127) to entries is expected");
        return;
    }
    CommunicationNote note;  // an entry the text does not list is empty
    for (const auto& entry : node) {
        const std::optional<unsigned> number = text::number(entry.first, "call list entry number", 255, problems);
        if (!number) {
            continue;
        }
        if (*number >= static_cast<unsigned>(CommunicationNote::kEntries)) {
            problems.add(entry.first, "call list entry number: 0 to 127 is expected, not " + std::to_string(*number));
            continue;
        }
        const std::string what = "call list entry " + std::to_string(*number);
        const YAML::Node& fields = entry.second;
        if (!isMap(fields, what, problems)) {
            continue;
        }
        checkKeys(fields, {"call id", "name"}, what, problems);
        NoteEntry& target = note.entries[*number];
        if (const YAML::Node id = fields["call id"]) {
            if (auto text = scalar(id, what + " call id", problems)) {
                if (text->size() <= CommunicationNote::kCallIdLength &&
                    std::all_of(text->begin(), text->end(), digit)) {
                    target.callId = *text;
                } else {
                    problems.add(id, what + " call id: at most 5 digits");
                }
            }
        }
        if (const YAML::Node name = fields["name"]) {
            if (auto text = scalar(name, what + " name", problems)) {
                if (printableText(*text, CommunicationNote::kNameLength)) {
                    target.name = *text;
                } else {
                    problems.add(name, what + " name: at most 7 printable ASCII characters");
                }
            }
        }
    }
    note.encode(image);
}

}  // namespace vm::text
