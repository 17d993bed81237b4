// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Bands.h"
#include "Channel.h"
#include "ChannelColumns.h"
#include "Configuration.h"
#include "TextContext.h"

namespace vm {

/** The nine texts of a grid row, by column - 1; all "" for an empty row. */
using RowTexts = std::array<std::string, kRowTextCount>;

/** A typed frequency as the grid takes it: in the band, on the raster. */
struct FrequencyEntry {
    long long units = 0;
    /** The entry lay above the band: the user is to be warned ("Frequency is out of range"). */
    bool outOfRange = false;
};

/**
 * The one text layer of channels: the texts a channel value shows in a language and number
 * locale, and the values the grid's texts and typed entries stand for. It refers to the text
 * context it is made with, which must outlive it.
 */
class ChannelText {
public:
    ChannelText(const TextContext& context, std::uint8_t modelCode);
    ChannelText(const Configuration& config, const TextContext& context);

    const TextContext& context() const { return *m_context; }
    Language language() const { return m_context->language(); }
    const NumberLocale& locale() const { return m_context->locale(); }
    std::uint8_t modelCode() const { return m_modelCode; }
    const BandLimits& limits() const { return m_limits; }

    // ---- values to texts

    /** MHz with five decimals in the locale: "145.12500". */
    std::string frequency(long long units) const;
    /** "" for no name, else all seven bytes as characters (bytes 0x80-0xFF as their Latin-1 ones). */
    static std::string name(const ChannelName& bytes);
    std::string step(std::uint8_t code) const;
    /** "25K", "20K", "12.5K"; other codes "25K". */
    static std::string spacing(std::uint8_t code);
    /** High, Mid, Low in the language; other codes High. */
    std::string power(std::uint8_t code) const;
    /** The tone list's name: "None" in the language, "67.0" in the locale, "D023N"; "" when unreadable. */
    std::string tone(const Tone& tone) const;
    /** Off in the language, "DTMF", "2Tone", "5Tone"; above 3 the language's "None". */
    std::string signalling(std::uint8_t value) const;

    /** The text of grid column 1-9 of a channel. */
    std::string cell(const Channel& channel, int column) const;
    /** The nine texts of a row; all "" for an empty row. */
    RowTexts row(const std::optional<Channel>& channel) const;

    // ---- texts to values

    /** A frequency text in 10 Hz units: read in the locale first, then as a leading number; 0 when empty. */
    long long frequencyUnits(std::string_view text) const;
    /** A typed RX frequency clamped to the RX band and snapped to the raster; never warns. */
    FrequencyEntry rxEntry(std::string_view typed) const;
    /** The same within the TX band; an entry above it sets outOfRange. */
    FrequencyEntry txEntry(std::string_view typed) const;

    /** Name bytes of a text: seven 0x00 for "", else up to seven characters padded with blanks; a
     *  character without a single-byte code becomes '?'. */
    static ChannelName nameBytes(std::string_view text);
    /** The step code of a text; a text the model does not know gives 0. */
    std::uint8_t stepCode(std::string_view text) const;
    /** The codes of list texts; a text not in the list gives 0. */
    static std::uint8_t spacingCode(std::string_view text);
    std::uint8_t powerCode(std::string_view text) const;
    static std::uint8_t signallingCode(std::string_view text);
    /** The tone a tone-list name stands for; the language's "None" and names not in the list give None. */
    Tone toneOf(std::string_view name) const;

    /**
     * What a typed tone entry stands for (see NormalizeToneEntry): a CTCSS number ("67" is 67.0),
     * a DCS code ("D23" is D023N), else None; a number that is no CTCSS tone gives `atFocus`.
     */
    Tone typedTone(std::string_view typed, const Tone& atFocus) const;

    /** Sets the field of grid column 1-9 from its text as the grid stores it (TX as typed text, unchecked). */
    void setCell(Channel& channel, int column, std::string_view text) const;

private:
    FrequencyEntry fit(std::string_view typed, double lower, double upper) const;

    const TextContext* m_context;
    std::uint8_t m_modelCode;
    BandLimits m_limits;
};

}  // namespace vm
