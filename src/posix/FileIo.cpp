// SPDX-License-Identifier: GPL-3.0-or-later

#include "FileIo.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "FileDescriptor.h"

namespace vm::posix {

namespace {

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

// Reads errno when it is called, so it must come straight after the failing call. fail() saves
// errno across its cleanup for this reason.
Error systemError(const std::string& path, const std::string& what) {
    return Error{path + ": " + what + ": " + std::strerror(errno)};
}

// Built from the real calls on first use. ScopedWriterCalls swaps this one instance, so every
// AtomicFile sees the replacement.
WriterCalls& activeCalls() {
    static WriterCalls calls = SystemWriterCalls();
    return calls;
}

std::string parentDirectory(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string join(const std::string& directory, const std::string& name) {
    return (directory == "/" ? "" : directory) + "/" + name;
}

// An existing target keeps its permission bits, set-id and sticky bits included. A new one gets
// 0666 less the umask, e.g. 0644 under umask 022. umask has no read-only form, so it is set and
// then restored at once.
mode_t newFileMode(const std::string& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        return existing.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// readlink neither terminates its result nor reports truncation, so a result that fills the buffer
// may be cut short. The buffer then doubles (256, 512, …) and the call is repeated.
std::optional<std::string> readLink(const std::string& path) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0) {
            return std::nullopt;
        }
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Follows symbolic links from path to the name they finally lead to, which need not exist yet
// (a dangling link is replaced by creating its target).
Result<std::string> resolveLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0;; ++hops) {
        struct stat info {};
        // lstat looks at the link itself. ENOENT means the name is free, which makes it either the
        // final target of a dangling link or a new file.
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT) {
                return current;
            }
            return systemError(path, "cannot open");
        }
        if (!S_ISLNK(info.st_mode)) {
            return current;
        }
        if (hops == kMaxLinks) {
            errno = ELOOP;
            return systemError(path, "cannot open");
        }
        const std::optional<std::string> target = readLink(current);
        if (!target) {
            return systemError(path, "cannot open");
        }
        // A relative target is taken from the link's own directory: a link /a/b holding c leads to
        // /a/c.
        current = target->front() == '/' ? *target : join(parentDirectory(current), *target);
    }
}

// Connects as a stream client. sun_path must also hold the terminating NUL, hence the >= check.
// errno is kept across close so the caller reports the connect error.
int connectSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

}  // namespace

Result<Bytes> ReadWholeFile(const std::string& path, std::size_t maxSize) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        return systemError(path, "cannot open");
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return systemError(path, "cannot read");
    }
    if (S_ISDIR(info.st_mode)) {
        return Error{path + ": is a directory"};
    }
    Bytes data;
    // st_size means something only for a regular file, so space is reserved ahead only then, and
    // only within the limit.
    if (S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= maxSize) {
        data.reserve(static_cast<std::size_t>(info.st_size));
    }
    std::vector<std::uint8_t> chunk(65536);
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return systemError(path, "cannot read");
        }
        if (got == 0) {
            break;
        }
        // Checked before each append, so exactly maxSize bytes are accepted and one byte more is
        // refused.
        if (data.size() + static_cast<std::size_t>(got) > maxSize) {
            return Error{path + ": file is too large (more than " + std::to_string(maxSize) + " bytes)", kFileTooLarge};
        }
        data.insert(data.end(), chunk.begin(), chunk.begin() + got);
    }
    return data;
}

Result<AtomicFile> AtomicFile::create(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            return Error{path + ": is a directory"};
        }
        if (!S_ISREG(info.st_mode)) {
            // A device, FIFO or socket is the destination itself: replacing the node would
            // only hide the data from whoever listens there.
            const int fd =
                S_ISSOCK(info.st_mode) ? connectSocket(path) : ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd < 0) {
                return systemError(path, "cannot open");
            }
            return AtomicFile(path, path, std::string(), fd);
        }
    }
    // The stat above followed links. Here they are walked by hand so the temporary file is made
    // beside the final target, and the rename stays within that target's directory.
    Result<std::string> target = resolveLinks(path);
    if (!target) {
        return target.error();
    }
    const std::string directory = parentDirectory(target.value());
    // For /d/f.tw the pattern is /d/.f.tw.tmp-XXXXXX. mkostemp replaces the Xs in place, so
    // temporary then holds the real name of a file created with mode 0600.
    std::string temporary = join(directory, "." + baseName(target.value()) + ".tmp-XXXXXX");
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return systemError(path, "cannot create a temporary file in " + directory);
    }
    return AtomicFile(path, std::move(target).value(), std::move(temporary), fd);
}

AtomicFile::AtomicFile(std::string path, std::string target, std::string temporary, int fd)
    : m_path(std::move(path)), m_target(std::move(target)), m_temporary(std::move(temporary)), m_fd(fd) {}

// The moved-from object is left with no temporary file and fd -1, so its destructor removes and
// closes nothing.
AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : m_path(std::move(other.m_path)),
      m_target(std::move(other.m_target)),
      m_temporary(std::exchange(other.m_temporary, std::string())),
      m_fd(std::exchange(other.m_fd, -1)) {}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
    if (this != &other) {
        discard();
        m_path = std::move(other.m_path);
        m_target = std::move(other.m_target);
        m_temporary = std::exchange(other.m_temporary, std::string());
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::discard() {
    if (m_fd >= 0) {
        ::close(std::exchange(m_fd, -1));
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

// close and unlink in discard may change errno, so errno is restored before the message is built.
Status AtomicFile::fail(const char* what) {
    const int saved = errno;
    discard();
    errno = saved;
    return systemError(m_path, what);
}

// Writes in a loop because write may take fewer bytes than asked. A direct output is simply
// closed. A temporary file gets the target's mode, then is flushed, closed and renamed over the
// target, in that order, so the target holds either the old content or the complete new content.
// Empty data still replaces the target with an empty file.
Status AtomicFile::commit(std::span<const std::uint8_t> data) {
    if (m_fd < 0) {
        return Error{m_path + ": the output is already closed"};
    }
    const WriterCalls& calls = activeCalls();
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = calls.write(m_fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes becomes EIO so the loop cannot spin. Any failure removes the
        // temporary file through fail().
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;  // no progress on a file: never loop forever
            }
            return fail("cannot write");
        }
        written += static_cast<std::size_t>(n);
    }
    if (m_temporary.empty()) {
        if (calls.close(std::exchange(m_fd, -1)) != 0) {
            return systemError(m_path, "cannot write");
        }
        return std::monostate{};
    }
    // The mode is set before the rename, so the file never appears under the target's name with
    // the temporary file's mode.
    if (::fchmod(m_fd, newFileMode(m_target)) != 0 || calls.fsync(m_fd) != 0) {
        return fail("cannot write");
    }
    if (calls.close(std::exchange(m_fd, -1)) != 0) {
        return fail("cannot write");
    }
    if (calls.rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        return fail("cannot replace");
    }
    // After the rename the temporary name no longer exists, so discard must not unlink it again.
    m_temporary.clear();
    // Make the rename itself durable; a failure here no longer endangers either file.
    FileDescriptor directory(::open(parentDirectory(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) {
        ::fsync(directory.get());
    }
    return std::monostate{};
}

// Any temporary file left by a failure is removed when the AtomicFile is destroyed at return.
Status WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> data) {
    Result<AtomicFile> file = AtomicFile::create(path);
    if (!file) {
        return file.error();
    }
    return file.value().commit(data);
}

WriterCalls SystemWriterCalls() {
    return WriterCalls{
        [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
        [](int fd) { return ::fsync(fd); },
        [](int fd) { return ::close(fd); },
        [](const char* from, const char* to) { return ::rename(from, to); },
    };
}

// Keeps the calls it replaced and puts them back on destruction, so nested scopes restore in
// reverse order.
ScopedWriterCalls::ScopedWriterCalls(WriterCalls calls) : m_previous(std::exchange(activeCalls(), std::move(calls))) {}

ScopedWriterCalls::~ScopedWriterCalls() { activeCalls() = std::move(m_previous); }

}  // namespace vm::posix
