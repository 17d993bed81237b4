/*
 * Converts between a channel record's stored frequencies and five-decimal MHz texts, computing in
 * 10 Hz units. Records hold RX in 100 Hz steps and TX only as an offset and direction from RX.
 * Reading restores a dropped 10 Hz digit where a value lies off both rasters, writing truncates
 * it, and every TX call needs the row's RX text. The normalize functions clamp typed entries to
 * the band and snap them to the raster.
 */
#include "FrequencyCodec.h"

#include <cmath>
#include <optional>

namespace vm {

namespace {

constexpr double kUnitsPerMHz = 100000.0;  // frequency texts resolve 10 Hz
constexpr long long kMaxOffset100Hz = 999999;

// True for a value on neither the 6.25 kHz (625 units) nor the 5 kHz (500 units) raster.
bool offRaster(long long units) { return units % 625 != 0 && units % 500 != 0; }

// Adds back the 5 of a dropped 10 Hz digit unless that would leave the band at the top.
long long rasterCorrected(long long units, double upperLimit) {
    const long long upper = RoundHalfAway(upperLimit * kUnitsPerMHz);
    if (units + 5 > upper && units <= upper) {
        return units;
    }
    return units + 5;
}

long long toUnits(double mhz) { return RoundHalfAway(mhz * kUnitsPerMHz); }

NormalizedFrequency normalize(std::string_view text, double lower, double upper, bool warnAbove,
                              const NumberLocale& locale) {
    double f = 0;
    // With a comma the locale parser decides, and an unreadable entry becomes the lower limit;
    // otherwise the leading number is read.
    if (text.find(',') != std::string_view::npos) {
        std::optional<double> parsed = ParseLocaleNumber(text, locale);
        if (!parsed) {
            return {FormatFixed(lower, 5, locale), false};
        }
        f = *parsed;
    } else {
        f = ParseLeadingNumber(text);
    }

    if (f > upper) {
        return {FormatFixed(upper, 5, locale), warnAbove};
    }
    if (f < lower) {
        return {FormatFixed(lower, 5, locale), false};
    }
    // Entries whose last three 100 Hz digits are 166, 333 or 666 keep their typed value.
    const long long q = RoundHalfEven(f * 10000.0) % 1000;
    if (q != 166 && q != 333 && q != 666) {
        // Snap down to the 5 kHz or the 6.25 kHz raster, whichever is nearer; a tie goes to 5 kHz.
        const double x = f * kUnitsPerMHz;
        const long long n = RoundHalfEven(x);
        const long long a = n / 500 * 500;
        const long long b = n / 625 * 625;
        // Both rasters are floored and the nearer wins: 145.0070 gives 14500700, a = 14500500, b =
        // 14500625, so 145.00625.
        const long long chosen = std::fabs(x - static_cast<double>(b)) < std::fabs(x - static_cast<double>(a)) ? b : a;
        return {FormatScaled(chosen, 5, locale), false};
    }
    return {FormatFixed(f, 5, locale), false};
}

}  // namespace

long long FrequencyUnits(std::string_view text, const NumberLocale& locale) {
    std::optional<double> parsed = ParseLocaleNumber(text, locale);
    return toUnits(parsed ? *parsed : ParseLeadingNumber(text));
}

std::string GetFrequencyText(RecordView record, Kind kind, std::string_view rxText, const BandLimits& limits,
                             const NumberLocale& locale) {
    const ChannelView channel(record);
    if (kind == Kind::Rx) {
        if (!channel.holdsChannel()) {
            return {};
        }
        std::optional<long long> stored = channel.rx100Hz();
        if (!stored) {
            return {};
        }
        // Stored 100 Hz steps become 10 Hz units: a stored 1450062 gives 14500620, off both
        // rasters, shown as 145.00625 when that stays within the RX upper limit.
        long long v = *stored * 10;
        if (offRaster(v)) {
            v = rasterCorrected(v, limits.rxUpper);
        }
        return FormatScaled(v, 5, locale);
    }

    const long long r = FrequencyUnits(rxText, locale);
    const long long s = channel.txOffset100Hz().value_or(0) * 10;
    long long t = r;
    switch (channel.offsetDirection()) {
        case mem::rec::kDirectionPlus: t = r + s; break;
        case mem::rec::kDirectionMinus: t = r - s; break;
        default: break;
    }
    const long long m = t % 1000;
    // For example, RX 145.00000 with a stored minus offset of 62 gives t = 14499380; subtracting 5
    // lands on the raster at 14499375.
    if (m != 166 && m != 333 && m != 666 && offRaster(t)) {
        // The offset lost its 10 Hz digit when stored, so the true TX lies further from RX: below
        // a TX under RX. Adding the 5 there would show a TX the next save stores 100 Hz higher.
        t = channel.offsetDirection() == mem::rec::kDirectionMinus ? t - 5 : rasterCorrected(t, limits.txUpper);
    }
    return FormatScaled(t, 5, locale);
}

void PutFrequencyText(RecordSpan record, Kind kind, std::string_view text, std::string_view rxText,
                      const NumberLocale& locale) {
    const MutableChannelView channel(record);
    if (kind == Kind::Rx) {
        long long units = FrequencyUnits(text, locale);
        if (units < 0) {
            units = 0;
        }
        // units / 10 drops the 10 Hz digit; the modulo keeps at most eight 100 Hz digits, after
        // negatives became 0.
        channel.setRx100Hz((units / 10) % 100000000);
        return;
    }

    const long long a = FrequencyUnits(rxText, locale);
    // An empty TX text stores simplex with a zero offset.
    const long long b = text.empty() ? a : FrequencyUnits(text, locale);
    long long offset = 0;
    if (a == b) {
        channel.setOffsetDirection(mem::rec::kDirectionSimplex);
    } else if (a > b) {
        offset = a - b;
        channel.setOffsetDirection(mem::rec::kDirectionMinus);
    } else {
        offset = b - a;
        channel.setOffsetDirection(mem::rec::kDirectionPlus);
    }
    // Truncated to 100 Hz and capped: RX 145.00000 with TX 144.40000 gives 60000 units, minus,
    // stored as 6000.
    long long offset100Hz = offset / 10;
    if (offset100Hz > kMaxOffset100Hz) {
        offset100Hz = kMaxOffset100Hz;
    }
    channel.setTxOffset100Hz(offset100Hz);
}

NormalizedFrequency NormalizeRxFrequency(std::string_view text, const BandLimits& limits, const NumberLocale& locale) {
    return normalize(text, limits.rxLower, limits.rxUpper, false, locale);
}

NormalizedFrequency NormalizeTxFrequency(std::string_view text, const BandLimits& limits, const NumberLocale& locale) {
    return normalize(text, limits.txLower, limits.txUpper, true, locale);
}

}  // namespace vm
