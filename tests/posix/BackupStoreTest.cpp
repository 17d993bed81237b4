// SPDX-License-Identifier: GPL-3.0-or-later

#include "BackupStore.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Configuration.h"
#include "FaultRecords.h"
#include "FileIo.h"
#include "FullDisk.h"
#include "ImageFile.h"

namespace vm::posix {
namespace {

namespace fs = std::filesystem;

// Seconds in a day, used to place backups whole days before kNow.
constexpr std::time_t kDay = 24 * 60 * 60;
// 2026-12-15 10:42:07 UTC; the tests run on UTC so that names read the same everywhere.
constexpr std::time_t kNow = 1797331327;

class BackupStoreTest : public ::testing::Test {
protected:
    // With TZ set to UTC and reloaded by tzset, the time written into each backup name is UTC.
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        std::string name = (fs::path(::testing::TempDir()) / "vmprog-backups-XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        m_dir = name;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Not created here; the first save makes it.
    std::string folder() const { return (m_dir / "backups").string(); }
    std::vector<std::string> names(const BackupStore& store) const {
        std::vector<std::string> found;
        for (const Backup& backup : store.list()) {
            found.push_back(backup.name);
        }
        return found;
    }

    fs::path m_dir;
};

TEST_F(BackupStoreTest, SavesUnderTimeModelAndOperationAndReadsBack) {
    const BackupStore store(folder());
    const RadioImage vm50 = DefaultImage(kModelVM50, kDefaultPowerOnPassword);
    const RadioImage vm40 = DefaultImage(kModelVM40, kDefaultPowerOnPassword);

    // A name is date, time, model and operation, joined by underscores, with the .tw extension.
    const Result<std::string> read = store.save(vm50, BackupKind::Read, kNow);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(fs::path(read.value()).filename(), "2026-12-15_10-42-07_VM50_read.tw");
    ASSERT_TRUE(store.save(vm40, BackupKind::Write, kNow));
    // A second save with the same second, model and operation gets a "-2" suffix instead of
    // replacing the first.
    ASSERT_TRUE(store.save(vm40, BackupKind::Write, kNow));  // the same second: a second name
    ASSERT_TRUE(store.save(vm50, BackupKind::Read, kNow + 1));
    std::ofstream(fs::path(folder()) / "notes.txt") << "not a backup";

    // The newest second comes first, and notes.txt is not listed.
    EXPECT_EQ(names(store),
              (std::vector<std::string>{"2026-12-15_10-42-08_VM50_read.tw", "2026-12-15_10-42-07_VM40_write-2.tw",
                                        "2026-12-15_10-42-07_VM50_read.tw", "2026-12-15_10-42-07_VM40_write.tw"}));
    const std::vector<Backup> backups = store.list();
    // backups[1] is the "write-2" file. The model, operation and time come back from its name
    // without the suffix.
    EXPECT_EQ(backups[1].model, "VM40");
    EXPECT_EQ(backups[1].operation, "write");
    EXPECT_EQ(backups[1].when, kNow);

    // backups[2] is the VM50 read at kNow; decoding it gives back the saved image.
    const Result<Bytes> bytes = ReadWholeFile(backups[2].path, 1 << 20);
    ASSERT_TRUE(bytes);
    const Result<RadioImage> back = DecodeImageFile(bytes.value());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value(), vm50);
}

TEST_F(BackupStoreTest, PrunesByAgeThenByCountAndNothingElse) {
    const BackupStore store(folder());
    const RadioImage image = DefaultImage(kModelVM50, kDefaultPowerOnPassword);
    // Seven backups, from 200 days old down to one made now.
    for (int daysAgo : {200, 91, 89, 30, 2, 1, 0}) {
        ASSERT_TRUE(store.save(image, BackupKind::Read, kNow - daysAgo * kDay));
    }
    // Older than any limit, but "kept" is not an operation, so prune must leave it alone.
    std::ofstream(fs::path(folder()) / "2020-01-01_00-00-00_VM50_kept.tw") << "not a backup name";

    // A 90-day limit removes only the 91- and 200-day-old backups; 89 days stays. The removed
    // names are returned newest first, leaving five.
    EXPECT_EQ(store.prune(BackupLimits{90, 500}, kNow),
              (std::vector<std::string>{"2026-09-15_10-42-07_VM50_read.tw", "2026-05-29_10-42-07_VM50_read.tw"}));
    // With a count limit of 3, the two oldest of the five go: 89 days (09-17) and 30 days (11-15).
    // The 2-, 1- and 0-day backups remain.
    EXPECT_EQ(store.prune(BackupLimits{90, 3}, kNow),
              (std::vector<std::string>{"2026-11-15_10-42-07_VM50_read.tw", "2026-09-17_10-42-07_VM50_read.tw"}));
    EXPECT_EQ(names(store).size(), 3U);
    EXPECT_TRUE(fs::exists(fs::path(folder()) / "2020-01-01_00-00-00_VM50_kept.tw"));
    // A folder that does not exist has nothing to prune.
    EXPECT_TRUE(BackupStore((m_dir / "none").string()).prune(BackupLimits{}, kNow).empty());
}

TEST_F(BackupStoreTest, NamesOfOtherFilesAreNotBackups) {
    // A numeric suffix after the operation is accepted, here with two digits.
    for (const char* name : {"2026-12-15_10-42-07_VM50_read.tw", "2026-12-15_10-42-07_VM40_write-12.tw"}) {
        EXPECT_TRUE(ParseBackupName(name).has_value()) << name;
    }
    // The refused names are: wrong extension, unknown model, unknown operation, a suffix that is
    // not a number or is too large, a letter in the date, a space for the underscore, and names
    // with nothing before .tw.
    for (const char* name :
         {"2026-12-15_10-42-07_VM50_read.txt", "2026-12-15_10-42-07_VM60_read.tw", "2026-12-15_10-42-07_VM50_copy.tw",
          "2026-12-15_10-42-07_VM50_read-x.tw", "2026-12-15_10-42-07_VM50_read-99999999999.tw",
          "2026-1a-15_10-42-07_VM50_read.tw", "2026-12-15 10-42-07_VM50_read.tw", ".tw", ""}) {
        EXPECT_FALSE(ParseBackupName(name).has_value()) << name;
    }
}

TEST_F(BackupStoreTest, AFolderThatCannotBeMadeIsReported) {
    // A plain file where a folder is needed makes creating the backups folder fail.
    std::ofstream(m_dir / "file") << "in the way";
    const BackupStore store((m_dir / "file" / "backups").string());
    const Result<std::string> saved = store.save(RadioImage(), BackupKind::Read, kNow);
    ASSERT_FALSE(saved);
    const std::string named = "backups folder";
    EXPECT_NE(saved.error().message.find(named), std::string::npos);
    test::RecordFault({"save", "backup", "a file in the way", "where the backups folder belongs",
                       "the save fails with a message naming the " + named});
}

// The disk is full from the first byte on.
TEST_F(BackupStoreTest, AFullDiskLeavesNoBackupBehind) {
    const BackupStore store(folder());
    ScopedWriterCalls full(test::FullDiskAfter(0));
    const Result<std::string> saved = store.save(RadioImage(), BackupKind::Read, kNow);
    ASSERT_FALSE(saved);
    const std::string reason = std::strerror(ENOSPC);
    EXPECT_NE(saved.error().message.find(reason), std::string::npos) << saved.error().message;
    EXPECT_TRUE(store.list().empty());
    // fs::is_empty needs the folder to exist, so the folder was made before the write failed, yet
    // it holds nothing.
    EXPECT_TRUE(fs::is_empty(folder()));  // no temporary file either
    test::RecordFault({"save", "backup", "disk full", "at once",
                       "the save fails with \"…" + reason + "\", no backup and no temporary file left"});
}

}  // namespace
}  // namespace vm::posix
