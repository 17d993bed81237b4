// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DtmfSettings.h"
#include "RadioImage.h"
#include "SpecialCall.h"

namespace vm::test {
namespace {

TEST(SpecialCall, StartsAsAniToParty000) {
    const SpecialCall call;
    EXPECT_EQ(call.type, SpecialCall::kAni);
    EXPECT_EQ(SpecialCall::typeList(), (std::vector<std::string>{"ANI", "PTT ID"}));
    EXPECT_TRUE(call.showsOtherId());
    EXPECT_EQ(call.compose("001"), "000*001");
}

TEST(SpecialCall, ComposesTheCallOfEachType) {
    struct Case {
        int type;
        std::string typed;  // the other party's ID before leaving its field
        std::string selfId;
        std::string shownId;  // after leaving the field
        std::string composed;
    };
    const Case cases[] = {
        {SpecialCall::kAni, "45", "001", "450", "450*001"},
        {SpecialCall::kAni, "12345", "001", "12345", "12345*001"},
        {SpecialCall::kAni, "1234", "987", "1234", "1234*987"},
        {SpecialCall::kAni, "", "001", "000", "000*001"},
        {SpecialCall::kAni, "7", "001", "700", "700*001"},
        {SpecialCall::kPttId, "000", "123", "000", "*123"},
        {SpecialCall::kPttId, "456", "123", "456", "*123"},  // the other party plays no part
    };
    for (const Case& c : cases) {
        SpecialCall call;
        call.type = c.type;
        call.otherId = c.typed;
        EXPECT_EQ(call.showsOtherId(), c.type == SpecialCall::kAni);
        call.leaveOtherId();
        EXPECT_EQ(call.otherId, c.shownId) << c.typed;
        EXPECT_EQ(call.compose(c.selfId), c.composed) << c.typed;
    }
    // OK without leaving the field first still sends a complete ID.
    SpecialCall call;
    call.otherId = "45";
    EXPECT_EQ(call.compose("001"), "450*001");
}

// The composed text replaces the memory last left and is saved like any typed memory.
TEST(SpecialCall, ComposedTextIsStoredInTheMemoryLastLeft) {
    RadioImage image;
    DtmfSettings settings = DtmfSettings::decode(image);
    settings.selfId = "001";
    settings.memories[0] = "999";
    settings.memories[4] = "12";
    SpecialCall call;
    call.otherId = "45";
    call.leaveOtherId();
    settings.memories[static_cast<std::size_t>(DtmfSettings::validMemoryIndex(4))] = call.compose(settings.selfId);
    settings.encode(image);
    // 450*001: digit codes 4 5 0 14 0 0 1.
    EXPECT_EQ(image.byte(0x0440), 0x45);
    EXPECT_EQ(image.byte(0x0441), 0x0E);
    EXPECT_EQ(image.byte(0x0442), 0x00);
    EXPECT_EQ(image.byte(0x0443), 0x10);
    EXPECT_EQ(image.byte(0x044C), 7);
    EXPECT_EQ(DtmfSettings::decode(image).memories[4], "450*001");
    EXPECT_EQ(DtmfSettings::decode(image).memories[0], "999");
}

}  // namespace
}  // namespace vm::test
