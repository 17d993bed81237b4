// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace vm {

/**
 * What the running program remembers beside the configuration, for this session only: the
 * serial port, which bars are shown, and what dialogs offer again when they open next.
 */
struct Session {
    int serialPort = 1;  ///< COM1-COM20, shown as "COM" + number
    bool showTree = true;
    bool showToolBar = true;
    bool showStatusBar = true;
    QString noteFileName = QStringLiteral("new");  ///< what the call list's export offers
    int lastDtmfMemory = 0;                        ///< the autodial memory a DTMF special call fills
};

}  // namespace vm
