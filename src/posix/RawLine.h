// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <termios.h>

namespace vm::posix {

/**
 * Makes settings carry raw bytes at speed: no input, output or line processing, 8 data bits, no
 * parity, one stop bit, no hardware or software flow control, the receiver on and the modem
 * status lines ignored. A read waits for one byte (VMIN 1, VTIME 0).
 */
void MakeRawLine(termios& settings, speed_t speed);

/**
 * Clears every processing flag a program may have turned on for the terminal fd (echo,
 * canonical input, CR/LF mapping, flow control, output processing) and leaves speed and framing
 * as they are. The settings are written only when they change.
 */
void KeepRaw(int fd);

}  // namespace vm::posix
