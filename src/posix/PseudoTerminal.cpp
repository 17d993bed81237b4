// SPDX-License-Identifier: GPL-3.0-or-later

#include "PseudoTerminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "RawLine.h"

namespace vm::posix {

namespace {

// Reads errno at the moment it is called, so each error path below calls it before anything else
// can change errno.
std::string reason() { return std::strerror(errno); }

}  // namespace

Result<PseudoTerminal> PseudoTerminal::open() {
    // On any early return this local is destroyed, and its destructor closes whichever descriptors
    // were already opened, so a failed open leaves nothing open behind it.
    PseudoTerminal pty;
    pty.m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // The || chain stops at the first call that fails, so the message carries that call's errno;
    // grantpt and unlockpt must both succeed before the path from ptsname can be opened.
    if (pty.m_master < 0 || ::grantpt(pty.m_master) != 0 || ::unlockpt(pty.m_master) != 0) {
        return Error{"cannot create a pseudo-terminal: " + reason()};
    }
    const char* name = ::ptsname(pty.m_master);
    if (name == nullptr) {
        return Error{"ptsname: " + reason()};
    }
    pty.m_path = name;
    // O_NOCTTY keeps the device side from becoming this process's controlling terminal.
    pty.m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (pty.m_slave < 0) {
        return Error{pty.m_path + ": " + reason()};
    }
    termios t{};
    // Failing to read or write the line settings is not an error: the pair is still returned, with
    // whatever settings the system gave the device.
    if (::tcgetattr(pty.m_slave, &t) == 0) {
        MakeRawLine(t, B9600);
        ::tcsetattr(pty.m_slave, TCSANOW, &t);
    }
    // Only the master is made non-blocking; the device side keeps its blocking mode.
    const int flags = ::fcntl(pty.m_master, F_GETFL);
    if (flags < 0 || ::fcntl(pty.m_master, F_SETFL, flags | O_NONBLOCK) != 0) {
        return Error{"fcntl: " + reason()};
    }
    ::fcntl(pty.m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(pty.m_slave, F_SETFD, FD_CLOEXEC);
    return pty;
}

// The source is left holding -1 for both descriptors, so its destructor closes nothing that this
// object now owns.
PseudoTerminal::PseudoTerminal(PseudoTerminal&& other) noexcept
    : m_master(std::exchange(other.m_master, -1)),
      m_slave(std::exchange(other.m_slave, -1)),
      m_path(std::move(other.m_path)) {}

PseudoTerminal& PseudoTerminal::operator=(PseudoTerminal&& other) noexcept {
    if (this != &other) {
        // close() releases this object's own pair first; the self check keeps a self-move from
        // closing the descriptors it is about to keep.
        close();
        m_master = std::exchange(other.m_master, -1);
        m_slave = std::exchange(other.m_slave, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

PseudoTerminal::~PseudoTerminal() { close(); }

// Each descriptor is set to -1 as it is closed, so a second call, as from operator= and then the
// destructor, does nothing.
void PseudoTerminal::close() {
    if (m_master >= 0) {
        ::close(std::exchange(m_master, -1));
    }
    if (m_slave >= 0) {
        ::close(std::exchange(m_slave, -1));
    }
}

void PseudoTerminal::keepRaw() const { KeepRaw(m_slave); }

}  // namespace vm::posix
