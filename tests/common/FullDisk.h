// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <memory>

#include "FileIo.h"

namespace vm::test {

/**
 * Writer calls that let the first `budget` bytes reach the file and then fail every write with
 * ENOSPC, as a file system that fills up during a save does.
 */
inline posix::WriterCalls FullDiskAfter(std::size_t budget) {
    posix::WriterCalls calls = posix::SystemWriterCalls();
    auto left = std::make_shared<std::size_t>(budget);
    calls.write = [left](int fd, const void* data, std::size_t size) -> ssize_t {
        if (*left == 0) {
            errno = ENOSPC;
            return -1;
        }
        const ssize_t written = ::write(fd, data, std::min(size, *left));
        if (written > 0) {
            *left -= static_cast<std::size_t>(written);
        }
        return written;
    };
    return calls;
}

}  // namespace vm::test
