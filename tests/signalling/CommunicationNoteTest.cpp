// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "CommunicationNote.h"
#include "ImageBytes.h"
#include "ImageFile.h"
#include "RadioImage.h"
#include "Strings.h"

namespace vm::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(CommunicationNote, EntriesLieWhereTheRadioKeepsThem) {
    RadioImage image;
    // The list area is pre-filled with 0xA5, so any byte that encode does not write still shows
    // 0xA5.
    image.fill(0x1980, 0x2000 - 0x1980, 0xA5);
    CommunicationNote note = CommunicationNote::decode(RadioImage{});
    note.entries[3] = {"12", "AB"};
    note.entries[127] = {"99999", "LASTONE"};
    note.encode(image);
    // Call IDs take five bytes each, starting at 0x1980, so entry 3 is at 0x1980 + 3 × 5 = 0x198F
    // and entry 127 at 0x1BFB. Short IDs are zero-padded.
    EXPECT_EQ(BytesAt(image, 0x198F, 5), (Bytes{0x31, 0x32, 0, 0, 0}));
    // Names take eight bytes each, starting at 0x1C00: entry 3 is at 0x1C18 and entry 127 at
    // 0x1FF8. Only the first seven bytes are written.
    EXPECT_EQ(BytesAt(image, 0x1C18, 8), (Bytes{0x41, 0x42, 0, 0, 0, 0, 0, 0xA5}));  // byte 7 untouched
    EXPECT_EQ(BytesAt(image, 0x1BFB, 5), (Bytes{'9', '9', '9', '9', '9'}));
    EXPECT_EQ(BytesAt(image, 0x1FF8, 8), (Bytes{'L', 'A', 'S', 'T', 'O', 'N', 'E', 0xA5}));
    EXPECT_EQ(BytesAt(image, 0x1980, 5), Bytes(5, 0));
    EXPECT_EQ(CommunicationNote::decode(image), note);
}

TEST(CommunicationNote, FieldsReadUpToTheirFirstZeroAndNoFurtherThanTheirLength) {
    RadioImage image;
    // The first five bytes are entry 0, read as "12" because reading stops at the zero. The next
    // five are entry 1, "56789".
    const Bytes callIds{'1', '2', 0, '9', '9', '5', '6', '7', '8', '9'};
    std::copy(callIds.begin(), callIds.end(), image.bytes().begin() + 0x1980);
    const Bytes name{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};  // byte 7 is no part of the name
    std::copy(name.begin(), name.end(), image.bytes().begin() + 0x1C00);
    const CommunicationNote note = CommunicationNote::decode(image);
    EXPECT_EQ(note.entries[0].callId, "12");
    EXPECT_EQ(note.entries[1].callId, "56789");
    EXPECT_EQ(note.entries[0].name, "ABCDEFG");
    // Entry 2's bytes were not set here, and it counts as not in use.
    EXPECT_FALSE(note.entries[2].inUse());
}

TEST(CommunicationNote, CellsEditAsTheDialogDoes) {
    CommunicationNote note;
    // A call ID is cut to five characters. The number column ignores the committed "77" and shows
    // "5" for row 5.
    note.commitCell(5, CommunicationNote::kCallIdColumn, "1234567");
    note.commitCell(5, CommunicationNote::kNameColumn, "BASE");
    note.commitCell(5, CommunicationNote::kNumberColumn, "77");
    EXPECT_EQ(note.cellText(5, CommunicationNote::kCallIdColumn), "12345");
    EXPECT_EQ(note.cellText(5, CommunicationNote::kNameColumn), "BASE");
    EXPECT_EQ(note.cellText(5, CommunicationNote::kNumberColumn), "5");
    // Moving on goes from call ID to name within a row, then to the next row's call ID. After row
    // 127 it wraps back to row 0.
    EXPECT_EQ(CommunicationNote::nextCell(5, CommunicationNote::kCallIdColumn),
              (std::pair{5, CommunicationNote::kNameColumn}));
    EXPECT_EQ(CommunicationNote::nextCell(5, CommunicationNote::kNameColumn),
              (std::pair{6, CommunicationNote::kCallIdColumn}));
    EXPECT_EQ(CommunicationNote::nextCell(127, CommunicationNote::kNameColumn),
              (std::pair{0, CommunicationNote::kCallIdColumn}));
    EXPECT_EQ(CommunicationNote::header(Language::Chinese), (std::vector<std::string>{"序号", "CALL ID", "名称"}));
}

TEST(CommunicationNote, KeysTakeWhatTheFieldsStore) {
    // Call IDs take digits only.
    EXPECT_EQ(CommunicationNote::acceptCallIdKey('7'), '7');
    EXPECT_EQ(CommunicationNote::acceptCallIdKey('a'), std::nullopt);
    // Names upper-case letters and accept codes 33 to 90. Space (32), '[' (91) and '~' are
    // refused.
    EXPECT_EQ(CommunicationNote::acceptNameKey('a'), 'A');
    EXPECT_EQ(CommunicationNote::acceptNameKey('z'), 'Z');
    EXPECT_EQ(CommunicationNote::acceptNameKey('!'), '!');  // code 33
    EXPECT_EQ(CommunicationNote::acceptNameKey('Z'), 'Z');  // code 90
    EXPECT_EQ(CommunicationNote::acceptNameKey(' '), std::nullopt);
    EXPECT_EQ(CommunicationNote::acceptNameKey('['), std::nullopt);  // code 91
    EXPECT_EQ(CommunicationNote::acceptNameKey('~'), std::nullopt);
}

TEST(CommunicationNote, ExportThenImportGivesBackEveryByteOfTheList) {
    // A fixed seed keeps the random list the same on every run.
    std::mt19937 random(6701);
    RadioImage image;
    for (std::size_t a = 0x1980; a < 0x2000; ++a) {
        image.setByte(a, static_cast<std::uint8_t>(random()));
    }
    const Bytes file = EncodeNoteFile(image);
    RadioImage target;
    // The target is filled with 0x5A, so the byte just before the list (0x197F) shows whether the
    // import wrote outside 0x1980..0x1FFF. A nullopt result means the import succeeded.
    target.fill(0, kImageSize, 0x5A);
    ASSERT_EQ(ImportNoteFile(target, file), std::nullopt);
    EXPECT_EQ(BytesAt(target, 0x1980, 0x680), BytesAt(image, 0x1980, 0x680));
    EXPECT_EQ(target.byte(0x197F), 0x5A);
}

TEST(CommunicationNote, AnImageFileIsRefusedAndTheListStays) {
    RadioImage image;
    image.fill(0x1980, 0x680, 0x33);
    const RadioImage before = image;
    // Importing an image file is refused as a wrong record, and a three-byte file is refused too.
    // The image stays unchanged both times.
    const auto refused = ImportNoteFile(image, EncodeImageFile(image));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->kind, static_cast<int>(FileErrorKind::WrongRecord));
    EXPECT_EQ(FirstDifference(image, before), "");
    EXPECT_TRUE(ImportNoteFile(image, Bytes{1, 2, 3}).has_value());
    EXPECT_EQ(FirstDifference(image, before), "");
}

}  // namespace
}  // namespace vm::test
