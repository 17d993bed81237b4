// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ChannelColumns.h"
#include "ChannelEdit.h"
#include "ChannelRecord.h"
#include "ChannelRows.h"
#include "CommunicationNote.h"
#include "ConfigReport.h"
#include "DtmfSettings.h"
#include "EmergencySettings.h"
#include "ImageBytes.h"
#include "OptionSettings.h"
#include "ScanSettings.h"
#include "Strings.h"
#include "TwoToneSettings.h"

namespace vm {
namespace {

// The file name holds an "&" so the test can check that header text is escaped; each of the three
// fields is later looked for in the document.
const ReportHeader kHeader{"shop & co.tw", "2026-12-15", "vmprog test"};

// The tags of a document in order: "table", "/table", …
std::vector<std::string> tagsOf(const std::string& html) {
    std::vector<std::string> tags;
    for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        // A tag name ends at the first space or '>', so `<table class="channels">` gives "table",
        // `</td>` gives "/td" and the doctype gives "!DOCTYPE"; any literal '<' in the text would
        // be read as a tag.
        const std::size_t end = html.find_first_of(" >", at);
        tags.push_back(html.substr(at + 1, end - at - 1));
    }
    return tags;
}

// Every element the report uses is closed, in order; the void <meta> and the doctype aside.
// Returns what is wrong, "" for a well-formed document.
std::string nestingProblem(const std::string& html) {
    // A stack of the element names still waiting for their closing tag.
    std::vector<std::string> open;
    for (const std::string& tag : tagsOf(html)) {
        // The doctype and <meta> never get a closing tag, so pushing them would leave them open
        // for good.
        if (tag == "!DOCTYPE" || tag == "meta") {
            continue;
        }
        if (tag.front() != '/') {
            open.push_back(tag);
        } else if (open.empty() || open.back() != tag.substr(1)) {
            return "<" + tag + "> closes " + (open.empty() ? std::string("nothing") : "<" + open.back() + ">");
        } else {
            open.pop_back();
        }
    }
    // Anything left on the stack was never closed; only the innermost such element is named.
    return open.empty() ? std::string() : "<" + open.back() + "> is never closed";
}

// The row of the table `tableClass` whose first cell is `label`, "" when there is none.
std::string rowOf(const std::string& html, const std::string& tableClass, const std::string& label) {
    // The table is found by its opening tag and class attribute, so other tables before it are
    // skipped.
    const std::size_t table = html.find("<table class=\"" + tableClass + "\"");
    if (table == std::string::npos) {
        return {};
    }
    const std::size_t start = html.find("<tr><td>" + label + "</td>", table);
    // The row must start before the first "</table>" after the table, or else the label belongs to
    // a later table.
    if (start == std::string::npos || start > html.find("</table>", table)) {
        return {};
    }
    // The returned text runs up to, but does not include, the row's "</tr>".
    return html.substr(start, html.find("</tr>", start) - start);
}

std::string channelRow(const std::string& html, const std::string& label) { return rowOf(html, "channels", label); }

// The texts of the <tag> cells of a row, as written.
std::vector<std::string> cellTexts(const std::string& row, const std::string& tag) {
    std::vector<std::string> texts;
    const std::string open = "<" + tag + ">";
    const std::string close = "</" + tag + ">";
    // Each search restarts one character past the last opening tag; every text is taken up to the
    // next closing tag, as written, still escaped.
    for (std::size_t at = row.find(open); at != std::string::npos; at = row.find(open, at + 1)) {
        const std::size_t start = at + open.size();
        texts.push_back(row.substr(start, row.find(close, start) - start));
    }
    return texts;
}

// Whether the texts appear in `row` as cells, in this order.
bool cellsInOrder(const std::string& row, const std::vector<std::string>& cells) {
    std::size_t at = 0;
    for (const std::string& cell : cells) {
        // Each search starts at the previous match, so a cell found only before an earlier one
        // counts as out of order.
        at = row.find("<td>" + cell + "</td>", at);
        if (at == std::string::npos) {
            return false;
        }
    }
    return true;
}

std::string settingRow(const std::string& label, const std::string& value) {
    // The exact markup of a settings row, escaped the same way the report escapes label and value,
    // so a plain find() can match it.
    return "<tr><th>" + HtmlEscape(label) + "</th><td>" + HtmlEscape(value) + "</td></tr>";
}

TEST(HtmlEscape, MakesAnyBytesSafeText) {
    // Each case pairs a raw input with its exact escaped output; the five HTML special characters
    // must become entities, and the other cases are explained by their own comments.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&#39;"},
        {"\xE4\xBF\xA1\xE9\x81\x93", "\xE4\xBF\xA1\xE9\x81\x93"},      // UTF-8 stays as it is
        {"Caf\xE9!", "Caf\xC3\xA9!"},                                  // a single-byte name character
        {std::string("x\0y\x1Bz", 5), "x\xEF\xBF\xBDy\xEF\xBF\xBDz"},  // controls cannot spoil the page
        {"\xE4\xBF", "\xC3\xA4\xC2\xBF"},                              // a cut sequence, read byte by byte
    };
    for (const auto& c : cases) {
        // Streaming c.in prints the input that failed.
        EXPECT_EQ(HtmlEscape(c.in), c.out) << c.in;
    }
}

// Holds a fresh VM50 configuration and one text context, used by both typeChannel and cell.
class ConfigReport : public ::testing::Test {
protected:
    // Types a channel into the grid, as a user would: each cell goes into the image.
    void typeChannel(int row, const std::string& rx, const std::string& name, const std::string& rxTone) {
        const ChannelText text(m_state, m_context);
        EnterRx(m_state, text, row, rx);
        EnterText(m_state, text, row, kColName, name, true);
        EnterText(m_state, text, row, kColRxTone, rxTone, true);
    }

    std::string cell(int row, int column) const {
        // Column numbers are 1-based, hence column - 1 as the index into the row's texts.
        return RowTextsOf(m_state, ChannelText(m_state, m_context), row)[static_cast<std::size_t>(column - 1)];
    }

    Configuration m_state{kModelVM50};
    TextContext m_context;
};

TEST_F(ConfigReport, AChannelRowHoldsTheGridColumnsAndTheEditFieldsInOrder) {
    // Row 6 appears in the report under the label "5"; the name holds all three characters that
    // escaping has to change.
    typeChannel(6, "440.125", "A<&>B", "67.0");
    ChannelEditFields fields = ChannelEditFields::decode(m_state.image(), 6);
    // A busyLockout of 1 is expected to show as "Repeater" and talkAround as "On" in the report
    // below.
    fields.busyLockout = 1;
    fields.talkAround = true;
    fields.encode(m_state.image(), 6);
    // The PA row is given a frequency so that it has a report row; its name is left empty and its
    // tone is "None".
    typeChannel(kRowPA, "441.5", "", "None");

    const std::string html = ConfigReportHtml(m_state.image(), kHeader, Language::English);
    const std::string row = channelRow(html, "5");
    ASSERT_NE(row, "") << html;
    // The rx cell is compared with the grid's own text for row 6, so the report and the grid must
    // format frequencies the same way.
    EXPECT_TRUE(cellsInOrder(row, {cell(6, kColRx), "A&lt;&amp;&gt;B", "67.0"})) << row;
    // The raw name must appear nowhere in the document, not only in the channel row.
    EXPECT_EQ(html.find("A<&>B"), std::string::npos);

    // each value under its heading: the grid's ten, the signalling code and the edit dialog's ten
    const std::size_t table = html.find("<table class=\"channels\"");
    // The headings are the <th> cells of the table's first row, which ends at the first "</tr>"
    // after the table tag.
    const std::vector<std::string> headings = cellTexts(html.substr(table, html.find("</tr>", table) - table), "th");
    const std::vector<std::string> cells = cellTexts(row, "td");
    ASSERT_EQ(headings.size(), 21U);
    // With one cell for each heading, a heading's position also gives the position of its value.
    ASSERT_EQ(cells.size(), headings.size());
    auto under = [&](const std::string& heading) {
        const auto at = std::find(headings.begin(), headings.end(), heading);
        // A missing heading returns a marker that can equal no expected value, so the failure
        // names that heading.
        return at == headings.end() ? "(no heading " + heading + ")" : cells[at - headings.begin()];
    };
    EXPECT_EQ(under(ChannelColumnHeading(kColTx, Language::English)), cell(6, kColTx));
    EXPECT_EQ(under("QT/DQT Dec"), "67.0");
    EXPECT_EQ(under(Text(TextId::SquelchMode, Language::English)),
              SquelchModeText(fields.squelchMode.value(), Language::English));
    EXPECT_EQ(under(Text(TextId::BusyChannelLockout, Language::English)), "Repeater");
    EXPECT_EQ(under(Text(TextId::TalkAround, Language::English)), "On");
    // Compander was never set, so it keeps its default of Off.
    EXPECT_EQ(under(Text(TextId::Compander, Language::English)), "Off");

    EXPECT_NE(channelRow(html, "PA"), "");
    // Row 5 (channel 4) was never typed, so it has no row in the report.
    EXPECT_EQ(channelRow(html, "4"), "");    // channels not in use are left out
    EXPECT_NE(channelRow(html, "VFO"), "");  // a new image's VFO holds a channel
    EXPECT_EQ(nestingProblem(html), "");
}

TEST_F(ConfigReport, SettingsCarryTheDialogsLabelsAndValuesInTheLanguage) {
    // Each settings group is decoded, changed and encoded back, so the report sees the changes
    // only through the image.
    OptionSettings options = OptionSettings::decode(m_state.image());
    options.beep = 1;
    options.encode(m_state.image());
    ScanSettings scan = ScanSettings::decode(m_state.image());
    scan.priorityMode = 2;
    scan.encode(m_state.image());
    EmergencySettings emergency = EmergencySettings::decode(m_state.image());
    emergency.alarmType = 2;
    emergency.encode(m_state.image());
    DtmfSettings dtmf = DtmfSettings::decode(m_state.image());
    dtmf.transmitTime = 1;
    dtmf.memories[15] = "12#";
    dtmf.encode(m_state.image());

    for (Language language : {Language::English, Language::Chinese}) {
        // SCOPED_TRACE adds the language's number to any failure inside the loop.
        SCOPED_TRACE(static_cast<int>(language));
        const std::string html = ConfigReportHtml(m_state.image(), kHeader, language);
        // Each expected value comes from the same list the dialog uses, at the index set above:
        // beep 1 is entries(kBeep)[1], priority mode 2 is priorityModeList[2].
        const std::pair<std::string, std::string> rows[] = {
            {Text(TextId::VoicePrompt, language), OptionSettings::entries(OptionSettings::kBeep, language)[1]},
            {Text(TextId::PriorityChannel, language), ScanSettings::priorityModeList(language)[2]},
            {Text(TextId::Emergency, language), EmergencySettings::alarmTypeTexts(language)[2]},
            {Text(TextId::DtmfTransmittingTime, language), DtmfSettings::transmitTimeList(language)[1]},
            {DtmfSettings::memoryLabel(15), "12#"},
        };
        for (const auto& [label, value] : rows) {
            EXPECT_NE(html.find(settingRow(label, value)), std::string::npos) << label << " = " << value;
        }
        EXPECT_NE(html.find(HtmlEscape(Text(TextId::FunctionSetup, language))), std::string::npos);
        EXPECT_EQ(nestingProblem(html), "");
    }
    // the two languages really differ where the dialogs do
    EXPECT_NE(Text(TextId::VoicePrompt, Language::English), Text(TextId::VoicePrompt, Language::Chinese));
    const std::string chinese = ConfigReportHtml(m_state.image(), kHeader, Language::Chinese);
    // In the Chinese report, the English label must not appear as a whole text between tags.
    EXPECT_EQ(chinese.find(">" + Text(TextId::VoicePrompt, Language::English) + "<"), std::string::npos);
}

TEST_F(ConfigReport, ImageTextsAreEscapedWhereverTheyAppear) {
    TwoToneSettings twoTone = TwoToneSettings::decode(m_state.image());
    // Tones are stored in tenths of a hertz, so 10000 is shown as "1000.0"; the second tone is
    // left empty.
    twoTone.codes[3] = TwoToneCode{10000, std::nullopt, "<b>&'"};
    twoTone.encode(m_state.image());
    CommunicationNote note = CommunicationNote::decode(m_state.image());
    note.entries[9] = NoteEntry{"12345", "\"Q&A\""};
    note.encode(m_state.image());

    const std::string html = ConfigReportHtml(m_state.image(), kHeader, Language::English);
    // the 2-tone codes come first of the code tables, the call list last
    const std::size_t calls = html.rfind("<table class=\"codes\"");
    EXPECT_TRUE(cellsInOrder(rowOf(html, "codes", "3"), {"1000.0", "&lt;b&gt;&amp;&#39;"})) << html;
    EXPECT_TRUE(cellsInOrder(rowOf(html.substr(calls), "codes", "9"), {"12345", "&quot;Q&amp;A&quot;"})) << html;
    // No "<b>" anywhere shows that the tag in the code name was escaped.
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    // the header's own texts too: the file name and the caption's "&"
    EXPECT_NE(html.find("<td>shop &amp; co.tw</td>"), std::string::npos);
    EXPECT_NE(html.find("<h1>Velmar VM40&amp;VM50 "), std::string::npos);
    EXPECT_EQ(nestingProblem(html), "");
}

TEST_F(ConfigReport, AnEmptyConfigurationIsStillACompleteDocument) {
    // Clearing the VFO row leaves no channel in use, since a new image's VFO holds a channel.
    StoreEmptyRow(m_state.image(), kRowVFO);
    for (Language language : {Language::English, Language::Chinese}) {
        const std::string html = ConfigReportHtml(m_state.image(), kHeader, language);
        // rfind with position 0 returns 0 only when the document starts with the doctype.
        EXPECT_EQ(html.rfind("<!DOCTYPE html>\n", 0), 0U);
        EXPECT_TRUE(html.ends_with("</html>\n"));
        EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
        EXPECT_NE(html.find("<p>" + HtmlEscape(Text(TextId::ReportNoChannels, language)) + "</p>"), std::string::npos);
        // With no channel in use, the channels table is left out entirely and a paragraph takes
        // its place.
        EXPECT_EQ(html.find("class=\"channels\""), std::string::npos);
        EXPECT_NE(html.find(settingRow(Text(TextId::ReportDate, language), "2026-12-15")), std::string::npos);
        EXPECT_NE(html.find(settingRow(Text(TextId::ReportMadeBy, language), "vmprog test")), std::string::npos);
        EXPECT_EQ(html.find("<script"), std::string::npos);
        EXPECT_EQ(nestingProblem(html), "");
    }
}

// Whatever an image holds, even bytes no editor wrote, the report is a well-formed document.
TEST(ConfigReportOfAnyImage, IsWellFormed) {
    // Six random images, even seeds reported in English and odd seeds in Chinese.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const std::string html = ConfigReportHtml(test::RandomImage(seed, kModelVM40), kHeader,
                                                  seed % 2 == 0 ? Language::English : Language::Chinese);
        EXPECT_EQ(nestingProblem(html), "") << "seed " << seed;
    }
}

}  // namespace
}  // namespace vm
