// SPDX-License-Identifier: GPL-3.0-or-later

#include "StopSignals.h"

#include <pthread.h>

namespace vm::posix {

namespace {

// The handler only stores the number, so a later signal overwrites an earlier one.
volatile sig_atomic_t g_stopSignal = 0;

extern "C" void onStopSignal(int number) { g_stopSignal = number; }

}  // namespace

StopSignals::StopSignals() {
    // Reset so that a signal caught during an earlier instance is not reported by this one.
    g_stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &m_oldInt);
    ::sigaction(SIGTERM, &action, &m_oldTerm);
    // The handler is installed before the block; m_waitMask is the previous mask without the two
    // signals, so a wait using it lets them in.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &stop, &m_oldMask);
    m_waitMask = m_oldMask;
    sigdelset(&m_waitMask, SIGINT);
    sigdelset(&m_waitMask, SIGTERM);
}

StopSignals::~StopSignals() {
    ::pthread_sigmask(SIG_SETMASK, &m_oldMask, nullptr);
    ::sigaction(SIGINT, &m_oldInt, nullptr);
    ::sigaction(SIGTERM, &m_oldTerm, nullptr);
}

int StopSignals::caught() const { return g_stopSignal; }

}  // namespace vm::posix
