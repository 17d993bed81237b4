#include "ConfigText.h"

#include <yaml-cpp/yaml.h>

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>

#include "AppState.h"
#include "Bands.h"
#include "ChannelEdit.h"
#include "ChannelRecord.h"
#include "ChannelTable.h"
#include "FrequencyCodec.h"
#include "Strings.h"
#include "ToneCodec.h"

namespace vm {

namespace {

constexpr int kFormatVersion = 1;

// The lists of a channel's fields as the text names their values (the stored value is the position).
const std::vector<std::string> kSpacings = {"25K", "20K", "12.5K"};
const std::vector<std::string> kPowers = {"High", "Mid", "Low"};
const std::vector<std::string> kSignallings = {"Off", "DTMF", "2-Tone", "5-Tone"};
const std::vector<std::string> kPttIds = {"Off", "Begin", "End", "Begin/End"};
const std::vector<std::string> kBusyLockouts = {"Off", "Repeater", "Busy"};

std::string hexByte(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
    return text;
}

std::string hexAddress(std::size_t address) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%04zX", address);
    return text;
}

// The problems of one import, each at the node it is about.
class Problems {
public:
    void add(const YAML::Node& node, const std::string& message) { add(node.Mark(), message); }
    void add(const YAML::Mark& mark, const std::string& message) {
        m_list.push_back(TextProblem{mark.is_null() ? 0 : mark.line + 1, mark.is_null() ? 0 : mark.column + 1, message});
    }
    bool empty() const { return m_list.empty(); }
    std::vector<TextProblem> take() { return std::move(m_list); }

private:
    std::vector<TextProblem> m_list;
};

std::optional<std::string> scalar(const YAML::Node& node, const std::string& what, Problems& problems) {
    if (!node.IsScalar()) {
        problems.add(node, what + ": a single value is expected");
        return std::nullopt;
    }
    return node.Scalar();
}

std::optional<int> listValue(const YAML::Node& node, const std::string& what, const std::vector<std::string>& list,
                             Problems& problems) {
    const std::optional<std::string> text = scalar(node, what, problems);
    if (!text) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == *text) {
            return static_cast<int>(i);
        }
    }
    std::string choices;
    for (const std::string& entry : list) {
        choices += (choices.empty() ? "" : ", ") + entry;
    }
    problems.add(node, what + ": '" + *text + "' is not one of " + choices);
    return std::nullopt;
}

std::optional<bool> flag(const YAML::Node& node, const std::string& what, Problems& problems) {
    const std::optional<std::string> text = scalar(node, what, problems);
    if (text == "true" || text == "false") {
        return text == "true";
    }
    if (text) {
        problems.add(node, what + ": true or false is expected, not '" + *text + "'");
    }
    return std::nullopt;
}

std::optional<unsigned> number(const YAML::Node& node, const std::string& what, unsigned maximum,
                               Problems& problems) {
    const std::optional<std::string> text = scalar(node, what, problems);
    if (!text) {
        return std::nullopt;
    }
    const std::string& t = *text;
    const bool hex = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
    const std::string digits = hex ? t.substr(2) : t;
    unsigned long value = 0;
    bool ok = !digits.empty() && digits.size() <= 8;
    for (char c : digits) {
        const int digit = c >= '0' && c <= '9'             ? c - '0'
                          : hex && c >= 'a' && c <= 'f'    ? c - 'a' + 10
                          : hex && c >= 'A' && c <= 'F'    ? c - 'A' + 10
                                                           : -1;
        ok = ok && digit >= 0;
        value = value * (hex ? 16 : 10) + static_cast<unsigned long>(std::max(digit, 0));
    }
    if (!ok || value > maximum) {
        problems.add(node, what + ": a number from 0 to " + std::to_string(maximum) + " is expected, not '" + t + "'");
        return std::nullopt;
    }
    return static_cast<unsigned>(value);
}

// ----- model -----------------------------------------------------------------------------------

std::uint8_t modelCodeOf(const RadioImage& image) { return image.byte(AppState::kModelCodeAddress); }

// ----- channels --------------------------------------------------------------------------------

std::optional<int> rowOfLabel(const std::string& label) {
    for (int row = 1; row <= kChannelRows; ++row) {
        if (RowLabel(row) == label) {
            return row;
        }
    }
    return std::nullopt;
}

// Whether a frequency text is one the import takes: in the band and on the raster.
bool validRx(const std::string& text, const BandLimits& limits) {
    return !text.empty() &&
           FrequencyUnits(text, NumberLocale{}) ==
               FrequencyUnits(NormalizeRxFrequency(text, limits, NumberLocale{}).text, NumberLocale{});
}

bool validTx(const std::string& text, const BandLimits& limits) {
    const NormalizedFrequency normal = NormalizeTxFrequency(text, limits, NumberLocale{});
    return !text.empty() && !normal.outOfRange &&
           FrequencyUnits(text, NumberLocale{}) == FrequencyUnits(normal.text, NumberLocale{});
}

bool printableName(const std::string& name) {
    bool printable = name.size() <= 7;
    for (char c : name) {
        printable = printable && c >= 0x20 && c <= 0x7E;
    }
    return printable;
}

// Only values the import takes are written; anything else (a damaged record, a value outside
// its list) reads as the editors read it, and the bytes come back through the overrides.
void exportChannels(const RadioImage& image, YAML::Emitter& out) {
    const std::uint8_t model = modelCodeOf(image);
    const BandLimits limits = BandLimitsFor(model);
    const ToneTable tones = BuildToneTable(English, NumberLocale{});
    out << YAML::Key << "channels" << YAML::Value << YAML::BeginMap;
    for (int row = 1; row <= kChannelRows; ++row) {
        const RecordView record = ChannelRecord(image, row);
        const ChannelView channel(record);
        const std::string rx = GetFrequencyText(record, Kind::Rx, "", limits, NumberLocale{});
        if (!channel.holdsChannel() || !validRx(rx, limits)) {
            continue;  // the grid shows such a row empty
        }
        auto listed = [](const std::vector<std::string>& list, unsigned value) {
            return value < list.size() ? list[value] : list.front();
        };
        out << YAML::Key << RowLabel(row) << YAML::Value << YAML::BeginMap;
        out << YAML::Key << "rx" << YAML::Value << YAML::DoubleQuoted << rx;
        if (const std::string tx = GetFrequencyText(record, Kind::Tx, rx, limits, NumberLocale{}); validTx(tx, limits)) {
            out << YAML::Key << "tx" << YAML::Value << YAML::DoubleQuoted << tx;
        }
        if (const std::string name = DecodeChannelName(record); printableName(name)) {
            out << YAML::Key << "name" << YAML::Value << YAML::DoubleQuoted << name;
        }
        out << YAML::Key << "step" << YAML::Value << StepText(channel.step(), model);
        out << YAML::Key << "spacing" << YAML::Value << listed(kSpacings, channel.spacing());
        out << YAML::Key << "power" << YAML::Value << listed(kPowers, channel.power());
        for (const auto& [key, kind] : {std::pair{"rx tone", Kind::Rx}, std::pair{"tx tone", Kind::Tx}}) {
            if (const std::string tone = GetToneText(record, kind, tones, English); tones.find(tone)) {
                out << YAML::Key << key << YAML::Value << YAML::DoubleQuoted << tone;
            }
        }
        out << YAML::Key << "signalling" << YAML::Value << listed(kSignallings, channel.signalling());
        out << YAML::Key << "dtmf code" << YAML::Value << "M" + std::to_string(channel.dtmfCodeGroup() + 1);
        out << YAML::Key << "2-tone code" << YAML::Value << static_cast<int>(channel.twoToneCode());
        out << YAML::Key << "5-tone code" << YAML::Value << static_cast<int>(channel.fiveToneCode());
        out << YAML::Key << "squelch" << YAML::Value
            << SquelchModeText(channel.squelchMode() <= kSquelchToneOrSignal ? channel.squelchMode() : 0, English);
        out << YAML::Key << "dtmf ptt id" << YAML::Value << listed(kPttIds, channel.dtmfPttId());
        out << YAML::Key << "5-tone ptt id" << YAML::Value << listed(kPttIds, channel.fiveTonePttId());
        out << YAML::Key << "scrambler" << YAML::Value << (channel.scrambler() != 0);
        out << YAML::Key << "busy lockout" << YAML::Value << listed(kBusyLockouts, channel.busyLockout());
        out << YAML::Key << "tx off" << YAML::Value << channel.txOff();
        out << YAML::Key << "reverse" << YAML::Value << channel.reverse();
        out << YAML::Key << "compander" << YAML::Value << channel.compander();
        out << YAML::Key << "talk around" << YAML::Value << channel.talkAround();
        if (HasBitmapBits(row - 1)) {
            out << YAML::Key << "scan skip" << YAML::Value << BitmapBit(image, mem::kScanSkipBitmap, row - 1);
        }
        out << YAML::EndMap;
    }
    out << YAML::EndMap;
}

// The fields of one channel in the order they are applied (the TX frequency after the RX one).
const std::vector<std::string> kChannelFieldNames = {
    "rx",       "tx",          "name",        "step",    "spacing",      "power",  "rx tone",
    "tx tone",  "signalling",  "dtmf code",   "2-tone code", "5-tone code", "squelch", "dtmf ptt id",
    "5-tone ptt id", "scrambler", "busy lockout", "tx off", "reverse",  "compander", "talk around",
    "scan skip",
};

void importChannel(const YAML::Node& node, int row, RadioImage& image, Problems& problems) {
    const std::uint8_t model = modelCodeOf(image);
    const BandLimits limits = BandLimitsFor(model);
    const NumberLocale locale{};
    const ToneTable tones = BuildToneTable(English, locale);
    const std::string label = "channel " + RowLabel(row);
    if (!node.IsMap()) {
        problems.add(node, label + ": a map of fields is expected");
        return;
    }
    for (const auto& entry : node) {
        const std::string key = entry.first.IsScalar() ? entry.first.Scalar() : std::string();
        if (std::find(kChannelFieldNames.begin(), kChannelFieldNames.end(), key) == kChannelFieldNames.end() ||
            (key == "scan skip" && !HasBitmapBits(row - 1))) {
            problems.add(entry.first, label + ": unknown field '" + key + "'");
        }
    }
    if (!node["rx"]) {
        problems.add(node, label + ": the rx frequency is missing");
        return;
    }
    // A channel starts as the record the base holds, marked in use; each field then goes in.
    RecordSpan record = ChannelRecord(image, row);
    const MutableChannelView channel(record);
    if (HasBitmapBits(row - 1)) {
        SetBitmapBit(image, mem::kEmptyChannelBitmap, row - 1, false);
    }
    auto field = [&](const char* name) -> std::optional<YAML::Node> {
        const YAML::Node value = node[name];
        if (!value) {
            return std::nullopt;
        }
        return value;
    };
    const std::string what = label + " ";
    std::string rxText;
    if (auto value = field("rx")) {
        if (auto text = scalar(*value, what + "rx", problems)) {
            const NormalizedFrequency normal = NormalizeRxFrequency(*text, limits, locale);
            if (text->empty() || FrequencyUnits(*text, locale) != FrequencyUnits(normal.text, locale)) {
                problems.add(*value, what + "rx: " + (text->empty() ? std::string("empty") : "'" + *text + "'") +
                                         " is not a frequency of the band and raster (the grid makes it " +
                                         normal.text + ")");
            } else {
                rxText = normal.text;
                PutFrequencyText(record, Kind::Rx, rxText, "", locale);
            }
        }
    }
    if (auto value = field("tx"); value && !rxText.empty()) {
        if (auto text = scalar(*value, what + "tx", problems)) {
            if (!validTx(*text, limits)) {
                problems.add(*value, what + "tx: '" + *text + "' is not a frequency of the band and raster");
            } else if (FrequencyUnits(GetFrequencyText(record, Kind::Tx, rxText, limits, locale), locale) !=
                       FrequencyUnits(*text, locale)) {
                // a record that already gives this TX keeps its offset bytes as they are
                PutFrequencyText(record, Kind::Tx, NormalizeTxFrequency(*text, limits, locale).text, rxText, locale);
            }
        }
    }
    if (auto value = field("name")) {
        if (auto text = scalar(*value, what + "name", problems)) {
            if (!printableName(*text)) {
                problems.add(*value, what + "name: at most 7 printable ASCII characters");
            } else {
                EncodeChannelName(record, *text);
            }
        }
    }
    if (auto value = field("step")) {
        if (auto step = listValue(*value, what + "step", StepTexts(model), problems)) {
            channel.set(mem::rec::kStep, static_cast<unsigned>(*step));
        }
    }
    auto listField = [&](const char* name, const std::vector<std::string>& list, const mem::Field& target) {
        if (auto value = field(name)) {
            if (auto position = listValue(*value, what + name, list, problems)) {
                channel.set(target, static_cast<unsigned>(*position));
            }
        }
    };
    auto flagField = [&](const char* name, const mem::Field& target) {
        if (auto value = field(name)) {
            if (auto on = flag(*value, what + name, problems)) {
                channel.set(target, *on ? 1U : 0U);
            }
        }
    };
    auto numberField = [&](const char* name, const mem::Field& target) {
        if (auto value = field(name)) {
            if (auto n = number(*value, what + name, 255, problems)) {
                channel.set(target, *n);
            }
        }
    };
    listField("spacing", kSpacings, mem::rec::kSpacing);
    listField("power", kPowers, mem::rec::kPower);
    for (const auto& [name, kind] : {std::pair{"rx tone", Kind::Rx}, std::pair{"tx tone", Kind::Tx}}) {
        if (auto value = field(name)) {
            if (auto text = scalar(*value, what + name, problems)) {
                if (!tones.find(*text)) {
                    problems.add(*value, what + name + ": '" + *text + "' is not a tone of this radio");
                } else {
                    PutToneText(record, kind, *text, tones, English);
                }
            }
        }
    }
    listField("signalling", kSignallings, mem::rec::kSignalling);
    if (auto value = field("dtmf code")) {
        std::vector<std::string> groups;
        for (int i = 1; i <= 16; ++i) {
            groups.push_back("M" + std::to_string(i));
        }
        if (auto group = listValue(*value, what + "dtmf code", groups, problems)) {
            channel.set(mem::rec::kDtmfCodeGroup, static_cast<unsigned>(*group));
        }
    }
    numberField("2-tone code", mem::rec::kTwoToneCode);
    numberField("5-tone code", mem::rec::kFiveToneCode);
    if (auto value = field("squelch")) {
        std::vector<std::string> modes;
        for (std::uint8_t mode = 0; mode <= kSquelchToneOrSignal; ++mode) {
            modes.push_back(SquelchModeText(mode, English));
        }
        if (auto mode = listValue(*value, what + "squelch", modes, problems)) {
            channel.set(mem::rec::kSquelchMode, static_cast<unsigned>(*mode));
        }
    }
    listField("dtmf ptt id", kPttIds, mem::rec::kDtmfPttId);
    listField("5-tone ptt id", kPttIds, mem::rec::kFiveTonePttId);
    flagField("scrambler", mem::rec::kScrambler);
    listField("busy lockout", kBusyLockouts, mem::rec::kBusyLockout);
    flagField("tx off", mem::rec::kTxOff);
    flagField("reverse", mem::rec::kReverse);
    flagField("compander", mem::rec::kCompander);
    flagField("talk around", mem::rec::kTalkAround);
    if (auto value = field("scan skip"); value && HasBitmapBits(row - 1)) {
        if (auto on = flag(*value, what + "scan skip", problems)) {
            SetBitmapBit(image, mem::kScanSkipBitmap, row - 1, *on);
        }
    }
}

void importChannels(const YAML::Node& node, RadioImage& image, Problems& problems) {
    if (!node.IsMap()) {
        problems.add(node, "channels: a map from channel numbers to channels is expected");
        return;
    }
    std::set<int> given;
    for (const auto& entry : node) {
        const std::string label = entry.first.IsScalar() ? entry.first.Scalar() : std::string();
        const std::optional<int> row = rowOfLabel(label);
        if (!row) {
            problems.add(entry.first, "channels: '" + label + "' is no channel (0-199, PA, PB, VFO)");
            continue;
        }
        given.insert(*row);
    }
    // Channels the text does not list are empty, as the grid stores an empty row.
    for (int row = 1; row <= kChannelRows; ++row) {
        if (!given.count(row)) {
            StoreEmptyRow(image, row);
        }
    }
    for (const auto& entry : node) {
        if (const std::optional<int> row = rowOfLabel(entry.first.IsScalar() ? entry.first.Scalar() : "")) {
            importChannel(entry.second, *row, image, problems);
        }
    }
}

// ----- sections --------------------------------------------------------------------------------

struct Section {
    const char* key;
    void (*write)(const RadioImage& image, YAML::Emitter& out);  // emits key and value
    void (*read)(const YAML::Node& node, RadioImage& image, Problems& problems);
};

const std::array kSections = {
    Section{"channels", exportChannels, importChannels},
};

// ----- raw bytes -------------------------------------------------------------------------------

// Bytes as runs of up to 16 consecutive addresses: "0x0100": "FF FF 00".
void writeBytes(YAML::Emitter& out, const RadioImage& image, const std::vector<bool>& listed) {
    out << YAML::BeginMap;
    for (std::size_t address = 0; address < kImageSize;) {
        if (!listed[address]) {
            ++address;
            continue;
        }
        const std::size_t start = address;
        std::string hex;
        while (address < kImageSize && listed[address] && address - start < 16) {
            char digits[4];
            std::snprintf(digits, sizeof digits, "%02X", unsigned{image.byte(address)});
            hex += (hex.empty() ? "" : " ") + std::string(digits);
            ++address;
        }
        out << YAML::Key << hexAddress(start) << YAML::Value << YAML::DoubleQuoted << hex;
    }
    out << YAML::EndMap;
}

void readBytes(const YAML::Node& node, const char* key, RadioImage& image, Problems& problems) {
    if (!node.IsMap()) {
        problems.add(node, std::string(key) + ": a map from addresses to hex bytes is expected");
        return;
    }
    for (const auto& entry : node) {
        const std::optional<unsigned> address = number(entry.first, std::string(key) + " address",
                                                       static_cast<unsigned>(kImageSize - 1), problems);
        const std::optional<std::string> text = scalar(entry.second, std::string(key), problems);
        if (!address || !text) {
            continue;
        }
        std::vector<std::uint8_t> bytes;
        bool ok = true;
        for (std::size_t i = 0; i < text->size();) {
            if ((*text)[i] == ' ') {
                ++i;
                continue;
            }
            unsigned value = 0;
            int used = 0;
            ok = ok && i + 2 <= text->size() && std::sscanf(text->c_str() + i, "%2x%n", &value, &used) == 1 && used == 2;
            if (!ok) {
                break;
            }
            bytes.push_back(static_cast<std::uint8_t>(value));
            i += 2;
        }
        if (!ok || bytes.empty() || *address + bytes.size() > kImageSize) {
            problems.add(entry.second, std::string(key) + " at " + hexAddress(*address) +
                                           ": hex bytes separated by blanks, within the 16,384-byte image, are expected");
            continue;
        }
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            image.setByte(*address + i, bytes[i]);
        }
    }
}

// Applies every section of a parsed text onto the image.
void applySections(const YAML::Node& root, RadioImage& image, Problems& problems) {
    for (const Section& section : kSections) {
        if (const YAML::Node node = root[section.key]) {
            section.read(node, image, problems);
        }
    }
}

RadioImage baseImage(std::uint8_t model) { return DefaultImage(model, kDefaultPowerOnPassword); }

}  // namespace

std::string ExportConfigText(const RadioImage& image) {
    const std::uint8_t model = modelCodeOf(image);
    // The sections alone, emitted then read back, onto a base of all 0x00 and one of all 0xFF:
    // the bits that come out the same either way are the ones the sections own.
    YAML::Emitter sectionsOut;
    sectionsOut << YAML::BeginMap;
    for (const Section& section : kSections) {
        section.write(image, sectionsOut);
    }
    sectionsOut << YAML::EndMap;
    const YAML::Node sections = YAML::Load(sectionsOut.c_str());
    std::array<RadioImage, 2> bases;
    for (std::size_t b = 0; b < bases.size(); ++b) {
        for (std::size_t a = 0; a < kImageSize; ++a) {
            bases[b].setByte(a, b == 0 ? 0x00 : 0xFF);
        }
        bases[b].setByte(AppState::kModelCodeAddress, model);
        Problems ignored;
        applySections(sections, bases[b], ignored);
    }
    const RadioImage defaults = baseImage(model);
    std::vector<bool> unmapped(kImageSize, false);
    RadioImage rebuilt = defaults;
    for (std::size_t a = 0; a < kImageSize; ++a) {
        const bool owned = a == AppState::kModelCodeAddress || (bases[0].byte(a) ^ bases[1].byte(a)) == 0;
        if (!owned && image.byte(a) != defaults.byte(a)) {
            unmapped[a] = true;
            rebuilt.setByte(a, image.byte(a));
        }
    }
    Problems ignored;
    applySections(sections, rebuilt, ignored);
    std::vector<bool> overrides(kImageSize, false);
    for (std::size_t a = 0; a < kImageSize; ++a) {
        overrides[a] = a != AppState::kModelCodeAddress && rebuilt.byte(a) != image.byte(a);
    }

    YAML::Emitter out;
    out << YAML::Comment("vmprog configuration: " + ModelName(model));
    out << YAML::BeginMap;
    out << YAML::Key << "format" << YAML::Value << kFormatVersion;
    out << YAML::Key << "model" << YAML::Value << hexByte(model);
    for (const Section& section : kSections) {
        section.write(image, out);
    }
    out << YAML::Key << "unmapped" << YAML::Value
        << YAML::Comment("bytes no section owns that differ from the model's default");
    writeBytes(out, image, unmapped);
    out << YAML::Key << "overrides" << YAML::Value
        << YAML::Comment("values the sections above cannot express; applied last");
    writeBytes(out, image, overrides);
    out << YAML::EndMap;
    return std::string(out.c_str()) + "\n";
}

std::variant<RadioImage, std::vector<TextProblem>> ImportConfigText(std::string_view text) {
    Problems problems;
    YAML::Node parsed;
    try {
        parsed = YAML::Load(std::string(text));
    } catch (const YAML::ParserException& error) {
        problems.add(error.mark, "not a YAML text: " + error.msg);
        return problems.take();
    }
    const YAML::Node& root = parsed;  // read only: a lookup must never add a key
    if (!root.IsMap()) {
        problems.add(root, "a configuration text is a map of sections");
        return problems.take();
    }
    static const std::set<std::string> kKnown = [] {
        std::set<std::string> known = {"format", "model", "unmapped", "overrides"};
        for (const Section& section : kSections) {
            known.insert(section.key);
        }
        return known;
    }();
    for (const auto& entry : root) {
        const std::string key = entry.first.IsScalar() ? entry.first.Scalar() : std::string();
        if (!kKnown.count(key)) {
            problems.add(entry.first, "unknown section '" + key + "'");
        }
    }
    if (const YAML::Node format = root["format"]) {
        const std::optional<unsigned> version = number(format, "format", 255, problems);
        if (version && *version > kFormatVersion) {
            problems.add(format, "format " + std::to_string(*version) + " is newer than this program reads (" +
                                     std::to_string(kFormatVersion) + ")");
        }
    }
    const YAML::Node modelNode = root["model"];
    if (!modelNode) {
        problems.add(root, "the model is missing (model: 0x31 for the VM50, 0x03 for the VM40)");
        return problems.take();
    }
    const std::optional<unsigned> model = number(modelNode, "model", 255, problems);
    if (!model) {
        return problems.take();
    }
    RadioImage image = baseImage(static_cast<std::uint8_t>(*model));
    if (const YAML::Node node = root["unmapped"]; node && !node.IsNull()) {
        readBytes(node, "unmapped", image, problems);
    }
    applySections(root, image, problems);
    if (const YAML::Node node = root["overrides"]; node && !node.IsNull()) {
        readBytes(node, "overrides", image, problems);
    }
    image.setByte(AppState::kModelCodeAddress, static_cast<std::uint8_t>(*model));
    if (!problems.empty()) {
        return problems.take();
    }
    return image;
}

}  // namespace vm
