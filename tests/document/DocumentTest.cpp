// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ChannelRecord.h"
#include "Configuration.h"
#include "Document.h"
#include "Strings.h"

namespace vm::test {
namespace {

using Runs = std::vector<std::pair<int, int>>;

// A document on the VM40 demo channels (rows 1-32) and a log of every announcement in the order
// the document made it.
class DocumentTest : public ::testing::Test {
protected:
    DocumentTest() {
        QObject::connect(&document, &Document::languageChanged, [this] { log.push_back("language"); });
        QObject::connect(&document, &Document::modelChanged, [this] { log.push_back("model"); });
        QObject::connect(&document, &Document::imageReplaced, [this] { log.push_back("image"); });
        QObject::connect(&document, &Document::rowsChanged,
                         [this](int first, int last) { rows.emplace_back(first, last); });
        QObject::connect(&document, &Document::historyChanged, [this] { ++historyChanges; });
    }

    std::vector<std::string> takeLog() { return std::exchange(log, {}); }
    void flip(std::initializer_list<std::size_t> addresses) {
        document.edit({EditKind::MemoryMap}, [&](Configuration& configuration) {
            for (const std::size_t address : addresses) {
                configuration.image().setByte(address, configuration.image().byte(address) ^ 0x08);
            }
        });
    }

    Document document{DemoConfiguration(kModelVM40)};
    std::vector<std::string> log;
    Runs rows;
    int historyChanges = 0;
};

std::size_t recordAddress(int row, std::size_t offset) { return ChannelRecordAddress(row) + offset; }

// An edit announces exactly the channel rows whose records or bitmap bits changed, in runs of
// adjacent rows, and is one undo step; an edit that changes nothing leaves no trace.
TEST_F(DocumentTest, AnEditAnnouncesTheRowsItChangedAndIsOneStep) {
    struct Case {
        const char* name;
        std::vector<std::size_t> addresses;  // bytes the edit flips (bit 3)
        Runs announced;
    };
    const Case cases[] = {
        {"a setting outside the records", {0x0223}, {}},
        {"one record", {recordAddress(3, 10)}, {{3, 3}}},
        {"two bytes of one record", {recordAddress(3, 10), recordAddress(3, 29)}, {{3, 3}}},
        {"records apart", {recordAddress(3, 10), recordAddress(5, 10)}, {{3, 3}, {5, 5}}},
        {"adjacent records", {recordAddress(10, 10), recordAddress(12, 10), recordAddress(11, 10)}, {{10, 12}}},
        {"the last memory channel and PA", {recordAddress(200, 10), recordAddress(kRowPA, 10)}, {{200, 201}}},
        // PB lies below PA in the image; the rows still run PA, PB, VFO.
        {"PB, then PA", {recordAddress(kRowPB, 10), recordAddress(kRowPA, 10)}, {{201, 202}}},
        {"the VFO", {recordAddress(kRowVFO, 10)}, {{203, 203}}},
        // bit 3 of each: channel 19 (row 20) empty, channel 3 (row 4) skipped
        {"an empty-channel bit and a scan-skip bit", {0x0102, 0x0120}, {{4, 4}, {20, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows.clear();
        const std::size_t steps = document.history().stepCount();
        document.edit({EditKind::MemoryMap}, [&](Configuration& configuration) {
            for (const std::size_t address : c.addresses) {
                configuration.image().setByte(address, configuration.image().byte(address) ^ 0x08);
            }
        });
        EXPECT_EQ(rows, c.announced);
        EXPECT_EQ(document.history().stepCount(), steps + 1);
        EXPECT_TRUE(log.empty());
    }

    rows.clear();
    const int changes = historyChanges;
    const std::size_t steps = document.history().stepCount();
    document.edit({EditKind::Scan}, [](Configuration& configuration) {
        configuration.image().setByte(0x03B0, configuration.image().byte(0x03B0));  // the same value again
    });
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(document.history().stepCount(), steps);
    EXPECT_EQ(historyChanges, changes);
}

// Another model, by an edit or by undo, reads every row differently: the whole image is announced.
TEST_F(DocumentTest, AModelChangeAnnouncesTheModelAndTheWholeImage) {
    const RadioImage vhf = document.image();
    document.edit({EditKind::ModelChange},
                  [](Configuration& configuration) { configuration = Configuration(kModelVM50); });
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"model", "image"}));
    EXPECT_EQ(document.modelCode(), kModelVM50);
    EXPECT_EQ(document.limits(), BandLimitsFor(kModelVM50));
    EXPECT_TRUE(rows.empty());

    document.undo();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"model", "image"}));
    EXPECT_EQ(document.modelCode(), kModelVM40);
    EXPECT_EQ(document.limits().rxLower, 136);
    EXPECT_EQ(document.image(), vhf);

    flip({recordAddress(8, 10)});
    const RadioImage edited = document.image();
    rows.clear();
    document.undo();
    EXPECT_EQ(rows, (Runs{{8, 8}}));
    EXPECT_TRUE(log.empty());
    document.redo();
    EXPECT_EQ(document.image(), edited);
}

// One answer to "is it modified?": whatever the command, only a save of this very state, or
// undo back to it, makes it false.
TEST_F(DocumentTest, ModifiedIsWhatNoFileHolds) {
    document.replace(DemoConfiguration(kModelVM40), Provenance{}, Document::Arrival::Fresh);
    EXPECT_FALSE(document.isModified());
    EXPECT_FALSE(document.history().canUndo());
    EXPECT_TRUE(document.filePath().isEmpty());

    flip({0x0223});
    EXPECT_TRUE(document.isModified());
    document.markSaved(QStringLiteral("/tmp/a.tw"));
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.filePath(), "/tmp/a.tw");
    EXPECT_TRUE(document.history().canUndo());  // a save keeps the history

    document.undo();
    EXPECT_TRUE(document.isModified());
    EXPECT_EQ(document.filePath(), "/tmp/a.tw");  // the file stays the configuration's
    document.redo();
    EXPECT_FALSE(document.isModified());

    // A name chosen for a save that then failed is the file's, but nothing is saved.
    flip({0x0223});
    document.setFile(QStringLiteral("/tmp/b.tw"));
    EXPECT_EQ(document.filePath(), "/tmp/b.tw");
    EXPECT_TRUE(document.isModified());

    // Recovered work is unsaved from the start.
    document.replace(DemoConfiguration(kModelVM40), Provenance{Provenance::Kind::File, "/tmp/c.tw"},
                     Document::Arrival::Recovered);
    EXPECT_TRUE(document.isModified());
    EXPECT_EQ(document.filePath(), "/tmp/c.tw");
    EXPECT_FALSE(document.history().canUndo());
}

// A configuration read from a radio is not the open file: untitled, unsaved, and one step that
// Undo takes back, file name and all.
TEST_F(DocumentTest, AReadReplacesAsOneStepThatUndoTakesBackWithTheFile) {
    document.replace(DemoConfiguration(kModelVM40), Provenance{Provenance::Kind::File, "/tmp/vhf.tw"},
                     Document::Arrival::Fresh);
    const Configuration opened = document.configuration();
    takeLog();

    document.replace(Configuration(kModelVM50), Provenance{Provenance::Kind::Radio, {}}, Document::Arrival::Step,
                     EditKind::RadioRead);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"model", "image"}));
    EXPECT_EQ(document.provenance().kind, Provenance::Kind::Radio);
    EXPECT_TRUE(document.filePath().isEmpty());
    EXPECT_TRUE(document.isModified());
    ASSERT_TRUE(document.history().canUndo());
    EXPECT_EQ(document.history().undoStep().kind, EditKind::RadioRead);

    document.undo();
    EXPECT_EQ(document.configuration(), opened);
    EXPECT_EQ(document.filePath(), "/tmp/vhf.tw");
    EXPECT_FALSE(document.isModified());
    document.redo();
    EXPECT_EQ(document.provenance().kind, Provenance::Kind::Radio);
    EXPECT_TRUE(document.isModified());

    // The same bytes read again are still the radio's, not the file's.
    document.undo();
    document.replace(opened, Provenance{Provenance::Kind::Radio, {}}, Document::Arrival::Step, EditKind::RadioRead);
    EXPECT_TRUE(document.filePath().isEmpty());
    EXPECT_TRUE(document.isModified());
}

TEST_F(DocumentTest, TheLanguageIsAnnouncedOnceAndOnlyWhenItChanges) {
    document.setLanguage(Language::English);
    EXPECT_TRUE(log.empty());
    document.setLanguage(Language::Chinese);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"language", "image"}));
    EXPECT_EQ(document.text().tones().name(0), Text(TextId::None, Language::Chinese));
    EXPECT_FALSE(document.history().canUndo());  // no edit of the configuration
}

}  // namespace
}  // namespace vm::test
