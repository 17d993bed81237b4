// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QtTest/QTest>
#include <chrono>
#include <thread>

#include "PseudoTerminal.h"
#include "SerialLink.h"

namespace vm::test {
namespace {

// A computer too busy to run the program on time wakes with the expired time-out and the
// radio's answer both waiting. The answer goes first; the time-out counts only when whoever
// reads the answer still waits for more.
TEST(SerialLinkTest, AnAnswerWaitingWhenTheTimeOutExpiresIsReadFirst) {
    struct Case {
        const char* name;
        QByteArray answer;    // what the radio sent while the program was not running
        bool answerComplete;  // the reader takes it as whole and disarms the time-out
        bool timesOut;
    };
    const Case cases[] = {
        {"a whole answer", QByteArray("\x06", 1), true, false},
        {"half an answer", QByteArray("\x57\x00", 2), false, true},
        {"silence", QByteArray(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pty = posix::PseudoTerminal::open();
        ASSERT_TRUE(pty.ok()) << pty.error().message;
        SerialLink link;
        QString error;
        ASSERT_TRUE(link.open(QString::fromStdString(pty.value().path()), &error, false)) << error.toStdString();
        QByteArray got;
        QObject::connect(&link, &SerialLink::received, [&](const QByteArray& bytes) {
            got += bytes;
            if (c.answerComplete) {
                link.cancelTimeout();
            }
        });
        QSignalSpy timedOut(&link, &SerialLink::timedOut);

        link.armTimeout(20);
        if (!c.answer.isEmpty()) {
            ASSERT_EQ(::write(pty.value().master(), c.answer.constData(), static_cast<std::size_t>(c.answer.size())),
                      c.answer.size());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(80));  // busy elsewhere
        QTest::qWait(60);

        EXPECT_EQ(got, c.answer);
        EXPECT_EQ(timedOut.count(), c.timesOut ? 1 : 0);
    }
}

}  // namespace
}  // namespace vm::test
