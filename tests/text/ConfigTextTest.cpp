// SPDX-License-Identifier: GPL-3.0-or-later

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "ChannelColumns.h"
#include "ChannelEdit.h"
#include "ChannelRecord.h"
#include "ChannelRows.h"
#include "CommunicationNote.h"
#include "ConfigText.h"
#include "DtmfSettings.h"
#include "EmergencySettings.h"
#include "FiveToneCodeTable.h"
#include "FiveToneInfoGroup.h"
#include "FiveToneSettings.h"
#include "ImageBytes.h"
#include "KeySettings.h"
#include "OptionSettings.h"
#include "ScanSettings.h"
#include "TwoToneSettings.h"

namespace vm {
namespace {

using testing::HasSubstr;

RadioImage imported(const std::string& text) {
    auto result = ImportConfigText(text);
    // On failure, only the first problem is printed, with its line number and the whole text.
    if (auto* problems = std::get_if<std::vector<TextProblem>>(&result)) {
        ADD_FAILURE() << "line " << problems->front().line << ": " << problems->front().message << "\n" << text;
        // A default image is returned so that the caller's comparison also fails instead of
        // reading a missing value.
        return {};
    }
    return std::get<RadioImage>(result);
}

std::vector<TextProblem> problemsOf(const std::string& text) {
    auto result = ImportConfigText(text);
    auto* problems = std::get_if<std::vector<TextProblem>>(&result);
    // An empty list means the text imported without problems.
    return problems != nullptr ? *problems : std::vector<TextProblem>{};
}

// The section of an exported text between "key:" and the next line that starts a section.
std::string section(const std::string& text, const std::string& key) {
    // The leading newline makes only a key at the start of a line match, so an indented field with
    // the same name is skipped.
    const std::size_t start = text.find("\n" + key + ":");
    if (start == std::string::npos) {
        return {};
    }
    std::size_t end = start + 1;
    do {
        // The loop moves one line at a time while the next line starts with a space, so it stops
        // at the first unindented line, which begins the next section, or at the end of the text.
        end = text.find('\n', end + 1);
    } while (end != std::string::npos && end + 1 < text.size() && text[end + 1] == ' ');
    // start + 1 drops the leading newline; when no newline follows, the section runs to the end of
    // the text.
    return text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

// Whatever the image holds, the text gives it back byte for byte.
TEST(ConfigText, AnyImageComesBackByteForByte) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // Three model bytes for each of 12 seeds; the round trip must hold even for random bytes
        // that no editor wrote.
        for (std::uint8_t model : {kModelVM50, kModelVM40, std::uint8_t{0x35}}) {
            const RadioImage image = test::RandomImage(seed, model);
            const RadioImage back = imported(ExportConfigText(image));
            // FirstDifference gives "" for equal images and otherwise describes the first place
            // where they differ.
            ASSERT_EQ(test::FirstDifference(back, image), "") << "seed " << seed << " model " << int{model};
        }
    }
}

// An image the program made is said in fields and the bytes no field owns: nothing needs overriding.
TEST(ConfigText, AnImageTheEditorsMadeNeedsNoOverrides) {
    for (std::uint8_t model : {kModelVM50, kModelVM40}) {
        Configuration state(model);
        const TextContext context;
        const ChannelText grid(state, context);  // channels typed into the grid and set in the edit dialog
        // A base frequency inside each model's band: row 4 on a VM50 gets rx "404.0125".
        const long long low = model == kModelVM50 ? 400 : 136;
        // Rows 1, 4, 7, and so on up to 37: thirteen channels, with rx tone texts of two different
        // kinds alternating.
        for (int row = 1; row <= 37; row += 3) {
            EnterRx(state, grid, row, std::to_string(low + row) + ".0125");
            EnterText(state, grid, row, kColRxTone, row % 2 == 0 ? "67.0" : "D023N", true);
            EnterText(state, grid, row, kColName, "CH" + std::to_string(row), true);
        }
        EnterRx(state, grid, kRowPA, std::to_string(low + 1) + ".5");
        ChannelEditFields fields = ChannelEditFields::decode(state.image(), 4);
        // A busyLockout of 2 is exported as "Busy", as checked below.
        fields.busyLockout = 2;
        fields.scanSkip = true;
        fields.talkAround = true;
        fields.encode(state.image(), 4);
        // each settings dialog confirmed with OK, one setting changed in some
        OptionSettings options = OptionSettings::decode(state.image());
        // The starting text is exported padded to seven characters, "HELLO  ".
        options.startingText = "HELLO";
        options.mrChannel = "3";
        options.encode(state.image());
        KeySettings keys = KeySettings::decode(state.image());
        keys.locked[2] = true;
        keys.encode(state.image());
        ScanSettings scan = ScanSettings::decode(state.image());
        scan.priorityMode = 3;
        scan.priorityChannel1 = 9;
        scan.encode(state.image());
        EmergencySettings emergency = EmergencySettings::decode(state.image());
        emergency.channel = 12;
        emergency.encode(state.image());
        DtmfSettings dtmf = DtmfSettings::decode(state.image());
        dtmf.memories[0] = "123*#";
        dtmf.bot = "A1";
        dtmf.encode(state.image());
        TwoToneSettings twoTone = TwoToneSettings::decode(state.image());
        twoTone.codes[4] = TwoToneCode{10000, 15000, "GATE"};
        twoTone.encode(state.image());
        FiveToneSettings fiveTone = FiveToneSettings::decode(state.image());
        fiveTone.selfId = "12345";
        fiveTone.encode(state.image());
        // The code table needs the self id both to decode and to encode.
        FiveToneCodeTable codes = FiveToneCodeTable::decode(state.image(), fiveTone.selfId);
        codes.commitEncodeId(3, "1234", fiveTone.selfId);
        codes.commitName(3, "TAXI");
        codes.setPttId(4);
        codes.setAni(5, "54321");
        codes.setDataCall(6, "11111", "HELLO");
        codes.encode(state.image(), fiveTone.selfId);
        FiveToneInfoGroup group = FiveToneInfoGroup::decode(state.image(), 1);
        // The information group writes into the image directly through chooseOption and leaveId,
        // with no separate encode step.
        group.chooseOption(state.image(), 1, FiveToneInfoGroup::kRemotelyStun);
        group.leaveId(state.image(), 1, "987");
        CommunicationNote note = CommunicationNote::decode(state.image());
        note.entries[2] = NoteEntry{"123", "BOB"};
        note.encode(state.image());
        const std::string text = ExportConfigText(state.image());
        // No "0x" in the overrides section means no raw byte had to override a field's value.
        EXPECT_THAT(section(text, "overrides"), testing::Not(HasSubstr("0x"))) << text;
        EXPECT_THAT(text, HasSubstr("\nchannels:\n  0:\n    rx: \""));
        // Row 4 is channel 3, written with five decimals: on a VM50, "404.01250".
        EXPECT_THAT(text, HasSubstr("\n  3:\n    rx: \"" + std::to_string(low + 4) + ".01250\""));
        EXPECT_THAT(text, HasSubstr("busy lockout: \"Busy\""));
        EXPECT_THAT(text, HasSubstr("starting text: \"HELLO  \""));
        EXPECT_THAT(text, HasSubstr("priority channel 1: \"9\""));
        EXPECT_THAT(text, HasSubstr("  M1: \"123*#\"\n"));
        EXPECT_THAT(text, HasSubstr("\n    3:\n      special call: \"none\"\n      encode id: \"1234\"\n"));
        EXPECT_THAT(text, HasSubstr("\n    6:\n      special call: \"data call\"\n      encode id: \"11111\"\n"
                                    "      message: \"HELLO\"\n"));
        EXPECT_THAT(text, HasSubstr("\ncall list:\n  2:\n    call id: \"123\"\n    name: \"BOB\"\n"));
        // codes[4] is written under the key 5; the tones 10000 and 15000 are written in tenths as
        // "1000.0" and "1500.0", and the name is padded to seven characters.
        EXPECT_THAT(text, HasSubstr("\n    5:\n      first tone: \"1000.0\"\n      second tone: \"1500.0\"\n"
                                    "      name: \"GATE   \"\n"));
        // The exported text must import back to exactly the image the editors made.
        EXPECT_EQ(test::FirstDifference(imported(text), state.image()), "");
    }
}

// An edit in the text is an edit of that field only.
TEST(ConfigText, AFieldChangedInTheTextChangesOnlyThatField) {
    const Configuration state = DemoConfiguration(kModelVM50);
    std::string text = ExportConfigText(state.image());
    const std::size_t power = text.find("power: \"High\"");
    ASSERT_NE(power, std::string::npos);
    // 13 is the length of `power: "High"`, which is replaced as a whole.
    text.replace(power, 13, "power: \"Low\"");
    const std::size_t nameAt = text.find("name: \"");
    // The opening `name: "` is seven characters long, so "NEW" goes in front of the first name in
    // the text.
    text.insert(nameAt + 7, "NEW");
    RadioImage expected = state.image();
    // The expected image is the original with the same two edits made to record 1 directly, and
    // nothing else changed.
    MutableChannelView(ChannelRecord(expected, 1)).set(mem::rec::kPower, 2);
    // The stored name is decoded to text, "NEW" is put in front, and nameBytes turns it back into
    // the stored form.
    const ChannelName name = ChannelText::nameBytes("NEW" + ChannelText::name(DecodeName(ChannelAt(state.image(), 1))));
    std::copy(name.begin(), name.end(), ChannelAt(expected, 1).name().begin());
    EXPECT_EQ(test::FirstDifference(imported(text), expected), "");
}

// A text that names only the model is the model's default image.
TEST(ConfigText, MissingSectionsKeepTheDefaultImage) {
    EXPECT_EQ(test::FirstDifference(imported("model: 0x03\n"), DefaultImage(kModelVM40, kDefaultPowerOnPassword)), "");
}

TEST(ConfigText, ProblemsAreReportedWithLineAndColumnAndNothingIsMade) {
    const std::string channel = "model: 0x31\nchannels:\n  \"5\":\n    rx: \"440.00000\"\n";
    const struct {
        std::string text;
        int line;
        int column;
        const char* message;
    } cases[] = {
        {"model: [1\n", 2, 1, "not a YAML text"},
        {"- 1\n", 1, 1, "a map of sections"},
        {"channels: {}\n", 1, 1, "the model is missing"},
        {"model: 0x131\n", 1, 8, "model: a number from 0 to 255"},
        {"model: 0x31\ncolours: 1\n", 2, 1, "unknown section 'colours'"},
        {"model: 0x31\nscan: 1\n", 2, 7, "scan: a map of fields is expected"},
        {"model: 0x31\nscan:\n  revert: Never\n", 3, 11, "scan revert: 'Never' is not one of"},
        {"model: 0x31\noptions:\n  password: \"12ab\"\n", 3, 13, "options password: at most 6 digits"},
        {"model: 0x31\ndtmf:\n  M3: \"12X\"\n", 3, 7, "dtmf M3: at most 24 DTMF characters"},
        {"model: 0x31\n2-tone:\n  codes:\n    33:\n      first tone: \"1000.0\"\n", 4, 5, "1 to 32"},
        {"model: 0x31\n2-tone:\n  codes:\n    3:\n      name: \"A\"\n", 5, 7,
         "2-tone code 3: the first tone is missing"},
        {"model: 0x31\n2-tone:\n  frequency B: \"100.0\"\n", 3, 16, "a tone from 288.0 to 3116.0 Hz"},
        {"model: 0x31\n5-tone:\n  codes:\n    7:\n      encode id: \"12G\"\n", 5, 18, "at most 40 tone digits"},
        {"model: 0x31\n5-tone:\n  codes:\n    7:\n      message: \"HI\"\n", 5, 16, "only a data call has a message"},
        {"model: 0x31\n5-tone:\n  information groups:\n    9: {}\n", 4, 5, "1 to 8 is expected, not 9"},
        {"model: 0x31\ncall list:\n  3:\n    call id: \"123456\"\n", 4, 14, "call id: at most 5 digits"},
        {"model: 0x31\nemergency:\n  channel: \"150\"\n", 3, 12, "emergency channel: '150' is not one of none"},
        {"model: 0x31\nformat: 9\n", 2, 9, "newer than this program reads"},
        {channel + "    power: Huge\n", 5, 12, "power: 'Huge' is not one of High, Mid, Low"},
        {channel + "    rx tone: \"67.1\"\n", 5, 14, "'67.1' is not a tone of this radio"},
        {channel + "    tx: \"144.00000\"\n", 5, 9, "channel 5 tx: '144.00000' is not a frequency"},
        {channel + "    name: \"EIGHTCHR\"\n", 5, 11, "at most 7 printable ASCII characters"},
        {channel + "    tx off: yes please\n", 5, 13, "true or false is expected"},
        {channel + "    colour: red\n", 5, 5, "unknown field 'colour'"},
        {channel + "    2-tone code: 300\n", 5, 18, "a number from 0 to 255"},
        {"model: 0x31\nchannels:\n  \"5\":\n    rx: \"100.00000\"\n", 4, 9, "is not a frequency of the band"},
        {"model: 0x31\nchannels:\n  \"200\":\n    rx: \"440.00000\"\n", 3, 3, "'200' is no channel"},
        {"model: 0x31\nunmapped:\n  0x3FFF: \"00 01\"\n", 3, 11, "within the 16,384-byte image"},
        {"model: 0x31\noverrides:\n  0x0100: \"0G\"\n", 3, 11, "hex bytes"},
    };
    // Only the first problem's message, line and column are checked for each case.
    for (const auto& c : cases) {
        const std::vector<TextProblem> problems = problemsOf(c.text);
        ASSERT_FALSE(problems.empty()) << c.text;
        EXPECT_THAT(problems.front().message, HasSubstr(c.message)) << c.text;
        EXPECT_EQ(problems.front().line, c.line) << c.text << problems.front().message;
        EXPECT_EQ(problems.front().column, c.column) << c.text << problems.front().message;
    }
    // every problem of a text is reported, not only the first
    EXPECT_EQ(problemsOf(channel + "    power: Huge\n    tx off: maybe\n").size(), 2U);
}

}  // namespace
}  // namespace vm
