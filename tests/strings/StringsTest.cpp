// SPDX-License-Identifier: GPL-3.0-or-later

#include "Strings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include "StringTable.h"

namespace vm {
namespace {

using ::testing::StartsWith;

constexpr std::size_t kEntryCount = 487;

// The numbered texts, then the program's own texts.
bool IsEnglishNumber(int n) {
    return (n >= 1052 && n <= 1999) || (n >= 12001 && n <= 12027) || (n >= 20001 && n <= 20999);
}

std::size_t DataLines(std::string_view tsv) {
    std::size_t dataLines = 0;
    for (std::size_t pos = 0; pos < tsv.size();) {
        const std::size_t end = std::min(tsv.find('\n', pos), tsv.size());
        const std::string_view line = tsv.substr(pos, end - pos);
        if (!line.empty() && line.front() != '#') {
            ++dataLines;
        }
        pos = end + 1;
    }
    return dataLines;
}

// The table compiled into the program: every line must be taken, none flagged (a bad or
// repeated name is flagged like a bad number).
TEST(EmbeddedStringTable, EveryLineParses) {
    const std::string_view tsv = EmbeddedStringTable();
    EXPECT_EQ(DataLines(tsv), kEntryCount);

    const StringTable table = StringTable::parse(tsv);
    for (const std::string& error : table.errors()) {
        ADD_FAILURE() << error;
    }
    EXPECT_EQ(table.entries().size(), 2 * kEntryCount);
}

TEST(EmbeddedStringTable, EveryEntryHasBothLanguagesAndNothingElse) {
    const StringTable table = StringTable::parse(EmbeddedStringTable());
    std::size_t english = 0;
    for (const StringEntry& entry : table.entries()) {
        EXPECT_FALSE(entry.text.empty()) << entry.number;
        if (IsEnglishNumber(entry.number)) {
            ++english;
            EXPECT_NE(table.find(entry.number + 1000), nullptr) << "no Chinese text for " << entry.number;
        }
    }
    EXPECT_EQ(english, kEntryCount);
    EXPECT_EQ(table.entries().size(), 2 * kEntryCount);  // so every other text is a Chinese partner
}

// The generated ids and the table come from the same file by two routes; they must agree.
TEST(TextIds, NameEveryEntryOnceAndReachBothTexts) {
    const StringTable table = StringTable::parse(EmbeddedStringTable());
    std::set<int> numbers;
    for (const TextId id : kAllTextIds) {
        const int number = static_cast<int>(id);
        SCOPED_TRACE(number);
        EXPECT_TRUE(IsEnglishNumber(number));
        EXPECT_TRUE(numbers.insert(number).second) << "two names for one number";
        ASSERT_NE(table.find(number), nullptr);
        ASSERT_NE(table.find(number + 1000), nullptr);
        EXPECT_EQ(Text(id, Language::English), *table.find(number));
        EXPECT_EQ(Text(id, Language::Chinese), *table.find(number + 1000));
    }
    EXPECT_EQ(numbers.size(), kEntryCount);
}

struct SpotCheck {
    TextId id;
    int number;
    const char* english;
    const char* chinese;
};

TEST(Strings, TextsAreExactInBothLanguages) {
    const SpotCheck checks[] = {
        {TextId::Emergency, 1052, "Emergency", "紧急报警"},  // first line of the table
        {TextId::None, 1137, "None", "无"},
        {TextId::Off, 1150, "Off", "关"},
        {TextId::SignallingOff, 1877, "Off", "无"},  // same English as Off, different Chinese
        {TextId::OkMnemonic, 1156, "&OK", "确定(&O)"},
        {TextId::IncorrectFileType, 1319, "Incorrect File Type.", "文件类型不正确。"},
        // English and Chinese meanings are crossed; kept as the radio software shows them.
        {TextId::DurationOfTx, 1570, "Duration of TX(s)", "接收时间(秒)"},
        {TextId::DurationOfRx, 1571, "Duration of RX(s)", "发射时间(秒)"},
        {TextId::Reverse, 1538, "Reverse ", "倒频"},
        {TextId::FirstToneFreq, 1581, "1stTone Freq[Hz] ", "第一个音频率[Hz]"},
        {TextId::SelectedTalkBack, 1214, "Selected + Talk Back", "选定\uFF0B当前通话"},
        {TextId::TranspondBackground, 1576, "Transpond\uFF0BBackgound", "发送ENI和背景音(本机无报警)"},
        {TextId::SqlKeyFunction, 1551, "SQL Key Funvtion", "SQL键功能"},
        {TextId::TxInhibit, 1868, "TX lnhibit", "遥毙"},
        {TextId::CallAll, 12001, "Call ALL", "全呼"},
        {TextId::IdLengthShouldBe5, 12006, "ID Length shonld be 5", "ID码的长度应该是5位"},
        {TextId::InformationColon, 12015, "Information\uFF1A", "信息\uFF1A"},
        {TextId::BacklightLampAndKeys, 12027, "Backlight Lamp And Keys", "背光灯和按键盘灯"},
        {TextId::MenuFile, 20001, "&File", "文件(&F)"},        // first of the program's own texts
        {TextId::CommandDtmf, 20026, "D&TMF...", "D&TMF..."},  // D is Demo Data's
        {TextId::CommandChinese, 20034, "&Chinese (中文)", "中文(&C)"},
        {TextId::Copyright, 20108, "© 2026 the vmprog developers", "© 2026 vmprog 开发者"},
        {TextId::SquelchAnd, 20201, "AND", "与"},
        {TextId::FunKey, 20304, "Fun Key", "Fun 键"},
        {TextId::RadioBand, 20405, "Frequency", "频段"},  // same English as Frequency
        {TextId::DealerInformation, 20415, "Dealer Information", "经销商信息"},
        {TextId::ReferenceRepeatTone, 20504, "REPEAT TONE E", "重复音E"},
        {TextId::FiveToneCodeTooLong, 20511,
         "The code holds at most 24 digits: a message can have at most 8 characters.",
         "代码最多24位：信息最多8个字符。"},
        // The question is shown in English in both languages.
        {TextId::ResetSpecialCallQuestion, 20512, "Reset Special Call of this channel,OK or Not",
         "Reset Special Call of this channel,OK or Not"},  // last line
    };
    for (const SpotCheck& check : checks) {
        SCOPED_TRACE(check.number);
        EXPECT_EQ(static_cast<int>(check.id), check.number);
        EXPECT_EQ(Text(check.id, Language::English), check.english);
        EXPECT_EQ(Text(check.id, Language::Chinese), check.chinese);
    }
}

TEST(Strings, UnknownIdsAndLanguagesGiveEmptyText) {
    // Ids cast from numbers that name no entry: gaps, Chinese numbers, and numbers whose Chinese
    // partner would overflow.
    const int unknown[] = {0, -1, 1051, 1884, 2052, 12000, 12020, 13001, 20000, 21001, INT_MAX, INT_MIN};
    for (const int number : unknown) {
        EXPECT_EQ(Text(static_cast<TextId>(number), Language::English), "") << number;
        EXPECT_EQ(Text(static_cast<TextId>(number), Language::Chinese), "") << number;
    }
    for (const int number : {2, -1, INT_MAX, INT_MIN}) {  // no third language, even from a damaged setting
        EXPECT_EQ(Text(TextId::Emergency, static_cast<Language>(number)), "") << number;
    }
}

// Looking a text up by a bare number must not compile; by id it must.
template <typename Key>
concept LooksUpText = requires(Key key) {
    Text(key, Language::English);
};
static_assert(LooksUpText<TextId>);
static_assert(!LooksUpText<int>);

// A run is checked where it is made: a gap or a reversed run is rejected at compile time.
template <TextId First, TextId Last>
concept IsTextRun = requires {
    typename std::integral_constant<int, TextRun(First, Last).size()>;
};
static_assert(IsTextRun<TextId::Alarm, TextId::Both>);
static_assert(IsTextRun<TextId::Ok, TextId::Ok>);
static_assert(!IsTextRun<TextId::Cancel, TextId::ChannelInformation>);  // 1095-1099 are not entries
static_assert(!IsTextRun<TextId::Both, TextId::Alarm>);

TEST(TextRun, HandsOutTheIdsInOrderAndNothingOutside) {
    constexpr TextRun alarms{TextId::Alarm, TextId::Both};
    ASSERT_EQ(alarms.size(), 4);
    const TextId expected[] = {TextId::Alarm, TextId::TranspondBackground, TextId::TranspondAlarm, TextId::Both};
    for (int i = 0; i < alarms.size(); ++i) {
        EXPECT_EQ(alarms[i], expected[i]) << i;
    }
    for (const int outside : {-1, 4, INT_MAX}) {
        EXPECT_EQ(alarms[outside], TextId{}) << outside;
        EXPECT_EQ(Text(alarms[outside], Language::English), "") << outside;
    }
}

struct BadLine {
    const char* what;
    std::string line;
};

// A bad line is reported by its line number and left out; the lines around it still count.
TEST(StringTableParse, FlagsMalformedLinesAndKeepsTheRest) {
    const BadLine cases[] = {
        {"two fields", "1093\tOk"},
        {"no name column", "1093\tOK\t确定"},
        {"five fields", "1093\tOk\tOK\t确定\tx"},
        {"letters in number", "10x3\tOk\tOK\t确定"},
        {"empty number", "\tOk\tOK\t确定"},
        {"blank before number", " 1093\tOk\tOK\t确定"},
        {"zero", "0\tOk\tOK\t确定"},
        {"negative", "-5\tOk\tOK\t确定"},
        {"Chinese number beyond 16 bits", "64536\tOk\tOK\t确定"},
        {"number overflows int", "99999999999\tOk\tOK\t确定"},
        {"empty name", "1093\t\tOK\t确定"},
        {"name starts lower case", "1093\tok\tOK\t确定"},
        {"name starts with a digit", "1093\t1Ok\tOK\t确定"},
        {"name starts with an underscore", "1093\t_Ok\tOK\t确定"},
        {"blank in name", "1093\tOk Button\tOK\t确定"},
        {"punctuation in name", "1093\tOk.Button\tOK\t确定"},
        {"non-ASCII name", "1093\tOké\tOK\t确定"},
        {"duplicate name", "1093\tFirst\tOK\t确定"},
        {"empty English", "1093\tOk\t\t确定"},
        {"empty Chinese", "1093\tOk\tOK\t"},
        {"legacy code page bytes", "1093\tOk\tOK\t\xC8\xB7\xB6\xA8"},
        {"truncated UTF-8", "1093\tOk\tOK\t\xE7\xA1"},
        {"encoded surrogate", "1093\tOk\tOK\t\xED\xA0\x80"},
        {"duplicate number", "1052\tOther\tX\tY"},
        {"English number on a Chinese one", "2052\tOther\tX\tY"},
    };
    for (const BadLine& bad : cases) {
        SCOPED_TRACE(bad.what);
        const StringTable table = StringTable::parse("1052\tFirst\tA\tB\n" + bad.line + "\n1084\tLast\tC\tD\n");
        ASSERT_EQ(table.errors().size(), 1u);
        EXPECT_THAT(table.errors()[0], StartsWith("line 2: "));
        ASSERT_NE(table.find(1052), nullptr);
        EXPECT_EQ(*table.find(1052), "A");
        ASSERT_NE(table.find(2052), nullptr);
        EXPECT_EQ(*table.find(2052), "B");
        ASSERT_NE(table.find(2084), nullptr);
        EXPECT_EQ(*table.find(2084), "D");
        EXPECT_EQ(table.find(1093), nullptr);
    }
}

TEST(StringTableParse, AcceptsPascalCaseNamesWithDigits) {
    const StringTable table = StringTable::parse("1052\tA\tx\ty\n1084\tPriorityChannel1TalkBack\tx\ty\n");
    EXPECT_TRUE(table.errors().empty());
    EXPECT_EQ(table.entries().size(), 4u);
}

TEST(StringTableParse, KeepsTextsExactAndSkipsCommentsBlankLinesAndCarriageReturns) {
    const StringTable clean = StringTable::parse("# header\n\n1538\tReverse\tReverse \t倒频\r\n1052\tA\t A\tB ");
    EXPECT_TRUE(clean.errors().empty());
    ASSERT_EQ(clean.entries().size(), 4u);
    EXPECT_EQ(clean.entries().front().number, 1052);  // sorted regardless of file order
    EXPECT_EQ(clean.entries().back().number, 2538);
    EXPECT_EQ(*clean.find(1538), "Reverse ");
    EXPECT_EQ(*clean.find(2538), "倒频");  // CR of a CRLF line is not part of the text
    EXPECT_EQ(*clean.find(1052), " A");
    EXPECT_EQ(*clean.find(2052), "B ");  // no newline after the last line
    EXPECT_EQ(clean.find(1084), nullptr);
}

}  // namespace
}  // namespace vm
