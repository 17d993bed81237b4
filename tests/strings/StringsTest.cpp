#include "Strings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>

#include "StringTable.h"

namespace vm {
namespace {

using ::testing::StartsWith;

constexpr std::size_t kEntryCount = 197;

bool IsEnglishNumber(int n) {
    return (n >= 1052 && n <= 1999) || (n >= 12001 && n <= 12027);
}

// The table compiled into the program: every line must be taken, none flagged.
TEST(EmbeddedStringTable, EveryLineParses) {
    const std::string_view tsv = EmbeddedStringTable();
    std::size_t dataLines = 0;
    for (std::size_t pos = 0; pos < tsv.size();) {
        const std::size_t end = std::min(tsv.find('\n', pos), tsv.size());
        const std::string_view line = tsv.substr(pos, end - pos);
        if (!line.empty() && line.front() != '#') {
            ++dataLines;
        }
        pos = end + 1;
    }
    EXPECT_EQ(dataLines, kEntryCount);

    const StringTable table = StringTable::Parse(tsv);
    for (const std::string& error : table.Errors()) {
        ADD_FAILURE() << error;
    }
    EXPECT_EQ(table.Entries().size(), 2 * kEntryCount);
}

TEST(Strings, EveryEntryHasBothLanguagesAndNothingElse) {
    std::size_t english = 0;
    std::size_t total = 0;
    for (int number = 0; number <= 0xFFFF; ++number) {
        if (!HasText(number)) {
            continue;
        }
        ++total;
        EXPECT_FALSE(Text(number).empty()) << number;
        if (IsEnglishNumber(number)) {
            ++english;
            EXPECT_TRUE(HasText(number + 1000)) << "no Chinese text for " << number;
        }
    }
    EXPECT_EQ(english, kEntryCount);
    EXPECT_EQ(total, 2 * kEntryCount);  // so every other number is one of the Chinese partners
}

struct SpotCheck {
    int number;
    const char* english;
    const char* chinese;
};

TEST(Strings, TextsAreExactInBothLanguages) {
    const SpotCheck checks[] = {
        {1052, "Emergency", "紧急报警"},  // first line of the table
        {1137, "None", "无"},
        {1150, "Off", "关"},
        {1877, "Off", "无"},  // same English as 1150, different Chinese
        {1156, "&OK", "确定(&O)"},
        {1319, "Incorrect File Type.", "文件类型不正确。"},
        // English and Chinese meanings are crossed; kept as the radio software shows them.
        {1570, "Duration of TX(s)", "接收时间(秒)"},
        {1571, "Duration of RX(s)", "发射时间(秒)"},
        {1538, "Reverse ", "倒频"},
        {1581, "1stTone Freq[Hz] ", "第一个音频率[Hz]"},
        {1214, "Selected + Talk Back", "选定\uFF0B当前通话"},
        {1576, "Transpond\uFF0BBackgound", "发送ENI和背景音(本机无报警)"},
        {1551, "SQL Key Funvtion", "SQL键功能"},
        {1868, "TX lnhibit", "遥毙"},
        {12001, "Call ALL", "全呼"},
        {12006, "ID Length shonld be 5", "ID码的长度应该是5位"},
        {12015, "Information\uFF1A", "信息\uFF1A"},
        {12027, "Backlight Lamp And Keys", "背光灯和按键盘灯"},  // last line of the table
    };
    for (const SpotCheck& check : checks) {
        SCOPED_TRACE(check.number);
        EXPECT_EQ(Text(check.number), check.english);
        EXPECT_EQ(Text(check.number, English), check.english);
        EXPECT_EQ(Text(check.number, Chinese), check.chinese);
        EXPECT_EQ(Text(check.number + 1000), check.chinese);
    }
    EXPECT_EQ(Text(1319, 1), "文件类型不正确。");
    EXPECT_EQ(Text(13001), "全呼");
}

TEST(Strings, UnknownNumbersGiveEmptyText) {
    const int unknown[] = {0,     -1,    1051,  1884,  2051,    2884,   12000,
                           12020, 12028, 13020, 14001, INT_MAX, INT_MIN};
    for (int number : unknown) {
        EXPECT_FALSE(HasText(number)) << number;
        EXPECT_EQ(Text(number), "") << number;
    }
    EXPECT_EQ(Text(1052, 2), "");  // no third language
    EXPECT_EQ(Text(1052, -1), "");
    EXPECT_EQ(Text(INT_MAX, Chinese), "");  // would overflow int
    EXPECT_EQ(Text(1052, INT_MIN), "");
}

struct BadLine {
    const char* what;
    std::string line;
};

// A bad line is reported by its line number and left out; the lines around it still count.
TEST(StringTableParse, FlagsMalformedLinesAndKeepsTheRest) {
    const BadLine cases[] = {
        {"two fields", "1093\tOK"},
        {"four fields", "1093\tOK\t确定\tx"},
        {"letters in number", "10x3\tOK\t确定"},
        {"empty number", "\tOK\t确定"},
        {"blank before number", " 1093\tOK\t确定"},
        {"zero", "0\tOK\t确定"},
        {"negative", "-5\tOK\t确定"},
        {"Chinese number beyond 16 bits", "64536\tOK\t确定"},
        {"number overflows int", "99999999999\tOK\t确定"},
        {"empty English", "1093\t\t确定"},
        {"empty Chinese", "1093\tOK\t"},
        {"legacy code page bytes", "1093\tOK\t\xC8\xB7\xB6\xA8"},
        {"truncated UTF-8", "1093\tOK\t\xE7\xA1"},
        {"encoded surrogate", "1093\tOK\t\xED\xA0\x80"},
        {"duplicate number", "1052\tX\tY"},
        {"English number on a Chinese one", "2052\tX\tY"},
    };
    for (const BadLine& bad : cases) {
        SCOPED_TRACE(bad.what);
        const StringTable table = StringTable::Parse("1052\tA\tB\n" + bad.line + "\n1084\tC\tD\n");
        ASSERT_EQ(table.Errors().size(), 1u);
        EXPECT_THAT(table.Errors()[0], StartsWith("line 2: "));
        ASSERT_NE(table.Find(1052), nullptr);
        EXPECT_EQ(*table.Find(1052), "A");
        ASSERT_NE(table.Find(2052), nullptr);
        EXPECT_EQ(*table.Find(2052), "B");
        ASSERT_NE(table.Find(2084), nullptr);
        EXPECT_EQ(*table.Find(2084), "D");
        EXPECT_EQ(table.Find(1093), nullptr);
    }
}

TEST(StringTableParse, KeepsTextsExactAndSkipsCommentsBlankLinesAndCarriageReturns) {
    const StringTable clean =
        StringTable::Parse("# header\n\n1538\tReverse \t倒频\r\n1052\t A\tB ");
    EXPECT_TRUE(clean.Errors().empty());
    ASSERT_EQ(clean.Entries().size(), 4u);
    EXPECT_EQ(clean.Entries().front().number, 1052);  // sorted regardless of file order
    EXPECT_EQ(clean.Entries().back().number, 2538);
    EXPECT_EQ(*clean.Find(1538), "Reverse ");
    EXPECT_EQ(*clean.Find(2538), "倒频");  // CR of a CRLF line is not part of the text
    EXPECT_EQ(*clean.Find(1052), " A");
    EXPECT_EQ(*clean.Find(2052), "B ");  // no newline after the last line
    EXPECT_EQ(clean.Find(1084), nullptr);
}

}  // namespace
}  // namespace vm
