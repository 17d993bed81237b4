// SPDX-License-Identifier: GPL-3.0-or-later

#include "PacedOutput.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace vm {

namespace {

// Bytes the program has not taken off the line for this long are stale: drop them rather than
// hand them to whoever opens the device next.
constexpr auto kStaleOutput = std::chrono::seconds(1);

}  // namespace

void PacedOutput::add(const Bytes& bytes, TimePoint at) {
    for (auto b : bytes) {
        TimePoint due = at;
        if (m_byteTime) {
            // A byte cannot come back before it has crossed the line, nor overtake the last.
            due = std::max(m_lastDue, at) + *m_byteTime;
            m_lastDue = due;
        }
        m_queue.emplace_back(due, b);
    }
}

std::optional<PacedOutput::TimePoint> PacedOutput::nextDue() const {
    if (m_queue.empty() || m_blocked) {
        return std::nullopt;
    }
    return m_queue.front().first;
}

bool PacedOutput::flush(int fd, TimePoint now, std::ostream* verbose) {
    m_blocked = false;
    while (!m_queue.empty() && m_queue.front().first <= now) {
        unsigned char buffer[4096];
        std::size_t count = 0;
        for (auto it = m_queue.begin(); it != m_queue.end() && it->first <= now && count < sizeof buffer; ++it) {
            buffer[count++] = it->second;
        }
        const auto n = ::write(fd, buffer, count);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                return false;
            }
            if (now - m_queue.front().first > kStaleOutput) {
                if (verbose != nullptr) {
                    *verbose << "vmprog-sim: nobody reads the line; dropped " << m_queue.size() << " bytes\n";
                }
                m_queue.clear();
            } else {
                m_blocked = true;
            }
            return true;
        }
        m_queue.erase(m_queue.begin(), m_queue.begin() + n);
    }
    return true;
}

}  // namespace vm
