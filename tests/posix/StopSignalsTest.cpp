// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>

#include <cerrno>

#include "StopSignals.h"

namespace vm::posix {
namespace {

// A handler may write a volatile sig_atomic_t. This one holds the number of the signal the test's
// own handler saw.
volatile sig_atomic_t g_ownHandlerRan = 0;

extern "C" void ownHandler(int number) { g_ownHandlerRan = number; }

// Passing a null new set only reads the thread's current mask.
bool blocked(int number) {
    sigset_t mask;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return sigismember(&mask, number) == 1;
}

TEST(StopSignals, ASignalWaitsForTheNextWaitEndsItAndTheOldHandlingComesBack) {
    for (int number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(number);
        struct sigaction own {};
        own.sa_handler = ownHandler;
        sigemptyset(&own.sa_mask);
        struct sigaction previous {};
        // Installs a handler of the test's own and keeps the previous one, to check that
        // StopSignals puts it back.
        ASSERT_EQ(::sigaction(number, &own, &previous), 0);
        g_ownHandlerRan = 0;
        {
            // While `signals` exists the signal is blocked, so a raise only leaves it pending.
            const StopSignals signals;
            EXPECT_TRUE(blocked(number));
            ::raise(number);
            EXPECT_EQ(signals.caught(), 0);  // held until the program waits

            // ppoll swaps in waitMask for the wait. The pending signal is delivered to
            // StopSignals' handler, and the wait ends with EINTR well before the one-second limit;
            // the test's own handler does not run.
            const timespec second{1, 0};
            errno = 0;
            EXPECT_EQ(::ppoll(nullptr, 0, &second, signals.waitMask()), -1);
            EXPECT_EQ(errno, EINTR);
            EXPECT_EQ(signals.caught(), number);
            EXPECT_EQ(g_ownHandlerRan, 0);
        }
        // Destruction unblocks the signal and restores the test's handler, which now runs on the
        // next raise.
        EXPECT_FALSE(blocked(number));
        ::raise(number);
        EXPECT_EQ(g_ownHandlerRan, number);
        ::sigaction(number, &previous, nullptr);
    }
    // a new watch starts with nothing caught
    const StopSignals again;
    // Nothing caught by the earlier watch carries over.
    EXPECT_EQ(again.caught(), 0);
}

}  // namespace
}  // namespace vm::posix
