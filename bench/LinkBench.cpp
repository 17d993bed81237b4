// A full read and a full write through the program's serial path (the link session and the
// clone machine) against vmprog-sim: once paced like a 9600-baud line, compared with the line's
// own time for the bytes exchanged, and once unpaced, for the software's own time per step.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "AppState.h"
#include "CloneMachine.h"
#include "LinkSession.h"
#include "SimProcess.h"

namespace {

constexpr double kSecondsPerByte = 10.0 / 9600.0;  // start bit, 8 data bits, stop bit

// Bytes on the line for a whole transfer, echoes included.
long lineBytes(vm::CloneDirection direction) {
    const long program = 7 + 3;
    const long identity = 1 + 16;
    const long end = 3;
    if (direction == vm::CloneDirection::Read) {
        return program + identity + 1024L * 26 + end;
    }
    return program + identity + 26 + 1008L * 23 + end;
}

int g_retries = 0;  // automatic retries of the last transfer: each costs a time-out and a settling pause

double transfer(const std::string& device, vm::CloneDirection direction, const vm::RadioImage& image) {
    vm::LinkSession session;
    auto& machine = session.setMachine<vm::CloneMachine>(direction, image, image.byte(0x0017));
    QString error;
    QObject::connect(&session, &vm::LinkSession::portError, [&](const QString& message) { error = message; });
    if (!session.open(QString::fromStdString(device), true)) {
        throw std::runtime_error("cannot open " + device + ": " + error.toStdString());
    }
    QEventLoop loop;
    vm::LinkOutcome outcome = vm::LinkOutcome::Cancelled;
    QObject::connect(&session, &vm::LinkSession::questionAsked, [&] {
        std::fprintf(stderr, "asked after %d retries\n", machine.retriesUsed());
        session.answer(false);
    });
    QObject::connect(&session, &vm::LinkSession::finished, [&](vm::LinkOutcome result) {
        outcome = result;
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    session.start();
    loop.exec();
    g_retries = machine.retriesUsed();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (outcome != vm::LinkOutcome::ReadCompleted && outcome != vm::LinkOutcome::WriteCompleted) {
        throw std::runtime_error("the transfer did not complete");
    }
    return seconds;
}

}  // namespace

// Thrown out of a measurement so that every simulator started is stopped on the way out.
int measure(int argc, char** argv);

int main(int argc, char** argv) {
    try {
        return measure(argc, argv);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}

int measure(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::string sim = argc > 1 ? argv[1] : VMPROG_SIM_PATH;
    const vm::RadioImage image = vm::DefaultImage(vm::kModelVM50, vm::kDefaultPowerOnPassword);

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool writeOnly = argc > 2 && std::string(argv[2]) == "write";
    if (!writeOnly) {
        vm::test::SimProcess unpaced(sim, {"--no-pacing", "--model", "0x31"});
        const double read = transfer(unpaced.device(), vm::CloneDirection::Read, image);
        const double write = transfer(unpaced.device(), vm::CloneDirection::Write, image);
        std::printf("unpaced: read %.3f s (%.1f us per step), write %.3f s (%.1f us per step)\n", read,
                    read / 1027 * 1e6, write, write / 1012 * 1e6);
    }
    vm::test::SimProcess paced(sim, {"--baud", "9600", "--model", "0x31"});
    for (auto direction : {vm::CloneDirection::Read, vm::CloneDirection::Write}) {
        if (writeOnly && direction == vm::CloneDirection::Read) {
            continue;
        }
        const double measured = transfer(paced.device(), direction, image);
        const double line = static_cast<double>(lineBytes(direction)) * kSecondsPerByte;
        std::printf("9600 baud %s: %.2f s, line time %.2f s, ratio %.3f, %d automatic retries\n",
                    direction == vm::CloneDirection::Read ? "read" : "write", measured, line, measured / line,
                    g_retries);
    }
    return 0;
}
