#pragma once

#include <string>
#include <string_view>

#include "Bands.h"
#include "ChannelRecord.h"
#include "NumberText.h"

namespace vm {

/**
 * The frequency text of a record: MHz with five decimals in the locale ("145.12500").
 * RX: "" for an empty record (first byte 0x00) or frequency bytes that are not decimal digits.
 * TX: computed from rxText (the row's RX text), the offset and the direction bits.
 * The raster correction that restores a dropped 10 Hz digit never carries a frequency past the
 * band's upper limit.
 */
std::string GetFrequencyText(RecordView record, Kind kind, std::string_view rxText, const BandLimits& limits,
                             const NumberLocale& locale);

/**
 * Stores a frequency text: RX into bytes 0-3 (the 10 Hz digit is not stored); TX as the
 * offset from rxText (bytes 5-7) and the direction (byte 10 bits 0-1). An offset of 100 MHz
 * or more cannot be stored and is limited to 99.9999 MHz.
 */
void PutFrequencyText(RecordSpan record, Kind kind, std::string_view text, std::string_view rxText,
                      const NumberLocale& locale);

/** A typed frequency brought into the band and onto the channel raster. */
struct NormalizedFrequency {
    std::string text;
    /** The entry was above the band: the user is to be warned ("Frequency is out of range"). */
    bool outOfRange = false;
};

/** Clamps a typed RX frequency to the RX band and snaps it to the raster; never warns. */
NormalizedFrequency NormalizeRxFrequency(std::string_view text, const BandLimits& limits, const NumberLocale& locale);

/** The same with the TX band; an entry above the band sets outOfRange. */
NormalizedFrequency NormalizeTxFrequency(std::string_view text, const BandLimits& limits, const NumberLocale& locale);

/** A frequency text read in 10 Hz units (locale first, then a leading number); 0 when empty. */
long long FrequencyUnits(std::string_view text, const NumberLocale& locale);

}  // namespace vm
