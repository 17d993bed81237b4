// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

#include "Channel.h"
#include "ChannelRecord.h"
#include "Language.h"

namespace vm {

/** The grid columns that show a channel's fields, one text each. */
enum ChannelColumn : int {
    kColRx = 1,
    kColTx = 2,
    kColName = 3,
    kColStep = 4,
    kColSpacing = 5,
    kColPower = 6,
    kColRxTone = 7,
    kColTxTone = 8,
    kColSignalling = 9,
};
inline constexpr int kRowTextCount = 9;

/**
 * The heading of grid column 0-10 in a language: "CH.", the nine row texts' headings
 * ("QT/DQT Dec" for the RX tone …), then the column that opens the edit dialog; "" beyond.
 */
std::string ChannelColumnHeading(int column, Language language);

/** The label of grid row 1-203: "0"-"199", "PA", "PB", "VFO". */
std::string RowLabel(int row);

}  // namespace vm
