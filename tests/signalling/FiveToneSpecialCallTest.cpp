// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FiveToneCodeTable.h"
#include "FiveToneDigits.h"
#include "FiveToneSpecialCall.h"
#include "Strings.h"

namespace vm::test {
namespace {

using Call = FiveToneSpecialCall;

Call chosen(int type) {
    Call call;
    call.chooseType(type);
    return call;
}

// The expected strings show how each type composes. PTT ID gives "E6" plus the self ID. A data
// call gives "E1", the data-call ID, "E", then two hex digits per message character ("HI" becomes
// 48 49). ANI gives the ANI ID, the separator letter and the self ID. In the field column,
// ValidateCodeField turns a digit equal to the one just emitted into E. For example, "11111"
// becomes 1, E, 1, E, 1, because each third 1 follows an E.
TEST(FiveToneSpecialCall, ComposesTheBotAndEotCodes) {
    struct Case {
        const char* what;
        Call call;
        const char* self;
        const char* code;
        const char* field;  // after the code field's own rule
    };
    Call dataCall = chosen(Call::kSendMessage);
    dataCall.dataCallId = "23456";
    dataCall.message = "HI";
    // Copies of the data call differ from it only in the message, so the message alone accounts
    // for the change in the code.
    Call emptyMessage = dataCall;
    emptyMessage.message.clear();
    Call eightCharacters = dataCall;
    eightCharacters.message = "ABCDEFGH";
    Call ani = chosen(Call::kAni);
    ani.aniId = "11111";
    Call noStop = ani;
    // kNoStop is entry 0 of separatorList ("No Stop"). The ANI ID then runs straight into the self
    // ID, and six 1s in a row become 1E1E1E.
    noStop.separator = Call::kNoStop;
    Call separatorF = ani;
    // Entry 6 of separatorList is "F", so this case composes with F where the default ANI call has
    // D.
    separatorF.separator = 6;
    const Case cases[] = {
        {"PTT ID", chosen(Call::kPttId), "12345", "E612345", "E612345"},
        {"data call", dataCall, "12345", "E123456E4849", "E123456E4849"},
        {"data call without a message", emptyMessage, "12345", "E123456E", "E123456E"},
        {"data call filling the field", eightCharacters, "12345", "E123456E4142434445464748",
         "E123456E4142434445464748"},
        {"ANI", ani, "12345", "11111D12345", "1E1E1D12345"},
        {"ANI without a stop", noStop, "12345", "1111112345", "1E1E1E2345"},
        {"ANI with F", separatorF, "12345", "11111F12345", "1E1E1F12345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The self ID is passed in at compose time and is not held by the call.
        const Result<std::string> code = c.call.composeCode(c.self, Language::English);
        // An ASSERT rather than an EXPECT, so a refused case prints its message and skips the
        // value checks that would read an empty result.
        ASSERT_TRUE(code.ok()) << code.error().message;
        EXPECT_EQ(code.value(), c.code);
        EXPECT_EQ(ValidateCodeField(code.value()), c.field);
    }
}

// The 24-digit cap follows from the data-call layout. "E1", five ID digits and "E" make 8 digits,
// and each message character adds 2. Eight characters reach 24; nine would need 26.
TEST(FiveToneSpecialCall, RefusesShortIdsAndCodesTheFieldCannotHold) {
    struct Case {
        const char* what;
        Call call;
        Call::Refusal refusal;
        const char* english;
        const char* chinese;
    };
    Call shortDataId = chosen(Call::kSendMessage);
    shortDataId.dataCallId = "1234";
    Call longDataId = chosen(Call::kSendMessage);
    longDataId.dataCallId = "123456";
    Call shortAniId = chosen(Call::kAni);
    shortAniId.aniId = "1234";
    Call emptyAniId = chosen(Call::kAni);
    emptyAniId.aniId.clear();
    // The data-call ID keeps its default "12345", so the message length is the only fault in this
    // case.
    Call nineCharacters = chosen(Call::kSendMessage);
    nineCharacters.message = "ABCDEFGHI";
    const Case cases[] = {
        {"data-call ID of four", shortDataId, Call::kDataCallIdLength, "ID Length shonld be 5", "ID码的长度应该是5位"},
        {"data-call ID of six", longDataId, Call::kDataCallIdLength, "ID Length shonld be 5", "ID码的长度应该是5位"},
        {"ANI ID of four", shortAniId, Call::kAniIdLength, "ID Length shonld be 5", "ID码的长度应该是5位"},
        {"empty ANI ID", emptyAniId, Call::kAniIdLength, "ID Length shonld be 5", "ID码的长度应该是5位"},
        {"message of nine", nineCharacters, Call::kCodeTooLong,
         "The code holds at most 24 digits: a message can have at most 8 characters.",
         "代码最多24位：信息最多8个字符。"},
    };
    // Each refusal is composed in both languages. Only the message text changes with language, so
    // the kind is checked once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<std::string> english = c.call.composeCode("12345", Language::English);
        ASSERT_FALSE(english.ok());
        EXPECT_EQ(english.error().kind, c.refusal);
        EXPECT_EQ(english.error().message, c.english);
        const Result<std::string> chinese = c.call.composeCode("12345", Language::Chinese);
        ASSERT_FALSE(chinese.ok());
        EXPECT_EQ(chinese.error().message, c.chinese);
    }
    // The caption shown over a refusal, which is separate from the refusal text.
    EXPECT_EQ(Call::refusalTitle(Language::English), "Caution");
    EXPECT_EQ(Call::refusalTitle(Language::Chinese), "注意");

    // Only the chosen type's ID counts.
    Call pttId = chosen(Call::kPttId);
    pttId.dataCallId = "1";
    pttId.aniId = "";
    EXPECT_TRUE(pttId.composeCode("12345", Language::English).ok());
    // An ANI call is not refused for a short data-call ID it never uses.
    Call ani = chosen(Call::kAni);
    ani.dataCallId = "1";
    EXPECT_TRUE(ani.composeCode("12345", Language::English).ok());
}

// checkId tests the length only: "1234A" passes even though it holds a letter.
TEST(FiveToneSpecialCall, LeavingAnIdFieldChecksItsLength) {
    EXPECT_EQ(Call::checkId("12345", Language::English), std::nullopt);
    EXPECT_EQ(Call::checkId("1234A", Language::English), std::nullopt);
    for (const char* id : {"", "1234", "123456"}) {
        const auto refused = Call::checkId(id, Language::Chinese);
        ASSERT_TRUE(refused.has_value()) << id;
        EXPECT_EQ(refused->message, "ID码的长度应该是5位") << id;
    }
}

// An ID key accepts digits and A, folding lower case up. A message key accepts digits and any
// letter, also folded up. Everything else is refused.
TEST(FiveToneSpecialCall, KeysOfTheIdAndMessageFields) {
    struct Case {
        char key;
        std::optional<char> id;
        std::optional<char> message;
    };
    const Case cases[] = {
        {'0', '0', '0'},
        {'9', '9', '9'},
        {'A', 'A', 'A'},
        {'a', 'A', 'A'},
        {'B', std::nullopt, 'B'},
        {'b', std::nullopt, 'B'},
        {'z', std::nullopt, 'Z'},
        {'Z', std::nullopt, 'Z'},
        {' ', std::nullopt, std::nullopt},
        {'-', std::nullopt, std::nullopt},
        {'*', std::nullopt, std::nullopt},
        {'\x80', std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The key is printed as a number because several of the keys do not print as text.
        EXPECT_EQ(Call::acceptIdKey(c.key), c.id) << int{c.key};
        EXPECT_EQ(Call::acceptMessageKey(c.key), c.message) << int{c.key};
    }
}

TEST(FiveToneSpecialCall, CallTypeChoosesTheFieldsShownAndTheSeparator) {
    Call call;
    // A default call compares equal to one chosen as Send Message, and both IDs start as "12345".
    EXPECT_EQ(call, chosen(Call::kSendMessage));
    EXPECT_EQ(call.dataCallId, "12345");
    EXPECT_EQ(call.aniId, "12345");
    EXPECT_TRUE(call.message.empty());
    EXPECT_TRUE(call.showsDataCallFields());
    EXPECT_FALSE(call.showsAniFields());
    EXPECT_TRUE(call.showsFrame());

    // The separator is set to 2 first, so the check that follows proves chooseType(kAni) replaces
    // it with entry 4, "D".
    call.separator = 2;
    call.chooseType(Call::kAni);
    EXPECT_EQ(Call::separatorList(Language::English)[static_cast<std::size_t>(call.separator)], "D");
    EXPECT_FALSE(call.showsDataCallFields());
    EXPECT_TRUE(call.showsAniFields());
    EXPECT_TRUE(call.showsFrame());

    // PTT ID needs no ID or message, so none of the type-specific fields or the frame is shown.
    call.chooseType(Call::kPttId);
    EXPECT_FALSE(call.showsDataCallFields());
    EXPECT_FALSE(call.showsAniFields());
    EXPECT_FALSE(call.showsFrame());

    EXPECT_EQ(Call::frameTitle(Call::kSendMessage, Language::English), "Send Message");
    EXPECT_EQ(Call::frameTitle(Call::kSendMessage, Language::Chinese), "数传");
    EXPECT_EQ(Call::frameTitle(Call::kAni, Language::Chinese), "ANI");
    EXPECT_EQ(Call::frameTitle(Call::kPttId, Language::English), "PTT ID");
}

TEST(FiveToneSpecialCall, ListsAndHeadings) {
    EXPECT_EQ(Call::typeList(Language::English), (std::vector<std::string>{"Send Message", "ANI", "PTT ID"}));
    EXPECT_EQ(Call::typeList(Language::Chinese), (std::vector<std::string>{"数传", "ANI", "PTT ID"}));
    EXPECT_EQ(Call::separatorList(Language::English),
              (std::vector<std::string>{"No Stop", "A", "B", "C", "D", "E", "F"}));
    EXPECT_EQ(Call::separatorList(Language::Chinese).front(), "中间无停顿");
    // Code numbers are listed as text from "0" to "99", one entry per code.
    const auto numbers = Call::codeNumberList();
    ASSERT_EQ(numbers.size(), 100u);
    EXPECT_EQ(numbers.front(), "0");
    EXPECT_EQ(numbers.back(), "99");
    // presetCode takes a row of the code table and gives that row's code: row 6 gives 5, row 1
    // gives 0. The result is held to 0–99, so 100 gives 99.
    EXPECT_EQ(Call::presetCode(6), 5);
    EXPECT_EQ(Call::presetCode(1), 0);
    EXPECT_EQ(Call::presetCode(100), 99);
    EXPECT_EQ(Call::presetCode(0), 0);  // the header row is never current; held to the list all the same
    EXPECT_EQ(Call::heading(Call::kBot, Language::English), "PTT ID Starting(BOT)");
    EXPECT_EQ(Call::heading(Call::kEot, Language::English), "PTT ID Ending(EOT)");
    EXPECT_EQ(Call::heading(Call::kEot, Language::Chinese), "PTT ID结束(EOT)");
}

TEST(FiveToneSpecialCall, TurnsACodeTableRowIntoTheSpecialCall) {
    FiveToneCodeTable table;
    // Row 5 is given an encode ID and a name first, to show that applyTo rewrites only the type
    // and ID columns. Column 5 keeps "BASE".
    table.commitEncodeId(5, "123", "12345");
    table.commitName(5, "BASE");

    Call pttId = chosen(Call::kPttId);
    // presetCode(6) is 5, so the call lands on the prepared row.
    pttId.code = Call::presetCode(6);
    ASSERT_EQ(pttId.applyTo(table, Language::English), std::nullopt);
    EXPECT_EQ(table.cellText(5, 1, Language::English), "PTT ID");
    // A PTT ID row has no ID text, so column 2 is cleared.
    EXPECT_EQ(table.cellText(5, 2, Language::English), "");
    EXPECT_EQ(table.cellText(5, 5, Language::English), "BASE");

    Call ani = chosen(Call::kAni);
    ani.code = 5;
    ani.aniId = "11111";
    ASSERT_EQ(ani.applyTo(table, Language::English), std::nullopt);
    EXPECT_EQ(table.cellText(5, 1, Language::English), "ANI");
    // The table cell shows the ANI ID and the separator letter but not the self ID, which is only
    // added when the table is encoded.
    EXPECT_EQ(table.cellText(5, 2, Language::English), "11111D");
    ani.separator = Call::kNoStop;
    ASSERT_EQ(ani.applyTo(table, Language::English), std::nullopt);
    EXPECT_EQ(table.cellText(5, 2, Language::English), "11111");

    Call dataCall = chosen(Call::kSendMessage);
    dataCall.code = 5;
    dataCall.dataCallId = "10000";
    dataCall.message = "ABCDEFGHIJKLMNOP";  // sixteen fit a code-table row
    ASSERT_EQ(dataCall.applyTo(table, Language::Chinese), std::nullopt);
    EXPECT_EQ(table.cellText(5, 1, Language::Chinese), "数传");
    // The Chinese cell joins the ID and the message with two ideographic spaces and a full-width
    // colon.
    EXPECT_EQ(table.cellText(5, 2, Language::Chinese), "10000\u3000\u3000信息\uFF1AABCDEFGHIJKLMNOP");

    RadioImage image;
    // Encoding with self ID "12345" and decoding back must reproduce both cells. The record of row
    // 5 starts 5 × 32 bytes past 0x0D00.
    table.encode(image, "12345");
    EXPECT_EQ(image.byte(0x0D00 + 5 * 32 + 2), 40);
    const FiveToneCodeTable opened = FiveToneCodeTable::decode(image, "12345");
    EXPECT_EQ(opened.cellText(5, 1, Language::Chinese), table.cellText(5, 1, Language::Chinese));
    EXPECT_EQ(opened.cellText(5, 2, Language::Chinese), table.cellText(5, 2, Language::Chinese));

    // A four-character ID leaves the row as it was.
    const FiveToneCodeTable before = table;
    Call shortId = chosen(Call::kAni);
    shortId.code = 5;
    shortId.aniId = "1111";
    const auto refused = shortId.applyTo(table, Language::English);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->message, "ID Length shonld be 5");
    EXPECT_EQ(table, before);
    // The same holds for a data call: a four-digit data-call ID is refused and the table stays as
    // it was.
    shortId.chooseType(Call::kSendMessage);
    shortId.dataCallId = "1111";
    EXPECT_TRUE(shortId.applyTo(table, Language::English).has_value());
    EXPECT_EQ(table, before);
}

TEST(FiveToneSpecialCall, AniFromTheDialogSavesWithTheSelfId) {
    FiveToneCodeTable table;
    Call ani = chosen(Call::kAni);
    ani.code = 20;
    ani.aniId = "11111";
    ASSERT_EQ(ani.applyTo(table, Language::English), std::nullopt);
    RadioImage image;
    table.encode(image, "12345");
    // Row 20's 32-byte record.
    const std::size_t record = 0x0D00 + 20 * 32;
    // Byte 2 of the record is expected to be 11, the same count of tone digits then unpacked from
    // the six bytes at offset 4.
    EXPECT_EQ(image.byte(record + 2), 11);
    EXPECT_EQ(UnpackToneDigits(image.range(record + 4, 6), 11), "1E111D12345");
    // Decoding keeps the ID and separator in the cell and drops the self ID that encode appended.
    EXPECT_EQ(FiveToneCodeTable::decode(image, "12345").cellText(20, 2, Language::English), "11111D");
}

}  // namespace
}  // namespace vm::test
