// SPDX-License-Identifier: GPL-3.0-or-later

// The channel window as the user meets it: filling the grid from the image and painting it, and
// committing one cell, which stores its row as one edit of the document and shows the row again.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

#include "ChannelRows.h"
#include "ChannelWindow.h"
#include "Document.h"
#include "Prompter.h"
#include "QtBenchmarkMain.h"

namespace {

struct Window {
    vm::Document document{vm::DemoConfiguration(vm::kModelVM40)};  // 32 channels in the grid
    vm::QtPrompter prompter;
    vm::ChannelWindow channel{document, prompter};

    Window() {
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

void BM_GridCommitCell(benchmark::State& st) {
    Window w;
    const char* const names[] = {"GATE", "HILL"};
    int i = 0;
    for (auto _ : st) {
        const char* name = names[i++ % 2];
        w.document.edit({vm::EditKind::GridCell, 5, vm::kColName}, [&](vm::Configuration& config) {
            vm::EnterText(config, vm::ChannelText(config, w.document.text()), 5, vm::kColName, name, true);
        });
        w.channel.grid()->viewport()->repaint();
    }
}

}  // namespace

BENCHMARK(BM_GridRefreshAndPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridCommitCell)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return vm::bench::RunWidgetBenchmarks(argc, argv); }
