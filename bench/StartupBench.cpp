// Start-up time of the desktop program: from process start until the main window with its
// 203-row channel grid has been shown and painted (offscreen), over repeated runs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

double runOnce(const std::string& program, const std::string& settings) {
    std::vector<std::string> words = {program, "--quit-when-shown", "--settings", settings};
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
    const int spawned = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "vmprog failed (status %d)\n", status);
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 1 ? argv[1] : VMPROG_PATH;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char dir[] = "/tmp/vmprog-startup-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string settings = std::string(dir) + "/settings.ini";

    runOnce(program, settings);  // warm the file cache
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        times.push_back(runOnce(program, settings));
    }
    std::sort(times.begin(), times.end());
    std::printf("vmprog start-up to painted main window, %d runs: median %.1f ms, min %.1f ms, max %.1f ms\n", runs,
                times[times.size() / 2], times.front(), times.back());
    std::remove(settings.c_str());
    rmdir(dir);
    return 0;
}
