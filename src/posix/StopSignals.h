// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <signal.h>

namespace vm::posix {

/**
 * Catches SIGINT and SIGTERM while it lives, so a program can finish its work in order (tell
 * the radio, save the memory) instead of dying in the middle.
 *
 * Both signals are blocked everywhere but in waits that use waitMask() (ppoll, pselect), so
 * they always end such a wait and are seen before the next step. The previous handlers and
 * signal mask come back when this goes. One at a time per process.
 */
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /** The signal mask to wait with. */
    const sigset_t* waitMask() const { return &m_waitMask; }
    /** The signal caught (SIGINT or SIGTERM), 0 while none came. */
    int caught() const;

private:
    struct sigaction m_oldInt {};
    struct sigaction m_oldTerm {};
    sigset_t m_oldMask{};
    sigset_t m_waitMask{};
};

}  // namespace vm::posix
