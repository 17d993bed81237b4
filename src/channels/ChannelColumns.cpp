// SPDX-License-Identifier: GPL-3.0-or-later

#include "ChannelColumns.h"

#include "Strings.h"

namespace vm {

// Column 0 heads the channel numbers and kColSignalling + 1 heads the extra column after the nine
// row texts. The two tone columns share the "QT/DQT " prefix before the localised decode or encode
// word. Any other column number gives an empty string.
std::string ChannelColumnHeading(int column, Language language) {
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
        case kColSignalling + 1: return Text(TextId::MoreColumns, language);
        default: return {};
    }
}

// Rows kRowPA, kRowPB and kRowVFO get fixed names. Every other row shows row - 1, so grid row 1
// reads "0" and row 200 reads "199".
std::string RowLabel(int row) {
    switch (row) {
        case kRowPA: return "PA";
        case kRowPB: return "PB";
        case kRowVFO: return "VFO";
        default: return std::to_string(row - 1);
    }
}

}  // namespace vm
