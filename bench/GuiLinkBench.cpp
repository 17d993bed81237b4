// SPDX-License-Identifier: GPL-3.0-or-later

// A full read and a full write from the desktop program's main window (Radio > Read and Radio >
// Write, the clone window with its progress bars and the status bar's) against vmprog-sim paced
// like a 9600-baud line, compared with the line's own time for the bytes exchanged. The time runs
// from the command to the message that the transfer completed. Run it on the display to be
// measured (QT_QPA_PLATFORM, DISPLAY).
//
//   vm_gui_link_bench [SIM] [RUNS]
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "AppSettings.h"
#include "CommandTable.h"
#include "LineTime.h"
#include "MainWindow.h"
#include "Measurement.h"
#include "Prompter.h"
#include "RadioCommands.h"
#include "SimProcess.h"
#include "UiText.h"

namespace {

// A user who confirms each transfer, lets the clone window run to its end and notes when the
// completion message appears.
class BenchPrompter : public vm::Prompter {
public:
    QElapsedTimer clock;
    qint64 completedAt = -1;  // ns on `clock` when the completion message came
    QString lastMessage;

    vm::Answer ask(QWidget*, const vm::Message& message) override {
        lastMessage = message.text;
        if (message.icon == vm::MessageIcon::Information &&
            (message.text == vm::uiText(vm::TextId::ReadingCompleted, vm::Language::English) ||
             message.text == vm::uiText(vm::TextId::WritingCompleted, vm::Language::English))) {
            completedAt = clock.nsecsElapsed();
        }
        return message.defaultAnswer;
    }
    std::optional<QString> chooseOpenFile(QWidget*, const vm::FileRequest&) override { return std::nullopt; }
    std::optional<QString> chooseSaveFile(QWidget*, const vm::FileRequest&) override { return std::nullopt; }
    int runDialog(QDialog& dialog) override { return dialog.exec(); }
};

double transfer(vm::MainWindow& window, BenchPrompter& prompter, vm::CloneDirection direction) {
    prompter.completedAt = -1;
    prompter.clock.start();
    window.dispatch(direction == vm::CloneDirection::Read ? vm::Command::Read : vm::Command::Write);
    if (prompter.completedAt < 0) {
        throw std::runtime_error("the transfer did not complete: " + prompter.lastMessage.toStdString());
    }
    return static_cast<double>(prompter.completedAt) / 1e9;
}

}  // namespace

int measure(int argc, char** argv);

int main(int argc, char** argv) {
    return vm::bench::RunMeasurement([&] { return measure(argc, argv); });
}

int measure(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::string sim = argc > 1 ? argv[1] : VMPROG_SIM_PATH;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    const QTemporaryDir dir;
    vm::AppSettings settings(dir.filePath(QStringLiteral("settings.ini")));
    settings.write(QStringLiteral("VerifyWrites"), QStringLiteral("0"));  // one transfer, as the read
    BenchPrompter prompter;
    vm::MainWindow window(prompter, settings);
    window.resize(1200, 800);
    window.show();
    QApplication::processEvents();

    vm::test::SimProcess paced(sim, {"--baud", "9600", "--model", "0x31"});
    if (paced.device().empty()) {
        throw std::runtime_error("cannot start " + sim);
    }
    window.radio().setPortOverride(QString::fromStdString(paced.device()));
    for (int run = 0; run < runs; ++run) {
        for (auto direction : {vm::CloneDirection::Read, vm::CloneDirection::Write}) {
            const double measured = transfer(window, prompter, direction);
            const double line = vm::bench::LineSeconds(direction);
            std::printf("gui 9600 baud %s: %.2f s, line time %.2f s, ratio %.3f\n",
                        direction == vm::CloneDirection::Read ? "read" : "write", measured, line, measured / line);
        }
    }
    return 0;
}
