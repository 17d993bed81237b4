// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FiveToneInfoGroup.h"
#include "ImageBytes.h"
#include "RadioImage.h"
#include "Strings.h"

namespace vm::test {
namespace {

using G = FiveToneInfoGroup;
using Texts = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// Checks how FiveToneInfoGroup reads and writes eight 32-byte group records in a RadioImage;
// record() places group index g at 0x0500 + 32 × g. decode only reads, load also writes a
// corrected option back, and encode saves option, response, ID and name. chooseOption, leaveId and
// leaveName each write just their own field at once. Option rules decide which responses are
// offered and whether the name stays. Most tests pre-fill records with a marker byte, which proves
// which bytes a call leaves untouched.
std::size_t record(int group) { return 0x0500 + 32 * static_cast<std::size_t>(group); }

TEST(FiveToneInfoGroup, EachGroupHasItsOwnRecord) {
    RadioImage image;
    // The option is written as g % 7, so index 7 (the eighth group, at 0x05E0) gets 0. Each ID
    // digit is stored as its value starting at byte 3 of the record.
    for (int g = 0; g < 8; ++g) {
        G group;
        group.option = g % 7;
        group.id = std::string(1, static_cast<char>('1' + g));
        group.encode(image, g);
    }
    for (int g = 0; g < 8; ++g) {
        EXPECT_EQ(image.byte(record(g)), g % 7) << g;
        EXPECT_EQ(image.byte(record(g) + 3), 1 + g) << g;
    }
    EXPECT_EQ(record(7), 0x05E0u);
    EXPECT_EQ(image.byte(0x05E0), 0);  // group 8 is "Squelch Off"
    EXPECT_EQ(image.byte(0x05E3), 8);
    EXPECT_EQ(G::decode(image, 7).id, "8");
}

TEST(FiveToneInfoGroup, AnOutOfRangeOptionOpensAsSquelchOffAndIsCorrectedAtOnce) {
    RadioImage image;
    // decode maps an option outside 0 to 6 to Squelch Off without writing anything. load also
    // writes that value back, so the stored 9 becomes 0.
    image.setByte(record(2), 9);
    image.fill(record(2) + 16, 7, ' ');
    image.setByte(record(2) + 16, 'A');
    const RadioImage before = image;
    EXPECT_EQ(G::decode(image, 2).option, G::kSquelchOff);
    EXPECT_EQ(image, before);  // decoding alone writes nothing
    const G shown = G::load(image, 2);
    EXPECT_EQ(shown.option, G::kSquelchOff);
    EXPECT_EQ(image.byte(record(2)), 0);
    // The name is still read although "Squelch Off" disables its field.
    EXPECT_EQ(shown.name, "A");
    // An option in range is written back unchanged.
    image.setByte(record(3), 6);
    EXPECT_EQ(G::load(image, 3).option, G::kGroupCall);
    EXPECT_EQ(image.byte(record(3)), 6);
}

struct ResponseCase {
    std::uint8_t option;
    std::uint8_t stored;
    int shown;
};

TEST(FiveToneInfoGroup, TheStoredResponseOpensWhereTheOptionOffersIt) {
    // A stored response at or above the option rule's count opens as 0 (None), and encode writes
    // back what is shown. Option 9 follows Squelch Off's three responses, so its stored 2
    // survives.
    const ResponseCase cases[] = {
        {0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {0, 3, 0}, {0, 0xFF, 0},  // all three offered
        {1, 1, 1}, {1, 2, 0}, {2, 2, 0}, {6, 2, 0}, {6, 1, 1},     // two offered: 2 opens as None
        {4, 2, 2}, {4, 1, 1}, {4, 0, 0}, {4, 7, 0}, {9, 2, 2},     // an option of 9 opens as 0
    };
    for (const ResponseCase& c : cases) {
        RadioImage image;
        image.setByte(record(0), c.option);
        image.setByte(record(0) + 1, c.stored);
        const G g = G::decode(image, 0);
        EXPECT_EQ(g.response, c.shown) << int(c.option) << " " << int(c.stored);
        EXPECT_LT(g.response, G::optionRule(g.option).responses);
        g.encode(image, 0);
        EXPECT_EQ(image.byte(record(0) + 1), c.shown);
    }
}

TEST(FiveToneInfoGroup, OptionRulesSetUpResponseAndName) {
    struct Row {
        int option;
        G::OptionRule rule;
        Texts responses;
    };
    const Texts three = {"None", "Beep Tone", "Beep Tone & Respond"};
    const Texts two = {"None", "Beep Tone"};
    // Each rule reads as: response count, the response imposed on choosing the option, whether the
    // response field is enabled, and whether the name field is enabled. Option 7 gets Squelch
    // Off's rule.
    const Row rows[] = {
        {G::kSquelchOff, {3, G::kNone, true, false}, three},
        {G::kCallAll, {2, G::kNone, true, true}, two},
        {G::kEmergencyAlarm, {2, G::kNone, false, true}, two},
        {G::kRemotelyKill, {3, G::kBeepToneAndRespond, false, true}, three},
        {G::kRemotelyStun, {3, G::kBeepToneAndRespond, false, true}, three},
        {G::kRemotelyWakeUp, {3, G::kBeepToneAndRespond, false, true}, three},
        {G::kGroupCall, {2, G::kNone, false, false}, two},
        {7, {3, G::kNone, true, false}, three},  // outside the list: as Squelch Off
    };
    for (const Row& r : rows) {
        EXPECT_EQ(G::optionRule(r.option), r.rule) << r.option;
        EXPECT_EQ(G::responseList(r.option, Language::English), r.responses) << r.option;
    }
    EXPECT_EQ(G::responseList(G::kCallAll, Language::Chinese), (Texts{"无", "提示音"}));
}

TEST(FiveToneInfoGroup, ChoosingAnOptionAppliesItsRuleAndWritesTheOptionOnly) {
    RadioImage image;
    image.fill(record(1), 32, 0x5A);
    G g = G::decode(image, 1);
    g.name = "BOSS";
    g.response = G::kBeepTone;

    // Choosing writes only byte 0, as the unchanged 0x5A filler shows. Remotely Stun imposes Beep
    // Tone & Respond and keeps the name, since its rule enables the name field.
    g.chooseOption(image, 1, G::kRemotelyStun);
    EXPECT_EQ(g.response, G::kBeepToneAndRespond);
    EXPECT_FALSE(G::optionRule(g.option).responseEnabled);
    EXPECT_EQ(g.name, "BOSS");
    Bytes expected(32, 0x5A);
    expected[0] = G::kRemotelyStun;
    EXPECT_EQ(BytesAt(image, record(1), 32), expected);

    g.chooseOption(image, 1, G::kCallAll);
    EXPECT_EQ(g.response, G::kNone);
    EXPECT_EQ(g.name, "BOSS");

    // Group Call disables the name, so only the in-memory name is cleared. The record's name bytes
    // keep 0x5A until encode.
    g.chooseOption(image, 1, G::kGroupCall);
    EXPECT_EQ(g.name, "");  // the field is emptied, the record's name waits for a save
    expected[0] = G::kGroupCall;
    EXPECT_EQ(BytesAt(image, record(1), 32), expected);
}

struct IdCase {
    const char* typed;
    std::uint8_t length;
    Bytes digits;
    const char* readBack;
};

TEST(FiveToneInfoGroup, TheIdIsOneDigitValuePerByte) {
    // leaveId writes the length to byte 2 and one digit value per byte into bytes 3 to 14, zeroing
    // the unused ones. Typed digits beyond twelve are dropped. Byte 15 and the response in byte 1
    // are not touched.
    const IdCase cases[] = {
        {"12AB", 4, {1, 2, 10, 11, 0, 0, 0, 0, 0, 0, 0, 0}, "12AB"},
        {"", 0, Bytes(12, 0), ""},
        {"0123456789EF", 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 15}, "0123456789EF"},
        {"0123456789EF99", 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 15}, "0123456789EF"},  // twelve fit
    };
    for (const IdCase& c : cases) {
        RadioImage image;
        image.fill(record(5), 32, 0x33);
        G g = G::decode(image, 5);
        g.leaveId(image, 5, c.typed);
        EXPECT_EQ(image.byte(record(5) + 2), c.length) << c.typed;
        EXPECT_EQ(BytesAt(image, record(5) + 3, 12), c.digits) << c.typed;
        EXPECT_EQ(image.byte(record(5) + 15), 0x33);  // not the ID's
        EXPECT_EQ(image.byte(record(5) + 1), 0x33);   // the response waits for a save
        EXPECT_EQ(G::decode(image, 5).id, c.readBack) << c.typed;
    }
}

TEST(FiveToneInfoGroup, AStoredIdIsCutToItsLengthAndToTwelveDigits) {
    struct Load {
        std::uint8_t length;
        Bytes digits;
        const char* shown;
    };
    // Decoding cuts the ID to the stored length, then to twelve characters, so a length of 200
    // yields all twelve bytes. A byte such as 0x1F reads as two hex digits, so the cut falls at
    // twelve characters rather than twelve bytes, and encode then stores a length of at most 12.
    const Load cases[] = {
        {2, {1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "12"},
        {0, {1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ""},
        {200, {1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "123000000000"},
        // A byte above 15 reads as two digits (damaged image); the field still holds twelve.
        {13, {0x1F, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2}, "1F2345678901"},
    };
    for (const Load& c : cases) {
        RadioImage image;
        image.setByte(record(0) + 2, c.length);
        for (std::size_t i = 0; i < c.digits.size(); ++i) {
            image.setByte(record(0) + 3 + i, c.digits[i]);
        }
        image.fill(record(0) + 15, 17, 0x44);
        const G g = G::decode(image, 0);
        EXPECT_EQ(g.id, c.shown);
        g.encode(image, 0);
        // The save stays within the ID's twelve bytes.
        EXPECT_EQ(image.byte(record(0) + 15), 0x44);
        EXPECT_LE(image.byte(record(0) + 2), 12);
        EXPECT_EQ(G::decode(image, 0).id, c.shown);
    }
}

TEST(FiveToneInfoGroup, TheNameIsBlankPaddedAndReadWithoutBlanks) {
    RadioImage image;
    image.fill(record(4), 32, 0x66);
    G g = G::decode(image, 4);

    // The name takes bytes 16 to 22, blank padded to seven characters, and byte 23 lies outside
    // it. Decoding drops every blank, including the one inside "UNIT 1".
    g.leaveName(image, 4, "UNIT 1");
    EXPECT_EQ(BytesAt(image, record(4) + 16, 8), (Bytes{'U', 'N', 'I', 'T', ' ', '1', ' ', 0x66}));
    EXPECT_EQ(G::decode(image, 4).name, "UNIT1");

    g.leaveName(image, 4, "ABCDEFGHI");  // seven fit
    EXPECT_EQ(g.name, "ABCDEFG");
    EXPECT_EQ(BytesAt(image, record(4) + 16, 8), (Bytes{'A', 'B', 'C', 'D', 'E', 'F', 'G', 0x66}));

    // An empty name is written as seven zero bytes, not blanks.
    g.leaveName(image, 4, "");
    EXPECT_EQ(BytesAt(image, record(4) + 16, 8), (Bytes{0, 0, 0, 0, 0, 0, 0, 0x66}));
    EXPECT_EQ(G::decode(image, 4).name, "");

    // A 0x00 empties the name wherever it stands.
    for (const Bytes& stored : {Bytes{0, 'A', 'B', 'C', ' ', ' ', ' '}, Bytes{'A', 'B', 0, 'C', ' ', ' ', ' '}}) {
        for (std::size_t i = 0; i < stored.size(); ++i) {
            image.setByte(record(4) + 16 + i, stored[i]);
        }
        EXPECT_EQ(G::decode(image, 4).name, "");
    }
}

// What the frame shows when the user comes back to a group: the fields left were written at once.
TEST(FiveToneInfoGroup, ReturningToAGroupShowsWhatItsFieldsWroteOnLeaving) {
    RadioImage image;
    // The choose and leave calls write their fields to the image at once, so reloading group 0
    // shows them without an encode. Group 1, never written, loads equal to a default group.
    G first = G::load(image, 0);
    first.chooseOption(image, 0, G::kCallAll);
    first.leaveId(image, 0, "12AB");
    first.leaveName(image, 0, "BASE");
    const G second = G::load(image, 1);
    EXPECT_EQ(second, G{});
    const G again = G::load(image, 0);
    EXPECT_EQ(again.option, G::kCallAll);
    EXPECT_EQ(again.id, "12AB");
    EXPECT_EQ(again.name, "BASE");
}

TEST(FiveToneInfoGroup, SavingWritesTheWholeRecordAndNothingElse) {
    RadioImage image;
    image.fill(0x0500, 256, 0x99);
    G g;
    g.option = G::kRemotelyKill;
    g.response = G::kBeepToneAndRespond;
    g.id = "9E1";
    g.name = "KILL";
    g.encode(image, 6);
    Bytes expected(32, 0x99);
    // Option 3, response 2, ID length 3, then digits 9, 14, 1 and zero padding through byte 14.
    // Byte 15 and bytes 23 to 31 keep the 0x99 filler.
    const Bytes written = {3, 2, 3, 9, 14, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::copy(written.begin(), written.end(), expected.begin());
    const Bytes name = {'K', 'I', 'L', 'L', ' ', ' ', ' '};
    std::copy(name.begin(), name.end(), expected.begin() + 16);
    EXPECT_EQ(BytesAt(image, record(6), 32), expected);
    EXPECT_EQ(BytesAt(image, record(5), 32), Bytes(32, 0x99));
    EXPECT_EQ(BytesAt(image, record(7), 32), Bytes(32, 0x99));
    EXPECT_EQ(G::decode(image, 6), g);

    // A group outside 1-8 writes nothing and reads as an empty group.
    const RadioImage before = image;
    // Indexes 8 and -1 fall outside 0 to 7, so every writer skips them and decode returns a
    // default group.
    g.encode(image, 8);
    g.chooseOption(image, -1, G::kCallAll);
    g.leaveId(image, 8, "12");
    g.leaveName(image, 8, "X");
    EXPECT_EQ(image, before);
    EXPECT_EQ(G::decode(image, 8), G{});
}

TEST(FiveToneInfoGroup, FieldsAcceptOnlyTheirCharacters) {
    // Name keys are printable ASCII, 32 to 126, passed through unchanged. ID keys are hex digits,
    // with a to f folded to upper case. Every other byte value is refused.
    for (int k = 0; k < 256; ++k) {
        const char c = static_cast<char>(k);
        const bool printable = k >= 32 && k <= 126;
        EXPECT_EQ(G::acceptNameKey(c), printable ? std::optional<char>(c) : std::nullopt) << k;
        std::optional<char> id;
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) {
            id = c;
        } else if (c >= 'a' && c <= 'f') {
            id = static_cast<char>(c - 'a' + 'A');
        }
        EXPECT_EQ(G::acceptIdKey(c), id) << k;
    }
}

TEST(FiveToneInfoGroup, ListsOfferTheTextsOfEachLanguage) {
    EXPECT_EQ(G::groupList(), (Texts{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(G::optionList(Language::English), (Texts{"Squelch Off", "Call ALL", "Emergency Alarm", "Remotely Kill",
                                                       "Remotely Stun", "Remotely Wake Up", "Group Call"}));
    EXPECT_EQ(G::optionList(Language::Chinese), (Texts{"静噪", "全呼", "紧急报警", "遥毙", "遥晕", "唤醒", "群呼"}));
}

}  // namespace
}  // namespace vm::test
