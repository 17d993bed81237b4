// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>
#include <optional>

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QtTest/QTest>

#include "NavigationTree.h"
#include "ShellFixture.h"
#include "SimProcess.h"

namespace vm::test {
namespace {

// Runs a read and then a write against the simulator, started on an encoded image file. The
// prompter's scripted answers settle each question, and the indexes checked later count every
// message shown since the window started.
TEST_F(ShellTest, ReadTheRadioThroughTheMainWindow) {
    RadioImage memory = DefaultImage(kModelVM40, kDefaultPowerOnPassword);
    memory.setByte(0x2000, 0x01);
    memory.setByte(0x2001, 0x47);  // channel 0 at 147 MHz
    memory.setByte(0x0100, 0xFE);
    writeFile("radio.tw", EncodeImageFile(memory));
    SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--image", path("radio.tw").toStdString()});
    MainWindow& w = start();
    // The override points transfers at the simulator's device instead of a numbered port, so it is
    // set before any command is dispatched.
    w.radio().setPortOverride(QString::fromStdString(sim.device()));

    // With Cancel as the only answer, the read stops at its first question: one message and no
    // transfer dialog run.
    prompter.answers = {Answer::Cancel};
    w.dispatch(Command::Read);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Read data from radio.\nDo you wish to continue?");
    EXPECT_EQ(prompter.messages[0].title, "Velmar VM40&VM50");
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(prompter.messages[0].buttons, MessageButtons::OkCancel);
    EXPECT_TRUE(prompter.dialogsRun.empty());

    prompter.answers = {Answer::Ok, Answer::Ok};
    LetTransfersRun(prompter);
    std::vector<std::pair<int, int>> bar;  // the status bar's progress: value, maximum
    // The watcher is the connection's context object. Declared after `bar`, it is destroyed first,
    // which disconnects the lambda before the vector it writes to goes away.
    QObject watcher;
    // Each value is paired with the maximum at that moment. A pair (1024, 1024) therefore means a
    // full count against a maximum of 1024, not merely a value of 1024 on some larger bar.
    QObject::connect(w.progressBar(), &QProgressBar::valueChanged, &watcher,
                     [&](int value) { bar.emplace_back(value, w.progressBar()->maximum()); });
    w.dispatch(Command::Read);
    ASSERT_FALSE(bar.empty());
    EXPECT_NE(std::find(bar.begin(), bar.end(), std::pair(1024, 1024)), bar.end());  // every block counted
    EXPECT_EQ(bar.back().first, 0);  // and back to empty once the window has closed
    // Three messages: the question cancelled above, this read's question, and the completion
    // message.
    ASSERT_EQ(prompter.messages.size(), 3u);
    EXPECT_EQ(prompter.messages[2].text, "Reading completed!");
    EXPECT_EQ(document().modelCode(), kModelVM40);
    EXPECT_EQ(w.statusPanel(4)->text(), "Velmar VM40");
    EXPECT_EQ(w.treeView()->node(TreeNode::Root)->text(0), "Velmar VM40");
    // The caption holds the program's title and the model's bands. The window title checked below
    // starts with the document's name and a star, for unsaved.
    EXPECT_EQ(w.caption(), "Velmar VM40&VM50   [Velmar VM40: RX(136-173.9975MHz) TX(136-173.9975MHz)]");
    // Grid rows are 1-based, so row 1 is channel 0, whose bytes 0x01 0x47 at 0x2000 show as
    // 147.00000.
    EXPECT_EQ(gridText(1, kColRx), "147.00000");
    // what was read is in no file yet: unsaved and untitled
    EXPECT_TRUE(document().isModified());
    EXPECT_TRUE(document().filePath().isEmpty());
    EXPECT_TRUE(w.windowTitle().startsWith("Read from radio* - ")) << w.windowTitle().toStdString();

    // and back into the radio after an edit
    startTyping(1, kColName, "HOME");
    prompter.answers = {Answer::Ok, Answer::Ok};
    w.dispatch(Command::Write);
    // Five messages in all: the three from the read, then the write's question and its result.
    ASSERT_EQ(prompter.messages.size(), 5u);
    EXPECT_EQ(prompter.messages[3].text,
              "Write data to radio.\nDo you wish to continue?\nVerification adds about 28 s.");
    EXPECT_EQ(prompter.messages[4].text, "Writing completed!\nVerified: the radio holds the image.");
    // Offset 19 of channel 0's record at 0x2000 holds the first character of the name cell, the
    // 'H' typed above.
    EXPECT_EQ(image().byte(0x2000 + 19), 'H');  // the command committed the open cell first
    EXPECT_TRUE(document().isModified());       // a write saves no file
}

// A write is read back into an image of its own and compared; Radio > Verify After Writing
// switches that off, and the setting is kept.
TEST_F(ShellTest, AWriteIsReadBackUnlessVerificationIsSwitchedOff) {
    // Each byte is set to a*7+3 mod 256; for example, address 0 holds 3, address 1 holds 10 and
    // address 37 holds 262-256=6. A read back that reached the document would therefore show at
    // block 0x0140 (checked below).
    RadioImage memory;  // every block differs from the image the program writes
    for (std::size_t a = 0; a < kImageSize; ++a) {
        memory.setByte(a, static_cast<std::uint8_t>(a * 7 + 3));
    }
    memory.setByte(0x0017, kModelVM50);
    // Here the simulator gets the raw bytes, not an image encoded with EncodeImageFile.
    writeFile("radio.bin", Bytes(memory.bytes().begin(), memory.bytes().end()));
    MainWindow& w = start();
    ASSERT_TRUE(w.action(Command::VerifyWrites)->isCheckable());
    // Verification starts on. The cases depend on that and switch it off once, for the last case
    // only.
    EXPECT_TRUE(w.action(Command::VerifyWrites)->isChecked());
    LetTransfersRun(prompter);
    std::vector<std::pair<int, int>> bar;  // the status bar's progress: value, maximum
    QObject watcher;
    QObject::connect(w.progressBar(), &QProgressBar::valueChanged, &watcher,
                     [&](int value) { bar.emplace_back(value, w.progressBar()->maximum()); });
    struct Case {
        const char* name;
        std::vector<std::string> faults;
        QString question;
        QString result;
        MessageIcon icon;
        bool readBack;  // a whole read back shows on the status bar
    };
    const QString ask = "Write data to radio.\nDo you wish to continue?";
    const std::vector<Case> cases = {
        {"verified",
         {},
         ask + "\nVerification adds about 28 s.",
         "Writing completed!\nVerified: the radio holds the image.",
         MessageIcon::Information,
         true},
        {"a block lost",
         {"--ignore-write", "5"},
         ask + "\nVerification adds about 28 s.",
         "Writing completed, but the radio does not hold the image. Blocks that differ (1): 0x0140",
         MessageIcon::Warning,
         true},
        // The write takes 1,012 requests; the read back would take 1,027.
        {"the line goes dead in the read back",
         {"--hang-up-after", "1020"},
         ask + "\nVerification adds about 28 s.",
         "Writing completed, but it could not be verified: the radio could not be read back.",
         MessageIcon::Warning,
         false},
        {"switched off", {"--ignore-write", "5"}, ask, "Writing completed!", MessageIcon::Information, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the last case asks the bare question, so VerifyWrites is toggled exactly once.
        // Since the setting persists in `w` between iterations, reordering the cases would change
        // which writes are verified.
        if (c.question == ask) {
            w.dispatch(Command::VerifyWrites);
            EXPECT_FALSE(w.action(Command::VerifyWrites)->isChecked());
        }
        std::vector<std::string> options = {"--no-pacing", "--image", path("radio.bin").toStdString()};
        // The fault options go after the image options on the simulator's command line.
        options.insert(options.end(), c.faults.begin(), c.faults.end());
        SimProcess sim(VMPROG_SIM_PATH, options);
        w.radio().setPortOverride(QString::fromStdString(sim.device()));
        // Messages and progress are cleared for each case, so indexes 0 and 1 refer to this write
        // alone.
        prompter.messages.clear();
        bar.clear();
        prompter.answers = {Answer::Ok, Answer::Ok};
        w.dispatch(Command::Write);
        ASSERT_EQ(prompter.messages.size(), 2u);
        EXPECT_EQ(prompter.messages[0].text, c.question);
        EXPECT_EQ(prompter.messages[1].text, c.result);
        EXPECT_EQ(prompter.messages[1].icon, c.icon);
        // The write's own progress reaches 1009 of 1009 in every case. A 1024 of 1024 count
        // appears only when a whole read back ran.
        EXPECT_NE(std::find(bar.begin(), bar.end(), std::pair(1009, 1009)), bar.end());
        EXPECT_EQ(std::find(bar.begin(), bar.end(), std::pair(1024, 1024)) != bar.end(), c.readBack);
        // the read back, which holds the radio's own block 0x0140, never reaches the document
        EXPECT_FALSE(std::ranges::equal(image().range(0x0140, 16), memory.range(0x0140, 16)));
    }
    // The setting is stored as "0". Destroying the window and starting another on the same
    // settings shows that the unchecked state is read at start.
    EXPECT_EQ(settings->read("VerifyWrites"), "0");
    // `w` refers to the destroyed window from here on and is not used again.
    window.reset();
    MainWindow& again = start();
    EXPECT_FALSE(again.action(Command::VerifyWrites)->isChecked());
}

TEST_F(ShellTest, RadioInformationAndEmbeddedTransfer) {
    RadioImage memory = DefaultImage(0x31, kDefaultPowerOnPassword);
    const std::string date = "2026-10-09";
    // The ten characters go into the simulator's memory at 0x0030 to 0x0039, not into the
    // document.
    std::copy(date.begin(), date.end(), memory.range(0x0030, 10).begin());
    writeFile("radio.tw", EncodeImageFile(memory));
    SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--image", path("radio.tw").toStdString()});
    MainWindow& w = start();
    w.radio().setPortOverride(QString::fromStdString(sim.device()));

    QString shownDate;
    QStringList titles;
    // The script runs for each dialog the prompter runs. It records the date field and the title,
    // then rejects, so each dialog closes without a change.
    prompter.dialogScript = [&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "radioInfoWindow");
        shownDate = dialog.findChild<QLineEdit*>("productionDateField")->text();
        titles << dialog.windowTitle();
        dialog.reject();
    };
    w.dispatch(Command::RadioInformation);  // the identification rows of the current image: undated
    // This first window shows the open document's image, which never received the date written to
    // the simulator.
    EXPECT_NE(shownDate, "2026-10-09");
    w.dispatch(Command::EmbeddedMessage);  // the transfer runs on from the event loop; the window opens at its end
    EXPECT_FALSE(w.isEnabled());           // and the main window takes no input meanwhile
    // The transfer finishes asynchronously, so this spins the event loop for up to 60 s until the
    // second dialog has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.dialogsRun.size() == 2; }, 60000));
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(shownDate, "2026-10-09");
    EXPECT_EQ(prompter.dialogsRun, (std::vector<QString>{"radioInfoWindow", "radioInfoWindow"}));
    EXPECT_EQ(titles, (QStringList{"Radio Information", "Embedded Message"}));  // each says what it shows
    // After the embedded transfer, the document's image holds the radio's date; '2' is its first
    // character.
    EXPECT_EQ(image().byte(0x0030), '2');
}

// Radio > Test Connection tells which radio answered on the chosen port and how fast, or why
// none did; the configuration stays as it was.
TEST_F(ShellTest, TestConnectionTellsWhichRadioAnsweredOrWhyNone) {
    MainWindow& w = start();
    const RadioImage before = image();
    std::vector<std::string> silent = {"--no-pacing"};
    for (int request = 1; request <= 8; ++request) {  // "PROGRAM" and its seven retries
        // Each pair tells the simulator to drop the answer to that request number, so requests 1
        // through 8 all go unanswered.
        silent.insert(silent.end(), {"--drop-answer", std::to_string(request)});
    }
    struct Case {
        const char* name;
        std::vector<std::string> sim;  // empty: no radio at all, the port cannot be opened
        QString text;                  // the message, up to the answer times; %1 is the port
        MessageIcon icon;
    };
    const std::vector<Case> cases = {
        {"a VM40",
         {"--no-pacing", "--model", "3"},
         "VM40 (VHF) answered on %1.\nAnswer times: PROGRAM ",
         MessageIcon::Information},
        {"a VM50",
         {"--no-pacing", "--model", "0x31"},
         "VM50 (UHF) answered on %1.\nAnswer times: PROGRAM ",
         MessageIcon::Information},
        {"an unknown code",
         {"--no-pacing", "--identity", "0x44"},
         "A radio of unknown model code 0x44 answered on %1.\nAnswer times: PROGRAM ",
         MessageIcon::Information},
        {"a stray byte",
         {"--no-pacing", "--extra-bytes", "2:06"},
         "VM50 (UHF) answered on %1.\nAnswer times: PROGRAM ",
         MessageIcon::Information},
        {"no answer", silent,
         "No answer from the radio on %1. Check the cable, the port and that the radio is switched on.",
         MessageIcon::Critical},
        {"no port", {}, "Cannot Open Communication Port.\n%1: ", MessageIcon::Critical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An optional lets the no-port case run without a simulator. When one is started, it lives
        // until the end of the iteration.
        std::optional<SimProcess> sim;
        if (!c.sim.empty()) {
            sim.emplace(VMPROG_SIM_PATH, c.sim);
            w.radio().setPortOverride(QString::fromStdString(sim->device()));
        } else {
            // This path in the temporary folder is never created, so the port cannot be opened.
            w.radio().setPortOverride(path("missing-device"));
        }
        prompter.messages.clear();
        prompter.answers = {Answer::Ok};
        w.dispatch(Command::TestConnection);
        // Test Connection answers through the event loop; this waits up to 10 s for its message.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.messages.empty(); }, 10000));
        const Message& shown = prompter.messages.front();
        // Only the start of the text is compared, because the answer times that follow vary; %1
        // becomes the label of port 1.
        EXPECT_TRUE(shown.text.startsWith(c.text.arg(w.radio().ports().label(1)))) << shown.text.toStdString();
        EXPECT_EQ(shown.title, "Test Connection");
        EXPECT_EQ(shown.icon, c.icon);
        // Only the stray-byte case, whose simulator sends extra bytes, must mention a retry; every
        // other case must not.
        EXPECT_EQ(shown.text.contains("Automatic retries: 1"), std::string(c.name) == "a stray byte")
            << shown.text.toStdString();
        EXPECT_TRUE(w.isEnabled());
    }
    // After all six cases, the image is unchanged byte for byte and the document is not marked
    // modified.
    EXPECT_TRUE(std::ranges::equal(image().bytes(), before.bytes()));
    EXPECT_FALSE(document().isModified());
}

TEST_F(ShellTest, PortThatCannotBeOpenedIsReported) {
    MainWindow& w = start();
    w.radio().setPortOverride(path("missing-device"));
    // Three answers: the read's question, a warning under the program's title, then the port
    // error, which has an empty title.
    prompter.answers = {Answer::Ok, Answer::Ok, Answer::Ok};
    LetTransfersRun(prompter);
    w.dispatch(Command::Read);
    ASSERT_EQ(prompter.messages.size(), 3u);
    EXPECT_EQ(prompter.messages[1].title, "Velmar VM40&VM50 ");
    EXPECT_EQ(prompter.messages[1].icon, MessageIcon::Warning);
    EXPECT_EQ(prompter.messages[2].text, "Cannot Open Communication Port.");
    EXPECT_EQ(prompter.messages[2].title, "");
    EXPECT_EQ(prompter.messages[2].icon, MessageIcon::Critical);
    // The failed read leaves the model code as it was at start.
    EXPECT_EQ(document().modelCode(), kModelVM50);
}

TEST_F(ShellTest, PortDialogSetsThePortAndThePanel) {
    MainWindow& w = start();
    // The dialog opens on option 1; the script picks option 3 and accepts it, which sets the
    // session's port and the status panel.
    prompter.dialogScript = [](QDialog& dialog) {
        EXPECT_TRUE(dialog.findChild<QRadioButton*>("portOption1")->isChecked());
        dialog.findChild<QRadioButton*>("portOption3")->setChecked(true);
        dialog.accept();
    };
    w.dispatch(Command::CommunicationPort);
    EXPECT_EQ(window->session().serialPort, 3);
    EXPECT_EQ(w.statusPanel(3)->text(), "COM3");
    // Reopened, the dialog shows option 3, the stored choice; rejecting it keeps port 3.
    prompter.dialogScript = [](QDialog& dialog) {
        EXPECT_TRUE(dialog.findChild<QRadioButton*>("portOption3")->isChecked());
        dialog.reject();
    };
    w.dispatch(Command::CommunicationPort);
    EXPECT_EQ(window->session().serialPort, 3);
}

}  // namespace
}  // namespace vm::test
