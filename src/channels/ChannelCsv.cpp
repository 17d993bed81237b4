#include "ChannelCsv.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>

#include "ChannelEdit.h"
#include "FrequencyCodec.h"
#include "GridRules.h"
#include "Strings.h"
#include "ToneCodec.h"

namespace vm {

namespace {

// The format's own number style, whatever the user's locale.
const NumberLocale kCsvNumbers{".", ","};

constexpr int kNameLength = 7;
constexpr long long kUnitsPerMHz = 100000;  // frequency texts resolve 10 Hz

// Watt texts are mapped onto these nominal levels (Low, Mid, High), nearest first.
constexpr double kNominalWatts[] = {5.0, 10.0, 25.0};

// Written into the Comment of a channel whose 20K spacing the Mode column cannot tell.
constexpr const char* kSpacing20KComment = "spacing 20K";

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A plain decimal number: digits with an optional "." part, nothing else.
std::optional<double> parseNumber(std::string_view text) {
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    if (text.find_first_not_of("0123456789.") != std::string_view::npos ||
        text.find_first_of("0123456789") == std::string_view::npos) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> parseInteger(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Far beyond any band, so an absurd value is clamped like any other and still fits the units.
constexpr double kLargestMHz = 1.0e6;

long long toUnits(double mhz) { return RoundHalfAway(std::min(mhz, kLargestMHz) * static_cast<double>(kUnitsPerMHz)); }

// MHz with six decimals, as other tools write frequencies.
std::string csvMHz(long long units) { return FormatScaled(units, 5, kCsvNumbers) + "0"; }

CsvMessage message(TextId id, std::vector<std::string> values = {}) { return CsvMessage{id, std::move(values)}; }

// The step texts' numbers in kHz: "6.25K" is 6.25.
double stepKHz(std::string_view stepText) { return ParseLeadingNumber(stepText); }

// One CSV row being read; a rejection ends it.
class RowReader {
public:
    RowReader(const AppState& state, const std::map<std::string, std::size_t>& columns, const CsvRecord& record)
        : m_state(state), m_columns(columns), m_record(record) {
        m_channel.line = record.line;
    }

    /** The channel, or the reason it is rejected. */
    std::optional<CsvMessage> read();
    CsvChannel& channel() { return m_channel; }

private:
    std::string field(std::string_view column, bool trim = true) const {
        const auto found = m_columns.find(lowered(column));
        if (found == m_columns.end() || found->second >= m_record.fields.size()) {
            return {};
        }
        const std::string& value = m_record.fields[found->second];
        return trim ? trimmed(value) : value;
    }
    std::string& text(int column) { return m_channel.texts[static_cast<std::size_t>(column - 1)]; }
    void note(TextId id, std::vector<std::string> values) { m_channel.notes.push_back(message(id, std::move(values))); }

    std::optional<CsvMessage> readFrequencies();
    void normalizeFrequency(const char* which, long long units, bool tx);
    void readName();
    std::optional<CsvMessage> readTones();
    std::optional<CsvMessage> ctcssTone(std::string_view column, std::string& tone);
    std::optional<CsvMessage> dcsTone(std::string_view column, char polarity, std::string& tone);
    void readSpareTones(char txPolarity, char rxPolarity);
    std::optional<CsvMessage> readMode();
    void readStep();
    void readSkip();
    std::optional<CsvMessage> readPower();

    const AppState& m_state;
    const std::map<std::string, std::size_t>& m_columns;
    const CsvRecord& m_record;
    CsvChannel m_channel;
};

std::optional<CsvMessage> RowReader::read() {
    const std::string location = field("Location");
    const std::optional<int> number = parseInteger(location);
    if (!number) {
        return location.empty() ? message(TextId::CsvMissingValue, {"Location"})
                                : message(TextId::CsvBadNumber, {"Location", location});
    }
    if (*number < 0 || *number >= kMemoryChannels) {
        return message(TextId::CsvLocationOutOfRange, {location});
    }
    m_channel.location = *number;

    // The columns the list has no word for take what a channel typed into an empty row starts with.
    const int language = m_state.language();
    text(kColSignalling) = Text(TextId::SignallingOff, language);
    for (auto step :
         {&RowReader::readFrequencies, &RowReader::readTones, &RowReader::readMode, &RowReader::readPower}) {
        if (auto rejected = (this->*step)()) {
            return rejected;
        }
    }
    readName();
    readStep();
    readSkip();
    return std::nullopt;
}

void RowReader::normalizeFrequency(const char* which, long long units, bool tx) {
    const BandLimits& limits = m_state.limits();
    const std::string entry = FormatScaled(std::max(units, 0LL), 5, kCsvNumbers);
    const NormalizedFrequency normalized = tx ? NormalizeTxFrequency(entry, limits, m_state.locale())
                                              : NormalizeRxFrequency(entry, limits, m_state.locale());
    text(tx ? kColTx : kColRx) = normalized.text;
    if (FrequencyUnits(normalized.text, m_state.locale()) == units) {
        return;
    }
    const double lower = tx ? limits.txLower : limits.rxLower;
    const double upper = tx ? limits.txUpper : limits.rxUpper;
    const bool outside = units < toUnits(lower) || units > toUnits(upper);
    note(outside ? TextId::CsvFrequencyClamped : TextId::CsvFrequencySnapped, {which, csvMHz(units), normalized.text});
}

std::optional<CsvMessage> RowReader::readFrequencies() {
    const std::string frequency = field("Frequency");
    const std::optional<double> rx = parseNumber(frequency);
    if (!rx) {
        return frequency.empty() ? message(TextId::CsvMissingValue, {"Frequency"})
                                 : message(TextId::CsvBadNumber, {"Frequency", frequency});
    }
    normalizeFrequency("RX", toUnits(*rx), false);

    const std::string duplex = lowered(field("Duplex"));
    const long long rxUnits = FrequencyUnits(text(kColRx), m_state.locale());
    long long txUnits = rxUnits;
    if (duplex == "+" || duplex == "-" || duplex == "split") {
        const std::string offsetText = field("Offset");
        const std::optional<double> offset = parseNumber(offsetText);
        if (!offset) {
            return offsetText.empty() ? message(TextId::CsvMissingValue, {"Offset"})
                                      : message(TextId::CsvBadNumber, {"Offset", offsetText});
        }
        const long long offsetUnits = toUnits(*offset);
        txUnits = duplex == "split" ? offsetUnits : duplex == "+" ? rxUnits + offsetUnits : rxUnits - offsetUnits;
    } else if (duplex == "off") {
        m_channel.txOff = true;
    } else if (!duplex.empty()) {
        return message(TextId::CsvUnknownValue, {"Duplex", field("Duplex")});
    }
    normalizeFrequency("TX", txUnits, true);
    return std::nullopt;
}

void RowReader::readName() {
    // The grid takes printable ASCII only, seven characters at most.
    const std::string raw = field("Name", false);
    std::string name;
    bool dropped = false;
    for (char c : raw) {
        if (c == '\b' || !AcceptNameKey(c, 0, false)) {
            dropped = true;
        } else {
            name += c;
        }
    }
    if (dropped) {
        note(TextId::CsvNameCharacters, {});
    }
    if (name.size() > static_cast<std::size_t>(kNameLength)) {
        name.resize(kNameLength);
        note(TextId::CsvNameCut, {name});
    }
    text(kColName) = name;
}

std::optional<CsvMessage> RowReader::ctcssTone(std::string_view column, std::string& tone) {
    const std::string value = field(column);
    if (value.empty()) {
        return message(TextId::CsvMissingValue, {std::string(column)});
    }
    if (!parseNumber(value)) {
        return message(TextId::CsvBadNumber, {std::string(column), value});
    }
    tone = NormalizeToneEntry(value, {}, m_state.tones(), m_state.language(), m_state.locale());
    if (tone.empty()) {
        return message(TextId::CsvUnknownCtcss, {value});
    }
    return std::nullopt;
}

std::optional<CsvMessage> RowReader::dcsTone(std::string_view column, char polarity, std::string& tone) {
    std::string code = field(column);
    if (code.empty() && column == "RxDtcsCode") {
        code = field("DtcsCode");  // lists written before RxDtcsCode existed use one code both ways
        column = "DtcsCode";
    }
    if (code.empty()) {
        return message(TextId::CsvMissingValue, {std::string(column)});
    }
    if (code.size() > 3 || code.find_first_not_of("0123456789") != std::string::npos) {
        return message(TextId::CsvBadNumber, {std::string(column), code});
    }
    tone = NormalizeToneEntry("D" + code + (polarity == 'R' ? "I" : "N"), {}, m_state.tones(), m_state.language(),
                              m_state.locale());
    const std::string given = std::string(3 - code.size(), '0') + code;
    if (tone.substr(1, 3) != given) {
        note(TextId::CsvDcsCodeChanged, {given, tone.substr(1, 3)});
    }
    return std::nullopt;
}

void RowReader::readSpareTones(char txPolarity, char rxPolarity) {
    // Values that do not name a tone are simply not kept: only the tone in use is checked.
    const auto ctcss = [&](std::string_view column) {
        const std::string value = field(column);
        return parseNumber(value) ? NormalizeToneEntry(value, {}, m_state.tones(), m_state.language(), m_state.locale())
                                  : std::string();
    };
    const auto dcs = [&](std::string_view column, char polarity) {
        const std::string code = field(column);
        if (code.empty() || code.size() > 3 || code.find_first_not_of("01234567") != std::string::npos) {
            return std::string();
        }
        return "D" + std::string(3 - code.size(), '0') + code + (polarity == 'R' ? "I" : "N");
    };
    m_channel.spareCtcss = {ctcss("rToneFreq"), ctcss("cToneFreq")};
    m_channel.spareDcs = {dcs("DtcsCode", txPolarity), dcs("RxDtcsCode", rxPolarity)};
}

std::optional<CsvMessage> RowReader::readTones() {
    const std::string none = Text(TextId::None, m_state.language());
    std::string& rx = text(kColRxTone);
    std::string& tx = text(kColTxTone);
    rx = none;
    tx = none;

    std::string polarity = field("DtcsPolarity");
    if (polarity.empty()) {
        polarity = "NN";
    }
    if (polarity.size() != 2 || polarity.find_first_not_of("NR") != std::string::npos) {
        return message(TextId::CsvUnknownValue, {"DtcsPolarity", polarity});
    }
    const char txPolarity = polarity[0];
    const char rxPolarity = polarity[1];
    readSpareTones(txPolarity, rxPolarity);

    const std::string mode = field("Tone");
    if (mode.empty()) {
        return std::nullopt;
    }
    if (mode == "Tone") {
        return ctcssTone("rToneFreq", tx);
    }
    if (mode == "TSQL") {
        if (auto rejected = ctcssTone("cToneFreq", rx)) {
            return rejected;
        }
        tx = rx;
        return std::nullopt;
    }
    if (mode == "DTCS") {
        if (auto rejected = dcsTone("DtcsCode", txPolarity, tx)) {
            return rejected;
        }
        return dcsTone("DtcsCode", rxPolarity, rx);
    }
    if (mode != "Cross") {
        return message(TextId::CsvUnknownValue, {"Tone", mode});
    }

    std::string cross = field("CrossMode");
    if (cross.empty()) {
        cross = "Tone->Tone";
    }
    const auto arrow = cross.find("->");
    const std::string txKind = arrow == std::string::npos ? std::string() : cross.substr(0, arrow);
    const std::string rxKind = arrow == std::string::npos ? std::string() : cross.substr(arrow + 2);
    const auto known = [](const std::string& kind) { return kind.empty() || kind == "Tone" || kind == "DTCS"; };
    if (arrow == std::string::npos || !known(txKind) || !known(rxKind) || (txKind.empty() && rxKind.empty())) {
        return message(TextId::CsvUnknownValue, {"CrossMode", cross});
    }
    if (txKind == "Tone") {
        if (auto rejected = ctcssTone("rToneFreq", tx)) {
            return rejected;
        }
    } else if (txKind == "DTCS") {
        if (auto rejected = dcsTone("DtcsCode", txPolarity, tx)) {
            return rejected;
        }
    }
    if (rxKind == "Tone") {
        return ctcssTone("cToneFreq", rx);
    }
    if (rxKind == "DTCS") {
        return dcsTone("RxDtcsCode", rxPolarity, rx);
    }
    return std::nullopt;
}

std::optional<CsvMessage> RowReader::readMode() {
    // The list has no word for 20K spacing: FM is 25K.
    const std::string mode = field("Mode");
    if (mode.empty() || mode == "FM") {
        text(kColSpacing) = "25K";
    } else if (mode == "NFM") {
        text(kColSpacing) = "12.5K";
    } else {
        return message(TextId::CsvUnknownValue, {"Mode", mode});
    }
    return std::nullopt;
}

void RowReader::readStep() {
    const std::vector<std::string>& steps = StepTexts(m_state.modelCode());
    text(kColStep) = steps.front();
    const std::string step = field("TStep");
    if (step.empty()) {
        return;
    }
    if (const std::optional<double> kHz = parseNumber(step)) {
        const auto found = std::find_if(steps.begin(), steps.end(), [&](const std::string& entry) {
            return std::fabs(stepKHz(entry) - *kHz) < 0.005;
        });
        if (found != steps.end()) {
            text(kColStep) = *found;
            return;
        }
    }
    note(TextId::CsvStepNotOffered, {step, steps.front()});
}

void RowReader::readSkip() {
    const std::string skip = field("Skip");
    m_channel.scanSkip = skip == "S";
    if (!skip.empty() && skip != "S") {
        note(TextId::CsvFieldIgnored, {"Skip", skip});
    }
}

std::optional<CsvMessage> RowReader::readPower() {
    const int language = m_state.language();
    const TextId levels[] = {TextId::Low, TextId::Mid, TextId::High};
    const std::string power = field("Power");
    const std::string word = lowered(power);
    int level = 2;
    if (word.empty() || word == "high") {
        level = 2;
    } else if (word == "mid" || word == "med" || word == "medium") {
        level = 1;
    } else if (word == "low") {
        level = 0;
    } else {
        const std::string number =
            !word.empty() && word.back() == 'w' ? trimmed(word.substr(0, word.size() - 1)) : word;
        const std::optional<double> watts = parseNumber(number);
        if (!watts) {
            return message(TextId::CsvUnknownValue, {"Power", power});
        }
        level = 0;
        for (int i = 1; i < 3; ++i) {
            if (std::fabs(kNominalWatts[i] - *watts) < std::fabs(kNominalWatts[level] - *watts)) {
                level = i;
            }
        }
        note(TextId::CsvPowerFromWatts, {power, Text(levels[level], language)});
    }
    text(kColPower) = Text(levels[level], language);
    return std::nullopt;
}

char detectSeparator(std::string_view text) {
    // The heading line holds only names, so whichever separator it uses more is the one.
    const std::string_view heading = text.substr(0, text.find_first_of("\r\n"));
    const auto count = [&](char c) { return std::count(heading.begin(), heading.end(), c); };
    return count(';') > count(',') ? ';' : ',';
}

// The tone fields of one direction: the tone in use and what the record keeps beside it.
struct ToneParts {
    enum Type { None, Ctcss, Dcs } type = None;
    int ctcss = 0;  // position in kCtcssTenths
    int dcs = 0;    // code 0-511
    bool inverted = false;
};

ToneParts toneParts(ChannelView channel, Kind kind, const std::string& toneText, const ToneTable& tones) {
    ToneParts parts;
    parts.ctcss = channel.ctcssNumber(kind);
    parts.dcs = channel.dcsCode(kind);
    parts.inverted = channel.dcsInverted(kind);
    const int number = tones.find(toneText).value_or(0);
    if (number >= 1 && number <= kCtcssCount) {
        parts.type = ToneParts::Ctcss;
    } else if (number >= kFirstDcsNormal) {
        parts.type = ToneParts::Dcs;
    }
    return parts;
}

std::string ctcssText(int position) {
    return position < kCtcssCount ? FormatScaled(kCtcssTenths[position], 1, kCsvNumbers) : "88.5";
}

std::string dcsText(int code) {
    return {static_cast<char>('0' + (code >> 6 & 7)), static_cast<char>('0' + (code >> 3 & 7)),
            static_cast<char>('0' + (code & 7))};
}

// The simplest Tone form: none, Tone, TSQL for equal CTCSS tones, DTCS for equal DCS codes, else
// Cross. The tone columns a form does not use carry what the record keeps in those fields.
void writeTones(const ToneParts& tx, const ToneParts& rx, std::map<std::string_view, std::string>& row) {
    row["rToneFreq"] = ctcssText(tx.ctcss);
    row["cToneFreq"] = ctcssText(rx.ctcss);
    row["DtcsCode"] = dcsText(tx.dcs);
    row["RxDtcsCode"] = dcsText(rx.dcs);
    row["DtcsPolarity"] = std::string(tx.inverted ? "R" : "N") + (rx.inverted ? "R" : "N");
    row["CrossMode"] = "Tone->Tone";
    if (tx.type == ToneParts::None && rx.type == ToneParts::None) {
        row["Tone"] = "";
    } else if (tx.type == ToneParts::Ctcss && rx.type == ToneParts::None) {
        row["Tone"] = "Tone";
    } else if (tx.type == ToneParts::Ctcss && rx.type == ToneParts::Ctcss && tx.ctcss == rx.ctcss) {
        row["Tone"] = "TSQL";
    } else if (tx.type == ToneParts::Dcs && rx.type == ToneParts::Dcs && tx.dcs == rx.dcs) {
        row["Tone"] = "DTCS";
    } else {
        const auto kind = [](const ToneParts& parts) {
            return parts.type == ToneParts::Ctcss ? "Tone" : parts.type == ToneParts::Dcs ? "DTCS" : "";
        };
        row["Tone"] = "Cross";
        row["CrossMode"] = std::string(kind(tx)) + "->" + kind(rx);
    }
}

}  // namespace

std::vector<CsvRecord> ParseCsvRecords(std::string_view text, char separator) {
    std::vector<CsvRecord> records;
    int line = 1;
    std::size_t i = 0;
    const auto atLineEnd = [&] { return i < text.size() && (text[i] == '\r' || text[i] == '\n'); };
    const auto skipLineEnd = [&] {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        ++i;
        ++line;
    };
    while (i < text.size()) {
        CsvRecord record;
        record.line = line;
        while (true) {
            std::string field;
            if (i < text.size() && text[i] == '"') {
                ++i;
                while (true) {
                    if (i >= text.size()) {
                        record.unclosedQuote = true;
                        break;
                    }
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (atLineEnd()) {
                        const char c = text[i];
                        field += c;
                        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                            field += '\n';
                        }
                        skipLineEnd();
                        continue;
                    }
                    field += text[i++];
                }
            }
            // Unquoted text, or whatever follows a closing quote, runs to the separator or the line end.
            while (i < text.size() && text[i] != separator && !atLineEnd()) {
                field += text[i++];
            }
            record.fields.push_back(std::move(field));
            if (i < text.size() && text[i] == separator) {
                ++i;
                continue;
            }
            break;
        }
        if (atLineEnd()) {
            skipLineEnd();
        }
        const bool blank = record.fields.size() == 1 && record.fields.front().empty() && !record.unclosedQuote;
        if (!blank) {
            records.push_back(std::move(record));
        }
    }
    return records;
}

std::string QuoteCsvField(std::string_view field, char separator) {
    if (field.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string_view::npos) {
        return std::string(field);
    }
    std::string quoted = "\"";
    for (char c : field) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

std::string CsvMessageText(const CsvMessage& message, int language) {
    const std::string& pattern = Text(message.id, language);
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (index < message.values.size()) {
                out += message.values[index];
            }
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

CsvImport ReadChannelCsv(std::string_view text, const AppState& state) {
    CsvImport result;
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::vector<CsvRecord> records = ParseCsvRecords(text, detectSeparator(text));

    std::map<std::string, std::size_t> columns;
    if (!records.empty()) {
        const CsvRecord& heading = records.front();
        for (std::size_t i = 0; i < heading.fields.size(); ++i) {
            const std::string name = trimmed(heading.fields[i]);
            const bool known = std::any_of(kCsvColumns.begin(), kCsvColumns.end(),
                                           [&](std::string_view column) { return lowered(column) == lowered(name); });
            if (!known) {
                result.fileNotes.push_back(message(TextId::CsvColumnIgnored, {name}));
            } else {
                columns.emplace(lowered(name), i);  // the first of two equal names counts
            }
        }
    }
    for (const char* required : {"Location", "Frequency"}) {
        if (!columns.contains(lowered(required))) {
            result.fileError = message(TextId::CsvMissingColumn, {required});
            result.fileNotes.clear();
            return result;
        }
    }

    std::map<int, int> lineOfLocation;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        if (record.unclosedQuote) {
            result.rejected.push_back({record.line, message(TextId::CsvUnclosedQuote)});
            continue;
        }
        RowReader reader(state, columns, record);
        if (std::optional<CsvMessage> reason = reader.read()) {
            result.rejected.push_back({record.line, std::move(*reason)});
            continue;
        }
        CsvChannel& channel = reader.channel();
        const auto [earlier, fresh] = lineOfLocation.emplace(channel.location, record.line);
        if (!fresh) {
            result.rejected.push_back(
                {record.line, message(TextId::CsvDuplicateLocation,
                                      {std::to_string(channel.location), std::to_string(earlier->second)})});
            continue;
        }
        result.accepted.push_back(std::move(channel));
    }
    return result;
}

void ApplyChannelCsv(std::span<const CsvChannel> channels, AppState& state) {
    RadioImage& image = state.image();
    ChannelTable rows;  // only the rows being written are used
    for (const CsvChannel& channel : channels) {
        const int row = channel.location + 1;
        const auto texts = [&](int column) -> const std::string& {
            return channel.texts[static_cast<std::size_t>(column - 1)];
        };
        // The location is emptied first, so the channel starts as one typed into an empty row.
        ClearChannelRecord(image, row);
        rows.setChannelRx(state, row, {});
        rows.setChannelRx(state, row, texts(kColRx));
        for (int column = kColTx; column <= kRowTextCount; ++column) {
            rows.setText(row, column, texts(column));
        }
        rows.saveRow(state, row);
        // The spare tone fields first, then the tone in use once more, which restores the tone type.
        const RecordSpan record = ChannelRecord(image, row);
        for (int k = 0; k < 2; ++k) {
            const Kind kind = k == 0 ? Kind::Tx : Kind::Rx;
            for (const std::string& spare :
                 {channel.spareDcs[static_cast<std::size_t>(k)], channel.spareCtcss[static_cast<std::size_t>(k)]}) {
                if (!spare.empty()) {
                    PutToneText(record, kind, spare, state.tones(), state.language());
                }
            }
            PutToneText(record, kind, texts(k == 0 ? kColTxTone : kColRxTone), state.tones(), state.language());
        }
        StoreGridSquelchMode(image, row, texts(kColRxTone), texts(kColSignalling), state.language());
        ChannelEditFields fields = ChannelEditFields::decode(image, row);
        fields.txOff = channel.txOff;
        fields.scanSkip = channel.scanSkip;
        fields.encode(image, row);
    }
}

std::string WriteChannelCsv(const AppState& state) {
    // The rows as the grid shows them, from a copy: reading a record outside the band marks it empty.
    AppState copy = state;
    ChannelTable table;
    table.refreshData(copy);
    const NumberLocale& locale = copy.locale();
    const int language = copy.language();

    std::string out;
    const auto writeLine = [&](const std::map<std::string_view, std::string>& row) {
        for (std::size_t i = 0; i < kCsvColumns.size(); ++i) {
            const auto found = row.find(kCsvColumns[i]);
            out += (i == 0 ? "" : ",") + QuoteCsvField(found == row.end() ? "" : found->second, ',');
        }
        out += "\r\n";
    };
    std::map<std::string_view, std::string> heading;
    for (std::string_view column : kCsvColumns) {
        heading[column] = std::string(column);
    }
    writeLine(heading);

    for (int row = 1; row <= kMemoryChannels; ++row) {
        if (table.isEmptyRow(row)) {
            continue;
        }
        const auto text = [&](int column) -> const std::string& { return table.text(row, column); };
        const ChannelEditFields fields = ChannelEditFields::decode(copy.image(), row);
        std::map<std::string_view, std::string> line;
        line["Location"] = std::to_string(row - 1);

        std::string name = text(kColName);
        const auto end = name.find_last_not_of(' ');
        name.resize(end == std::string::npos ? std::min<std::size_t>(name.size(), 1) : end + 1);
        line["Name"] = name;

        const long long rx = FrequencyUnits(text(kColRx), locale);
        const long long tx = FrequencyUnits(text(kColTx), locale);
        line["Frequency"] = csvMHz(rx);
        line["Offset"] = csvMHz(0);
        if (fields.txOff) {
            line["Duplex"] = "off";  // the TX frequency of a channel that cannot send is not exchanged
        } else if (tx != rx) {
            line["Duplex"] = tx > rx ? "+" : "-";
            line["Offset"] = csvMHz(tx > rx ? tx - rx : rx - tx);
        }

        const ChannelView record = ChannelAt(std::as_const(copy).image(), row);
        writeTones(toneParts(record, Kind::Tx, text(kColTxTone), copy.tones()),
                   toneParts(record, Kind::Rx, text(kColRxTone), copy.tones()), line);

        line["Mode"] = text(kColSpacing) == "12.5K" ? "NFM" : "FM";
        if (text(kColSpacing) == "20K") {
            line["Comment"] = kSpacing20KComment;
        }
        line["TStep"] = FormatFixed(stepKHz(text(kColStep)), 2, kCsvNumbers);
        line["Skip"] = fields.scanSkip ? "S" : "";
        line["Power"] = text(kColPower) == Text(TextId::Low, language)   ? "Low"
                        : text(kColPower) == Text(TextId::Mid, language) ? "Mid"
                                                                         : "High";
        writeLine(line);
    }
    return out;
}

}  // namespace vm
