// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>

#include "Bcd.h"
#include "MemoryMap.h"
#include "RadioImage.h"

namespace vm {

/** Which half of a channel a value belongs to. */
enum class Kind { Rx, Tx };

inline constexpr std::size_t kChannelRecordSize = mem::kRecordSize;
/** Grid rows 1-203: memory channels 0-199, then "PA", "PB" and "VFO". */
inline constexpr int kChannelRows = 203;
inline constexpr int kMemoryChannels = static_cast<int>(mem::kMemoryChannelRecords.count);
inline constexpr int kRowPA = 201;
inline constexpr int kRowPB = 202;
inline constexpr int kRowVFO = 203;

using RecordView = std::span<const std::uint8_t, kChannelRecordSize>;
using RecordSpan = std::span<std::uint8_t, kChannelRecordSize>;

/** Image address of the channel record that grid row `row` (1-203) shows. */
inline std::size_t ChannelRecordAddress(int row) {
    if (row >= 1 && row <= kMemoryChannels) {
        return mem::kMemoryChannelRecords.at(static_cast<std::size_t>(row - 1));
    }
    switch (row) {
        case kRowPA: return mem::kRecordPA.address;
        case kRowPB: return mem::kRecordPB.address;
        case kRowVFO: return mem::kRecordVFO.address;
        default: throw std::out_of_range("channel row");
    }
}

inline RecordView ChannelRecord(const RadioImage& image, int row) {
    return RecordView(image.range(ChannelRecordAddress(row), kChannelRecordSize).data(), kChannelRecordSize);
}

inline RecordSpan ChannelRecord(RadioImage& image, int row) {
    return RecordSpan(image.range(ChannelRecordAddress(row), kChannelRecordSize).data(), kChannelRecordSize);
}

/** True when record index 0-202 (grid row - 1) has a bit in the channel bitmaps: all but the VFO. */
inline bool HasBitmapBits(int index) { return index >= 0 && index < mem::kBitmapEntries; }

/** The bit of record index 0-201 in the empty-channel or the scan-skip bitmap. */
inline bool BitmapBit(const RadioImage& image, const mem::Field& bitmap, int index) {
    return image.bit(bitmap.address + static_cast<std::size_t>(index / 8), index % 8);
}
inline void SetBitmapBit(RadioImage& image, const mem::Field& bitmap, int index, bool on) {
    image.setBit(bitmap.address + static_cast<std::size_t>(index / 8), index % 8, on);
}

/**
 * The getters shared by ChannelView and MutableChannelView: the fields of a 32-byte channel
 * record by name. List values come back as stored, unchecked.
 */
template <typename Byte>
class ChannelReader {
public:
    explicit ChannelReader(std::span<Byte, kChannelRecordSize> bytes) : m_bytes(bytes) {}

    std::span<Byte, kChannelRecordSize> bytes() const { return m_bytes; }
    /** The value of a one-byte record field (mem::rec), moved down to bit 0. */
    std::uint8_t get(const mem::Field& f) const { return f.from(m_bytes[f.address]); }
    /** The bytes of a multi-byte record field. */
    std::span<Byte> field(const mem::Field& f) const { return m_bytes.subspan(f.address, f.length); }

    /** A record holds a channel unless its first RX byte is 0x00. */
    bool holdsChannel() const { return m_bytes[mem::rec::kRxFrequency.address] != 0x00; }
    /** RX frequency in 100 Hz units; nullopt when a digit is not decimal. */
    std::optional<long long> rx100Hz() const { return ReadBcd(field(mem::rec::kRxFrequency)); }
    /** TX offset in 100 Hz units; nullopt when a digit is not decimal. */
    std::optional<long long> txOffset100Hz() const { return ReadBcd(field(mem::rec::kTxOffset)); }
    /** mem::rec::kDirectionSimplex, kDirectionMinus or kDirectionPlus (1 also means simplex). */
    std::uint8_t offsetDirection() const { return get(mem::rec::kOffsetDirection); }
    /** The step code; its text depends on the model. */
    std::uint8_t step() const { return get(mem::rec::kStep); }
    /** 0 "25K", 1 "20K", 2 "12.5K". */
    std::uint8_t spacing() const { return get(mem::rec::kSpacing); }
    /** 0 High, 1 Mid, 2 Low. */
    std::uint8_t power() const { return get(mem::rec::kPower); }

    /** mem::rec::kToneNone, kToneCtcss or kToneDcs. */
    std::uint8_t toneType(Kind kind) const { return get(tx(kind) ? mem::rec::kTxToneType : mem::rec::kRxToneType); }
    /** The CTCSS number (position in the CTCSS list). */
    std::uint8_t ctcssNumber(Kind kind) const { return get(tx(kind) ? mem::rec::kTxCtcss : mem::rec::kRxCtcss); }
    /** The 9-bit DCS code 0-511 (D000-D777 read as an octal number). */
    int dcsCode(Kind kind) const {
        return get(tx(kind) ? mem::rec::kTxDcsLow : mem::rec::kRxDcsLow) +
               (get(tx(kind) ? mem::rec::kTxDcsBit8 : mem::rec::kRxDcsBit8) != 0 ? 256 : 0);
    }
    bool dcsInverted(Kind kind) const {
        return get(tx(kind) ? mem::rec::kTxDcsInverted : mem::rec::kRxDcsInverted) != 0;
    }

    /** 0 Off, 1 DTMF, 2 2-tone, 3 5-tone. */
    std::uint8_t signalling() const { return get(mem::rec::kSignalling); }
    /** "M1"-"M16" as 0-15. */
    std::uint8_t dtmfCodeGroup() const { return get(mem::rec::kDtmfCodeGroup); }
    std::uint8_t twoToneCode() const { return get(mem::rec::kTwoToneCode); }
    std::uint8_t fiveToneCode() const { return get(mem::rec::kFiveToneCode); }
    /** The seven name bytes; the first one 0x00 means no name. */
    std::span<Byte> name() const { return field(mem::rec::kName); }
    /** 0 Off, 1 Repeater, 2 Busy. */
    std::uint8_t busyLockout() const { return get(mem::rec::kBusyLockout); }
    /** 0 Off, 1 Begin, 2 End, 3 Begin/End. */
    std::uint8_t dtmfPttId() const { return get(mem::rec::kDtmfPttId); }
    std::uint8_t fiveTonePttId() const { return get(mem::rec::kFiveTonePttId); }
    /** 0 Carrier, 1 CTCSS/DCS, 2 Opt.Signal, 3 both, 4 either. */
    std::uint8_t squelchMode() const { return get(mem::rec::kSquelchMode); }
    /** 0 Off, 1 On. */
    std::uint8_t scrambler() const { return get(mem::rec::kScrambler); }

    bool txOff() const { return get(mem::rec::kTxOff) != 0; }
    bool reverse() const { return get(mem::rec::kReverse) != 0; }
    bool compander() const { return get(mem::rec::kCompander) != 0; }
    bool talkAround() const { return get(mem::rec::kTalkAround) != 0; }

protected:
    static bool tx(Kind kind) { return kind == Kind::Tx; }

    std::span<Byte, kChannelRecordSize> m_bytes;
};

/** Reads a channel record by field name. */
class ChannelView : public ChannelReader<const std::uint8_t> {
public:
    using ChannelReader::ChannelReader;
};

/**
 * Reads and writes a channel record by field name. Each setter changes only its own bits; a
 * value wider than its field loses its high bits. Like a span, a const view still writes.
 */
class MutableChannelView : public ChannelReader<std::uint8_t> {
public:
    using ChannelReader::ChannelReader;
    operator ChannelView() const { return ChannelView(m_bytes); }

    /** Stores a value in a one-byte record field (mem::rec); the byte's other bits stay. */
    void set(const mem::Field& f, unsigned value) const {
        std::uint8_t& b = m_bytes[f.address];
        b = static_cast<std::uint8_t>((b & ~f.mask) | f.to(value));
    }

    /** Writes the lowest eight decimal digits. */
    void setRx100Hz(long long value) const { WriteBcd(field(mem::rec::kRxFrequency), value); }
    /** Writes the lowest six decimal digits. */
    void setTxOffset100Hz(long long value) const { WriteBcd(field(mem::rec::kTxOffset), value); }
    void setOffsetDirection(unsigned direction) const { set(mem::rec::kOffsetDirection, direction); }
    void setStep(unsigned code) const { set(mem::rec::kStep, code); }
    void setSpacing(unsigned code) const { set(mem::rec::kSpacing, code); }
    void setPower(unsigned code) const { set(mem::rec::kPower, code); }

    void setToneType(Kind kind, unsigned type) const {
        set(tx(kind) ? mem::rec::kTxToneType : mem::rec::kRxToneType, type);
    }
    void setCtcssNumber(Kind kind, unsigned number) const {
        set(tx(kind) ? mem::rec::kTxCtcss : mem::rec::kRxCtcss, number);
    }
    /** Writes the low byte and bit 8 of a code 0-511 and the inverted flag. */
    void setDcs(Kind kind, int code, bool inverted) const {
        set(tx(kind) ? mem::rec::kTxDcsBit8 : mem::rec::kRxDcsBit8, code >= 256 ? 1 : 0);
        set(tx(kind) ? mem::rec::kTxDcsInverted : mem::rec::kRxDcsInverted, inverted ? 1 : 0);
        set(tx(kind) ? mem::rec::kTxDcsLow : mem::rec::kRxDcsLow, static_cast<unsigned>(code % 256));
    }

    void setSignalling(unsigned value) const { set(mem::rec::kSignalling, value); }
    void setDtmfCodeGroup(unsigned group) const { set(mem::rec::kDtmfCodeGroup, group); }
    void setTwoToneCode(unsigned position) const { set(mem::rec::kTwoToneCode, position); }
    void setFiveToneCode(unsigned position) const { set(mem::rec::kFiveToneCode, position); }
    void setBusyLockout(unsigned value) const { set(mem::rec::kBusyLockout, value); }
    void setDtmfPttId(unsigned value) const { set(mem::rec::kDtmfPttId, value); }
    void setFiveTonePttId(unsigned value) const { set(mem::rec::kFiveTonePttId, value); }
    void setSquelchMode(unsigned mode) const { set(mem::rec::kSquelchMode, mode); }
    void setScrambler(unsigned value) const { set(mem::rec::kScrambler, value); }

    void setTxOff(bool on) const { set(mem::rec::kTxOff, on ? 1 : 0); }
    void setReverse(bool on) const { set(mem::rec::kReverse, on ? 1 : 0); }
    void setCompander(bool on) const { set(mem::rec::kCompander, on ? 1 : 0); }
    void setTalkAround(bool on) const { set(mem::rec::kTalkAround, on ? 1 : 0); }

    /** Sets all 32 bytes to 0x00. */
    void clear() const { std::fill(m_bytes.begin(), m_bytes.end(), std::uint8_t{0}); }
};

/** The record of grid row 1-203, read by field name. */
inline ChannelView ChannelAt(const RadioImage& image, int row) { return ChannelView(ChannelRecord(image, row)); }
/** The record of grid row 1-203, read and written by field name. */
inline MutableChannelView ChannelAt(RadioImage& image, int row) {
    return MutableChannelView(ChannelRecord(image, row));
}

}  // namespace vm
