// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string_view>

#include "Channel.h"
#include "ChannelText.h"
#include "Configuration.h"

namespace vm {

/**
 * The grid's rules for a row as one change of the image: every committed cell (typed, pasted or
 * imported) reads the row's channel from the record, changes its value and stores the row
 * again. A channel is its record plus its bits in the empty-channel and scan-skip bitmaps.
 */

/** The channel grid row 1-203 shows; nullopt for a row shown empty. Reading never edits the image. */
std::optional<Channel> RowChannel(const Configuration& config, int row);

/** The texts grid row 1-203 shows. */
RowTexts RowTextsOf(const Configuration& config, const ChannelText& text, int row);

/** What an empty row stores: an all-zero record, marked empty and skipped in the bitmaps (the VFO has none). */
void StoreEmptyRow(RadioImage& image, int row);

/**
 * Stores a row as the grid does: a channel goes into its record (see EncodeChannel) and is
 * marked in use; nullopt stores the empty row.
 */
void StoreRow(Configuration& config, int row, const std::optional<Channel>& channel);

/** The defaults a channel typed into an empty row starts with: TX follows RX into the TX band. */
struct NewChannel {
    Channel channel;
    /** The TX lay above the TX band (the user is warned). */
    bool outOfRange = false;
};
NewChannel StartChannel(long long rx, const BandLimits& limits);

/**
 * Applies an RX entry to the channel value of grid row 1-203 the way EnterRx does, without storing
 * the value: the bitmap bits, and the fields a new channel clears, go into the image at once.
 */
bool ApplyRx(Configuration& config, const ChannelText& text, int row, std::optional<Channel>& channel,
             std::string_view entry);

/** Applies a TX entry to a channel value the way EnterTx does; no channel, or an empty entry, changes nothing. */
bool ApplyTx(const ChannelText& text, std::optional<Channel>& channel, std::string_view entry);

/**
 * An RX frequency entry into grid row 1-203. An empty entry deletes the channel; an entry into an
 * empty row (or a row whose RX tone cannot be named) starts a channel with the defaults, clearing
 * its signalling and the edit dialog's settings; otherwise only RX changes and TX keeps its
 * frequency. Returns true when the TX of a new channel lay above the TX band.
 */
bool EnterRx(Configuration& config, const ChannelText& text, int row, std::string_view entry);

/**
 * A TX frequency entry into a row that holds a channel; an empty entry changes nothing (a
 * channel always has a TX frequency). Returns true when the entry lay above the TX band.
 */
bool EnterTx(Configuration& config, const ChannelText& text, int row, std::string_view entry);

/**
 * A text chosen or typed into column 3-9 of a row holding a channel (tones already read as tone
 * names). `changed` tells that the user changed the editor's text: an RX tone or signalling
 * changed so sets the squelch mode the edit dialog would offer first.
 */
void EnterText(Configuration& config, const ChannelText& text, int row, int column, std::string_view value,
               bool changed);

/** The squelch mode the grid stores for a channel: 3 tone and signalling, 1 tone only, 2 signalling only, 0 neither. */
std::uint8_t GridSquelchMode(const Channel& channel);

/** How many of the memory channels 0-199 the grid shows. */
int ProgrammedChannels(const Configuration& config);

}  // namespace vm
