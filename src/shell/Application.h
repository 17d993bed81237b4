// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace vm {

/**
 * The desktop program: parses the command line, starts the main window and runs the event
 * loop. Returns the exit status.
 */
int RunVmprog(int argc, char** argv);

/**
 * Whether a D-Bus session bus is there to talk to: DBUS_SESSION_BUS_ADDRESS is set, or the
 * user's bus socket exists at $XDG_RUNTIME_DIR/bus (where libdbus looks when it is not).
 */
bool SessionBusAvailable();

}  // namespace vm
