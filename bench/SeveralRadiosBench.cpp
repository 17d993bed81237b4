// SPDX-License-Identifier: GPL-3.0-or-later

// Writes one image into N simulated radios at once through vmprog-cli's transfer loop, each
// radio paced like a 9600-baud line, and reports each run's time as a ratio to a single
// radio's: the loop should let a fleet take about as long as one radio. The automatic retries
// are reported too: on a starved machine late answers cost retries, and retries cost time.
//
//   vm_several_bench [SIM] [N ...]     (default N: 1 4 8)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Configuration.h"
#include "Measurement.h"
#include "RadioLink.h"
#include "SimProcess.h"

namespace {

// One radio's write, and how it went.
class FleetWrite : public vm::cli::PortRun {
public:
    FleetWrite(const std::string& port, const vm::RadioImage& image) : PortRun(port, true), m_image(image) {}
    vm::cli::MachineMaker first() override {
        return vm::cli::CloneTransfer(vm::CloneDirection::Write, m_image, m_image.byte(0x0017));
    }
    vm::cli::MachineMaker next(const vm::cli::LinkResult& result) override {
        m_result = result;
        return {};
    }
    vm::cli::LinkResult m_result;

private:
    const vm::RadioImage& m_image;
};

struct Figures {
    double seconds = 0;
    int retries = 0;
};

Figures writeFleet(const std::string& sim, int radios, const vm::RadioImage& image) {
    std::vector<std::unique_ptr<vm::test::SimProcess>> sims;
    std::vector<std::unique_ptr<FleetWrite>> writes;
    std::vector<vm::cli::PortRun*> runs;
    for (int i = 0; i < radios; ++i) {
        sims.push_back(
            std::make_unique<vm::test::SimProcess>(sim, std::vector<std::string>{"--baud", "9600", "--model", "0x31"}));
        if (sims.back()->device().empty()) {
            throw std::runtime_error("cannot start " + sim);
        }
        writes.push_back(std::make_unique<FleetWrite>(sims.back()->device(), image));
        runs.push_back(writes.back().get());
    }
    const auto start = std::chrono::steady_clock::now();
    vm::cli::RunPorts(runs);
    Figures figures;
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const auto& write : writes) {
        if (write->m_result.outcome != vm::LinkOutcome::WriteCompleted) {
            throw std::runtime_error("the write to " + write->path() + " did not complete");
        }
        figures.retries += write->m_result.retries;
    }
    return figures;
}

}  // namespace

int measure(int argc, char** argv);

int main(int argc, char** argv) {
    return vm::bench::RunMeasurement([&] { return measure(argc, argv); });
}

int measure(int argc, char** argv) {
    const std::string sim = argc > 1 ? argv[1] : VMPROG_SIM_PATH;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i) {
        counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty()) {
        counts = {1, 4, 8};
    }
    const vm::RadioImage image = vm::DefaultImage(0x31, vm::kDefaultPowerOnPassword);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    double single = 0;
    for (int radios : counts) {
        const Figures figures = writeFleet(sim, radios, image);
        if (single == 0) {
            single = radios == 1 ? figures.seconds : writeFleet(sim, 1, image).seconds;
        }
        std::printf("%d radio%s at 9600 baud: write %.2f s, ratio to one radio %.3f, %d automatic retries\n", radios,
                    radios == 1 ? "" : "s", figures.seconds, figures.seconds / single, figures.retries);
    }
    return 0;
}
