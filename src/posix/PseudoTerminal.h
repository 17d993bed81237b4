// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

#include "Result.h"

namespace vm::posix {

/**
 * A pseudo-terminal that plays a serial device: programs open path() as their port, this side
 * reads and writes master().
 *
 * The device side stays open here as well, so the line does not hang up between one program's
 * connection and the next; it starts raw at 9600 baud (see MakeRawLine). The master is
 * non-blocking, and neither descriptor is passed on to programs started from here.
 */
class PseudoTerminal {
public:
    /** Creates the pair. */
    static Result<PseudoTerminal> open();

    PseudoTerminal(PseudoTerminal&& other) noexcept;
    PseudoTerminal& operator=(PseudoTerminal&& other) noexcept;
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    ~PseudoTerminal();

    /** This side of the line. */
    int master() const { return m_master; }
    /** The device path programs open, e.g. /dev/pts/3. */
    const std::string& path() const { return m_path; }

    /**
     * Turns off again any processing a program on the device side switched on (see KeepRaw).
     * Both sides share one set of settings, so echo turned on there would send this side's own
     * answers back to it as requests.
     */
    void keepRaw() const;

private:
    PseudoTerminal() = default;
    void close();

    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
};

}  // namespace vm::posix
