// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <variant>

#include "Result.h"

namespace vm::posix {

using Status = Result<std::monostate>;

/** Error kind of ReadWholeFile for a file larger than the limit. */
inline constexpr int kFileTooLarge = 1;

/** Reads a whole file; refuses (kind kFileTooLarge) files larger than maxSize. */
Result<Bytes> ReadWholeFile(const std::string& path, std::size_t maxSize);

/**
 * An output file that is created before its content is known and replaced only when the
 * content is complete.
 *
 * A regular file (or a path that does not exist yet) gets a temporary file beside it that is
 * flushed to disk and renamed over the target on commit, so a failure at any point leaves the
 * previous file as it was. Symbolic links are followed, chains and dangling links included, and
 * their final target is replaced: the links stay. Character and block devices, FIFOs and
 * sockets are written directly, never replaced. A directory is refused.
 *
 * Until commit succeeds a replaced file has not changed: a failed commit, discard() or the
 * destructor removes the temporary file.
 */
class AtomicFile {
public:
    /** Resolves path and creates its temporary file (or opens the device, FIFO or socket). */
    static Result<AtomicFile> create(const std::string& path);

    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&& other) noexcept;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    /** Writes data as the whole new content and puts it in place. Once only. */
    Status commit(std::span<const std::uint8_t> data);
    /** Drops the new content; the target stays as it was. */
    void discard();

    /** The temporary file beside the target; empty when the target is written directly. */
    const std::string& temporaryPath() const { return m_temporary; }

private:
    AtomicFile(std::string path, std::string target, std::string temporary, int fd);
    Status fail(const char* what);

    std::string m_path;       // as the caller named it, for messages
    std::string m_target;     // the file the temporary one replaces
    std::string m_temporary;  // empty: written directly
    int m_fd = -1;
};

/**
 * Replaces the file at path with data atomically (see AtomicFile): a failure leaves the old
 * file intact and no temporary file behind.
 */
Status WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> data);

/**
 * The system calls through which AtomicFile writes and puts its file in place. Tests replace
 * them to make a save fail at a chosen point (a full disk after N bytes, a failing fsync or
 * rename) while the real temporary file and rename path run.
 */
struct WriterCalls {
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
};

/** The real system calls. */
WriterCalls SystemWriterCalls();

/** Installs calls for every AtomicFile while it lives, then restores the previous ones. */
class ScopedWriterCalls {
public:
    explicit ScopedWriterCalls(WriterCalls calls);
    ScopedWriterCalls(const ScopedWriterCalls&) = delete;
    ScopedWriterCalls& operator=(const ScopedWriterCalls&) = delete;
    ~ScopedWriterCalls();

private:
    WriterCalls m_previous;
};

}  // namespace vm::posix
