// SPDX-License-Identifier: GPL-3.0-or-later

#include "ChannelText.h"

#include <algorithm>

#include "GridRules.h"
#include "Strings.h"
#include "ToneCodec.h"

namespace vm {

namespace {

// Appends the UTF-8 form of a code point below 0x100 (names hold single-byte characters).
void appendLatin1(std::string& out, std::uint8_t byte) {
    // Bytes below 0x80 are ASCII and copy as one byte; bytes 0x80-0xFF need the two-byte UTF-8
    // form.
    if (byte < 0x80) {
        out += static_cast<char>(byte);
    } else {
        // Example: 0xE9 gives the lead 0xC0 | 0x03 = 0xC3 and the trail 0x80 | 0x29 = 0xA9, the
        // two UTF-8 bytes of U+00E9.
        out += static_cast<char>(0xC0 | (byte >> 6));
        out += static_cast<char>(0x80 | (byte & 0x3F));
    }
}

// Reads the next UTF-8 character; a character that has no single-byte code becomes '?'.
std::uint8_t nextLatin1(std::string_view& text) {
    // The text must not be empty; nameBytes checks this before each call.
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead < 0x80) {
        text.remove_prefix(1);
        return lead;
    }
    // The lead byte gives the sequence length. A stray continuation byte (0x80-0xBF) counts as
    // length 1, so it is consumed alone and becomes '?'.
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Clamping keeps remove_prefix inside the text when a sequence is cut off at its end.
    length = std::min(length, text.size());
    std::uint8_t result = '?';
    // Only leads 0xC2 and 0xC3 encode U+0080-U+00FF. Any other multi-byte character, or one with a
    // bad trail byte, gives '?', but all of its bytes are still consumed. Example: C3 A9 gives
    // (0x03 << 6) | 0x29 = 0xE9.
    if (length == 2 && (lead == 0xC2 || lead == 0xC3)) {
        const auto trail = static_cast<unsigned char>(text[1]);
        if ((trail & 0xC0) == 0x80) {
            result = static_cast<std::uint8_t>(((lead & 0x03) << 6) | (trail & 0x3F));
        }
    }
    text.remove_prefix(length);
    return result;
}

}  // namespace

// Here the band limits come from the model code alone; the other constructor takes them from the
// configuration. Both constructors keep a pointer to the context, not a copy.
ChannelText::ChannelText(const TextContext& context, std::uint8_t modelCode)
    : m_context(&context), m_modelCode(modelCode), m_limits(BandLimitsFor(modelCode)) {}

ChannelText::ChannelText(const Configuration& config, const TextContext& context)
    : m_context(&context), m_modelCode(config.modelCode()), m_limits(config.limits()) {}

std::string ChannelText::frequency(long long units) const { return FormatScaled(units, 5, locale()); }

std::string ChannelText::name(const ChannelName& bytes) {
    std::string text;
    // A zero first byte marks a channel with no name. Otherwise all seven bytes become text,
    // including any blank padding that nameBytes wrote.
    if (bytes.front() == 0x00) {
        return text;
    }
    for (const std::uint8_t b : bytes) {
        appendLatin1(text, b);
    }
    return text;
}

std::string ChannelText::step(std::uint8_t code) const { return StepText(code, m_modelCode); }

// Code 0 and any unknown code show "25K". spacingCode maps unknown text back to 0, so the two
// functions agree on the default.
std::string ChannelText::spacing(std::uint8_t code) {
    switch (code) {
        case 1: return "20K";
        case 2: return "12.5K";
        default: return "25K";
    }
}

// Any code other than 1 or 2 shows High, which powerCode reads back as 0.
std::string ChannelText::power(std::uint8_t code) const {
    switch (code) {
        case 1: return Text(TextId::Mid, language());
        case 2: return Text(TextId::Low, language());
        default: return Text(TextId::High, language());
    }
}

std::string ChannelText::tone(const Tone& tone) const {
    switch (tone.type) {
        case Tone::Type::None: return Text(TextId::None, language());
        // CTCSS index i is looked up as list number i + 1. toneOf subtracts the 1 again and treats
        // number 0 as None.
        case Tone::Type::Ctcss: return m_context->tones().name(tone.ctcss + 1);
        case Tone::Type::Dcs:
            // Inverted codes are looked up 512 numbers further on than normal ones. toneOf tells
            // the two apart by the name's last letter.
            return m_context->tones().name(kFirstDcsNormal + tone.dcsCode + (tone.inverted ? 512 : 0));
        default: return {};
    }
}

// A value above 3 shows the language's None text. signallingCode maps that text to 0, so saving
// the row stores Off.
std::string ChannelText::signalling(std::uint8_t value) const {
    switch (value) {
        case 0: return Text(TextId::SignallingOff, language());
        case 1: return "DTMF";
        case 2: return "2Tone";
        case 3: return "5Tone";
        default: return Text(TextId::None, language());
    }
}

std::string ChannelText::cell(const Channel& channel, int column) const {
    switch (column) {
        case kColRx: return frequency(channel.rx);
        case kColTx: return frequency(channel.tx);
        case kColName: return name(channel.name);
        case kColStep: return step(channel.step);
        case kColSpacing: return spacing(channel.spacing);
        case kColPower: return power(channel.power);
        case kColRxTone: return tone(channel.rxTone);
        case kColTxTone: return tone(channel.txTone);
        case kColSignalling: return signalling(channel.signalling);
        default: return {};
    }
}

// With no channel, all nine texts stay empty, which ChannelTable reads as an empty row. Column c
// is stored at index c - 1.
RowTexts ChannelText::row(const std::optional<Channel>& channel) const {
    RowTexts texts;
    if (channel) {
        for (int column = 1; column <= kRowTextCount; ++column) {
            texts[static_cast<std::size_t>(column - 1)] = cell(*channel, column);
        }
    }
    return texts;
}

// The text is read as a locale number first and as a leading number only when that fails. The MHz
// value is then scaled to 10 Hz units and rounded half away from zero.
long long ChannelText::frequencyUnits(std::string_view text) const {
    const std::optional<double> parsed = ParseLocaleNumber(text, locale());
    return RoundHalfAway((parsed ? *parsed : ParseLeadingNumber(text)) * static_cast<double>(kUnitsPerMHz));
}

FrequencyEntry ChannelText::fit(std::string_view typed, double lower, double upper) const {
    double mhz = 0;
    if (typed.find(',') != std::string_view::npos) {
        // A comma is read in the locale; a text that is no number there stands for the lower limit.
        const std::optional<double> parsed = ParseLocaleNumber(typed, locale());
        mhz = parsed ? *parsed : lower;
    } else {
        mhz = ParseLeadingNumber(typed);
    }
    // FitToBand clamps the value into the band and snaps it to the raster. Its aboveBand flag
    // becomes outOfRange.
    const BandFrequency fitted = FitToBand(mhz, lower, upper);
    return {fitted.units, fitted.aboveBand};
}

FrequencyEntry ChannelText::rxEntry(std::string_view typed) const {
    FrequencyEntry entry = fit(typed, m_limits.rxLower, m_limits.rxUpper);
    // RX entries never warn, so the above-band flag is cleared here.
    entry.outOfRange = false;
    return entry;
}

FrequencyEntry ChannelText::txEntry(std::string_view typed) const {
    return fit(typed, m_limits.txLower, m_limits.txUpper);
}

ChannelName ChannelText::nameBytes(std::string_view text) {
    ChannelName bytes;
    // The fill decides the padding. An empty text gives seven zeros, which name() reads as no
    // name; otherwise blanks follow the last character. Example: "AB" gives 'A', 'B' and five 0x20
    // bytes. Characters after the seventh are dropped.
    bytes.fill(text.empty() ? 0x00 : 0x20);
    for (auto it = bytes.begin(); it != bytes.end() && !text.empty(); ++it) {
        *it = nextLatin1(text);
    }
    return bytes;
}

std::uint8_t ChannelText::stepCode(std::string_view text) const { return StepCode(text, m_modelCode); }

std::uint8_t ChannelText::spacingCode(std::string_view text) {
    if (text == "20K") {
        return 1;
    }
    return text == "12.5K" ? 2 : 0;
}

std::uint8_t ChannelText::powerCode(std::string_view text) const {
    if (text == Text(TextId::Mid, language())) {
        return 1;
    }
    return text == Text(TextId::Low, language()) ? 2 : 0;
}

std::uint8_t ChannelText::signallingCode(std::string_view text) {
    if (text == "DTMF") {
        return 1;
    }
    if (text == "2Tone") {
        return 2;
    }
    return text == "5Tone" ? 3 : 0;
}

Tone ChannelText::toneOf(std::string_view name) const {
    // The language's None text maps to no tone before any lookup in the list.
    if (name == Text(TextId::None, language())) {
        return Tone::none();
    }
    const std::optional<int> found = m_context->tones().find(name);
    if (!found || *found == 0) {
        return Tone::none();
    }
    const int number = *found;
    const char last = name.back();
    // A name that ends neither in 'N' nor in 'I' is a CTCSS name; subtracting 1 undoes the + 1
    // that tone() adds.
    if (last != 'N' && last != 'I') {
        return Tone::ctcssTone(number - 1);
    }
    const bool inverted = last == 'I';
    // A negative code means the number lies before that DCS range, so it gives None.
    const int code = number - (inverted ? kFirstDcsInverted : kFirstDcsNormal);
    return code < 0 ? Tone::none() : Tone::dcs(code, inverted);
}

Tone ChannelText::typedTone(std::string_view typed, const Tone& atFocus) const {
    // The focus tone's own text serves as the fallback. When the normalised entry equals it, the
    // focus tone is returned unchanged instead of being read back through toneOf.
    const std::string before = tone(atFocus);
    const std::string entry = NormalizeToneEntry(typed, before, m_context->tones(), language(), locale());
    return entry == before ? atFocus : toneOf(entry);
}

void ChannelText::setCell(Channel& channel, int column, std::string_view text) const {
    switch (column) {
        case kColRx: channel.rx = frequencyUnits(text); break;
        // An empty TX text copies channel.rx. When a caller sets both, the RX column must be set
        // first.
        case kColTx: channel.tx = text.empty() ? channel.rx : frequencyUnits(text); break;
        case kColName: channel.name = nameBytes(text); break;
        case kColStep: channel.step = stepCode(text); break;
        case kColSpacing: channel.spacing = spacingCode(text); break;
        case kColPower: channel.power = powerCode(text); break;
        case kColRxTone: channel.rxTone = toneOf(text); break;
        case kColTxTone: channel.txTone = toneOf(text); break;
        case kColSignalling: channel.signalling = signallingCode(text); break;
        default: break;
    }
}

}  // namespace vm
