// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace vm::test {

/**
 * vmprog-sim running in the background for one test: started with the given options, its
 * device path read from the first line it prints, stopped (and waited for) when this goes.
 * With a log path its messages (one per session end) go to that file, otherwise it is quiet.
 */
class SimProcess {
public:
    SimProcess(const std::string& program, std::vector<std::string> options, const std::string& logPath = {}) {
        int out[2];
        if (::pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (!logPath.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0644);
        }
        std::vector<std::string> words = {program, logPath.empty() ? "--quiet" : "--verbose"};
        words.insert(words.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (auto& w : words) {
            argv.push_back(w.data());
        }
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            m_pid = -1;
            ::close(out[0]);
            return;
        }
        m_output = out[0];
        // The first line is the device path; give the simulator a few seconds at most.
        char c = 0;
        while (true) {
            pollfd ready{m_output, POLLIN, 0};
            if (::poll(&ready, 1, 5000) <= 0 || ::read(m_output, &c, 1) != 1 || c == '\n') {
                break;
            }
            m_device += c;
        }
    }

    ~SimProcess() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        if (m_output >= 0) {
            ::close(m_output);
        }
    }

    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    /** The pseudo-terminal the program talks to; empty when the simulator did not start. */
    const std::string& device() const { return m_device; }

    /** Waits up to timeoutMs for the simulator to end by itself (it does after a hang-up). */
    bool waitForExit(int timeoutMs) {
        for (int waited = 0; m_pid > 0 && waited < timeoutMs; waited += 10) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return true;
            }
            ::usleep(10000);
        }
        return m_pid <= 0;
    }

    /** Stops the simulator (it saves its memory when asked to) and waits for it. */
    int stop() {
        int status = -1;
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
        return status;
    }

private:
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_device;
};

}  // namespace vm::test
