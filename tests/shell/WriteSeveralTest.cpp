// SPDX-License-Identifier: GPL-3.0-or-later

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <fstream>
#include <memory>

#include "CloneVerify.h"
#include "ImageBytes.h"
#include "PtyDevice.h"
#include "SeveralPortsDialog.h"
#include "ShellFixture.h"
#include "SimFaultRecords.h"
#include "SimProcess.h"
#include "WriteSeveralDialog.h"

namespace vm::test {
namespace {

namespace fault = vm::test::fault;

/** A radio's row in the several-radios window, for the fault records. */
std::string row(const QString& state) { return "its row says \"" + state.toStdString() + "\""; }

/** What the several-radios window showed when its run was over. */
struct RunSeen {
    // One entry per radio row, in row order, read from the stateLabel and timeLabel widgets.
    QStringList states;
    QStringList times;
    QString summary;
};

/** Runs the event loop until every radio of the window has ended (a busy loop: no sleeps between turns). */
bool runToTheEnd(WriteSeveralDialog& window) {
    // The guard quits the loop after 60 s if runFinished never comes, so a hung run fails instead
    // of blocking the test.
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&window, &WriteSeveralDialog::runFinished, &loop, &QEventLoop::quit);
    guard.start(60000);
    // If the run has already ended, runFinished was emitted before the loop existed. Waiting
    // anyway would only end when the guard fires.
    if (!window.ended()) {
        loop.exec();
    }
    // The result is false after a timeout, or if the window was closed during the run.
    return window.isVisible() && window.ended();
}

class WriteSeveralTest : public ShellTest {
protected:
    /** Writes an image file for a simulator and returns its path. */
    std::string imageFile(const QString& name, const RadioImage& image) {
        // The returned path is absolute, ready to pass on a simulator's command line.
        writeFile(name, Bytes(image.bytes().begin(), image.bytes().end()));
        return path(name).toStdString();
    }
    // A file of the wrong size fails the size check. At most kImageSize bytes are copied, so a
    // short file leaves the rest of the image as a default RadioImage has it.
    RadioImage savedMemory(const QString& name) {
        const Bytes bytes = readFile(name);
        RadioImage image;
        EXPECT_EQ(bytes.size(), kImageSize);
        for (std::size_t a = 0; a < std::min(bytes.size(), kImageSize); ++a) {
            image.setByte(a, bytes[a]);
        }
        return image;
    }
    /**
     * Scripts the two dialogs: the port chooser gets `ports` checked (1-based) and OK, the
     * several-radios window runs to its end and is closed; what it showed goes to `seen`.
     */
    void writeTo(const QList<int>& ports, RunSeen& seen) {
        // The ports are captured by value, but seen by reference, so seen must outlive the
        // dispatch that runs the dialogs. An empty ports list checks nothing extra, so the chooser
        // keeps its remembered ports.
        prompter.dialogScript = [ports, &seen](QDialog& dialog) {
            if (dialog.objectName() == "severalPortsDialog") {
                for (int number : ports) {
                    dialog.findChild<QCheckBox*>(QStringLiteral("portBox%1").arg(number))->setChecked(true);
                }
                dialog.findChild<QPushButton*>("okButton")->click();
                return;
            }
            // Any dialog other than the two expected ones fails here.
            ASSERT_EQ(dialog.objectName(), "writeSeveralDialog");
            auto& several = static_cast<WriteSeveralDialog&>(dialog);
            dialog.show();
            ASSERT_TRUE(runToTheEnd(several));
            for (int row = 0; row < several.radioCount(); ++row) {
                seen.states << dialog.findChild<QLabel*>(QStringLiteral("stateLabel%1").arg(row))->text();
                seen.times << dialog.findChild<QLabel*>(QStringLiteral("timeLabel%1").arg(row))->text();
            }
            seen.summary = dialog.findChild<QLabel*>("summaryLabel")->text();
            // Once the run has ended, Stop is disabled and Close closes the window without a
            // question.
            EXPECT_FALSE(dialog.findChild<QPushButton*>("stopButton")->isEnabled());
            dialog.findChild<QPushButton*>("closeButton")->click();
            EXPECT_FALSE(dialog.isVisible());
        };
    }
};

// One radio takes the image, one of another band refuses it untouched, one never answers: the
// others never wait for the silent one and nothing asks the user about it.
TEST_F(WriteSeveralTest, AFineRadioIsWrittenWhileAnotherBandAndASilentOneFail) {
    MainWindow& w = start({{"RecordLinkTrace", "1"}, {"SeveralPorts", "1,3"}});
    w.dispatch(Command::DemoData);
    const RadioImage sent = image();
    // The second radio is given whichever model code the document is not, so it must be refused as
    // another band.
    const std::uint8_t otherBand = document().modelCode() == kModelVM40 ? kModelVM50 : kModelVM40;
    const RadioImage fineBefore = RandomImage(1, document().modelCode());
    const RadioImage otherBefore = RandomImage(2, otherBand);
    SimProcess fine(VMPROG_SIM_PATH, {"--no-pacing", "--image", imageFile("fine.bin", fineBefore), "--save",
                                      path("fine-saved.bin").toStdString()});
    SimProcess other(VMPROG_SIM_PATH, {"--no-pacing", "--image", imageFile("other.bin", otherBefore), "--save",
                                       path("other-saved.bin").toStdString()});
    PtyDevice silent;
    // The overrides map, in order, to ports 1, 2 and 3 (COM1, COM2, COM3): the fine radio, the
    // other-band radio, and a line on which nothing answers.
    w.radio().setPortOverrides(
        {QString::fromStdString(fine.device()), QString::fromStdString(other.device()), silent.path()});

    RunSeen seen;
    writeTo({2}, seen);
    prompter.answers.clear();  // no question may come up
    // The wrapper first checks that the chooser opens with the remembered ports 1 and 3 ticked,
    // then hands the dialog to writeTo's script.
    const auto chooser = prompter.dialogScript;
    prompter.dialogScript = [&](QDialog& dialog) {
        if (dialog.objectName() == "severalPortsDialog") {  // the last choice is offered again
            EXPECT_TRUE(dialog.findChild<QCheckBox*>("portBox1")->isChecked());
            EXPECT_FALSE(dialog.findChild<QCheckBox*>("portBox2")->isChecked());
            EXPECT_TRUE(dialog.findChild<QCheckBox*>("portBox3")->isChecked());
        }
        chooser(dialog);
    };
    w.dispatch(Command::WriteSeveral);

    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(prompter.dialogsRun, (std::vector<QString>{"severalPortsDialog", "writeSeveralDialog"}));
    const QStringList states = {"done, verified", "failed: another band, nothing was written",
                                "failed: no answer, check the connection"};
    const QString summary = "1 of 3 radios written and verified; 2 failed";
    EXPECT_EQ(seen.states, states);
    EXPECT_EQ(seen.summary, summary);
    const std::string others = ", the others go on; no question; \"" + summary.toStdString() + "\"";
    SimFaults otherRadio;
    otherRadio.identity = otherBand;
    RecordFault(SimFaultRecord("several radios", otherRadio, Transfer::Write,
                               row(states[1]) + ", the radio untouched" + others));
    RecordFault({"several radios", "PROGRAM", fault::kSilent, "nobody on the line", row(states[2]) + others});
    // Each row shows how long its radio took, in seconds.
    for (const QString& time : seen.times) {
        EXPECT_TRUE(time.endsWith(" s")) << time.toStdString();
    }
    EXPECT_EQ(settings->read("SeveralPorts"), "1,2,3");
    // Writing to radios leaves the document's own image unchanged.
    EXPECT_EQ(FirstDifference(image(), sent), "");  // the document keeps its image

    // The simulators are stopped before their saved memories are read back.
    fine.stop();
    other.stop();
    const RadioImage written = savedMemory("fine-saved.bin");
    EXPECT_TRUE(DifferingBlocks(sent, written).empty());
    // The refused radio's memory is byte for byte what it started with.
    EXPECT_EQ(FirstDifference(savedMemory("other-saved.bin"), otherBefore), "");

    // One backup of the image for the run, and a trace per radio named after its port.
    const QStringList backups = QDir(path("settings-data/backups")).entryList({"*_write.tw"}, QDir::Files);
    EXPECT_EQ(backups.size(), 1);
    const QDir traces(path("settings-data/traces"));
    // Each port has exactly one trace, and each trace ends with its own outcome. The fine radio's
    // trace ends on a completed read, which is the verifying read-back after its write.
    for (const auto& [port, outcome] :
         {std::pair{"COM1", "* finished: read completed"},
          std::pair{"COM2", "* finished: the radio is of another band"}, std::pair{"COM3", "* finished: cancelled"}}) {
        const QStringList files = traces.entryList({QStringLiteral("*_%1_write.txt").arg(port)}, QDir::Files);
        ASSERT_EQ(files.size(), 1) << port;
        const Bytes bytes = readFile("settings-data/traces/" + files[0]);
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_NE(text.find(outcome), std::string::npos) << port << "\n" << text.substr(0, 2000);
    }
}

// Each radio is read back on its own: a frame one radio dropped fails that radio alone.
TEST_F(WriteSeveralTest, VerificationFindsTheFrameOneRadioDropped) {
    MainWindow& w = start();
    w.dispatch(Command::DemoData);
    // The fine radio starts from its model alone. The dropping one starts from a random image and
    // gets the --ignore-write option, with which it drops a frame.
    SimProcess fine(VMPROG_SIM_PATH, {"--no-pacing", "--model", std::to_string(document().modelCode())});
    const std::vector<std::string> droppingOptions = {"--no-pacing", "--image",
                                                      imageFile("radio.bin", RandomImage(3, document().modelCode())),
                                                      "--ignore-write", "5"};
    SimProcess dropping(VMPROG_SIM_PATH, droppingOptions);
    w.radio().setPortOverrides({QString::fromStdString(fine.device()), QString::fromStdString(dropping.device())});
    RunSeen seen;
    writeTo({1, 2}, seen);
    w.dispatch(Command::WriteSeveral);
    // The count in brackets is the number of blocks that differed on the read-back.
    const QStringList verified = {"done, verified", "failed: verification found differing blocks (1)"};
    EXPECT_EQ(seen.states, verified);
    EXPECT_EQ(seen.summary, "1 of 2 radios written and verified; 1 failed");

    // Without verification the dropped frame goes unseen, and the summary says "written".
    w.dispatch(Command::VerifyWrites);
    // seen is cleared because writeTo's script appends to its lists.
    seen = {};
    writeTo({}, seen);  // the remembered ports
    w.dispatch(Command::WriteSeveral);
    const QStringList unverified = {"done", "done"};
    EXPECT_EQ(seen.states, unverified);
    EXPECT_EQ(seen.summary, "2 of 2 radios written; 0 failed");
    RecordFault(SimFaultRecord("several radios", SimFaultsOf(droppingOptions), Transfer::Write,
                               row(verified[1]) + "; with verification off " + row(unverified[1])));
}

// Closing while radios are written asks first; Stop then ends every radio, which the radio
// sees as the end of its session.
TEST_F(WriteSeveralTest, ClosingWhileRunningAsksAndStopsEveryRadio) {
    MainWindow& w = start();
    // These simulators run without --no-pacing, so they are paced like a real line. Their logs go
    // to files that are checked after the window is closed.
    SimProcess first(VMPROG_SIM_PATH, {"--model", std::to_string(document().modelCode())},
                     path("first.log").toStdString());
    SimProcess second(VMPROG_SIM_PATH, {"--model", std::to_string(document().modelCode())},
                      path("second.log").toStdString());
    w.radio().setPortOverrides({QString::fromStdString(first.device()), QString::fromStdString(second.device())});
    QStringList states;
    prompter.dialogScript = [&](QDialog& dialog) {
        if (dialog.objectName() == "severalPortsDialog") {
            dialog.findChild<QCheckBox*>("portBox1")->setChecked(true);
            dialog.findChild<QCheckBox*>("portBox2")->setChecked(true);
            dialog.findChild<QPushButton*>("okButton")->click();
            return;
        }
        auto& several = static_cast<WriteSeveralDialog&>(dialog);
        dialog.show();
        // paced as a real line: a write takes seconds, time enough to close the window meanwhile
        ASSERT_TRUE(QTest::qWaitFor([&] { return several.stage(1) == WriteSeveralDialog::Stage::Writing; }, 10000));
        QTest::qWait(300);
        // The first close attempt is answered No, so the window stays open and the radios keep
        // running. The Close button, answered Yes, then stops all of them.
        prompter.answers = {Answer::No};
        dialog.close();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(several.running());
        prompter.answers = {Answer::Yes};
        dialog.findChild<QPushButton*>("closeButton")->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(several.running());
        states << several.stateText(0) << several.stateText(1);
    };
    w.dispatch(Command::WriteSeveral);
    // Each of the two close attempts asks its question once.
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[0].text, "Radios are still being written. Stop them all and close?");
    EXPECT_EQ(prompter.messages[0].buttons, MessageButtons::YesNo);
    const QString stopped = "stopped (partly written)";
    EXPECT_EQ(states, (QStringList{stopped, stopped}));
    // each radio sees the lone "E" once the line has been quiet a moment
    for (const char* log : {"first.log", "second.log"}) {
        std::string text;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const Bytes bytes = readFile(log);
                text.assign(bytes.begin(), bytes.end());
                return text.find("aborted") != std::string::npos;
            },
            5000))
            << log << "\n"
            << text;
    }
    RecordFault({"several radios", "frames", fault::kStopped, "closing the window",
                 "the window asks \"" + prompter.messages[0].text.toStdString() +
                     "\"; No goes on; Yes: every row says \"" + stopped.toStdString() +
                     "\", each session aborted by \"E\""});
}

// The window on its own: each row says why its radio failed, and only a write that reached a
// radio asks for a backup.
TEST(WriteSeveralWindow, EachRowSaysWhyItsRadioFailed) {
    const RadioImage image = RandomImage(4, kModelVM50);
    struct Run {
        const char* name;
        // An empty options list gives the row a device path that does not exist, so its port
        // cannot be opened.
        std::vector<std::vector<std::string>> sims;  // options of each simulator; an empty list: no device
        QStringList states;
        int backups;
    };
    // In the first run nothing is written to any radio, so no backup is asked for. In the second
    // run, a write that reached the first radio before its line dropped asks for one backup.
    const std::vector<Run> runs = {
        {"nothing reached a radio",
         {{"--model", "0x03"}, {}},
         {"failed: another band, nothing was written", "failed: the port could not be opened"},
         0},
        {"the line dies part-way",
         {{"--model", "0x31", "--hang-up-after", "100"}, {"--model", "0x31"}},
         {"failed: port lost (partly written)", "done"},
         1},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        std::vector<std::unique_ptr<SimProcess>> sims;
        QList<WriteSeveralDialog::Port> ports;
        for (const auto& options : run.sims) {
            QString device = QStringLiteral("/nonexistent/ttyUSB9");
            if (!options.empty()) {
                std::vector<std::string> all = {"--no-pacing"};
                all.insert(all.end(), options.begin(), options.end());
                sims.push_back(std::make_unique<SimProcess>(VMPROG_SIM_PATH, all));
                device = QString::fromStdString(sims.back()->device());
            }
            // Ports are numbered from 1 in the order the runs list them.
            ports.append({static_cast<int>(ports.size()) + 1, device});
        }
        ScriptedPrompter prompter;
        WriteSeveralDialog window(image, kModelVM50, ports, false, Language::English, prompter);
        int backups = 0;
        // Each writeReachedRadio signal is counted as one backup request.
        QObject::connect(&window, &WriteSeveralDialog::writeReachedRadio, [&] { ++backups; });
        window.show();
        ASSERT_TRUE(runToTheEnd(window));
        EXPECT_EQ((QStringList{window.stateText(0), window.stateText(1)}), run.states);
        EXPECT_EQ(backups, run.backups);
        EXPECT_TRUE(prompter.messages.empty());
        for (std::size_t i = 0; i < run.sims.size(); ++i) {
            const QString& state = run.states[static_cast<qsizetype>(i)];
            if (!state.startsWith("failed")) {
                continue;
            }
            // The outcome text is chosen per run, not per row.
            const std::string outcome = row(state) + (run.backups > 0 ? ", a backup is asked for" : ", no backup");
            if (run.sims[i].empty()) {
                RecordFault({"several radios", "opening the port", "no such port", "", outcome});
            } else {
                RecordFault(SimOptionsRecord("several radios", run.sims[i], Transfer::Write, kModelVM50, outcome));
            }
        }
    }
}

// With the radios backed up first, each radio's old memory is kept before it is written; a radio
// of another band is found by that read and left alone, with nothing kept of it.
TEST(WriteSeveralWindow, BackupFirstKeepsEachRadiosOldMemoryBeforeItsWrite) {
    const RadioImage image = RandomImage(6, kModelVM50);
    const RadioImage old = RandomImage(7, kModelVM50);
    // The folder name includes the process id, so test processes running at the same time do not
    // share files.
    const QString folder =
        QDir::temp().filePath(QStringLiteral("vm-several-backup-%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(folder);
    const std::string oldPath = QDir(folder).filePath(QStringLiteral("old.bin")).toStdString();
    const std::string afterPath = QDir(folder).filePath(QStringLiteral("after.bin")).toStdString();
    const std::string vhfPath = QDir(folder).filePath(QStringLiteral("vhf.bin")).toStdString();
    {
        // The scope closes the stream, so old.bin is complete before the simulator is started on
        // it.
        std::ofstream out(oldPath, std::ios::binary);
        out.write(reinterpret_cast<const char*>(old.bytes().data()), static_cast<std::streamsize>(kImageSize));
    }
    SimProcess good(VMPROG_SIM_PATH, {"--no-pacing", "--image", oldPath, "--save", afterPath});
    const std::vector<std::string> vhfOptions = {"--no-pacing", "--model", "0x03", "--save", vhfPath};
    SimProcess vhf(VMPROG_SIM_PATH, vhfOptions);
    const QList<WriteSeveralDialog::Port> ports = {{1, QString::fromStdString(good.device())},
                                                   {2, QString::fromStdString(vhf.device())}};
    ScriptedPrompter prompter;
    WriteSeveralDialog window(image, kModelVM50, ports, false, Language::English, prompter);
    std::vector<RadioImage> kept;
    // The callback gets each radio's memory as read before its write. Returning true lets the
    // write go on. The other-band radio never reaches it, so only one image is kept.
    window.setBackupFirst([&kept](const RadioImage& radio) {
        kept.push_back(radio);
        return true;
    });
    window.show();
    ASSERT_TRUE(runToTheEnd(window));
    const QStringList states = {"done", "failed: another band, nothing was written"};
    EXPECT_EQ((QStringList{window.stateText(0), window.stateText(1)}), states);
    ASSERT_EQ(kept.size(), 1U);
    RecordFault(SimOptionsRecord("several radios", vhfOptions, Transfer::Write, kModelVM50,
                                 "with the radios backed up first: " + row(states[1]) + ", nothing kept of it"));
    // Only bytes from 0x0100 up are compared, both for the kept memory and for the written one.
    for (std::size_t address = 0x0100; address < kImageSize; ++address) {
        ASSERT_EQ(kept.front().byte(address), old.byte(address)) << std::hex << address;
    }
    good.stop();
    vhf.stop();
    std::ifstream after(afterPath, std::ios::binary);
    const Bytes written((std::istreambuf_iterator<char>(after)), {});
    ASSERT_EQ(written.size(), kImageSize);
    for (std::size_t address = 0x0100; address < kImageSize; ++address) {
        ASSERT_EQ(written[address], image.byte(address)) << std::hex << address;
    }
    std::ifstream vhfAfter(vhfPath, std::ios::binary);
    const Bytes untouched((std::istreambuf_iterator<char>(vhfAfter)), {});
    // The other-band simulator's saved memory must still equal the default VM40 image, so nothing
    // was written to it.
    const RadioImage vhfDefault = DefaultImage(kModelVM40, kDefaultPowerOnPassword);
    EXPECT_EQ(untouched, Bytes(vhfDefault.bytes().begin(), vhfDefault.bytes().end()));
    QDir(folder).removeRecursively();
}

TEST(SeveralPorts, OnlyPortsThatOpenCanBeChosenAndOkNeedsOne) {
    PtyDevice a;
    PtyDevice b;
    // The catalog starts with no entries. The overrides supply ports 1 to 3, the second of which
    // cannot be opened, and port 7 has no device at all.
    PortCatalog catalog(QList<SerialPortEntry>{});
    catalog.setOverrides({a.path(), "/nonexistent/ttyUSB9", b.path()});
    // Ports 1, 2 and 7 are remembered, but only port 1 can be opened, so only it starts out
    // ticked.
    SeveralPortsDialog dialog(catalog, {1, 2, 7}, Language::English);
    dialog.show();
    auto* ok = dialog.findChild<QPushButton*>("okButton");
    const auto check = [&](int port) { return dialog.findChild<QCheckBox*>(QStringLiteral("portBox%1").arg(port)); };
    EXPECT_TRUE(check(1)->isEnabled());
    EXPECT_FALSE(check(2)->isEnabled());  // a device that cannot be opened
    EXPECT_TRUE(check(3)->isEnabled());
    EXPECT_FALSE(check(7)->isEnabled());                 // no device at all
    EXPECT_EQ(dialog.selectedPorts(), (QList<int>{1}));  // the remembered ports that can be used
    EXPECT_TRUE(ok->isEnabled());

    // Unticking port 1 leaves nothing chosen, and OK is disabled until a port is ticked again.
    QTest::mouseClick(check(1), Qt::LeftButton);
    EXPECT_TRUE(dialog.selectedPorts().isEmpty());
    EXPECT_FALSE(ok->isEnabled());
    QTest::mouseClick(check(3), Qt::LeftButton);
    QTest::mouseClick(check(1), Qt::LeftButton);
    // The selected ports come back in port order, even though port 3 was ticked before port 1.
    EXPECT_EQ(dialog.selectedPorts(), (QList<int>{1, 3}));
    EXPECT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace vm::test
