// SPDX-License-Identifier: GPL-3.0-or-later

#include "LinkTrace.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace vm {
namespace {

TEST(LinkTrace, LinesShowTimeDirectionStepBytesAndText) {
    using namespace std::chrono_literals;
    std::ostringstream out;
    // A default time point as the start makes each offset the printed time: 1500us prints as
    // 1.500.
    const LinkTrace::Clock::time_point start{};
    LinkTrace trace(out, start);
    const std::vector<std::uint8_t> program = {'P', 'R', 'O', 'G', 'R', 'A', 'M'};
    trace.sent(program, "PROGRAM", start + 1500us);
    // Eighteen bytes overflow one line: 16 print on the timed line, and the last two go on a line
    // with the time blank but the direction and step repeated.
    std::vector<std::uint8_t> answer(18, 0x00);
    answer[0] = 'W';
    answer[17] = 0x06;
    trace.received(answer, "block 3", start + 2ms);
    // Notes carry a star and no bytes; 12345678us prints as 12345.678.
    trace.note("finished: read completed", start + 12345678us);
    EXPECT_EQ(out.str(),
              "# vmprog link trace: milliseconds since the start, > sent, < received, the protocol step\n"
              "     1.500 > PROGRAM      50 52 4F 47 52 41 4D                             PROGRAM\n"
              "     2.000 < block 3      57 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  W...............\n"
              "           < block 3      00 06                                            ..\n"
              " 12345.678 * finished: read completed\n");
}

}  // namespace
}  // namespace vm
