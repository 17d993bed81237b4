/*
 * Reads whole files and replaces files atomically with POSIX calls. A private FileDescriptor owns
 * each open descriptor and closes it on every return path, so error branches can simply return.
 * ReadWholeFile reads in 64 KiB chunks and stops as soon as the total would pass the caller's
 * limit. WriteFileAtomically writes a hidden temporary file in the target's directory, gives it
 * the final mode, syncs and closes it, renames it over the target, then syncs the directory. Error
 * messages combine the path, the action and the strerror text of errno.
 */
#include "FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace vm::cli {

namespace {

// This reads errno, so it must run before any other call can change it.
Error systemError(const std::string& path, const std::string& what) {
    return Error{path + ": " + what + ": " + std::strerror(errno)};
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }
    int get() const { return m_fd; }
    // After release the destructor no longer closes the descriptor, which passes to the caller.
    int release() { return std::exchange(m_fd, -1); }
    void reset() {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    int m_fd;
};

// "a/b.img" gives "a", "/b.img" gives "/", and "b.img" gives ".".
std::string parentDirectory(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// An existing file keeps its permission bits. A new file gets 0666 minus the umask, so umask 022
// gives 0644. The umask can only be read by setting it, so it is set to 0 and put back at once.
mode_t newFileMode(const std::string& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        return existing.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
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
    // Only a regular file within the limit reports a size worth reserving for. Other files are
    // simply read until end of file.
    if (S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= maxSize) {
        data.reserve(static_cast<std::size_t>(info.st_size));
    }
    std::vector<std::uint8_t> chunk(65536);
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
        if (got < 0) {
            // A read interrupted by a signal is retried.
            if (errno == EINTR) {
                continue;
            }
            return systemError(path, "cannot read");
        }
        if (got == 0) {
            break;
        }
        // The check comes before the append, so data never holds more than maxSize bytes. With
        // maxSize 100, a 120-byte file fails on its first chunk.
        if (data.size() + static_cast<std::size_t>(got) > maxSize) {
            return Error{path + ": file is too large (more than " + std::to_string(maxSize) + " bytes)",
                         kFileTooLarge};
        }
        data.insert(data.end(), chunk.begin(), chunk.begin() + got);
    }
    return data;
}

Status WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> data) {
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
        return Error{path + ": is a directory"};
    }
    const std::string directory = parentDirectory(path);
    const auto slash = path.find_last_of('/');
    // "dir/out.img" gives the temporary name "dir/.out.img.tmp-XXXXXX". For the root directory the
    // prefix is left empty, so the name does not begin with "//".
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = (directory == "/" ? "" : directory) + "/." + base + ".tmp-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');

    // mkostemp rewrites the XXXXXX in place, so it needs this writable, NUL-terminated copy.
    FileDescriptor fd(::mkostemp(name.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        return systemError(path, "cannot create a temporary file in " + directory);
    }
    // temp now holds the real file name, so fail can unlink it.
    temp.assign(name.data());
    // errno is saved because close and unlink may overwrite it before the message is built.
    auto fail = [&](const char* what) {
        const int saved = errno;
        fd.reset();
        ::unlink(temp.c_str());
        errno = saved;
        return Status(systemError(path, what));
    };

    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd.get(), data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail("cannot write");
        }
        written += static_cast<std::size_t>(n);
    }
    // The final mode and the data are in place before the rename, so the target never appears with
    // partial contents or the wrong mode.
    if (::fchmod(fd.get(), newFileMode(path)) != 0 || ::fsync(fd.get()) != 0) {
        return fail("cannot write");
    }
    // The descriptor is released before close, so it is closed only once. If close fails, fail's
    // reset finds -1 and does nothing.
    if (::close(fd.release()) != 0) {
        return fail("cannot write");
    }
    // rename replaces the target in one step only within one filesystem, which is why the
    // temporary file sits in the target's own directory.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        return fail("cannot replace");
    }
    // Make the rename itself durable; a failure here no longer endangers either file.
    FileDescriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        ::fsync(dir.get());
    }
    return std::monostate{};
}

}  // namespace vm::cli
