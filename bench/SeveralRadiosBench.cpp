// Writes one image into N simulated radios at once through vmprog-cli's poll loop, each radio
// paced like a 9600-baud line, and reports each run's time as a ratio to a single radio's: the
// loop should let a fleet take about as long as one radio.
//
//   vm_several_bench [SIM] [N ...]     (default N: 1 4 8)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Cli.h"
#include "AppState.h"
#include "ImageFile.h"
#include "SimProcess.h"

namespace {

double writeFleet(const std::string& sim, int radios, const std::string& file) {
    std::vector<std::unique_ptr<vm::test::SimProcess>> sims;
    std::vector<std::string> args = {"write", "--no-verify", "--no-backup", file};
    for (int i = 0; i < radios; ++i) {
        sims.push_back(std::make_unique<vm::test::SimProcess>(sim, std::vector<std::string>{"--baud", "9600",
                                                                                            "--model", "0x31"}));
        if (sims.back()->device().empty()) {
            std::fprintf(stderr, "cannot start %s\n", sim.c_str());
            std::exit(1);
        }
        args.insert(args.end(), {"--port", sims.back()->device()});
    }
    std::ostringstream out;
    std::ostringstream err;
    const auto start = std::chrono::steady_clock::now();
    const int status = vm::cli::Run(args, out, err);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != vm::cli::kExitOk) {
        std::fprintf(stderr, "the write failed (%d):\n%s%s", status, out.str().c_str(), err.str().c_str());
        std::exit(1);
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string sim = argc > 1 ? argv[1] : VMPROG_SIM_PATH;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i) {
        counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty()) {
        counts = {1, 4, 8};
    }
    const std::string file = (std::filesystem::temp_directory_path() / "vm_several_bench.tw").string();
    {
        const vm::Bytes bytes = vm::EncodeImageFile(vm::DefaultImage(0x31, vm::kDefaultPowerOnPassword));
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    double single = 0;
    for (int radios : counts) {
        const double seconds = writeFleet(sim, radios, file);
        if (single == 0) {
            single = radios == 1 ? seconds : writeFleet(sim, 1, file);
        }
        std::printf("%d radio%s at 9600 baud: write %.2f s, ratio to one radio %.3f\n", radios,
                    radios == 1 ? "" : "s", seconds, seconds / single);
    }
    std::filesystem::remove(file);
    return 0;
}
