// SPDX-License-Identifier: GPL-3.0-or-later

#include "ImageFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Eliminator.h"

namespace vm {
namespace {

const Bytes kHeader = {0x56, 0x41, 0x52, 0x49, 0x52, 0x41, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

/** An image with distinct content in the note area and elsewhere, as a saved radio has. */
RadioImage sampleImage() {
    RadioImage image;
    // The fixed seed gives the same image on every run, so a failure can be repeated; about one
    // address in three gets a random byte, and the rest keep the default content.
    std::mt19937 rng(1234U);
    for (std::size_t address = 0; address < kImageSize; ++address) {
        if (rng() % 3 == 0) {
            image.setByte(address, static_cast<std::uint8_t>(rng()));
        }
    }
    // These writes come after the random fill, so these three addresses hold known values whatever
    // the generator produced.
    image.setByte(0x0017, 0x03);
    image.setByte(0x1980, 0x31);  // first CALL ID digit
    image.setByte(0x1FFF, 0x7E);  // untouched last byte of the last name slot
    return image;
}

/** The error kind of a failed result, 0 when it succeeded. */
template <class T>
int errorKind(const Result<T>& result) {
    // Mapping success to 0 lets one EXPECT_EQ check both acceptance and the exact error kind.
    return result.ok() ? 0 : result.error().kind;
}

constexpr int kNotDecodable = static_cast<int>(FileErrorKind::NotDecodable);
constexpr int kWrongRecord = static_cast<int>(FileErrorKind::WrongRecord);

// A decoded record is the 16-byte header followed by its payload, so this builds the record a
// correct encoder should produce.
Bytes withHeader(std::span<const std::uint8_t> payload) {
    Bytes record = kHeader;
    record.insert(record.end(), payload.begin(), payload.end());
    return record;
}

TEST(ImageFileTest, SavedImageDecodesToHeaderAndImage) {
    const RadioImage image = sampleImage();
    // Decode undoes only the outer file encoding, so this checks the record itself: kHeader
    // followed by the whole image.
    const auto record = Decode(EncodeImageFile(image));
    ASSERT_TRUE(record.ok()) << record.error().message;
    EXPECT_EQ(record.value(), withHeader(image.bytes()));
}

TEST(ImageFileTest, ImagesSurviveSaveAndOpen) {
    RadioImage allFF;
    allFF.fill(0, kImageSize, 0xFF);
    // An empty image, an all-0xFF image and the random sample must each come back equal after a
    // save and an open.
    for (const RadioImage& image : {RadioImage{}, allFF, sampleImage()}) {
        const auto opened = DecodeImageFile(EncodeImageFile(image));
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        EXPECT_TRUE(opened.value() == image);
    }
}

TEST(ImageFileTest, NoteFileHoldsTheCallListArea) {
    const RadioImage image = sampleImage();
    const Bytes file = EncodeNoteFile(image);
    // The note area is 0x680 = 1664 bytes starting at 0x1980 and ending at 0x2000; with the
    // 16-byte header that gives the 1680-byte note record used below.
    const std::span<const std::uint8_t> area = image.range(0x1980, 0x680);

    const auto record = Decode(file);
    ASSERT_TRUE(record.ok()) << record.error().message;
    EXPECT_EQ(record.value(), withHeader(area));

    const auto payload = DecodeNoteFile(file);
    ASSERT_TRUE(payload.ok()) << payload.error().message;
    EXPECT_EQ(payload.value(), Bytes(area.begin(), area.end()));

    // A default-constructed image yields 1664 zero bytes here, so that area of a new image reads
    // as zeros.
    const auto empty = Decode(EncodeNoteFile(RadioImage{}));
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty.value(), withHeader(Bytes(1664, 0x00)));
}

TEST(ImageFileTest, ParseRecordChecksOnlyLengthAndMagic) {
    const Bytes payload = {0x10, 0x20, 0x30};
    const Bytes record = BuildRecord(payload);
    ASSERT_EQ(record, withHeader(payload));

    // Each header byte is cleared in turn. Only the first six bytes, the magic, make ParseRecord
    // fail; bytes 6-15 are not checked, and the payload still comes back.
    for (std::size_t i = 0; i < kRecordHeaderSize; ++i) {
        Bytes changed = record;
        changed[i] = 0x00;
        const auto parsed = ParseRecord(changed, payload.size());
        EXPECT_EQ(errorKind(parsed), i < 6 ? kWrongRecord : 0) << "header byte " << i;
        if (parsed.ok()) {
            EXPECT_EQ(parsed.value(), payload);
        }
    }
    // The record is 19 bytes, the header plus 3 payload bytes; 18 and 20 bytes are both refused,
    // so the length must match exactly.
    for (const std::size_t size : {record.size() - 1, record.size() + 1}) {
        Bytes resized = record;
        resized.resize(size, 0x00);
        EXPECT_EQ(errorKind(ParseRecord(resized, payload.size())), kWrongRecord) << size;
    }
}

// The record is passed through Encode in the loop, so each case gets past decoding and reaches the
// record checks.
struct RecordCase {
    std::string name;
    Bytes record;  // before compression
    bool acceptedAsImage;
    bool acceptedAsNote;
};

Bytes recordOfSize(std::size_t size) {
    Bytes record = kHeader;
    record.resize(size, 0x00);
    return record;
}

TEST(ImageFileTest, OpenChecksTheDecodedRecord) {
    Bytes wrongMagicImage = recordOfSize(kImageRecordSize);
    // A single changed magic byte at the image length; the note case below changes byte 0 instead.
    wrongMagicImage[5] = 0x42;
    Bytes wrongMagicNote = recordOfSize(kNoteRecordSize);
    wrongMagicNote[0] = 0x76;  // lower-case v
    Bytes otherFiller = recordOfSize(kImageRecordSize);
    // Zeroing all ten filler bytes still has to be accepted, since only the magic and the length
    // are checked.
    std::fill(otherFiller.begin() + 6, otherFiller.begin() + 16, std::uint8_t{0x00});
    Bytes otherFillerNote = recordOfSize(kNoteRecordSize);
    otherFillerNote[10] = 0x12;

    // 16400 is the 16-byte header plus 16384 image bytes, and 1680 is the header plus the
    // 1664-byte note area. The two lengths tell the two kinds of record apart.
    const std::vector<RecordCase> cases = {
        {"image record", recordOfSize(16400), true, false},
        {"note record", recordOfSize(1680), false, true},
        {"image record one byte short", recordOfSize(16399), false, false},
        {"image record one byte long", recordOfSize(16401), false, false},
        {"note record one byte short", recordOfSize(1679), false, false},
        {"note record one byte long", recordOfSize(1681), false, false},
        {"wrong magic, image length", wrongMagicImage, false, false},
        {"wrong magic, note length", wrongMagicNote, false, false},
        {"magic only", Bytes(kHeader.begin(), kHeader.begin() + 6), false, false},
        {"bytes 6-15 not FF, image", otherFiller, true, false},
        {"bytes 6-15 not FF, note", otherFillerNote, false, true},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = Encode(c.record);
        // Every record is tried with both decoders, so a length that one decoder accepts has to be
        // refused by the other with WrongRecord.
        EXPECT_EQ(errorKind(DecodeImageFile(file)), c.acceptedAsImage ? 0 : kWrongRecord);
        EXPECT_EQ(errorKind(DecodeNoteFile(file)), c.acceptedAsNote ? 0 : kWrongRecord);
    }
}

TEST(ImageFileTest, SavedFilesOpenOnlyAsTheirOwnKind) {
    const RadioImage image = sampleImage();
    EXPECT_EQ(errorKind(DecodeImageFile(EncodeNoteFile(image))), kWrongRecord);
    EXPECT_EQ(errorKind(DecodeNoteFile(EncodeImageFile(image))), kWrongRecord);
}

TEST(ImageFileTest, CorruptFilesAreNotDecodable) {
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"empty file", {}},
        {"claims more passes than it holds", {0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x14, 0x03}},
        // A valid encoding of 2 MiB: the container limit refuses it before the length check.
        {"decodes beyond the container limit", Encode(Bytes(std::size_t{2} << 20, 0x00))},
    };
    // In each case the decoding step fails before either length check runs, so both decoders
    // report NotDecodable rather than WrongRecord.
    for (const auto& [name, file] : cases) {
        EXPECT_EQ(errorKind(DecodeImageFile(file)), kNotDecodable) << name;
        EXPECT_EQ(errorKind(DecodeNoteFile(file)), kNotDecodable) << name;
    }
}

// Every proper prefix, including the empty one, must fail. It may fail either because it cannot be
// decoded or because it decodes to a record of the wrong length.
TEST(ImageFileTest, EveryTruncationOfASavedFileIsRefused) {
    const Bytes file = EncodeImageFile(sampleImage());
    for (std::size_t length = 0; length < file.size(); ++length) {
        const std::span<const std::uint8_t> prefix(file.data(), length);
        const auto opened = DecodeImageFile(prefix);
        ASSERT_FALSE(opened.ok()) << "length " << length;
        const int kind = opened.error().kind;
        EXPECT_TRUE(kind == kNotDecodable || kind == kWrongRecord) << "length " << length;
    }
}

}  // namespace
}  // namespace vm
