// SPDX-License-Identifier: GPL-3.0-or-later

#include "Bands.h"
#include "ChannelEdit.h"
#include "ChannelRecord.h"
#include "ChannelRows.h"
#include "ChannelText.h"
#include "Configuration.h"
#include "Strings.h"
#include "TextFields.h"
#include "ToneCodec.h"

namespace vm::text {

namespace {

// The lists of a channel's fields as the text names their values (the stored value is the position).
const std::vector<std::string> kSpacings = {"25K", "20K", "12.5K"};
// The stored value indexes these lists: a power of 1 is written as "Mid", and importing "Mid"
// stores 1 again.
const std::vector<std::string> kPowers = {"High", "Mid", "Low"};
const std::vector<std::string> kSignallings = {"Off", "DTMF", "2-Tone", "5-Tone"};
const std::vector<std::string> kPttIds = {"Off", "Begin", "End", "Begin/End"};
const std::vector<std::string> kBusyLockouts = {"Off", "Repeater", "Busy"};

// The tone names the text uses; built once, since a table holds over a thousand names and an
// export reads every channel several times.
const ToneTable& textTones() {
    static const ToneTable tones = BuildToneTable(Language::English, NumberLocale{});
    return tones;
}

// Searches rows 1..kChannelRows for the one whose RowLabel matches exactly; an unknown or empty
// label gives nullopt.
std::optional<int> rowOfLabel(const std::string& label) {
    for (int row = 1; row <= kChannelRows; ++row) {
        if (RowLabel(row) == label) {
            return row;
        }
    }
    return std::nullopt;
}

// The text layer of the text form: English names, "." decimals.
const TextContext& textContext() {
    static const TextContext context(Language::English, NumberLocale{});
    return context;
}

// Whether a frequency is one the import takes: in the band and on the raster.
bool validRx(long long units, const ChannelText& text) { return text.rxEntry(text.frequency(units)).units == units; }

// Takes the typed TX text only when it is non-empty and in range, and txEntry keeps exactly the
// units the text spells. A value that entry would snap to another raster step is rejected rather
// than silently changed.
bool validTx(std::string_view typed, const ChannelText& text) {
    const FrequencyEntry entry = text.txEntry(typed);
    return !typed.empty() && !entry.outOfRange && entry.units == text.frequencyUnits(typed);
}

// At most 7 bytes, each in 0x20..0x7E, and an empty name passes. The export and the import use
// this same test, so the export only writes names the import accepts.
bool printableName(const std::string& name) {
    bool printable = name.size() <= 7;
    for (char c : name) {
        printable = printable && c >= 0x20 && c <= 0x7E;
    }
    return printable;
}

// Whether the text holds a row: a channel whose RX frequency the import takes.
bool written(const RadioImage& image, int row) {
    // A row counts as written only when its RX decodes and formatting it, then entering it again,
    // gives the same units. A damaged or off-raster RX makes the row count as empty.
    const ChannelText text(textContext(), modelCodeOf(image));
    const std::optional<long long> rx = DecodeRx(ChannelAt(image, row), text.limits());
    return rx && validRx(*rx, text);
}

}  // namespace

// Rows that WriteChannels would leave out are stored empty in a copy, and every other row keeps
// its bytes unchanged.
RadioImage ChannelsAsImported(const RadioImage& image) {
    RadioImage imported = image;
    for (int row = 1; row <= kChannelRows; ++row) {
        if (!written(image, row)) {
            StoreEmptyRow(imported, row);
        }
    }
    return imported;
}

// Only values the import takes are written; anything else (a damaged record, a value outside
// its list) reads as the editors read it, and the bytes come back through the overrides.
void WriteChannels(const RadioImage& image, const RadioImage&, YAML::Emitter& out) {
    // Each written row becomes a map under its row label, with its keys in the same order as
    // kChannelFieldNames.
    const std::uint8_t model = modelCodeOf(image);
    const ChannelText text(textContext(), model);
    const ToneTable& tones = textTones();
    out << YAML::Key << "channels" << YAML::Value << YAML::BeginMap;
    for (int row = 1; row <= kChannelRows; ++row) {
        if (!written(image, row)) {
            continue;  // the grid shows such a row empty
        }
        const ChannelView channel = ChannelAt(image, row);
        // written() has just checked that DecodeRx gives a value for this row.
        const long long rx = *DecodeRx(channel, text.limits());
        // A stored value past the end of its list is written as the first entry. For example, a
        // power of 5 is written as "High", and the import then stores 0.
        auto listed = [](const std::vector<std::string>& list, unsigned value) {
            return value < list.size() ? list[value] : list.front();
        };
        out << YAML::Key << RowLabel(row) << YAML::Value << YAML::BeginMap;
        out << YAML::Key << "rx" << YAML::Value << YAML::DoubleQuoted << text.frequency(rx);
        // TX is left out when its text would not enter again as the same frequency. Without a tx
        // key, the import leaves the record's TX bytes as they are.
        if (const std::string tx = text.frequency(DecodeTx(channel, rx, text.limits())); validTx(tx, text)) {
            out << YAML::Key << "tx" << YAML::Value << YAML::DoubleQuoted << tx;
        }
        // An unprintable or overlong name is left out rather than written in a form the import
        // would reject.
        if (const std::string name = ChannelText::name(DecodeName(channel)); printableName(name)) {
            out << YAML::Key << "name" << YAML::Value << YAML::DoubleQuoted << name;
        }
        out << YAML::Key << "step" << YAML::Value << YAML::DoubleQuoted << StepText(channel.step(), model);
        out << YAML::Key << "spacing" << YAML::Value << YAML::DoubleQuoted << listed(kSpacings, channel.spacing());
        out << YAML::Key << "power" << YAML::Value << YAML::DoubleQuoted << listed(kPowers, channel.power());
        for (const auto& [key, kind] : {std::pair{"rx tone", Kind::Rx}, std::pair{"tx tone", Kind::Tx}}) {
            // Only a tone name that the English tone table knows is written, because the import
            // looks names up in that same table.
            if (const std::string tone = text.tone(DecodeTone(channel, kind)); tones.find(tone)) {
                out << YAML::Key << key << YAML::Value << YAML::DoubleQuoted << tone;
            }
        }
        out << YAML::Key << "signalling" << YAML::Value << YAML::DoubleQuoted
            << listed(kSignallings, channel.signalling());
        // Group 0..15 is written as M1..M16, which matches the groups list the import builds.
        out << YAML::Key << "dtmf code" << YAML::Value << YAML::DoubleQuoted
            << "M" + std::to_string(channel.dtmfCodeGroup() + 1);
        // Written as a plain number, not a quoted string; the import reads it back with an upper
        // limit of 255.
        out << YAML::Key << "2-tone code" << YAML::Value << static_cast<int>(channel.twoToneCode());
        out << YAML::Key << "5-tone code" << YAML::Value << static_cast<int>(channel.fiveToneCode());
        // A mode above kSquelchToneOrSignal is written as mode 0, so the text only holds names
        // from the import's list of modes.
        out << YAML::Key << "squelch" << YAML::Value << YAML::DoubleQuoted
            << SquelchModeText(channel.squelchMode() <= kSquelchToneOrSignal ? channel.squelchMode() : 0,
                               Language::English);
        out << YAML::Key << "dtmf ptt id" << YAML::Value << YAML::DoubleQuoted << listed(kPttIds, channel.dtmfPttId());
        out << YAML::Key << "5-tone ptt id" << YAML::Value << YAML::DoubleQuoted
            << listed(kPttIds, channel.fiveTonePttId());
        out << YAML::Key << "scrambler" << YAML::Value << (channel.scrambler() != 0);
        out << YAML::Key << "busy lockout" << YAML::Value << YAML::DoubleQuoted
            << listed(kBusyLockouts, channel.busyLockout());
        out << YAML::Key << "tx off" << YAML::Value << channel.txOff();
        out << YAML::Key << "reverse" << YAML::Value << channel.reverse();
        out << YAML::Key << "compander" << YAML::Value << channel.compander();
        out << YAML::Key << "talk around" << YAML::Value << channel.talkAround();
        // Only rows that have a bit in the bitmaps get the key. Row r uses bit r - 1, so row 1
        // uses bit 0.
        if (HasBitmapBits(row - 1)) {
            out << YAML::Key << "scan skip" << YAML::Value << BitmapBit(image, mem::kScanSkipBitmap, row - 1);
        }
        out << YAML::EndMap;
    }
    out << YAML::EndMap;
}

namespace {

// The fields of one channel in the order they are applied (the TX frequency after the RX one).
const std::vector<std::string> kChannelFieldNames = {
    "rx",      "tx",          "name",          "step",      "spacing",      "power",
    "rx tone", "tx tone",     "signalling",    "dtmf code", "2-tone code",  "5-tone code",
    "squelch", "dtmf ptt id", "5-tone ptt id", "scrambler", "busy lockout", "tx off",
    "reverse", "compander",   "talk around",   "scan skip",
};

// Applies one channel map onto the row's existing record. Each field that parses is written. A
// field that does not parse is reported and keeps the record's value, and other fields still go
// in.
void importChannel(const YAML::Node& node, int row, RadioImage& image, Problems& problems) {
    const std::uint8_t model = modelCodeOf(image);
    const ChannelText text(textContext(), model);
    const ToneTable& tones = textTones();
    const std::string label = "channel " + RowLabel(row);
    if (!node.IsMap()) {
        problems.add(node, label + ": a map of fields is expected");
        return;
    }
    for (const auto& entry : node) {
        // A non-scalar key becomes "" and is then reported as an unknown field.
        const std::string key = entry.first.IsScalar() ? entry.first.Scalar() : std::string();
        // "scan skip" is a known name but counts as unknown on a row that has no bitmap bit.
        if (std::find(kChannelFieldNames.begin(), kChannelFieldNames.end(), key) == kChannelFieldNames.end() ||
            (key == "scan skip" && !HasBitmapBits(row - 1))) {
            problems.add(entry.first, label + ": unknown field '" + key + "'");
        }
    }
    // A map without rx changes nothing, not even the empty-channel bit, so the row stays as
    // ReadChannels stored it.
    if (!node["rx"]) {
        problems.add(node, label + ": the rx frequency is missing");
        return;
    }
    // A channel starts as the record the base holds, marked in use; each field then goes in.
    const MutableChannelView channel = ChannelAt(image, row);
    if (HasBitmapBits(row - 1)) {
        SetBitmapBit(image, mem::kEmptyChannelBitmap, row - 1, false);
    }
    // With yaml-cpp, looking up an absent key on a const node gives an invalid node, which becomes
    // nullopt here.
    auto field = [&](const char* name) -> std::optional<YAML::Node> {
        const YAML::Node value = node[name];
        if (!value) {
            return std::nullopt;
        }
        return value;
    };
    const std::string what = label + " ";
    std::optional<long long> rx;
    if (auto value = field("rx")) {
        if (auto typed = scalar(*value, what + "rx", problems)) {
            const FrequencyEntry entry = text.rxEntry(*typed);
            // The typed text must equal what rxEntry makes of it. If rxEntry would move it to
            // another frequency, the units differ and the message shows the value the grid would
            // use.
            if (typed->empty() || text.frequencyUnits(*typed) != entry.units) {
                problems.add(*value, what + "rx: " + (typed->empty() ? std::string("empty") : "'" + *typed + "'") +
                                         " is not a frequency of the band and raster (the grid makes it " +
                                         text.frequency(entry.units) + ")");
            } else {
                rx = entry.units;
                EncodeRx(channel, *rx);
            }
        }
    }
    // TX is encoded relative to RX, so it is applied only after an accepted rx, and a rejected rx
    // skips tx as well.
    if (auto value = field("tx"); value && rx) {
        if (auto typed = scalar(*value, what + "tx", problems)) {
            // The value is computed before the check but only used once validTx has accepted the
            // text.
            const long long tx = text.frequencyUnits(*typed);
            if (!validTx(*typed, text)) {
                problems.add(*value, what + "tx: '" + *typed + "' is not a frequency of the band and raster");
            } else if (DecodeTx(channel, *rx, text.limits()) != tx) {
                // a record that already gives this TX keeps its offset bytes as they are
                EncodeTx(channel, *rx, tx);
            }
        }
    }
    if (auto value = field("name")) {
        if (auto typed = scalar(*value, what + "name", problems)) {
            if (!printableName(*typed)) {
                problems.add(*value, what + "name: at most 7 printable ASCII characters");
            } else {
                // nameBytes turns the accepted text into the record's fixed-size name bytes, which
                // then overwrite the stored name.
                const ChannelName bytes = ChannelText::nameBytes(*typed);
                std::copy(bytes.begin(), bytes.end(), channel.name().begin());
            }
        }
    }
    if (auto value = field("step")) {
        // The step list depends on the model, and the position of the matching text is stored.
        if (auto step = listValue(*value, what + "step", StepTexts(model), problems)) {
            channel.set(mem::rec::kStep, static_cast<unsigned>(*step));
        }
    }
    // Shared pattern for fields named by a list: the position of the matching text becomes the
    // field value, and a text not in the list is left to listValue to report.
    auto listField = [&](const char* name, const std::vector<std::string>& list, const mem::Field& target) {
        if (auto value = field(name)) {
            if (auto position = listValue(*value, what + name, list, problems)) {
                channel.set(target, static_cast<unsigned>(*position));
            }
        }
    };
    // true stores 1 and false stores 0, and a value flag() rejects leaves the field unchanged.
    auto flagField = [&](const char* name, const mem::Field& target) {
        if (auto value = field(name)) {
            if (auto on = flag(*value, what + name, problems)) {
                channel.set(target, *on ? 1U : 0U);
            }
        }
    };
    // number() is given 255 as the limit.
    auto numberField = [&](const char* name, const mem::Field& target) {
        if (auto value = field(name)) {
            if (auto n = number(*value, what + name, 255, problems)) {
                channel.set(target, *n);
            }
        }
    };
    listField("spacing", kSpacings, mem::rec::kSpacing);
    listField("power", kPowers, mem::rec::kPower);
    // The name is checked against textTones() before toneOf converts it, so only names the export
    // could write are stored.
    for (const auto& [name, kind] : {std::pair{"rx tone", Kind::Rx}, std::pair{"tx tone", Kind::Tx}}) {
        if (auto value = field(name)) {
            if (auto typed = scalar(*value, what + name, problems)) {
                if (!tones.find(*typed)) {
                    problems.add(*value, what + name + ": '" + *typed + "' is not a tone of this radio");
                } else {
                    EncodeTone(channel, kind, text.toneOf(*typed));
                }
            }
        }
    }
    listField("signalling", kSignallings, mem::rec::kSignalling);
    if (auto value = field("dtmf code")) {
        std::vector<std::string> groups;
        // Positions 0..15 hold "M1".."M16", so "M3" stores group 2, the reverse of the export's
        // group + 1.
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
        // Builds the same mode range the export writes from, 0 through kSquelchToneOrSignal, using
        // English names.
        for (std::uint8_t mode = 0; mode <= kSquelchToneOrSignal; ++mode) {
            modes.push_back(SquelchModeText(mode, Language::English));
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
    // Like the export, this only touches rows that have a bitmap bit, and row r sets bit r - 1.
    if (auto value = field("scan skip"); value && HasBitmapBits(row - 1)) {
        if (auto on = flag(*value, what + "scan skip", problems)) {
            SetBitmapBit(image, mem::kScanSkipBitmap, row - 1, *on);
        }
    }
}

}  // namespace

// Works in passes: first it checks the labels and reports the bad ones, then stores every unlisted
// row as empty, then imports the listed rows. The result is that the text replaces every row from
// 1 to kChannelRows.
void ReadChannels(const YAML::Node& node, RadioImage& image, Problems& problems) {
    if (!node.IsMap()) {
        problems.add(node, "channels: a map from channel numbers to channels is expected");
        return;
    }
    std::set<int> given;
    for (const auto& entry : node) {
        const std::string label = entry.first.IsScalar() ? entry.first.Scalar() : std::string();
        const std::optional<int> row = rowOfLabel(label);
        if (!row) {
            // A bad label is reported once here, and the import pass skips it without a second
            // message.
            problems.add(entry.first, "channels: '" + label + "' is no channel (0-199, PA, PB, VFO)");
            continue;
        }
        given.insert(*row);
    }
    // Channels the text does not list are empty, as the grid stores an empty row.
    for (int row = 1; row <= kChannelRows; ++row) {
        // Any row with no valid label in the text ends up as the grid's empty row, whatever the
        // image held before.
        if (!given.count(row)) {
            StoreEmptyRow(image, row);
        }
    }
    // Runs only after every unlisted row is emptied, so each listed channel starts from its own
    // record in the image.
    for (const auto& entry : node) {
        // rowOfLabel gives nothing for labels already reported in the first pass, so those entries
        // are skipped here.
        if (const std::optional<int> row = rowOfLabel(entry.first.IsScalar() ? entry.first.Scalar() : "")) {
            importChannel(entry.second, *row, image, problems);
        }
    }
}

}  // namespace vm::text
