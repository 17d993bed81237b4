// SPDX-License-Identifier: GPL-3.0-or-later

#include "Channel.h"

#include <cmath>

#include "NumberText.h"
#include "ToneCodec.h"

namespace vm {

namespace {

// Six stored digits of 100 Hz, that is up to 99.9999 MHz of offset.
constexpr long long kMaxOffset100Hz = 999999;

// Units are 10 Hz, so 625 is 6.25 kHz and 500 is 5 kHz. A value on neither raster has lost a digit
// in storage.
bool offRaster(long long units) { return units % 625 != 0 && units % 500 != 0; }

// The 8.33 kHz raster, whose frequencies keep their own 10 Hz digit.
bool eighthRaster(long long thousandths) { return thousandths == 166 || thousandths == 333 || thousandths == 666; }

long long toUnits(double mhz) { return RoundHalfAway(mhz * static_cast<double>(kUnitsPerMHz)); }

// Adds back the 5 of a dropped 10 Hz digit unless that would leave the band at the top.
long long rasterCorrected(long long units, double upperLimit) {
    const long long upper = toUnits(upperLimit);
    if (units + 5 > upper && units <= upper) {
        return units;
    }
    return units + 5;
}

}  // namespace

// Codes 2-7 use the list that starts at 2.5K, so the same step code means different steps on
// different models: code 0 is 2.5K there and 5K on the others.
const std::vector<std::string>& StepTexts(std::uint8_t modelCode) {
    static const std::vector<std::string> fine = {"2.5K",  "5K",  "6.25K", "8.33K", "10K",
                                                  "12.5K", "20K", "25K",   "30K",   "50K"};
    static const std::vector<std::string> coarse = {"5K", "6.25K", "8.33K", "10K", "12.5K", "20K", "25K", "30K", "50K"};
    return modelCode >= 2 && modelCode <= 7 ? fine : coarse;
}

std::string StepText(std::uint8_t code, std::uint8_t modelCode) {
    const auto& texts = StepTexts(modelCode);
    // A code past the end of the list shows as "5K".
    return code < texts.size() ? texts[code] : "5K";
}

std::uint8_t StepCode(std::string_view text, std::uint8_t modelCode) {
    const auto& texts = StepTexts(modelCode);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == text) {
            return static_cast<std::uint8_t>(i);
        }
    }
    // Unknown text gives code 0, which is 2.5K or 5K depending on the model.
    return 0;
}

// Gives nullopt when the record holds no channel or its stored frequency cannot be read. Otherwise
// it gives 10 Hz units with the raster digit put back.
std::optional<long long> DecodeRx(ChannelView record, const BandLimits& limits) {
    if (!record.holdsChannel()) {
        return std::nullopt;
    }
    const std::optional<long long> stored = record.rx100Hz();
    if (!stored) {
        return std::nullopt;
    }
    const long long units = *stored * 10;
    return offRaster(units) ? rasterCorrected(units, limits.rxUpper) : units;
}

long long DecodeTx(ChannelView record, long long rx, const BandLimits& limits) {
    // A missing or unreadable offset counts as 0. A direction other than plus or minus leaves TX
    // equal to RX.
    const long long offset = record.txOffset100Hz().value_or(0) * 10;
    long long tx = rx;
    switch (record.offsetDirection()) {
        case mem::rec::kDirectionPlus: tx = rx + offset; break;
        case mem::rec::kDirectionMinus: tx = rx - offset; break;
        default: break;
    }
    if (!eighthRaster(tx % 1000) && offRaster(tx)) {
        // The offset lost its 10 Hz digit when stored, so the true TX lies further from RX: below
        // a TX under RX. Adding the 5 there would show a TX the next store puts 100 Hz higher.
        tx = record.offsetDirection() == mem::rec::kDirectionMinus ? tx - 5 : rasterCorrected(tx, limits.txUpper);
    }
    return tx;
}

// Negative values clamp to 0, the 10 Hz digit is dropped and only the lowest 8 digits are kept:
// 14500625 is stored as 1450062.
void EncodeRx(MutableChannelView record, long long rx) { record.setRx100Hz((std::max(rx, 0LL) / 10) % 100000000); }

// The direction follows the sign of TX minus RX. The offset is stored in whole 100 Hz, truncated
// and capped at 999999.
void EncodeTx(MutableChannelView record, long long rx, long long tx) {
    long long offset = 0;
    if (rx == tx) {
        record.setOffsetDirection(mem::rec::kDirectionSimplex);
    } else if (rx > tx) {
        offset = rx - tx;
        record.setOffsetDirection(mem::rec::kDirectionMinus);
    } else {
        offset = tx - rx;
        record.setOffsetDirection(mem::rec::kDirectionPlus);
    }
    record.setTxOffset100Hz(std::min(offset / 10, kMaxOffset100Hz));
}

Tone DecodeTone(ChannelView record, Kind kind) {
    // An unknown tone type decodes as unreadable rather than none.
    switch (record.toneType(kind)) {
        case mem::rec::kToneNone: return Tone::none();
        case mem::rec::kToneCtcss: {
            const int number = record.ctcssNumber(kind);
            // Tone number n + 1 of the name list: past the CTCSS names lie the DCS ones.
            return number < kCtcssCount ? Tone::ctcssTone(number) : Tone::dcs(number + 1 - kFirstDcsNormal, false);
        }
        case mem::rec::kToneDcs: return Tone::dcs(record.dcsCode(kind), record.dcsInverted(kind));
        default: return Tone::unreadable();
    }
}

void EncodeTone(MutableChannelView record, Kind kind, const Tone& tone) {
    // The type is cleared first, so a Tone of any type other than CTCSS or DCS is stored as none.
    record.setToneType(kind, mem::rec::kToneNone);
    switch (tone.type) {
        case Tone::Type::Ctcss:
            record.setCtcssNumber(kind, static_cast<unsigned>(tone.ctcss));
            record.setToneType(kind, mem::rec::kToneCtcss);
            break;
        case Tone::Type::Dcs:
            record.setDcs(kind, tone.dcsCode, tone.inverted);
            record.setToneType(kind, mem::rec::kToneDcs);
            break;
        default: break;
    }
}

ChannelName DecodeName(ChannelView record) {
    ChannelName name{};
    const auto bytes = record.name();
    // A name whose first byte is 0 decodes as all zeros; otherwise all the bytes are copied as
    // they stand, trailing bytes included.
    if (bytes.front() != 0x00) {
        std::copy(bytes.begin(), bytes.end(), name.begin());
    }
    return name;
}

std::optional<Channel> DecodeChannel(ChannelView record, const BandLimits& limits, std::uint8_t modelCode) {
    const std::optional<long long> rx = DecodeRx(record, limits);
    // Both band limits are inclusive; an RX outside them, or one that cannot be read, means no
    // channel.
    if (!rx || *rx < toUnits(limits.rxLower) || *rx > toUnits(limits.rxUpper)) {
        return std::nullopt;
    }
    Channel channel;
    channel.rx = *rx;
    channel.tx = DecodeTx(record, *rx, limits);
    channel.name = DecodeName(record);
    // Values outside their lists become those their fallback texts store.
    channel.step = record.step() < StepTexts(modelCode).size() ? record.step() : StepCode("5K", modelCode);
    // Spacing or power above 2 decode as 0.
    channel.spacing = record.spacing() <= 2 ? record.spacing() : 0;
    channel.power = record.power() <= 2 ? record.power() : 0;
    channel.rxTone = DecodeTone(record, Kind::Rx);
    channel.txTone = DecodeTone(record, Kind::Tx);
    channel.signalling = record.signalling();
    return channel;
}

void EncodeChannel(MutableChannelView record, const Channel& channel) {
    EncodeRx(record, channel.rx);
    EncodeTx(record, channel.rx, channel.tx);
    const auto name = record.name();
    std::copy(channel.name.begin(), channel.name.end(), name.begin());
    record.setStep(channel.step);
    record.setSpacing(channel.spacing);
    record.setPower(channel.power);
    EncodeTone(record, Kind::Rx, channel.rxTone);
    EncodeTone(record, Kind::Tx, channel.txTone);
    // Signalling above 3 is stored as 0, while step, spacing and power are stored unchecked.
    record.setSignalling(channel.signalling <= 3 ? channel.signalling : 0);
}

BandFrequency FitToBand(double mhz, double lower, double upper) {
    // Out-of-band values clamp to the nearer limit; the flag is true only for a clamp at the top.
    if (mhz > upper) {
        return {toUnits(upper), true};
    }
    if (mhz < lower) {
        return {toUnits(lower), false};
    }
    // Frequencies whose 100 Hz digits match the 8.33 kHz pattern are only rounded, not snapped.
    if (eighthRaster(RoundHalfEven(mhz * 10000.0) % 1000)) {
        return {toUnits(mhz), false};
    }
    const double x = mhz * static_cast<double>(kUnitsPerMHz);
    const long long n = RoundHalfEven(x);
    // n is non-negative here, so the division floors it. Example: 145.0062 MHz is x = 14500620, a
    // = 14500500 and b = 14500000; a is nearer, giving 145.005 MHz. Ties go to a.
    const long long a = n / 500 * 500;
    const long long b = n / 625 * 625;
    return {std::fabs(x - static_cast<double>(b)) < std::fabs(x - static_cast<double>(a)) ? b : a, false};
}

}  // namespace vm
