// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <unistd.h>

namespace vm::posix {

/** Owns an open file descriptor and closes it when it goes; -1 owns nothing. */
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }

    int get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace vm::posix
