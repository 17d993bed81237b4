// SPDX-License-Identifier: GPL-3.0-or-later

// The main function of a Google Benchmark program that needs widgets: offscreen unless the
// environment names a platform.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

namespace vm::bench {

inline int RunWidgetBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace vm::bench
