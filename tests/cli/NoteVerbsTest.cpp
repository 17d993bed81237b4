// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "Configuration.h"
#include "Eliminator.h"
#include "ImageBytes.h"
#include "ImageFile.h"

namespace vm::cli {
namespace {

namespace fs = std::filesystem;

using NoteVerbsTest = test::CliFixture;
using test::readBytes;
using test::writeBytes;
using vm::test::BytesAt;
using vm::test::FirstDifference;

// The list area runs from 0x1980 up to 0x2000, so kListSize is 0x680, or 1664 bytes. The tests
// below put entry n's CALL ID at kListStart + 5n and its name slot at 0x1C00 + 8n. 128 of each
// fill the area exactly: 0x1980 + 640 = 0x1C00, and 0x1C00 + 1024 = 0x2000.
constexpr std::size_t kListStart = 0x1980;
constexpr std::size_t kListSize = 0x2000 - 0x1980;

// Copies each character as one byte, starting at address, and writes no terminator, so the bytes
// after the text keep whatever the image already held.
void putText(RadioImage& image, std::size_t address, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        image.setByte(address + i, static_cast<std::uint8_t>(text[i]));
    }
}

// A file that does not decode records a non-fatal failure naming the path and yields a default
// RadioImage, so the test goes on and still reports its later mismatches.
RadioImage decodedFile(const std::string& path) {
    const Result<RadioImage> image = DecodeImageFile(readBytes(path));
    EXPECT_TRUE(image) << path;
    return image ? image.value() : RadioImage{};
}

// Directory iteration order is unspecified, so the names are sorted before callers compare them
// against a fixed list; those listings show that no stray or temporary file was left behind.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(NoteVerbsTest, AnEmptyListExportsAsTheBareRecord) {
    ASSERT_EQ(run({"new", "--model", "3", "-o", path("a.tw")}), kExitOk);
    ASSERT_EQ(run({"note-export", path("a.tw"), "-o", path("a.note")}), kExitOk) << m_err.str();
    EXPECT_EQ(m_out.str(), "");
    EXPECT_EQ(m_err.str(), "");

    // The expected record is the six magic bytes, then ten 0xFF bytes, then the list area itself:
    // 6 + 10 + 1664 = 1680 bytes. Every list byte is zero in an image made by new.
    Bytes expected = {'V', 'A', 'R', 'I', 'R', 'A'};
    expected.insert(expected.end(), 10, 0xFF);
    expected.insert(expected.end(), 1664, 0x00);
    // The note file is compared after Decode rather than byte for byte, so only the record it
    // carries is pinned down here.
    const Result<Bytes> record = Decode(readBytes(path("a.note")));
    ASSERT_TRUE(record);
    EXPECT_EQ(record.value(), expected);
}

// Every byte of the list area, text or not, and the eighth byte of each name slot, which no
// entry owns, travels through the file; the target keeps everything else.
TEST_F(NoteVerbsTest, ExportThenImportCarriesTheWholeListAndNothingElse) {
    Configuration source = DemoConfiguration(3);
    // Each list byte gets i * 7 + 1 cut to eight bits; for example i = 0 gives 1 and i = 40 gives
    // 281 - 256 = 25. Neighbouring bytes therefore differ, and a shifted or partial copy shows up.
    for (std::size_t i = 0; i < kListSize; ++i) {
        source.image().setByte(kListStart + i, static_cast<std::uint8_t>(i * 7 + 1));
    }
    writeBytes(path("source.tw"), EncodeImageFile(source.image()));

    Configuration target = DemoConfiguration(0x31);
    // The fill starts 16 bytes before the list and covers 32 bytes more than its size, so 16 bytes
    // on each side are marked 0xA5. Any write past the list's bounds would change them.
    target.image().fill(kListStart - 16, kListSize + 32, 0xA5);  // the neighbours too
    writeBytes(path("target.tw"), EncodeImageFile(target.image()));
    const Bytes targetFile = readBytes(path("target.tw"));

    // The expected result is the target with only the list area copied over from the source, so
    // FirstDifference must find nothing else changed.
    RadioImage expected = target.image();
    std::copy_n(source.image().bytes().begin() + kListStart, kListSize, expected.bytes().begin() + kListStart);

    ASSERT_EQ(run({"note-export", path("source.tw"), "-o", path("list.note")}), kExitOk) << m_err.str();
    ASSERT_EQ(run({"note-import", path("target.tw"), path("list.note"), "-o", path("out.tw")}), kExitOk) << m_err.str();
    EXPECT_EQ(m_out.str(), "");
    EXPECT_EQ(m_err.str(), "");
    const RadioImage out = decodedFile(path("out.tw"));
    EXPECT_EQ(BytesAt(out, kListStart, kListSize), BytesAt(source.image(), kListStart, kListSize));
    EXPECT_EQ(FirstDifference(out, expected), "");
    // When -o names another file, the input image file stays byte for byte as it was.
    EXPECT_EQ(readBytes(path("target.tw")), targetFile);

    // -o may name the image file itself; it is replaced whole, with no temporary file left over
    ASSERT_EQ(run({"note-import", path("target.tw"), path("list.note"), "-o", path("target.tw")}), kExitOk)
        << m_err.str();
    EXPECT_EQ(FirstDifference(decodedFile(path("target.tw")), expected), "");
    // Only these four files remain, so replacing target.tw in place left no temporary file beside
    // it.
    EXPECT_EQ(filesIn(m_dir), (std::vector<std::string>{"list.note", "out.tw", "source.tw", "target.tw"}));
}

TEST_F(NoteVerbsTest, ANoteFileThatIsNoCallListIsRefused) {
    RadioImage image;
    image.fill(kListStart, kListSize, 0x33);
    Bytes wrongMagic = {'V', 'A', 'R', 'I', 'R', 'B'};
    // This record has the 1680 bytes of a valid one, with only the last magic letter changed.
    wrongMagic.resize(1680, 0x00);
    Bytes shortRecord = {'V', 'A', 'R', 'I', 'R', 'A'};
    // This record is 1679 bytes, one short of the 1680 a record holds.
    shortRecord.resize(1679, 0x00);
    // This is the right record, 6 + 10 + 1664 bytes, written without Encode, so the missing
    // encoding is the only thing wrong with it.
    Bytes uncompressed = {'V', 'A', 'R', 'I', 'R', 'A'};
    uncompressed.insert(uncompressed.end(), 10, 0xFF);
    uncompressed.insert(uncompressed.end(), 1664, 0x33);
    // The list includes a real image file, which decodes as an image but must still be refused
    // where a note file is expected.
    const std::vector<std::pair<std::string, Bytes>> files = {
        {"image file", EncodeImageFile(image)},
        {"undecodable", Bytes{0xDE, 0xAD, 0xBE, 0xEF, 0x05}},
        {"empty", Bytes{}},
        {"wrong magic", Encode(wrongMagic)},
        {"one byte short", Encode(shortRecord)},
        {"uncompressed record", uncompressed},
    };

    Configuration target = DemoConfiguration(3);
    writeBytes(path("target.tw"), EncodeImageFile(target.image()));
    const Bytes targetFile = readBytes(path("target.tw"));
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        writeBytes(path("bad.note"), bytes);
        // Each bad file is tried twice: once with a separate output and once with the image file
        // itself as output. Both times the target must stay unchanged and out.tw must never
        // appear.
        for (const std::string& output : {path("out.tw"), path("target.tw")}) {
            EXPECT_EQ(run({"note-import", path("target.tw"), path("bad.note"), "-o", output}), kExitBadImageFile);
            EXPECT_EQ(m_err.str(), "Incorrect File Type.\n");
            EXPECT_EQ(m_out.str(), "");
            EXPECT_FALSE(fs::exists(path("out.tw")));
            EXPECT_EQ(readBytes(path("target.tw")), targetFile);
        }
    }
    // bad.note is overwritten for each case, and no refusal leaves an output or temporary file.
    EXPECT_EQ(filesIn(m_dir), (std::vector<std::string>{"bad.note", "target.tw"}));
}

TEST_F(NoteVerbsTest, OtherFailuresKeepTheStatusesOfTheOtherVerbs) {
    ASSERT_EQ(run({"new", "-o", path("good.tw")}), kExitOk);
    ASSERT_EQ(run({"note-export", path("good.tw"), "-o", path("good.note")}), kExitOk);
    writeBytes(path("bad.tw"), Bytes{1, 2, 3});
    writeBytes(path("keep.tw"), Bytes{9, 9, 9});

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;  // part of the message on standard error
    };
    // A missing file, a folder given as a file, or an unreachable output gives kExitFailure and
    // names the path. Input that is not an image file gives kExitBadImageFile, and a note file
    // handed to note counts as such input.
    const std::vector<Case> cases = {
        {{"note-import", path("missing.tw"), path("good.note"), "-o", path("keep.tw")}, kExitFailure, "missing.tw"},
        {{"note-import", path("good.tw"), path("missing.note"), "-o", path("keep.tw")}, kExitFailure, "missing.note"},
        {{"note-import", path("good.tw"), m_dir.string(), "-o", path("keep.tw")}, kExitFailure, m_dir.string()},
        {{"note-import", path("bad.tw"), path("good.note"), "-o", path("keep.tw")},
         kExitBadImageFile,
         "Incorrect File Type."},
        {{"note-import", path("good.tw"), path("good.note"), "-o", path("no/such/dir/x.tw")},
         kExitFailure,
         "no/such/dir/x.tw"},
        {{"note-export", path("missing.tw"), "-o", path("keep.tw")}, kExitFailure, "missing.tw"},
        {{"note-export", path("bad.tw"), "-o", path("keep.tw")}, kExitBadImageFile, "Incorrect File Type."},
        {{"note-export", path("good.tw"), "-o", m_dir.string()}, kExitFailure, m_dir.string()},
        {{"note", path("missing.tw")}, kExitFailure, "missing.tw"},
        {{"note", path("bad.tw")}, kExitBadImageFile, "Incorrect File Type."},
        {{"note", path("good.note")}, kExitBadImageFile, "Incorrect File Type."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        EXPECT_EQ(run(c.args), c.status);
        EXPECT_NE(m_err.str().find(c.message), std::string::npos) << m_err.str();
        // None of these failures is a usage error, so no usage text may be printed.
        EXPECT_EQ(m_err.str().find("Usage:"), std::string::npos) << m_err.str();
        EXPECT_EQ(m_out.str(), "");
        // keep.tw, the output named in every case, must keep its three bytes through each failure.
        EXPECT_EQ(readBytes(path("keep.tw")), (Bytes{9, 9, 9}));
    }
    EXPECT_EQ(filesIn(m_dir), (std::vector<std::string>{"bad.tw", "good.note", "good.tw", "keep.tw"}));
}

TEST_F(NoteVerbsTest, NotePrintsTheEntriesInUse) {
    ASSERT_EQ(run({"new", "-o", path("empty.tw")}), kExitOk);
    // An image fresh from new has an empty list, so note prints nothing at all.
    ASSERT_EQ(run({"note", path("empty.tw")}), kExitOk);
    EXPECT_EQ(m_out.str(), "");

    Configuration state(3);
    RadioImage& image = state.image();
    putText(image, 0x1980, "5");   // entry 0: a CALL ID alone
    putText(image, 0x198F, "12");  // entry 3
    putText(image, 0x1C18, "AB");
    // 0x1994 is 0x1980 + 5 * 4. Five characters fill the CALL ID, and the eight-letter name also
    // sets the slot's eighth byte, which note leaves out, so only ABCDEFG is printed.
    putText(image, 0x1994, "12345");  // entry 4: both fields full, the slot's eighth byte set
    putText(image, 0x1C20, "ABCDEFGH");
    putText(image, 0x1999, "9");      // entry 5, right after entry 4's CALL ID
    // 0x1C37 is 0x1C00 + 8 * 6 + 7. That byte alone does not put entry 6 in use, so no line for it
    // is expected.
    putText(image, 0x1C37, "Q");      // entry 6: only the byte no entry owns
    putText(image, 0x1CA0, "A\t\\");  // entry 20: bytes that would break the line
    putText(image, 0x1FF8, "Z");      // entry 127: a name alone
    writeBytes(path("list.tw"), EncodeImageFile(image));

    ASSERT_EQ(run({"note", path("list.tw")}), kExitOk) << m_err.str();
    EXPECT_EQ(m_err.str(), "");
    // Each line is index, tab, CALL ID, tab, name, and an absent field leaves its place empty. In
    // entry 20 the tab prints as backslash-t and the backslash is doubled, so each entry stays on
    // one line with two tabs.
    EXPECT_EQ(outLines(), (std::vector<std::string>{
                              "0\t5\t",
                              "3\t12\tAB",
                              "4\t12345\tABCDEFG",
                              "5\t9\t",
                              "20\t\tA\\t\\\\",
                              "127\t\tZ",
                          }));
}

}  // namespace
}  // namespace vm::cli
