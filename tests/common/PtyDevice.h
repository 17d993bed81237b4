// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include "PseudoTerminal.h"

namespace vm::test {

/** A pseudo-terminal whose device side stands in for a serial port that can be opened. */
class PtyDevice {
public:
    PtyDevice() : m_pty(posix::PseudoTerminal::open()) {}

    /** The device path, or empty when no pseudo-terminal could be made. */
    QString path() const { return m_pty ? QString::fromStdString(m_pty.value().path()) : QString(); }

private:
    Result<posix::PseudoTerminal> m_pty;
};

}  // namespace vm::test
