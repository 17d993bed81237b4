// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace vm::test {

/**
 * Reads up to `count` bytes from fd, giving up after `limit` so a broken run cannot hang: what
 * arrived by then, possibly nothing.
 */
inline std::vector<std::uint8_t> ReadWithin(int fd, std::size_t count, std::chrono::milliseconds limit) {
    std::vector<std::uint8_t> got;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (got.size() < count && std::chrono::steady_clock::now() < end) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) {
            continue;
        }
        std::uint8_t buffer[256];
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, count - got.size()));
        if (n <= 0) {
            break;
        }
        got.insert(got.end(), buffer, buffer + n);
    }
    return got;
}

}  // namespace vm::test
