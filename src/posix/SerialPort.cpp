// SPDX-License-Identifier: GPL-3.0-or-later

#include "SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "RawLine.h"

namespace vm::posix {

SerialPort::~SerialPort() { close(); }

Result<bool> SerialPort::open(const std::string& path, bool modemLines) {
    // Closing first restores and releases any port already open, so the object never holds more
    // than one descriptor.
    close();
    // O_NONBLOCK keeps open from waiting for a carrier, and write below relies on it to get EAGAIN
    // instead of blocking.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return Error{path + ": cannot open the port: " + std::strerror(errno)};
    }
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0) {
        const std::string reason = std::strerror(errno);
        ::close(fd);
        return Error{path + ": not a serial port: " + reason};
    }
    // These are the settings from before any change; they are kept only once every step has
    // succeeded, so close can restore them.
    const termios saved = settings;
    MakeRawLine(settings, B9600);
    settings.c_cc[VMIN] = 0;  // reads wait in poll, never in read
    settings.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &settings) != 0) {
        const std::string reason = std::strerror(errno);
        ::close(fd);
        return Error{path + ": cannot set 9600 8N1: " + reason};
    }
    if (modemLines) {
        int lines = TIOCM_DTR | TIOCM_RTS;
        (void)::ioctl(fd, TIOCMBIS, &lines);  // a pseudo-terminal has no modem lines: not an error
    }
    // m_fd and m_saved are set only after every step that can fail, so an error return leaves the
    // object closed.
    m_fd = fd;
    m_saved = saved;
    ::tcflush(m_fd, TCIOFLUSH);
    return true;
}

void SerialPort::close() {
    if (m_fd >= 0) {
        // TCSADRAIN lets pending output leave before the old settings come back.
        if (m_saved) {
            (void)::tcsetattr(m_fd, TCSADRAIN, &*m_saved);  // fails harmlessly on a line that went away
        }
        ::close(m_fd);
        m_fd = -1;
        m_saved.reset();
    }
}

bool SerialPort::write(const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // A zero-byte write, EAGAIN or EINTR means retrying after a wait; any other error returns
        // false, and some bytes may already have gone out.
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        // The result of poll is ignored: after at most 100 ms the loop simply tries the write
        // again.
        pollfd waiting{m_fd, POLLOUT, 0};
        ::poll(&waiting, 1, 100);
    }
    return true;
}

void SerialPort::drain() {
    if (m_fd >= 0) {
        ::tcdrain(m_fd);
    }
}

void SerialPort::flush() {
    if (m_fd >= 0) {
        ::tcflush(m_fd, TCIOFLUSH);
    }
}

long SerialPort::read(std::uint8_t* buffer, std::size_t size, int timeoutMs, const sigset_t* signals) {
    pollfd waiting{m_fd, POLLIN, 0};
    // Splits milliseconds into seconds and nanoseconds; for example, 2500 ms gives 2 s and
    // 500,000,000 ns.
    const timespec wait{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1'000'000L};
    const int ready = ::ppoll(&waiting, 1, &wait, signals);
    if (ready < 0) {
        // EINTR means a signal ended the wait, and it is reported as 0 bytes like a time-out, so
        // the caller then checks for the signal.
        return errno == EINTR ? 0 : -1;
    }
    if (ready == 0) {
        return 0;
    }
    if ((waiting.revents & (POLLERR | POLLNVAL)) != 0) {
        return -1;
    }
    // This is reached on POLLIN or POLLHUP alone; read then tells whether data came or the line
    // closed.
    const ssize_t n = ::read(m_fd, buffer, size);
    if (n < 0) {
        return errno == EAGAIN || errno == EINTR ? 0 : -1;
    }
    if (n == 0 && (waiting.revents & POLLHUP) != 0) {
        return -1;  // the other side of a pseudo-terminal went away
    }
    return static_cast<long>(n);
}

}  // namespace vm::posix
