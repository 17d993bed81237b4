// SPDX-License-Identifier: GPL-3.0-or-later

#include "ChannelRows.h"

#include "ChannelEdit.h"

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

// A row without bitmap bits leaves both bitmaps alone. The empty bit is always written, but the
// scan-skip bit only when skip is given, so nullopt keeps the user's scan-skip setting.
void setBits(RadioImage& image, int row, bool empty, std::optional<bool> skip) {
    const int index = row - 1;
    if (!HasBitmapBits(index)) {
        return;
    }
    SetBitmapBit(image, mem::kEmptyChannelBitmap, index, empty);
    if (skip) {
        SetBitmapBit(image, mem::kScanSkipBitmap, index, *skip);
    }
}

}  // namespace

// Whether the row holds a channel is decided by DecodeChannel from the record with the band limits
// and model code.
std::optional<Channel> RowChannel(const Configuration& config, int row) {
    return DecodeChannel(ChannelAt(config.image(), row), config.limits(), config.modelCode());
}

RowTexts RowTextsOf(const Configuration& config, const ChannelText& text, int row) {
    return text.row(RowChannel(config, row));
}

void StoreEmptyRow(RadioImage& image, int row) {
    ChannelAt(image, row).clear();
    // An empty row is both marked empty and skipped in the scan.
    setBits(image, row, true, true);
}

void StoreRow(Configuration& config, int row, const std::optional<Channel>& channel) {
    if (!channel) {
        StoreEmptyRow(config.image(), row);
        return;
    }
    // Storing a channel marks it in use but keeps its scan-skip bit; EncodeChannel then writes the
    // channel's fields into the record.
    setBits(config.image(), row, false, std::nullopt);
    EncodeChannel(ChannelAt(config.image(), row), *channel);
}

NewChannel StartChannel(long long rx, const BandLimits& limits) {
    const BandFrequency tx =
        FitToBand(static_cast<double>(rx) / static_cast<double>(kUnitsPerMHz), limits.txLower, limits.txUpper);
    NewChannel fresh;
    fresh.channel.rx = rx;
    fresh.channel.tx = tx.units;
    fresh.outOfRange = tx.aboveBand;
    return fresh;  // no name, the model's first step, 25K, High, no tones, no signalling
}

bool ApplyRx(Configuration& config, const ChannelText& text, int row, std::optional<Channel>& channel,
             std::string_view entry) {
    RadioImage& image = config.image();
    // An empty entry drops the channel and marks the row empty and skipped at once; the record
    // itself is zeroed only when the row is stored.
    if (entry.empty()) {
        channel.reset();
        setBits(image, row, true, true);
        return false;
    }
    const long long rx = text.rxEntry(entry).units;
    // The in-use bit is set before the new-or-existing decision, so both paths leave the row
    // marked in use.
    setBits(image, row, false, std::nullopt);
    // A row whose RX tone cannot be named shows a blank tone, as an empty row does: it starts over.
    if (channel && channel->rxTone.type != Tone::Type::Unreadable) {
        channel->rx = rx;  // only the RX frequency changes
        return false;
    }
    // The new channel's signalling and dialog settings are zeroed in the record right away,
    // because EncodeChannel does not write them. Its scan-skip bit is cleared so it is scanned.
    const NewChannel fresh = StartChannel(rx, config.limits());
    channel = fresh.channel;
    const MutableChannelView record = ChannelAt(image, row);
    for (const mem::Field& field : kClearedForNewChannel) {
        record.set(field, 0);
    }
    const int index = row - 1;
    if (HasBitmapBits(index)) {
        SetBitmapBit(image, mem::kScanSkipBitmap, index, false);
    }
    return fresh.outOfRange;
}

bool ApplyTx(const ChannelText& text, std::optional<Channel>& channel, std::string_view entry) {
    if (entry.empty() || !channel) {
        return false;
    }
    // An entry is accepted whatever its range; the returned flag only asks for the warning.
    const FrequencyEntry tx = text.txEntry(entry);
    channel->tx = tx.units;
    if (channel->txTone.type == Tone::Type::Unreadable) {
        channel->txTone = Tone::none();  // a blank TX tone becomes None with the TX frequency
    }
    return tx.outOfRange;
}

bool EnterRx(Configuration& config, const ChannelText& text, int row, std::string_view entry) {
    const std::optional<Channel> before = RowChannel(config, row);
    std::optional<Channel> channel = before;
    const bool warn = ApplyRx(config, text, row, channel, entry);
    // Rows are compared by their shown texts, so an entry that normalises to the same text stores
    // nothing. ApplyRx's bitmap and field writes have already happened regardless.
    if (text.row(channel) != text.row(before)) {
        StoreRow(config, row, channel);
    }
    return warn;
}

bool EnterTx(Configuration& config, const ChannelText& text, int row, std::string_view entry) {
    const std::optional<Channel> before = RowChannel(config, row);
    std::optional<Channel> channel = before;
    const bool warn = ApplyTx(text, channel, entry);
    if (text.row(channel) != text.row(before)) {
        StoreRow(config, row, channel);
    }
    return warn;
}

void EnterText(Configuration& config, const ChannelText& text, int row, int column, std::string_view value,
               bool changed) {
    std::optional<Channel> channel = RowChannel(config, row);
    if (!channel) {
        return;
    }
    // The cell is compared as shown text, so reselecting the same value stores nothing.
    const bool differs = text.cell(*channel, column) != value;
    if (differs) {
        text.setCell(*channel, column, value);
    }
    // The squelch mode is written straight into the record whenever the user changed an RX tone or
    // signalling editor, even when the final text equals the old one.
    if (changed && (column == kColRxTone || column == kColSignalling)) {
        ChannelAt(config.image(), row).setSquelchMode(GridSquelchMode(*channel));
    }
    if (differs) {
        StoreRow(config, row, channel);
    }
}

std::uint8_t GridSquelchMode(const Channel& channel) {
    // The grid stores the same mode the edit dialog offers first; a blank tone counts as a tone.
    return RichestSquelchMode(channel.rxTone.type != Tone::Type::None, channel.signalling != kSignallingOff);
}

// Rows 1 to kMemoryChannels are decoded from the image on every call; each row that decodes to a
// channel counts.
int ProgrammedChannels(const Configuration& config) {
    int count = 0;
    for (int row = 1; row <= kMemoryChannels; ++row) {
        count += RowChannel(config, row) ? 1 : 0;
    }
    return count;
}

}  // namespace vm
