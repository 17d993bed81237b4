// SPDX-License-Identifier: GPL-3.0-or-later

#include <charconv>
#include <cmath>
#include <map>
#include <optional>

#include "ChannelCsv.h"
#include "ChannelEdit.h"
#include "ChannelRows.h"
#include "CsvFormat.h"
#include "GridRules.h"
#include "Strings.h"

namespace vm {

namespace {

using csv::lowered;
using csv::message;
using csv::trimmed;

// The longest name the grid takes. readName cuts longer names to this length and adds a note.
constexpr int kNameLength = 7;

// Watt texts are mapped onto these nominal levels (Low, Mid, High), nearest first.
constexpr double kNominalWatts[] = {5.0, 10.0, 25.0};
// Indexed by readPower's level, so level 2 (High) stores code 0 and level 0 (Low) stores code 2.
constexpr std::uint8_t kPowerCodes[] = {2, 1, 0};  // Low, Mid, High as stored

// A plain decimal number: digits with an optional "." part, nothing else.
std::optional<double> parseNumber(std::string_view text) {
    // The text must start with a digit and hold only digits and dots, so signs, exponents, spaces
    // and a leading "." are refused. "1.2.3" passes this test but fails because from_chars stops
    // at the second dot.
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

// from_chars accepts a leading '-', so "-1" parses and read() then reports it as out of range.
// "+1", " 1", "1x" and values too large for int give nullopt.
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

// Converts MHz to whole units, rounded half away from zero. The value is capped at kLargestMHz
// first so the product stays within range.
long long toUnits(double mhz) { return RoundHalfAway(std::min(mhz, kLargestMHz) * static_cast<double>(kUnitsPerMHz)); }

// One CSV row being read; a rejection ends it.
class RowReader {
public:
    // Keeps references to the state, the column map and the record, so all three must outlive the
    // reader. The channel takes the record's line number at once.
    RowReader(const Configuration& config, const TextContext& context,
              const std::map<std::string, std::size_t>& columns, const CsvRecord& record)
        : m_config(config), m_text(config, context), m_columns(columns), m_record(record) {
        m_channel.line = record.line;
    }

    /** The channel, or the reason it is rejected. */
    std::optional<CsvMessage> read();
    // Holds a usable channel only after read() has returned nullopt; ReadChannelCsv then moves it
    // out.
    CsvChannel& channel() { return m_channel; }

private:
    // Looks up the column by its lowered name, which is how ReadChannelCsv keys the map. A column
    // absent from the heading, or beyond this row's last field, reads as empty. Values are trimmed
    // unless trim is false.
    std::string field(std::string_view column, bool trim = true) const {
        const auto found = m_columns.find(lowered(column));
        if (found == m_columns.end() || found->second >= m_record.fields.size()) {
            return {};
        }
        const std::string& value = m_record.fields[found->second];
        return trim ? trimmed(value) : value;
    }
    // Notes never reject a row; they travel with the accepted channel.
    void note(TextId id, std::vector<std::string> values) { m_channel.notes.push_back(message(id, std::move(values))); }

    std::optional<CsvMessage> readFrequencies();
    void normalizeFrequency(const char* which, long long units, bool tx);
    void readName();
    std::optional<CsvMessage> readTones();
    std::optional<CsvMessage> ctcssTone(std::string_view column, Tone& tone);
    std::optional<CsvMessage> dcsTone(std::string_view column, char polarity, Tone& tone);
    void readSpareTones(char txPolarity, char rxPolarity);
    std::optional<CsvMessage> readMode();
    void readStep();
    void readSkip();
    std::optional<CsvMessage> readPower();

    const Configuration& m_config;
    // Text conversions for the state's model and the user's context, built for each row.
    ChannelText m_text;
    // Lowered heading name to field index, shared by every row of one file.
    const std::map<std::string, std::size_t>& m_columns;
    const CsvRecord& m_record;
    CsvChannel m_channel;
};

// Location is checked first. Then frequencies, tones, mode and power run in that order, and the
// first of them to reject ends the row with its reason. Name, step and skip can only add notes, so
// they run last, once the row is sure to be accepted.
std::optional<CsvMessage> RowReader::read() {
    const std::string location = field("Location");
    const std::optional<int> number = parseInteger(location);
    if (!number) {
        return location.empty() ? message(TextId::CsvMissingValue, {"Location"})
                                : message(TextId::CsvBadNumber, {"Location", location});
    }
    // Valid locations run from 0 to kMemoryChannels - 1.
    if (*number < 0 || *number >= kMemoryChannels) {
        return message(TextId::CsvLocationOutOfRange, {location});
    }
    m_channel.location = *number;

    // The columns the list has no word for keep what a channel typed into an empty row starts with.
    for (auto step :
         {&RowReader::readFrequencies, &RowReader::readTones, &RowReader::readMode, &RowReader::readPower}) {
        // Calls each member in turn through its pointer; a returned message stops the loop.
        if (auto rejected = (this->*step)()) {
            return rejected;
        }
    }
    readName();
    readStep();
    readSkip();
    return std::nullopt;
}

// Negative units become 0, and FitToBand brings the MHz value into the RX or TX limits. The fitted
// units are stored in either case. A note is added only when the value changed: "clamped" if it
// lay outside the limits, "snapped" if it was inside but moved.
void RowReader::normalizeFrequency(const char* which, long long units, bool tx) {
    const BandLimits& limits = m_config.limits();
    const double lower = tx ? limits.txLower : limits.rxLower;
    const double upper = tx ? limits.txUpper : limits.rxUpper;
    const long long fitted =
        FitToBand(static_cast<double>(std::max(units, 0LL)) / static_cast<double>(kUnitsPerMHz), lower, upper).units;
    (tx ? m_channel.channel.tx : m_channel.channel.rx) = fitted;
    if (fitted == units) {
        return;
    }
    // The band edges go through toUnits so that they are compared with the same rounding as the
    // value.
    const bool outside = units < toUnits(lower) || units > toUnits(upper);
    note(outside ? TextId::CsvFrequencyClamped : TextId::CsvFrequencySnapped,
         {which, csv::mhz(units), m_text.frequency(fitted)});
}

std::optional<CsvMessage> RowReader::readFrequencies() {
    const std::string frequency = field("Frequency");
    const std::optional<double> rx = parseNumber(frequency);
    if (!rx) {
        return frequency.empty() ? message(TextId::CsvMissingValue, {"Frequency"})
                                 : message(TextId::CsvBadNumber, {"Frequency", frequency});
    }
    // RX is fitted before Duplex is read, because the TX frequency is derived from the fitted RX.
    normalizeFrequency("RX", toUnits(*rx), false);

    const std::string duplex = lowered(field("Duplex"));
    const long long rxUnits = m_channel.channel.rx;
    long long txUnits = rxUnits;
    if (duplex == "+" || duplex == "-" || duplex == "split") {
        const std::string offsetText = field("Offset");
        const std::optional<double> offset = parseNumber(offsetText);
        if (!offset) {
            return offsetText.empty() ? message(TextId::CsvMissingValue, {"Offset"})
                                      : message(TextId::CsvBadNumber, {"Offset", offsetText});
        }
        const long long offsetUnits = toUnits(*offset);
        // "split" takes Offset as the TX frequency itself, while "+" and "-" add it to or subtract
        // it from RX. For example, RX 145.000 with "-" and 0.6 gives TX 144.400. A result below
        // zero becomes 0 in normalizeFrequency.
        txUnits = duplex == "split" ? offsetUnits : duplex == "+" ? rxUnits + offsetUnits : rxUnits - offsetUnits;
    } else if (duplex == "off") {
        // "off" keeps TX equal to RX and only sets txOff. An empty Duplex means simplex, and any
        // other word rejects the row.
        m_channel.txOff = true;
    } else if (!duplex.empty()) {
        // The message quotes the field as written, not its lowered form.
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
        // Backspace is refused explicitly, then each character goes through the grid's name-key
        // check. However many characters are dropped, one note reports them all.
        if (c == '\b' || !AcceptNameKey(c, 0, false)) {
            dropped = true;
        } else {
            name += c;
        }
    }
    if (dropped) {
        note(TextId::CsvNameCharacters, {});
    }
    // The cut applies after filtering, so the seven characters kept are all accepted ones.
    if (name.size() > static_cast<std::size_t>(kNameLength)) {
        name.resize(kNameLength);
        note(TextId::CsvNameCut, {name});
    }
    m_channel.channel.name = ChannelText::nameBytes(name);
}

// A missing or non-numeric value rejects the row. A number is matched against the model's tone
// list through NormalizeToneEntry, and an empty result means no listed tone fits, which also
// rejects the row.
std::optional<CsvMessage> RowReader::ctcssTone(std::string_view column, Tone& tone) {
    const std::string value = field(column);
    if (value.empty()) {
        return message(TextId::CsvMissingValue, {std::string(column)});
    }
    if (!parseNumber(value)) {
        return message(TextId::CsvBadNumber, {std::string(column), value});
    }
    const TextContext& context = m_text.context();
    const std::string name = NormalizeToneEntry(value, {}, context.tones(), context.language(), context.locale());
    if (name.empty()) {
        return message(TextId::CsvUnknownCtcss, {value});
    }
    tone = m_text.toneOf(name);
    return std::nullopt;
}

std::optional<CsvMessage> RowReader::dcsTone(std::string_view column, char polarity, Tone& tone) {
    std::string code = field(column);
    if (code.empty() && column == "RxDtcsCode") {
        code = field("DtcsCode");  // lists written before RxDtcsCode existed use one code both ways
        column = "DtcsCode";
    }
    if (code.empty()) {
        return message(TextId::CsvMissingValue, {std::string(column)});
    }
    // Up to three decimal digits pass here. The tone normaliser then decides which listed code is
    // used.
    if (code.size() > 3 || code.find_first_not_of("0123456789") != std::string::npos) {
        return message(TextId::CsvBadNumber, {std::string(column), code});
    }
    const TextContext& context = m_text.context();
    // Builds an entry such as "D023N" ("I" for polarity R) and lets the tone normaliser map it
    // onto a listed DCS tone.
    const std::string name = NormalizeToneEntry("D" + code + (polarity == 'R' ? "I" : "N"), {}, context.tones(),
                                                context.language(), context.locale());
    // Pads the code to three digits ("23" becomes "023") to compare it with the digits after the
    // name's first character. A difference is only noted; the row is not rejected.
    const std::string given = std::string(3 - code.size(), '0') + code;
    if (name.substr(1, 3) != given) {
        note(TextId::CsvDcsCodeChanged, {given, name.substr(1, 3)});
    }
    tone = m_text.toneOf(name);
    return std::nullopt;
}

void RowReader::readSpareTones(char txPolarity, char rxPolarity) {
    // Values that do not name a tone are simply not kept: only the tone in use is checked.
    const TextContext& context = m_text.context();
    const auto ctcss = [&](std::string_view column) -> std::optional<Tone> {
        const std::string value = field(column);
        const std::string name =
            parseNumber(value) ? NormalizeToneEntry(value, {}, context.tones(), context.language(), context.locale())
                               : std::string();
        return name.empty() ? std::nullopt : std::optional<Tone>(m_text.toneOf(name));
    };
    const auto dcs = [&](std::string_view column, char polarity) -> std::optional<Tone> {
        const std::string code = field(column);
        // Spare codes must be one to three octal digits, unlike dcsTone. They are read in base 8,
        // so "023" gives 19.
        if (code.empty() || code.size() > 3 || code.find_first_not_of("01234567") != std::string::npos) {
            return std::nullopt;
        }
        return Tone::dcs(std::stoi(code, nullptr, 8), polarity == 'R');
    };
    // Index 0 is TX and index 1 is RX, matching rToneFreq/cToneFreq and DtcsCode/RxDtcsCode.
    m_channel.spareCtcss = {ctcss("rToneFreq"), ctcss("cToneFreq")};
    m_channel.spareDcs = {dcs("DtcsCode", txPolarity), dcs("RxDtcsCode", rxPolarity)};
}

std::optional<CsvMessage> RowReader::readTones() {
    Tone& rx = m_channel.channel.rxTone;
    Tone& tx = m_channel.channel.txTone;

    // An empty polarity means "NN". Otherwise it must be exactly two of N or R, TX first.
    std::string polarity = field("DtcsPolarity");
    if (polarity.empty()) {
        polarity = "NN";
    }
    if (polarity.size() != 2 || polarity.find_first_not_of("NR") != std::string::npos) {
        return message(TextId::CsvUnknownValue, {"DtcsPolarity", polarity});
    }
    const char txPolarity = polarity[0];
    const char rxPolarity = polarity[1];
    // Spare tones are read before the mode, so rows with an empty Tone still carry them.
    readSpareTones(txPolarity, rxPolarity);

    const std::string mode = field("Tone");
    // An empty Tone leaves both active tones at their defaults, and no tone column is checked.
    if (mode.empty()) {
        return std::nullopt;
    }
    if (mode == "Tone") {
        // Only TX gets a CTCSS tone, taken from rToneFreq; RX keeps its default.
        return ctcssTone("rToneFreq", tx);
    }
    if (mode == "TSQL") {
        if (auto rejected = ctcssTone("cToneFreq", rx)) {
            return rejected;
        }
        // TSQL reads the tone from cToneFreq and uses the same tone both ways.
        tx = rx;
        return std::nullopt;
    }
    if (mode == "DTCS") {
        if (auto rejected = dcsTone("DtcsCode", txPolarity, tx)) {
            return rejected;
        }
        // DTCS reads DtcsCode for both directions, each with its own polarity; RxDtcsCode is not
        // read here.
        return dcsTone("DtcsCode", rxPolarity, rx);
    }
    if (mode != "Cross") {
        return message(TextId::CsvUnknownValue, {"Tone", mode});
    }

    // A Cross row without CrossMode is read as "Tone->Tone".
    std::string cross = field("CrossMode");
    if (cross.empty()) {
        cross = "Tone->Tone";
    }
    const auto arrow = cross.find("->");
    const std::string txKind = arrow == std::string::npos ? std::string() : cross.substr(0, arrow);
    const std::string rxKind = arrow == std::string::npos ? std::string() : cross.substr(arrow + 2);
    const auto known = [](const std::string& kind) { return kind.empty() || kind == "Tone" || kind == "DTCS"; };
    // Each side of the arrow must be empty, "Tone" or "DTCS", and the two sides must not both be
    // empty. So "Tone->DTCS" passes, while "->" and a value without an arrow reject the row.
    if (arrow == std::string::npos || !known(txKind) || !known(rxKind) || (txKind.empty() && rxKind.empty())) {
        return message(TextId::CsvUnknownValue, {"CrossMode", cross});
    }
    // An empty side leaves that direction's tone at its default.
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
        // RX DCS comes from RxDtcsCode, and dcsTone falls back to DtcsCode when that field is
        // empty.
        return dcsTone("RxDtcsCode", rxPolarity, rx);
    }
    return std::nullopt;
}

std::optional<CsvMessage> RowReader::readMode() {
    // The list has no word for 20K spacing: FM is 25K.
    const std::string mode = field("Mode");
    // Matching is case-sensitive: "fm" is an unknown Mode and rejects the row.
    if (mode.empty() || mode == "FM") {
        m_channel.channel.spacing = ChannelText::spacingCode("25K");
    } else if (mode == "NFM") {
        m_channel.channel.spacing = ChannelText::spacingCode("12.5K");
    } else {
        return message(TextId::CsvUnknownValue, {"Mode", mode});
    }
    return std::nullopt;
}

// Step code 0 is kept unless TStep matches one of the model's steps to within 0.005 kHz; then that
// step's code is used. An unparsable or unlisted value adds a note that names the list's first
// step.
void RowReader::readStep() {
    const std::vector<std::string>& steps = StepTexts(m_config.modelCode());
    m_channel.channel.step = 0;
    const std::string step = field("TStep");
    if (step.empty()) {
        return;
    }
    if (const std::optional<double> kHz = parseNumber(step)) {
        const auto found = std::find_if(steps.begin(), steps.end(), [&](const std::string& entry) {
            return std::fabs(csv::stepKHz(entry) - *kHz) < 0.005;
        });
        if (found != steps.end()) {
            m_channel.channel.step = m_text.stepCode(*found);
            return;
        }
    }
    note(TextId::CsvStepNotOffered, {step, steps.front()});
}

void RowReader::readSkip() {
    const std::string skip = field("Skip");
    // Only an exact "S" sets scan skip. Anything else non-empty, including "s", is noted and
    // ignored.
    m_channel.scanSkip = skip == "S";
    if (!skip.empty() && skip != "S") {
        note(TextId::CsvFieldIgnored, {"Skip", skip});
    }
}

// Levels 0-2 mean Low, Mid and High, and words are matched in any case; an empty value means High.
// Any other value must be a number, optionally ending in "w", and it picks the nearest of 5, 10
// and 25 W with ties going to the lower level. So "15W" gives Mid, and "7.5" (2.5 from both 5 and
// 10) gives Low.
std::optional<CsvMessage> RowReader::readPower() {
    const Language language = m_text.language();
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
        // The text is trimmed after the "w" is removed, so "25 W" reads as 25.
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
        // Only a watt value produces a note, which names the level it was mapped to.
        note(TextId::CsvPowerFromWatts, {power, Text(levels[level], language)});
    }
    m_channel.channel.power = kPowerCodes[level];
    return std::nullopt;
}

// A heading with as many ';' as ',', or none of either, gives ','.
char detectSeparator(std::string_view text) {
    // The heading line holds only names, so whichever separator it uses more is the one.
    const std::string_view heading = text.substr(0, text.find_first_of("\r\n"));
    const auto count = [&](char c) { return std::count(heading.begin(), heading.end(), c); };
    return count(';') > count(',') ? ';' : ',';
}

}  // namespace

CsvImport ReadChannelCsv(std::string_view text, const Configuration& config, const TextContext& context) {
    CsvImport result;
    // A UTF-8 byte order mark is dropped before separator detection, so it cannot cling to the
    // first column name.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::vector<CsvRecord> records = ParseCsvRecords(text, detectSeparator(text));

    // Maps each lowered known column name to its field index in the heading. Lookups by field()
    // use the same lowering, so heading names match in any case.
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
                // emplace leaves an existing key alone, so a repeated name keeps its first index.
                columns.emplace(lowered(name), i);  // the first of two equal names counts
            }
        }
    }
    // When a required column is missing, the result holds only fileError: fileNotes are cleared,
    // and accepted and rejected stay empty.
    for (const char* required : {"Location", "Frequency"}) {
        if (!columns.contains(lowered(required))) {
            result.fileError = message(TextId::CsvMissingColumn, {required});
            result.fileNotes.clear();
            return result;
        }
    }

    // Maps each location to the line of the first accepted row that took it.
    std::map<int, int> lineOfLocation;
    // Index 0 is the heading, so data starts at 1.
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        // A record that ran to the end inside quotes is rejected without being read.
        if (record.unclosedQuote) {
            result.rejected.push_back({record.line, message(TextId::CsvUnclosedQuote)});
            continue;
        }
        RowReader reader(config, context, columns, record);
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

// Expects rows from ReadChannelCsv with the same state; each location is written from scratch in
// list order.
void ApplyChannelCsv(std::span<const CsvChannel> channels, Configuration& config, const TextContext& context) {
    RadioImage& image = config.image();
    const ChannelText text(config, context);
    for (const CsvChannel& csvChannel : channels) {
        // Grid row = location + 1, since row 1 is memory channel 0.
        const int row = csvChannel.location + 1;
        // The location is emptied first, so the channel starts as one typed into an empty row; the
        // rest of the row is then set as the list gives it.
        ClearChannelRecord(image, row);
        std::optional<Channel> channel;
        // The RX text is passed through ApplyRx on the emptied row, after an empty entry, just as
        // a user would type it. Only the resulting rx is kept; the rest of the channel comes from
        // the list.
        ApplyRx(config, text, row, channel, {});
        ApplyRx(config, text, row, channel, text.frequency(csvChannel.channel.rx));
        const long long rx = channel->rx;
        // The list's channel replaces the typed one, and the rx from ApplyRx is put back.
        channel = csvChannel.channel;
        channel->rx = rx;
        StoreRow(config, row, channel);
        // The spare tone fields first, then the tone in use once more, which restores the tone type.
        const MutableChannelView record = ChannelAt(image, row);
        // k = 0 is TX and k = 1 is RX. For each direction the spare DCS is encoded, then the spare
        // CTCSS, then the active tone, so the active tone is written last.
        for (int k = 0; k < 2; ++k) {
            const Kind kind = k == 0 ? Kind::Tx : Kind::Rx;
            for (const std::optional<Tone>& spare : {csvChannel.spareDcs[static_cast<std::size_t>(k)],
                                                     csvChannel.spareCtcss[static_cast<std::size_t>(k)]}) {
                if (spare) {
                    EncodeTone(record, kind, *spare);
                }
            }
            EncodeTone(record, kind, k == 0 ? channel->txTone : channel->rxTone);
        }
        // The squelch mode comes from GridSquelchMode, applied after the tones have been encoded.
        record.setSquelchMode(GridSquelchMode(*channel));
        // The edit fields are decoded from the row just written, so only txOff and scanSkip change
        // before they are encoded back.
        ChannelEditFields fields = ChannelEditFields::decode(image, row);
        fields.txOff = csvChannel.txOff;
        fields.scanSkip = csvChannel.scanSkip;
        fields.encode(image, row);
    }
}

}  // namespace vm
