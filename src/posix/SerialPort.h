// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <signal.h>
#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>

#include "Result.h"

namespace vm::posix {

/**
 * A serial device opened raw at 9600 baud, 8 data bits, no parity, 1 stop bit. Closing it puts
 * back the line settings it had before.
 */
class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    /** Opens the device; DTR and RTS are switched on where the device has them, if asked. */
    Result<bool> open(const std::string& path, bool modemLines = true);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    /** Writes every byte (waiting while the device is busy); false on an error. */
    bool write(const std::uint8_t* data, std::size_t size);
    /** Waits until everything written has left, then discards all unread and unsent bytes. */
    void flush();
    /** Waits until everything written has left. */
    void drain();
    /**
     * Reads what has arrived within timeoutMs (0 bytes on a time-out); -1 on an error or when
     * the other end went away. With `signals`, that signal mask holds while waiting, so a signal
     * blocked elsewhere is taken only here and ends the wait (0 bytes).
     */
    long read(std::uint8_t* buffer, std::size_t size, int timeoutMs, const sigset_t* signals = nullptr);

private:
    int m_fd = -1;
    std::optional<termios> m_saved;  // the settings found on opening
};

}  // namespace vm::posix
