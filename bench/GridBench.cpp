// The channel window's two whole-table operations as the user meets them: filling the grid
// from the image and painting it, and storing the grid into the image.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

#include "AppState.h"
#include "ChannelWindow.h"
#include "Document.h"
#include "Prompter.h"
#include "QtBenchmarkMain.h"

namespace {

struct Window {
    vm::AppState state{vm::kModelVM40};
    vm::Document document{state};
    vm::QtPrompter prompter;
    vm::ChannelWindow channel{document, prompter};

    Window() {
        vm::LoadDemoChannels(state);
        channel.refreshData();  // 32 channels in the grid
        channel.resize(1100, 800);
        channel.show();
        QApplication::processEvents();
    }
};

void BM_GridRefreshAndPaint(benchmark::State& st) {
    Window w;
    for (auto _ : st) {
        w.channel.refreshData();
        w.channel.grid()->viewport()->repaint();
    }
}

void BM_GridSaveData(benchmark::State& st) {
    Window w;
    for (auto _ : st) {
        w.channel.saveData();
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_GridRefreshAndPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridSaveData)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return vm::bench::RunWidgetBenchmarks(argc, argv); }
