// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's everyday operations as the user meets them, offscreen: File > Open of a
// configuration with every channel in use (decode, grid filled and painted), a switch of the
// interface language there and back, and the port dialog opened and closed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "AppSettings.h"
#include "Configuration.h"
#include "Document.h"
#include "FullImage.h"
#include "ImageFile.h"
#include "MainWindow.h"
#include "Prompter.h"
#include "QtBenchmarkMain.h"

namespace {

// Answers as a user who opens one file, takes each default and closes every dialog once it has
// been shown and painted.
class BenchPrompter : public vm::Prompter {
public:
    QString file;

    vm::Answer ask(QWidget*, const vm::Message& message) override { return message.defaultAnswer; }
    std::optional<QString> chooseOpenFile(QWidget*, const vm::FileRequest&) override { return file; }
    std::optional<QString> chooseSaveFile(QWidget*, const vm::FileRequest&) override { return std::nullopt; }
    int runDialog(QDialog& dialog) override {
        dialog.show();
        QApplication::processEvents();
        dialog.reject();
        return QDialog::Rejected;
    }
};

struct Program {
    QTemporaryDir dir;
    BenchPrompter prompter;
    std::unique_ptr<vm::AppSettings> settings;
    std::unique_ptr<vm::MainWindow> window;

    Program() {
        vm::Configuration full(vm::kModelVM50);
        if (const std::string failure = vm::bench::FillEveryChannel(full); !failure.empty()) {
            throw std::runtime_error(failure);
        }
        const vm::Bytes bytes = vm::EncodeImageFile(full.image());
        prompter.file = dir.filePath(QStringLiteral("full.tw"));
        QFile out(prompter.file);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
                static_cast<qint64>(bytes.size())) {
            throw std::runtime_error("cannot write the image file");
        }
        out.close();
        settings = std::make_unique<vm::AppSettings>(dir.filePath(QStringLiteral("settings.ini")));
        window = std::make_unique<vm::MainWindow>(prompter, *settings);
        window->resize(1200, 800);
        window->show();
        QApplication::processEvents();
    }
    ~Program() { window->hide(); }
};

void BM_OpenFullImage(benchmark::State& st) {
    Program program;
    for (auto _ : st) {
        program.window->dispatch(vm::Command::Open);
        QApplication::processEvents();  // the grid paints
    }
    if (program.window->document().filePath().isEmpty()) {
        st.SkipWithError("the file was not opened");
    }
}

void BM_LanguageSwitchThereAndBack(benchmark::State& st) {
    Program program;
    program.window->dispatch(vm::Command::Open);
    for (auto _ : st) {
        program.window->dispatch(vm::Command::Chinese);
        QApplication::processEvents();
        program.window->dispatch(vm::Command::English);
        QApplication::processEvents();
    }
}

void BM_PortDialog(benchmark::State& st) {
    Program program;
    for (auto _ : st) {
        program.window->dispatch(vm::Command::CommunicationPort);
    }
}

}  // namespace

BENCHMARK(BM_OpenFullImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LanguageSwitchThereAndBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PortDialog)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return vm::bench::RunWidgetBenchmarks(argc, argv); }
