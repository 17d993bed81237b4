/*
 * Keeps a text copy of the channel grid and converts it to and from the radio image. refreshData
 * decodes each row's record into column texts through the code-to-text helpers below, and saveData
 * encodes the texts back, an empty RX text standing for an empty row. setChannelRx and
 * setChannelTx apply typed frequency entries to the texts. They write the empty-channel and
 * scan-skip bitmaps in the image at once and, for a new channel, zero its signalling and dialog
 * settings in the record. Names pass between record bytes and UTF-8 as one Latin-1 character per
 * byte.
 */
#include "ChannelTable.h"

#include <stdexcept>

#include "FrequencyCodec.h"
#include "Strings.h"
#include "ToneCodec.h"

namespace vm {

namespace {

// What a new channel starts without, whatever the record held before: its signalling and the
// settings of the edit dialog, with every bit of record bytes 9 and 10.
constexpr mem::Field kClearedForNewChannel[] = {
    mem::rec::kSignalling,    mem::rec::kTwoToneCode,   mem::rec::kFiveToneCode, mem::rec::kBusyLockout,
    mem::rec::kDtmfPttId,     mem::rec::kFiveTonePttId, mem::rec::kSquelchMode,  mem::rec::kScrambler,
    mem::rec::kDtmfCodeGroup, mem::rec::kTxOff,         mem::rec::kReverse,      mem::rec::kSpacing,
    mem::rec::kTxDcsInverted, mem::rec::kTxDcsBit8,     mem::rec::kSpareBits,    mem::rec::kOffsetDirection,
    mem::rec::kPower,         mem::rec::kRxDcsInverted, mem::rec::kRxDcsBit8,    mem::rec::kCompander,
    mem::rec::kTalkAround,
};

// Spacing bits 1 and 2 give 20K and 12.5K; any other value, 3 included, shows 25K. spacingBits
// maps any unknown text back to 0 (25K).
const char* spacingText(int bits) {
    switch (bits) {
        case 1: return "20K";
        case 2: return "12.5K";
        default: return "25K";
    }
}

int spacingBits(std::string_view text) {
    if (text == "20K") {
        return 1;
    }
    return text == "12.5K" ? 2 : 0;
}

// Power 1 is Mid and 2 is Low; any other value shows High, and powerBits turns any unmatched text
// into 0 (High).
std::string powerText(int bits, int language) {
    switch (bits) {
        case 1: return Text(TextId::Mid, language);
        case 2: return Text(TextId::Low, language);
        default: return Text(TextId::High, language);
    }
}

int powerBits(std::string_view text, int language) {
    if (text == Text(TextId::Mid, language)) {
        return 1;
    }
    return text == Text(TextId::Low, language) ? 2 : 0;
}

// Values 0-3 are Off, DTMF, 2Tone and 5Tone; a larger byte shows the None text. signallingValue
// turns every text but the three names into 0, so such a byte is saved as Off.
std::string signallingText(std::uint8_t value, int language) {
    switch (value) {
        case 0: return Text(TextId::SignallingOff, language);
        case 1: return "DTMF";
        case 2: return "2Tone";
        case 3: return "5Tone";
        default: return Text(TextId::None, language);
    }
}

std::uint8_t signallingValue(std::string_view text) {
    if (text == "DTMF") {
        return 1;
    }
    if (text == "2Tone") {
        return 2;
    }
    return text == "5Tone" ? 3 : 0;
}

// Appends the UTF-8 form of a code point below 0x100 (names hold single-byte characters).
void appendLatin1(std::string& out, std::uint8_t byte) {
    if (byte < 0x80) {
        out += static_cast<char>(byte);
    } else {
        // Two-byte UTF-8 for 0x80-0xFF: 0xE9 gives 0xC3 then 0xA9.
        out += static_cast<char>(0xC0 | (byte >> 6));
        out += static_cast<char>(0x80 | (byte & 0x3F));
    }
}

// Reads the next UTF-8 character; a character that has no single-byte code becomes '?'.
std::uint8_t nextLatin1(std::string_view& text) {
    // Needs a non-empty text; the name encoder only calls it while text remains.
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead < 0x80) {
        text.remove_prefix(1);
        return lead;
    }
    // The sequence length follows the lead byte and is cut at the text's end. A stray continuation
    // byte (0x80-0xBF) consumes one byte and gives '?'.
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    length = std::min(length, text.size());
    std::uint8_t result = '?';
    // Only leads C2 and C3 encode code points 0x80-0xFF: C3 A9 gives (3 << 6) | 0x29 = 0xE9. A bad
    // trail byte still consumes both bytes and gives '?'.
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

std::string ChannelColumnHeading(int column, int language) {
    switch (column) {
        case 0: return Text(TextId::Ch, language);
        case kColRx: return Text(TextId::RxFreq, language);
        case kColTx: return Text(TextId::TxFreq, language);
        case kColName: return Text(TextId::ChName, language);
        case kColStep: return Text(TextId::Step, language);
        case kColSpacing: return Text(TextId::ChInterval, language);
        case kColPower: return Text(TextId::TxPower, language);
        case kColRxTone: return "QT/DQT " + Text(TextId::Dec, language);
        case kColTxTone: return "QT/DQT " + Text(TextId::Enc, language);
        case kColSignalling: return Text(TextId::OptSignal, language);
        // Beyond the last data column there is one more heading.
        case kColSignalling + 1: return Text(TextId::MoreColumns, language);
        default: return {};
    }
}

std::string RowLabel(int row) {
    switch (row) {
        case kRowPA: return "PA";
        case kRowPB: return "PB";
        case kRowVFO: return "VFO";
        // Channel rows are labelled from 0, so row 1 shows "0".
        default: return std::to_string(row - 1);
    }
}

const std::vector<std::string>& StepTexts(std::uint8_t modelCode) {
    static const std::vector<std::string> fine = {"2.5K",  "5K",  "6.25K", "8.33K", "10K",
                                                  "12.5K", "20K", "25K",   "30K",   "50K"};
    static const std::vector<std::string> coarse = {"5K", "6.25K", "8.33K", "10K", "12.5K", "20K", "25K", "30K", "50K"};
    // A step code is a position in this list, so code 0 means 2.5K for models 2-7 and 5K for the
    // rest.
    return modelCode >= 2 && modelCode <= 7 ? fine : coarse;
}

std::string StepText(std::uint8_t code, std::uint8_t modelCode) {
    const auto& texts = StepTexts(modelCode);
    // A code past the list shows "5K", and StepCode turns an unknown text into 0.
    return code < texts.size() ? texts[code] : "5K";
}

std::uint8_t StepCode(std::string_view text, std::uint8_t modelCode) {
    const auto& texts = StepTexts(modelCode);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == text) {
            return static_cast<std::uint8_t>(i);
        }
    }
    return 0;
}

std::string DecodeChannelName(RecordView record) {
    const auto bytes = ChannelView(record).name();
    std::string name;
    // A zero first byte means no name. Otherwise every byte is converted, padding included.
    if (bytes.front() == 0x00) {
        return name;
    }
    for (std::uint8_t b : bytes) {
        appendLatin1(name, b);
    }
    return name;
}

void EncodeChannelName(RecordSpan record, std::string_view name) {
    const auto bytes = MutableChannelView(record).name();
    // An empty name fills the field with zeros, and any other name with spaces. Characters are
    // then written one byte each, and those past the field's length are dropped: "AB" becomes 'A',
    // 'B' and spaces.
    std::fill(bytes.begin(), bytes.end(), static_cast<std::uint8_t>(name.empty() ? 0x00 : 0x20));
    for (auto it = bytes.begin(); it != bytes.end() && !name.empty(); ++it) {
        *it = nextLatin1(name);
    }
}

void StoreEmptyRow(RadioImage& image, int row) {
    ChannelAt(image, row).clear();
    const int index = row - 1;
    // The empty and scan-skip bits are set only for rows that have bitmap bits.
    if (HasBitmapBits(index)) {
        SetBitmapBit(image, mem::kEmptyChannelBitmap, index, true);
        SetBitmapBit(image, mem::kScanSkipBitmap, index, true);
    }
}

std::string& ChannelTable::cell(int row, int column) {
    // Row and column are 1-based; column 1 is stored at index 0.
    if (row < 1 || row > kChannelRows || column < 1 || column > kRowTextCount) {
        throw std::out_of_range("channel table cell");
    }
    return m_rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

const std::string& ChannelTable::cell(int row, int column) const {
    // Reuses the bounds check and hands back only a const reference.
    return const_cast<ChannelTable*>(this)->cell(row, column);
}

void ChannelTable::refreshData(AppState& state) {
    for (int row = 1; row <= kChannelRows; ++row) {
        decodeRow(state, row);
    }
}

void ChannelTable::refreshRow(AppState& state, int row) { decodeRow(state, row); }

void ChannelTable::decodeRow(AppState& state, int row) {
    const RecordView record = ChannelRecord(state.image(), row);
    const ChannelView channel(record);
    const BandLimits& limits = state.limits();
    const NumberLocale& locale = state.locale();
    const int language = state.language();

    std::string rx = GetFrequencyText(record, Kind::Rx, {}, limits, locale);
    const std::optional<double> value = ParseLocaleNumber(rx, locale);
    // An RX text that is empty, unparseable or outside the RX band blanks the row through
    // setChannelRx. That also marks it empty and skipped in the image, so refreshing can change
    // the bitmaps.
    if (rx.empty() || !value || *value < limits.rxLower || *value > limits.rxUpper) {
        setChannelRx(state, row, {});
        return;
    }
    Row& texts = m_rows[static_cast<std::size_t>(row - 1)];
    texts[kColName - 1] = DecodeChannelName(record);
    texts[kColStep - 1] = StepText(channel.step(), state.modelCode());
    texts[kColSpacing - 1] = spacingText(channel.spacing());
    texts[kColPower - 1] = powerText(channel.power(), language);
    texts[kColRxTone - 1] = GetToneText(record, Kind::Rx, state.tones(), language);
    texts[kColSignalling - 1] = signallingText(channel.signalling(), language);
    // TX is formatted against the RX text, so RX is moved into the row only afterwards.
    texts[kColTx - 1] = GetFrequencyText(record, Kind::Tx, rx, limits, locale);
    texts[kColTxTone - 1] = GetToneText(record, Kind::Tx, state.tones(), language);
    texts[kColRx - 1] = std::move(rx);
}

void ChannelTable::saveData(AppState& state) const {
    for (int row = 1; row <= kChannelRows; ++row) {
        encodeRow(state, row);
    }
}

void ChannelTable::encodeRow(AppState& state, int row) const {
    RadioImage& image = state.image();
    const RecordSpan record = ChannelRecord(image, row);
    const MutableChannelView channel(record);
    const int index = row - 1;
    const Row& texts = m_rows[static_cast<std::size_t>(index)];
    const int language = state.language();

    // An empty RX text zeroes the whole record and marks the row empty and skipped.
    if (texts[kColRx - 1].empty()) {
        StoreEmptyRow(image, row);
        return;
    }
    if (HasBitmapBits(index)) {
        // Only the in-use bit changes; scan-skip stays as the dialog left it.
        SetBitmapBit(image, mem::kEmptyChannelBitmap, index, false);
    }
    const std::string& rx = texts[kColRx - 1];
    PutFrequencyText(record, Kind::Rx, rx, {}, state.locale());
    PutFrequencyText(record, Kind::Tx, texts[kColTx - 1], rx, state.locale());
    EncodeChannelName(record, texts[kColName - 1]);
    channel.setStep(StepCode(texts[kColStep - 1], state.modelCode()));
    channel.setSpacing(spacingBits(texts[kColSpacing - 1]));
    channel.setPower(powerBits(texts[kColPower - 1], language));
    PutToneText(record, Kind::Rx, texts[kColRxTone - 1], state.tones(), language);
    PutToneText(record, Kind::Tx, texts[kColTxTone - 1], state.tones(), language);
    // Bytes the grid has no column for, such as the edit dialog's settings, keep their values.
    channel.setSignalling(signallingValue(texts[kColSignalling - 1]));
}

bool ChannelTable::setChannelRx(AppState& state, int row, std::string_view entry) {
    RadioImage& image = state.image();
    const int index = row - 1;
    // at() throws for a row outside the table.
    Row& texts = m_rows.at(static_cast<std::size_t>(index));

    if (entry.empty()) {
        // Clearing the texts makes encodeRow store the row as empty later. Here only the bitmaps
        // change.
        for (auto& t : texts) {
            t.clear();
        }
        if (HasBitmapBits(index)) {
            SetBitmapBit(image, mem::kEmptyChannelBitmap, index, true);
            SetBitmapBit(image, mem::kScanSkipBitmap, index, true);
        }
        return false;
    }

    texts[kColRx - 1] = NormalizeRxFrequency(entry, state.limits(), state.locale()).text;
    if (HasBitmapBits(index)) {
        SetBitmapBit(image, mem::kEmptyChannelBitmap, index, false);
    }
    // Any row whose RX tone text is empty, as a cleared row's is, gets the new-channel defaults
    // below.
    if (!texts[kColRxTone - 1].empty()) {
        return false;  // the row already held a channel: only its RX frequency changes
    }

    const int language = state.language();
    // TX is derived from the normalised RX text; outOfRange reports a TX that lay above the TX
    // band.
    const NormalizedFrequency tx = NormalizeTxFrequency(texts[kColRx - 1], state.limits(), state.locale());
    texts[kColTx - 1] = tx.text;
    texts[kColName - 1].clear();
    // Defaults: no name, the first step of the model's list, 25K, High, None for both tones and
    // Off signalling.
    texts[kColStep - 1] = StepTexts(state.modelCode()).front();
    texts[kColSpacing - 1] = "25K";
    texts[kColPower - 1] = Text(TextId::High, language);
    texts[kColRxTone - 1] = Text(TextId::None, language);
    texts[kColTxTone - 1] = Text(TextId::None, language);
    texts[kColSignalling - 1] = Text(TextId::SignallingOff, language);

    const MutableChannelView channel = ChannelAt(image, row);
    // These fields have no grid text, so they are zeroed in the record now. The scan-skip bit is
    // cleared so the new channel is scanned.
    for (const mem::Field& field : kClearedForNewChannel) {
        channel.set(field, 0);
    }
    if (HasBitmapBits(index)) {
        SetBitmapBit(image, mem::kScanSkipBitmap, index, false);
    }
    return tx.outOfRange;
}

bool ChannelTable::setChannelTx(const AppState& state, int row, std::string_view entry,
                                std::string_view textBeforeEdit) {
    if (entry.empty()) {
        // A channel always keeps a TX frequency, so an empty entry restores the text shown before
        // editing.
        setText(row, kColTx, std::string(textBeforeEdit));
        return false;
    }
    const NormalizedFrequency tx = NormalizeTxFrequency(entry, state.limits(), state.locale());
    setText(row, kColTx, tx.text);
    // An empty TX tone text becomes None once a TX frequency is given.
    if (text(row, kColTxTone).empty()) {
        setText(row, kColTxTone, Text(TextId::None, state.language()));
    }
    return tx.outOfRange;
}

int ChannelTable::programmedChannels() const {
    int count = 0;
    // Counts the memory rows 1 to kMemoryChannels that isEmptyRow does not report empty.
    for (int row = 1; row <= kMemoryChannels; ++row) {
        count += isEmptyRow(row) ? 0 : 1;
    }
    return count;
}

}  // namespace vm
