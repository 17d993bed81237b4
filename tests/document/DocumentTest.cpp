#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "AppState.h"
#include "ChannelRecord.h"
#include "Document.h"
#include "Strings.h"

namespace vm::test {
namespace {

using Runs = std::vector<std::pair<int, int>>;

// The VM40 demo channels (rows 1-32) with the channel window's table loaded, and a log of
// every announcement in the order the document made it.
class DocumentTest : public ::testing::Test {
protected:
    DocumentTest() {
        LoadDemoChannels(state);
        document.loadChannels();
        QObject::connect(&document, &Document::languageChanged, [this] { log.push_back("language"); });
        QObject::connect(&document, &Document::modelChanged, [this] { log.push_back("model"); });
        QObject::connect(&document, &Document::imageReplaced, [this] { log.push_back("image"); });
        QObject::connect(&document, &Document::rowsChanged, [this](int first, int last) {
            rows.emplace_back(first, last);
            // what a view reads when it is told: the table as it is after the change
            shownWhenTold.push_back(document.channels().text(first, kColPower));
        });
    }

    std::vector<std::string> takeLog() { return std::exchange(log, {}); }

    AppState state{kModelVM40};
    Document document{state};
    std::vector<std::string> log;
    Runs rows;
    std::vector<std::string> shownWhenTold;
};

std::size_t recordAddress(int row, std::size_t offset) { return ChannelRecordAddress(row) + offset; }

TEST_F(DocumentTest, RefreshAllAnnouncesWhatChangedSinceItsLastAnnouncement) {
    document.refreshAll();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"language", "model", "image"}));  // nothing announced before

    document.refreshAll();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"image"}));

    document.setLanguage(Chinese);
    EXPECT_TRUE(log.empty());  // the sequence announces once, at its end
    document.refreshAll();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"language", "image"}));
    EXPECT_EQ(state.tones().name(0), Text(TextId::None, Chinese));

    state.setModelCode(kModelVM50);
    document.buildDefaultImage();
    document.applyModelCode();
    document.refreshAll();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"model", "image"}));
    EXPECT_EQ(state.image().byte(AppState::kModelCodeAddress), kModelVM50);

    // An image that brings back the first model is a model change again.
    document.adoptImage(DefaultImage(kModelVM40, kDefaultPowerOnPassword));
    document.refreshAll();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"model", "image"}));
    EXPECT_FALSE(state.isImageModified());
    EXPECT_TRUE(rows.empty());
}

// Edits from outside the grid: exactly the channel rows whose records changed are announced,
// in runs of adjacent rows, and only they are reloaded into the table.
TEST_F(DocumentTest, EditImageAnnouncesAndReloadsTheRowsWhoseRecordsChanged) {
    struct Case {
        const char* name;
        std::vector<std::size_t> addresses;  // bytes the edit flips (bit 3: the power becomes Low)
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadDemoChannels(state);
        document.loadChannels();
        document.channels().setText(4, kColName, "PEND");  // a grid edit not stored yet
        rows.clear();
        shownWhenTold.clear();

        document.editImage([&](RadioImage& image) {
            for (std::size_t address : c.addresses) {
                image.setByte(address, image.byte(address) ^ 0x08);
            }
        });
        EXPECT_EQ(rows, c.announced);
        for (const auto& [first, last] : c.announced) {
            for (int row = first; row <= last; ++row) {
                if (!document.channels().isEmptyRow(row)) {
                    EXPECT_EQ(document.channels().text(row, kColPower), "Low") << row;
                }
            }
        }
        if (!c.announced.empty() && !document.channels().isEmptyRow(c.announced.front().first)) {
            EXPECT_EQ(shownWhenTold.front(), "Low");  // reloaded before the views are told
        }
        EXPECT_EQ(document.channels().text(4, kColName), "PEND");
        EXPECT_TRUE(log.empty());
    }
}

TEST_F(DocumentTest, EditImageAnnouncesTheRowsWhoseBitmapBitsChanged) {
    document.editImage([](RadioImage& image) {
        image.setBit(0x0100 + 20 / 8, 20 % 8, !image.bit(0x0100 + 20 / 8, 20 % 8));  // channel 20 (row 21)
        image.setBit(0x0120 + 5 / 8, 5 % 8, !image.bit(0x0120 + 5 / 8, 5 % 8));      // channel 5, scan skip
    });
    EXPECT_EQ(rows, (Runs{{6, 6}, {21, 21}}));
}

TEST_F(DocumentTest, EditImageWithTheWindowClosedLeavesTheTableAlone) {
    state.values().openWindowFlags = 0;
    const std::string before = document.channels().text(3, kColPower);
    document.editImage(
        [](RadioImage& image) { image.setByte(recordAddress(3, 10), image.byte(recordAddress(3, 10)) | 0x08); });
    EXPECT_EQ(rows, (Runs{{3, 3}}));
    EXPECT_EQ(document.channels().text(3, kColPower), before);

    // Writing a byte over with the same value is no change.
    rows.clear();
    state.values().openWindowFlags = 1;
    document.editImage([](RadioImage& image) { image.setByte(recordAddress(7, 0), image.byte(recordAddress(7, 0))); });
    EXPECT_TRUE(rows.empty());
}

// Edits through the table: the rows are announced after the edit, and the texts it left stay
// as they are even where it also wrote the record (the grid stores them later).
TEST_F(DocumentTest, EditRowsAnnouncesTheRowsAfterTheEdit) {
    document.editRows(6, 6, [](ChannelTable& table, AppState& edited) {
        table.setText(6, kColPower, "Low");
        table.setText(6, kColName, "HILL");
        ChannelRecord(edited.image(), 6)[29] = 1;
    });
    EXPECT_EQ(rows, (Runs{{6, 6}}));
    EXPECT_EQ(shownWhenTold, (std::vector<std::string>{"Low"}));
    EXPECT_EQ(document.channels().text(6, kColName), "HILL");
    EXPECT_EQ(ChannelRecord(state.image(), 6)[29], 1);

    document.storeChannels();
    EXPECT_EQ(ChannelRecord(state.image(), 6)[19], 'H');
    EXPECT_EQ(ChannelRecord(state.image(), 6)[10] & 0x0C, 0x08);
    EXPECT_TRUE(log.empty());
}

// Undo and redo announce what they restore the way edits do: changed rows, or a whole new image
// when the model comes back too.
TEST_F(DocumentTest, UndoAndRedoAnnounceWhatTheyRestore) {
    document.resetHistory();
    document.editImage([](RadioImage& image) { ChannelRecord(image, 8)[10] ^= 0x08; });
    document.recordStep({EditKind::MemoryMap});
    const RadioImage edited = state.image();
    rows.clear();
    document.undo();
    EXPECT_EQ(rows, (Runs{{8, 8}}));
    EXPECT_EQ(document.channels().text(8, kColPower), "High");
    EXPECT_TRUE(log.empty());
    document.redo();
    EXPECT_EQ(state.image(), edited);
    EXPECT_EQ(document.channels().text(8, kColPower), "Low");

    document.refreshAll();
    takeLog();
    state.setModelCode(kModelVM50);
    document.buildDefaultImage();
    document.applyModelCode();
    document.refreshAll();
    document.recordStep({EditKind::ModelChange});
    takeLog();
    document.undo();
    EXPECT_EQ(state.modelCode(), kModelVM40);
    EXPECT_EQ(state.limits().rxLower, 136);
    EXPECT_EQ(state.image(), edited);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"model", "image"}));
    EXPECT_TRUE(document.history().canUndo());
}

}  // namespace
}  // namespace vm::test
