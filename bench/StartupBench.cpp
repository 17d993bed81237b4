// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up time of the desktop program: from process start until the main window with its
// 203-row channel grid is painted on the screen and the program has exited, over repeated runs.
// Measured offscreen and, when DISPLAY names an X server, on that display too, interleaved with
// a minimal Qt Widgets program showing a grid of the same size (vm_startup_floor), so the two
// share whatever load the machine has; the ratio of their medians is the figure to watch.
// Usage: vm_startup_bench [VMPROG [RUNS [FLOOR]]]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

double runOnce(const std::vector<std::string>& command) {
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (auto& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, words.front().c_str(), &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", words.front().c_str(), std::strerror(spawned));
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", words.front().c_str(), status);
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

struct Figures {
    double median;
    double min;
    double max;
};

Figures figuresOf(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    const double median = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    return {median, times.front(), times.back()};
}

void print(const char* what, int runs, const Figures& f) {
    std::printf("%s, %d runs: median %.1f ms, min %.1f ms, max %.1f ms\n", what, runs, f.median, f.min, f.max);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 1 ? argv[1] : VMPROG_PATH;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    const std::string floor = argc > 3 ? argv[3] : VM_STARTUP_FLOOR_PATH;
    char dir[] = "/tmp/vmprog-startup-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string settings = std::string(dir) + "/settings.ini";
    const std::vector<std::string> vmprog = {program, "--quit-when-shown", "--settings", settings};

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    runOnce(vmprog);  // warm the file cache
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        times.push_back(runOnce(vmprog));
    }
    print("offscreen: vmprog start-up to painted main window", runs, figuresOf(times));

    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::printf("X display: DISPLAY is not set, the start-up on a real display is not measured\n");
    } else {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        const std::vector<std::string> floorCommand = {floor};
        runOnce(vmprog);  // warm-up: the X server's fonts and the program's first connection
        runOnce(floorCommand);
        std::vector<double> ours;
        std::vector<double> floors;
        for (int i = 0; i < runs; ++i) {
            // Alternating which goes first, so neither always follows the other's exit.
            if (i % 2 == 0) {
                ours.push_back(runOnce(vmprog));
                floors.push_back(runOnce(floorCommand));
            } else {
                floors.push_back(runOnce(floorCommand));
                ours.push_back(runOnce(vmprog));
            }
        }
        const Figures a = figuresOf(ours);
        const Figures b = figuresOf(floors);
        const std::string where = std::string("X display ") + display;
        print((where + ": vmprog start-up to painted main window").c_str(), runs, a);
        print((where + ": floor (203-row table) start-up to painted window").c_str(), runs, b);
        std::printf("%s: ratio of the medians, vmprog to the floor: %.2f\n", where.c_str(), a.median / b.median);
    }
    std::remove(settings.c_str());
    rmdir(dir);
    return 0;
}
