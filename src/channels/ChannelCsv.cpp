// SPDX-License-Identifier: GPL-3.0-or-later

#include "ChannelCsv.h"

#include <map>
#include <utility>

#include "ChannelEdit.h"
#include "ChannelRows.h"
#include "CsvFormat.h"
#include "Strings.h"
#include "ToneCodec.h"

namespace vm {

namespace {

// The tone fields of one direction: the tone in use and what the record keeps beside it.
struct ToneParts {
    // The tone this direction actually uses. The ctcss, dcs and inverted fields are filled
    // whatever the type, so that unused CSV columns still carry the stored values.
    enum Type { None, Ctcss, Dcs } type = None;
    int ctcss = 0;  // position in kCtcssTenths
    int dcs = 0;    // code 0-511
    bool inverted = false;
};

// The stored CTCSS position, DCS code and inversion are copied for one direction whatever the
// active tone is. The type is set only for a CTCSS or DCS tone; any other Tone type stays None.
ToneParts toneParts(ChannelView record, Kind kind, const Tone& tone) {
    ToneParts parts;
    parts.ctcss = record.ctcssNumber(kind);
    parts.dcs = record.dcsCode(kind);
    parts.inverted = record.dcsInverted(kind);
    switch (tone.type) {
        case Tone::Type::Ctcss: parts.type = ToneParts::Ctcss; break;
        case Tone::Type::Dcs: parts.type = ToneParts::Dcs; break;
        default: break;
    }
    return parts;
}

// A position of kCtcssCount or more falls back to "88.5". Otherwise the table's tenths value is
// formatted with one decimal place in the CSV number style.
std::string ctcssText(int position) {
    return position < kCtcssCount ? FormatScaled(kCtcssTenths[position], 1, csv::kNumbers) : "88.5";
}

// Three octal digits, taken from bits 8-6, 5-3 and 2-0. For example, code 83 (binary 001010011)
// gives "123".
std::string dcsText(int code) {
    return {static_cast<char>('0' + (code >> 6 & 7)), static_cast<char>('0' + (code >> 3 & 7)),
            static_cast<char>('0' + (code & 7))};
}

// The simplest Tone form: none, Tone, TSQL for equal CTCSS tones, DTCS for equal DCS codes, else
// Cross. The tone columns a form does not use carry what the record keeps in those fields.
void writeTones(const ToneParts& tx, const ToneParts& rx, std::map<std::string_view, std::string>& row) {
    // All five tone columns are filled first from the stored fields, so a form that does not use
    // some of them still passes their values on. CrossMode stays "Tone->Tone" unless the Cross
    // branch replaces it.
    row["rToneFreq"] = ctcssText(tx.ctcss);
    row["cToneFreq"] = ctcssText(rx.ctcss);
    row["DtcsCode"] = dcsText(tx.dcs);
    row["RxDtcsCode"] = dcsText(rx.dcs);
    // Two letters, TX first: an inverted TX code with a normal RX code gives "RN".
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
        // A side with no tone gives an empty kind. For example, TX DCS with no RX tone writes
        // "DTCS->", and no TX tone with RX CTCSS writes "->Tone".
        const auto kind = [](const ToneParts& parts) {
            return parts.type == ToneParts::Ctcss ? "Tone" : parts.type == ToneParts::Dcs ? "DTCS" : "";
        };
        row["Tone"] = "Cross";
        row["CrossMode"] = std::string(kind(tx)) + "->" + kind(rx);
    }
}

}  // namespace

// Reads the text once with index i and a running line number. Each record keeps the line it starts
// on, even when quoted line breaks carry it over later lines.
std::vector<CsvRecord> ParseCsvRecords(std::string_view text, char separator) {
    std::vector<CsvRecord> records;
    int line = 1;
    std::size_t i = 0;
    // The bounds check comes first, so this is also false at the end of the text.
    const auto atLineEnd = [&] { return i < text.size() && (text[i] == '\r' || text[i] == '\n'); };
    // Treats "\r\n" as one break and a lone "\r" or "\n" as one break. It is only called where
    // atLineEnd held, so text[i] is in range.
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
            // A quoted section opens only when the field's first character is a quote. A quote
            // later in an unquoted field is kept as plain text.
            if (i < text.size() && text[i] == '"') {
                ++i;
                while (true) {
                    // Reaching the end inside quotes marks the record instead of failing.
                    // ReadChannelCsv then rejects that record.
                    if (i >= text.size()) {
                        record.unclosedQuote = true;
                        break;
                    }
                    if (text[i] == '"') {
                        // A doubled quote inside quotes stands for one literal quote and does not
                        // close the field.
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // A line break inside quotes is kept in the field as written, so "\r\n" stays
                    // two characters. It still advances the line count, so later records keep
                    // their true line numbers.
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
            // A separator starts another field of the same record, so "a," yields a second, empty
            // field.
            if (i < text.size() && text[i] == separator) {
                ++i;
                continue;
            }
            break;
        }
        // The field loop stops only at the end of the text, at a consumed separator or at a line
        // end. This step consumes the break that ends the record.
        if (atLineEnd()) {
            skipLineEnd();
        }
        // An empty line, and also a line holding only "", parse as one empty field and are
        // dropped. A line of just "," gives two fields and is kept.
        const bool blank = record.fields.size() == 1 && record.fields.front().empty() && !record.unclosedQuote;
        if (!blank) {
            records.push_back(std::move(record));
        }
    }
    return records;
}

// The field is returned unchanged unless it holds the separator, a quote or a line break.
// Otherwise it is wrapped in quotes with inner quotes doubled, so a"b becomes "a""b".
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

// Copies the pattern and replaces %1-%9 with values[0]-values[8]. A placeholder with no value
// vanishes, and a '%' not followed by 1-9 stays. For example, "%1 of %2" with {"3"} gives "3 of ".
std::string CsvMessageText(const CsvMessage& message, Language language) {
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

// Writes every line in kCsvColumns order. A column the row map lacks is written empty, and every
// field passes through QuoteCsvField with ','.
std::string WriteChannelCsv(const Configuration& config, const TextContext& context) {
    const ChannelText text(config, context);
    std::string out;
    const auto writeLine = [&](const std::map<std::string_view, std::string>& row) {
        for (std::size_t i = 0; i < kCsvColumns.size(); ++i) {
            const auto found = row.find(kCsvColumns[i]);
            out += (i == 0 ? "" : ",") + QuoteCsvField(found == row.end() ? "" : found->second, ',');
        }
        out += "\r\n";
    };
    // The heading maps each column name to itself, so the same writeLine produces it.
    std::map<std::string_view, std::string> heading;
    for (std::string_view column : kCsvColumns) {
        heading[column] = std::string(column);
    }
    writeLine(heading);

    // Grid rows 1 to kMemoryChannels hold the memory channels. Rows for which RowChannel gives
    // nothing are left out, so Location numbers may have gaps.
    for (int row = 1; row <= kMemoryChannels; ++row) {
        const std::optional<Channel> channel = RowChannel(config, row);
        if (!channel) {
            continue;
        }
        const ChannelEditFields fields = ChannelEditFields::decode(config.image(), row);
        std::map<std::string_view, std::string> line;
        line["Location"] = std::to_string(row - 1);

        // Trailing spaces are cut, so "AB     " becomes "AB". An all-space name keeps a single
        // space, and an empty name stays empty.
        std::string name = ChannelText::name(channel->name);
        const auto end = name.find_last_not_of(' ');
        name.resize(end == std::string::npos ? std::min<std::size_t>(name.size(), 1) : end + 1);
        line["Name"] = name;

        const long long rx = channel->rx;
        const long long tx = channel->tx;
        // Offset starts at zero for simplex and TX-off rows. A split pair writes the direction and
        // the magnitude instead: RX 145.000 MHz with TX 144.400 MHz gives "-" and 0.6 MHz.
        line["Frequency"] = csv::mhz(rx);
        line["Offset"] = csv::mhz(0);
        if (fields.txOff) {
            line["Duplex"] = "off";  // the TX frequency of a channel that cannot send is not exchanged
        } else if (tx != rx) {
            line["Duplex"] = tx > rx ? "+" : "-";
            line["Offset"] = csv::mhz(tx > rx ? tx - rx : rx - tx);
        }

        // The raw record supplies the stored tone fields that sit beside the channel's active
        // tones.
        const ChannelView record = ChannelAt(config.image(), row);
        writeTones(toneParts(record, Kind::Tx, channel->txTone), toneParts(record, Kind::Rx, channel->rxTone), line);

        // Only 12.5K spacing is written as NFM; every other spacing is written as FM. A 20K
        // channel additionally gets the fixed comment.
        line["Mode"] = channel->spacing == ChannelText::spacingCode("12.5K") ? "NFM" : "FM";
        if (channel->spacing == ChannelText::spacingCode("20K")) {
            line["Comment"] = csv::kSpacing20KComment;
        }
        // The step code becomes its text and then its value in kHz, written with two decimals.
        line["TStep"] = FormatFixed(csv::stepKHz(text.step(channel->step)), 2, csv::kNumbers);
        line["Skip"] = fields.scanSkip ? "S" : "";
        const char* powers[] = {"High", "Mid", "Low"};
        // Codes 0, 1 and 2 write High, Mid and Low, and any code above 2 is written as High.
        line["Power"] = powers[channel->power <= 2 ? channel->power : 0];
        writeLine(line);
    }
    return out;
}

}  // namespace vm
