// SPDX-License-Identifier: GPL-3.0-or-later

#include "RawLine.h"

#include <cstring>

namespace vm::posix {

// cfmakeraw does most of the work; the steps after it also clear the two-stop-bit, parity and
// RTS/CTS bits and all three software flow control bits, then set CS8, CLOCAL and CREAD.
void MakeRawLine(termios& settings, speed_t speed) {
    ::cfmakeraw(&settings);
    settings.c_cflag &= static_cast<tcflag_t>(~(CSTOPB | PARENB | CRTSCTS));
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF | IXANY));
    ::cfsetispeed(&settings, speed);
    ::cfsetospeed(&settings, speed);
}

void KeepRaw(int fd) {
    termios t{};
    // When the settings cannot be read, for example because fd is not a terminal, nothing is
    // changed.
    if (::tcgetattr(fd, &t) != 0) {
        return;
    }
    termios raw = t;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // The whole struct is compared, so tcsetattr runs only when one of the cleared flags was
    // actually set.
    if (std::memcmp(&raw, &t, sizeof t) != 0) {
        ::tcsetattr(fd, TCSANOW, &raw);
    }
}

}  // namespace vm::posix
