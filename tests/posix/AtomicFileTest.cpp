// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FaultRecords.h"
#include "FileIo.h"
#include "FullDisk.h"

namespace vm::posix {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes, with no newline translation, so the result can be compared
// byte for byte with what was written.
Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Creates or truncates the file and writes the bytes unchanged. The tests use it to put a known
// previous version in place.
void writeBytes(const fs::path& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Byte i is the low 8 bits of i*7+3: 3, 10, 17, … and for i = 37 it is 262 mod 256 = 6.
// Neighbouring bytes always differ, so a short or shifted write cannot match kNew.
Bytes pattern(std::size_t size) {
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i) {
        data[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    return data;
}

class AtomicFileTest : public ::testing::Test {
protected:
    // mkdtemp fills in the XXXXXX in the buffer and creates the directory, so each test starts in
    // a fresh, empty folder. A failure there stops the test before it touches anything.
    void SetUp() override {
        std::string name = (fs::path(::testing::TempDir()) / "vmprog-posix-XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        m_dir = name;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    // Sorted, so the comparisons do not depend on directory order. A leftover temporary file shows
    // up as an extra name.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path m_dir;
};

// The NUL and 0xFF bytes make any text-mode or NUL-terminated handling of the old file visible.
const Bytes kOld = {'o', 'l', 'd', 0x00, 0xFF};
// 10000 bytes is more than the 4096-byte budget below, so every full-disk case runs out of room
// part way through the data.
const Bytes kNew = pattern(10000);

// Every file the programs save goes through the atomic save.
const char* const kAtomicSave = "atomic save (beneath every save)";

TEST_F(AtomicFileTest, AFullDiskAtAnyPointKeepsThePreviousFile) {
    // The budgets cover running out before the first byte, after one byte, after a 4096-byte
    // block, and one byte short of the end.
    for (std::size_t budget : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, kNew.size() - 1}) {
        SCOPED_TRACE(budget);
        writeBytes(path("radio.tw"), kOld);
        // For the rest of this iteration, the writer's calls run out of room after `budget` bytes.
        ScopedWriterCalls full(test::FullDiskAfter(budget));

        const Status replaced = WriteFileAtomically(path("radio.tw"), kNew);
        ASSERT_FALSE(replaced);
        // The message is the target path, the step that failed, and the system's text for ENOSPC.
        const std::string message = path("radio.tw") + ": cannot write: " + std::strerror(ENOSPC);
        EXPECT_EQ(replaced.error().message, message);
        EXPECT_EQ(readBytes(path("radio.tw")), kOld);

        // a file that did not exist is not left behind half-written either
        EXPECT_FALSE(WriteFileAtomically(path("new.tw"), kNew));
        // Only the old file remains: no new.tw and no temporary file.
        EXPECT_EQ(names(), std::vector<std::string>{"radio.tw"});
        // WithoutFolder strips the random temporary folder from the message, so the recorded fault
        // reads the same on every run.
        test::RecordFault({"save", kAtomicSave, "disk full",
                           "after " + std::to_string(budget) + " of " + std::to_string(kNew.size()) + " bytes",
                           "fails with \"" + test::WithoutFolder(message, m_dir.string()) +
                               "\"; the previous file kept, a new one not made, no temporary file"});
    }
    // with room for every byte the same writer succeeds
    ScopedWriterCalls exact(test::FullDiskAfter(kNew.size()));
    // A budget of exactly kNew.size() is enough, so the save writes no bytes beyond the data
    // itself.
    ASSERT_TRUE(WriteFileAtomically(path("radio.tw"), kNew));
    EXPECT_EQ(readBytes(path("radio.tw")), kNew);
    EXPECT_EQ(names(), std::vector<std::string>{"radio.tw"});
}

TEST_F(AtomicFileTest, FailuresAfterTheLastWriteKeepThePreviousFile) {
    struct Case {
        const char* name;
        // Changes one entry of a copy of the system calls. Every other step still runs for real.
        void (*breakIt)(WriterCalls&);
        int error;
        const char* what;
    };
    const Case cases[] = {
        {"fsync", [](WriterCalls& c) { c.fsync = [](int) { return errno = EIO, -1; }; }, EIO, "cannot write"},
        {"close",
         [](WriterCalls& c) {
             // The descriptor is really closed before the failure is reported, so the test leaks
             // none.
             c.close = [](int fd) {
                 ::close(fd);
                 return errno = EDQUOT, -1;
             };
         },
         EDQUOT, "cannot write"},
        {"rename", [](WriterCalls& c) { c.rename = [](const char*, const char*) { return errno = EXDEV, -1; }; }, EXDEV,
         "cannot replace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path("radio.tw"), kOld);
        // Starts from the real calls so the file is genuinely written up to the step that is made
        // to fail.
        WriterCalls calls = SystemWriterCalls();
        c.breakIt(calls);
        ScopedWriterCalls broken(std::move(calls));

        const Status replaced = WriteFileAtomically(path("radio.tw"), kNew);
        ASSERT_FALSE(replaced);
        // The message carries the case's step wording and the errno the broken call set.
        const std::string message = std::string(": ") + c.what + ": " + std::strerror(c.error);
        EXPECT_EQ(replaced.error().message, path("radio.tw") + message);
        EXPECT_EQ(readBytes(path("radio.tw")), kOld);
        EXPECT_EQ(names(), std::vector<std::string>{"radio.tw"});
        test::RecordFault({"save", kAtomicSave, std::string(c.name) + " fails", std::strerror(c.error),
                           "fails with \"radio.tw" + message + "\"; the previous file kept, no temporary file"});
    }
}

TEST_F(AtomicFileTest, TheTemporaryFileComesFirstAndReplacesTheTargetOnlyOnCommit) {
    writeBytes(path("radio.tw"), kOld);
    // Mode 0640 checks that the replacement keeps the target's permissions, as asserted after the
    // commit.
    ASSERT_EQ(::chmod(path("radio.tw").c_str(), 0640), 0);
    {
        Result<AtomicFile> file = AtomicFile::create(path("radio.tw"));
        ASSERT_TRUE(file) << file.error().message;
        // The temporary file sits in the target's own folder. A rename is atomic only within one
        // file system.
        const fs::path temporary = file.value().temporaryPath();
        EXPECT_EQ(temporary.parent_path(), m_dir);
        // The temporary file exists from creation on, while the target still holds the old bytes.
        EXPECT_TRUE(fs::exists(temporary));
        EXPECT_EQ(readBytes(path("radio.tw")), kOld);

        ASSERT_TRUE(file.value().commit(kNew));
        EXPECT_EQ(readBytes(path("radio.tw")), kNew);
        EXPECT_FALSE(fs::exists(temporary));
        // After the commit the target's mode is still 0640: owner read and write, group read.
        EXPECT_EQ(fs::status(path("radio.tw")).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        // A second commit on the same object fails.
        EXPECT_FALSE(file.value().commit(kOld));  // once only
    }
    EXPECT_EQ(readBytes(path("radio.tw")), kNew);

    // dropped without a commit, by discard or by going out of scope: nothing changes
    for (bool explicitly : {true, false}) {
        Result<AtomicFile> other = AtomicFile::create(path("other.tw"));
        ASSERT_TRUE(other);
        // Two names: radio.tw and the uncommitted temporary file.
        EXPECT_EQ(names().size(), 2u);
        if (explicitly) {
            other.value().discard();
            EXPECT_EQ(names(), std::vector<std::string>{"radio.tw"});
        }
    }
    EXPECT_EQ(names(), std::vector<std::string>{"radio.tw"});

    // a moved file keeps one owner of its temporary file
    Result<AtomicFile> moved = AtomicFile::create(path("moved.tw"));
    ASSERT_TRUE(moved);
    // Moving the value out leaves `owner` as the only object that commits or removes the temporary
    // file.
    AtomicFile owner = std::move(moved).value();
    ASSERT_TRUE(owner.commit(kOld));
    EXPECT_EQ(readBytes(path("moved.tw")), kOld);
}

// Creation fails before anything is written.
TEST_F(AtomicFileTest, ATargetThatCannotBeCreatedFailsAtOnce) {
    fs::create_directory(path("folder"));
    struct Case {
        const char* fault;
        std::string target;
        std::string message;
    };
    // A missing parent folder fails while making the temporary file, with ENOENT. A directory at
    // the target path is refused with "is a directory".
    const std::vector<Case> cases = {
        {"missing folder", path("missing/radio.tw"),
         path("missing/radio.tw") + ": cannot create a temporary file in " + path("missing") + ": " +
             std::strerror(ENOENT)},
        {"a folder in the way", path("folder"), path("folder") + ": is a directory"},
    };
    for (const Case& c : cases) {
        Result<AtomicFile> file = AtomicFile::create(c.target);
        ASSERT_FALSE(file) << c.target;
        EXPECT_EQ(file.error().message, c.message);
        test::RecordFault(
            {"save", kAtomicSave, c.fault, "",
             "fails at once with \"" + test::WithoutFolder(c.message, m_dir.string()) + "\", nothing made"});
    }
    // Neither case leaves a file behind; only the folder made for the second case is there.
    EXPECT_EQ(names(), std::vector<std::string>{"folder"});
}

}  // namespace
}  // namespace vm::posix
