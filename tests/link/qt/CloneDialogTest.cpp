// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "CloneDialog.h"
#include "Configuration.h"
#include "Document.h"
#include "EmbeddedMessageReader.h"
#include "ImageBytes.h"
#include "ScriptedPrompter.h"
#include "SimFaultRecords.h"
#include "SimProcess.h"

namespace vm::test {
namespace {

namespace fault = vm::test::fault;

// Runs a modal window the way the program does, waiting until it has closed itself.
void waitUntilClosed(ScriptedPrompter& prompter) {
    // The script takes the place of whatever the prompter would do with a dialog: it runs the
    // event loop until the window closes itself, and the expectation fails if that takes longer
    // than 60000 ms.
    prompter.dialogScript = [](QDialog& dialog) { EXPECT_TRUE(RunUntilClosed(dialog, 60000)); };
}

// Builds a VM40 image whose bytes 0x2000 to 0x23FF come from a Mersenne Twister with the fixed
// seed 5, so every run sees the same memory. The tests check byte 0x2345, which falls inside that
// range and so differs from the default image.
RadioImage radioMemory() {
    RadioImage image = DefaultImage(kModelVM40, kDefaultPowerOnPassword);
    std::mt19937 random(5);
    for (std::size_t a = 0x2000; a < 0x2400; ++a) {
        image.setByte(a, static_cast<std::uint8_t>(random()));
    }
    return image;
}

// Runs the embedded transfer to its end the way the main window waits for it; true when the
// identification rows were replaced.
bool transferDatas(EmbeddedMessageReader& transfer) {
    // The spy is made before start() so that it also catches a finished signal emitted inside
    // start() itself. That is why the emptiness check comes before the wait.
    QSignalSpy ended(&transfer, &EmbeddedMessageReader::finished);
    transfer.start();
    // If the signal has already come, the wait is skipped. Otherwise it waits up to 60000 ms for
    // one emission.
    if (ended.isEmpty() && !ended.wait(60000)) {
        ADD_FAILURE() << "the embedded transfer did not end";
        return false;
    }
    EXPECT_EQ(ended.count(), 1);
    // The first argument of the first emission is the bool that finished carries; it is read as
    // the result.
    return ended.first().first().toBool();
}

// Writes exactly kImageSize raw bytes with no header and returns the path as the std::string that
// the simulator options take. A failed open only fails the expectation; the function still goes on
// and returns the path.
std::string saveRaw(const RadioImage& image, const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(image.bytes().data()), static_cast<qint64>(kImageSize));
    return path.toStdString();
}

// What the window showed, for the fault records.
std::string shown(const QString& text) { return "the window shows \"" + text.toStdString() + "\""; }

// Each test gets a fresh prompter, which records every message and gives the scripted answers, and
// a fresh default document. Image files go into a temporary directory that is removed with the
// fixture.
class CloneDialogTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // A window on the document's configuration, as the main window makes it.
    std::unique_ptr<CloneDialog> makeWindow(CloneDirection direction, const QString& port) {
        // The window works on a copy of the document's configuration and shows its questions and
        // messages through the shared prompter.
        return std::make_unique<CloneDialog>(direction, document.configuration(), Language::English, prompter, port);
    }
    ScriptedPrompter prompter;
    Document document;
    QTemporaryDir m_dir;
};

TEST_F(CloneDialogTest, ReadReplacesTheImageWhenComplete) {
    const RadioImage memory = radioMemory();
    // --no-pacing is passed to the simulator, and --image makes it answer with the memory just
    // saved.
    SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--image", saveRaw(memory, path("radio.bin"))});
    ASSERT_FALSE(sim.device().empty());
    const auto window = makeWindow(CloneDirection::Read, QString::fromStdString(sim.device()));
    EXPECT_EQ(window->windowTitle(), "Read data from radio");
    EXPECT_EQ(window->progressText(), "Completion percentage:  0%");
    std::vector<Configuration> read;
    QObject::connect(window.get(), &CloneDialog::readCompleted,
                     [&read](const Configuration& radio) { read.push_back(radio); });
    // The spy shadows the shown() helper inside this test; it records every progressChanged
    // emission as a list of its two arguments.
    QSignalSpy shown(window.get(), &CloneDialog::progressChanged);
    // The single Ok answers the closing message. A read without faults is expected to ask nothing
    // else.
    prompter.answers = {Answer::Ok};
    waitUntilClosed(prompter);
    // The timer starts just before the dialog runs, so elapsed() bounds how long progress could be
    // reported.
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(prompter.runDialog(*window), QDialog::Accepted);

    ASSERT_EQ(read.size(), 1U);
    EXPECT_EQ(window->progressText(), "Completion percentage:  100%");
    // The bars follow the 1,024 blocks a few times a second, not block by block, and end full.
    ASSERT_FALSE(shown.isEmpty());
    // This allows at most one update per 100 ms plus three. For example, a read taking 1500 ms may
    // emit at most 1500 / 100 + 3 = 18 progressChanged signals.
    EXPECT_LE(shown.count(), clock.elapsed() / 100 + 3);
    // The last emission must carry {1024, 1024}, that is, all blocks done out of all blocks.
    EXPECT_EQ(shown.last(), (QList<QVariant>{1024, 1024}));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Reading completed!");
    EXPECT_EQ(prompter.messages[0].title, "Velmar VM40&VM50 ");
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(read[0].modelCode(), kModelVM40);
    EXPECT_EQ(read[0].limits(), BandLimitsFor(kModelVM40));
    EXPECT_EQ(read[0].image().byte(0x2345), memory.byte(0x2345));
    // The window only hands out the read through readCompleted, so the document must still equal a
    // default Configuration.
    EXPECT_EQ(document.configuration(), Configuration());  // what becomes of the read is the caller's
}

TEST_F(CloneDialogTest, AFailedReadLeavesTheImageUntouched) {
    // --silent-after 100 is what drives the window into its Retry/Cancel question, as the message
    // checks below show.
    const std::vector<std::string> options = {"--no-pacing", "--image", saveRaw(radioMemory(), path("radio.bin")),
                                              "--silent-after", "100"};
    SimProcess sim(VMPROG_SIM_PATH, options);
    const auto window = makeWindow(CloneDirection::Read, QString::fromStdString(sim.device()));
    QSignalSpy read(window.get(), &CloneDialog::readCompleted);
    // Cancel answers that question. The count check then proves that no other message follows it.
    prompter.answers = {Answer::Cancel};
    waitUntilClosed(prompter);
    EXPECT_EQ(prompter.runDialog(*window), QDialog::Rejected);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Check Connection. Retry or Cancel?");
    EXPECT_EQ(prompter.messages[0].title, "Error");
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(prompter.messages[0].buttons, MessageButtons::RetryCancel);
    // The spy on readCompleted must stay empty: a cancelled read emits nothing.
    EXPECT_TRUE(read.isEmpty());  // nothing of the radio is handed out
    RecordFault(SimFaultRecord("read", SimFaultsOf(options), Transfer::Read,
                               shown(prompter.messages[0].text) + "; Cancel: the image untouched"));
}

TEST_F(CloneDialogTest, WriteChecksTheRadiosBand) {
    // The simulator reports the model 3 that it is given. The test expects the write to be refused
    // with the band message, and to end Rejected, rather than to write.
    const std::vector<std::string> options = {"--no-pacing", "--model", "3"};
    SimProcess sim(VMPROG_SIM_PATH, options);
    const auto window = makeWindow(CloneDirection::Write, QString::fromStdString(sim.device()));
    EXPECT_EQ(window->windowTitle(), "Write data to radio");
    prompter.answers = {Answer::Ok};
    waitUntilClosed(prompter);
    EXPECT_EQ(prompter.runDialog(*window), QDialog::Rejected);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Frequencys is wrong!");
    EXPECT_EQ(prompter.messages[0].title, "Velmar VM40&VM50 ");
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Critical);
    RecordFault(
        SimOptionsRecord("write", options, Transfer::Write, document.modelCode(), shown(prompter.messages[0].text)));
}

TEST_F(CloneDialogTest, PortThatCannotBeOpened) {
    // The name points into the temporary directory, where no such file exists, so opening it
    // fails.
    const auto window = makeWindow(CloneDirection::Read, path("no-such-port"));
    prompter.answers = {Answer::Ok};
    waitUntilClosed(prompter);
    EXPECT_EQ(prompter.runDialog(*window), QDialog::Rejected);
    // portFailed() is what tells this close apart from a cancelled transfer. The message that
    // follows is a Warning, not Critical.
    EXPECT_TRUE(window->portFailed());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "Velmar VM40&VM50 ");
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
    // The record's fourth field is left empty here.
    RecordFault({"read", "opening the port", "no such port", "", "the window warns and closes"});
}

TEST_F(CloneDialogTest, EmbeddedTransferReplacesOnlyTheIdentificationRows) {
    RadioImage memory = radioMemory();
    const std::string date = "2026-11-30";
    // Ten characters are copied to 0x0030 to 0x0039, inside the identification rows, so the
    // transfer has a known text to bring over.
    std::copy(date.begin(), date.end(), memory.range(0x0030, 10).begin());
    SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--image", saveRaw(memory, path("radio.bin"))});
    const RadioImage before = document.image();
    // The parent is nullptr, so the transfer's lifetime is this stack frame.
    EmbeddedMessageReader transfer(document, prompter, QString::fromStdString(sim.device()), nullptr);
    ASSERT_TRUE(transferDatas(transfer));
    EXPECT_TRUE(prompter.messages.empty());
    for (std::size_t a = 0; a < kImageSize; ++a) {
        // The identification rows are 0x0010 to 0x00FF, which is 240 bytes. Every one of them must
        // match the radio, and every byte outside them must still match the document as it was
        // before.
        const bool identification = a >= 0x0010 && a < 0x0100;
        ASSERT_EQ(document.image().byte(a), identification ? memory.byte(a) : before.byte(a)) << std::hex << a;
    }
    // The document starts as a VM50 and the radio is a VM40, so a model left unchanged shows the
    // transfer does not touch it.
    EXPECT_EQ(document.modelCode(), kModelVM50);  // neither compared nor changed
}

TEST_F(CloneDialogTest, LateAndStrayBytesNeverGiveAWrongRadio) {
    const RadioImage memory = radioMemory();  // a VM40
    // The simulator is given a late answer and two groups of stray bytes, so that the read meets
    // both timing and framing noise.
    const std::vector<std::string> options = {"--no-pacing",   "--image",       saveRaw(memory, path("radio.bin")),
                                              "--late-answer", "2:200",         "--extra-bytes",
                                              "1:E9",          "--extra-bytes", "90:06"};
    SimProcess sim(VMPROG_SIM_PATH, options);
    const auto window = makeWindow(CloneDirection::Read, QString::fromStdString(sim.device()));
    std::optional<Configuration> read;
    QObject::connect(window.get(), &CloneDialog::readCompleted, [&read](const Configuration& radio) { read = radio; });
    prompter.answers = {Answer::Ok};
    waitUntilClosed(prompter);
    EXPECT_EQ(prompter.runDialog(*window), QDialog::Accepted);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Reading completed!");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->modelCode(), kModelVM40);
    // Bytes 0x0000 to 0x000F are left out of this comparison. Every later byte must equal the
    // radio's memory.
    for (std::size_t a = 0x0010; a < kImageSize; ++a) {
        ASSERT_EQ(read->image().byte(a), memory.byte(a)) << std::hex << a;
    }
    RecordFault(SimFaultRecord("read", SimFaultsOf(options), Transfer::Read,
                               shown(prompter.messages[0].text) + ", the image is exactly the radio's, right model"));
}

TEST_F(CloneDialogTest, APortThatGoesAwayEndsTheTransferAndSaysWhatTheRadioHolds) {
    struct Case {
        CloneDirection direction;
        std::vector<QString> texts;
    };
    const Case cases[] = {
        {CloneDirection::Read, {"The connection to the radio was lost: the communication port stopped working."}},
        {CloneDirection::Write,
         {"The connection to the radio was lost: the communication port stopped working.\nThe write did not "
          "complete. The radio now holds a partly written configuration: write it again."}},
    };
    for (const Case& c : cases) {
        const bool write = c.direction == CloneDirection::Write;
        SCOPED_TRACE(write ? "write" : "read");
        // The prompter is shared across cases, so messages from the previous case are cleared
        // first. The size check below then counts only this case.
        prompter.messages.clear();
        // --hang-up-after 400 makes the simulated port go away partway through. Only the direction
        // differs between the two cases.
        const std::vector<std::string> options = {"--no-pacing", "--model", "0x31", "--hang-up-after", "400"};
        SimProcess sim(VMPROG_SIM_PATH, options);
        const auto window = makeWindow(c.direction, QString::fromStdString(sim.device()));
        QSignalSpy read(window.get(), &CloneDialog::readCompleted);
        prompter.answers = {Answer::Ok};
        waitUntilClosed(prompter);
        EXPECT_EQ(prompter.runDialog(*window), QDialog::Rejected);
        ASSERT_EQ(prompter.messages.size(), 1u);
        // The read case expects only the lost-port sentence. The write case also expects a second
        // line saying the radio is left partly written.
        EXPECT_EQ(prompter.messages[0].text, c.texts[0]);
        EXPECT_EQ(prompter.messages[0].title, "Velmar VM40&VM50 ");
        EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Critical);
        // The window must have closed the port itself by the time the dialog ends.
        EXPECT_FALSE(window->portOpen());
        EXPECT_TRUE(read.isEmpty());
        RecordFault(SimFaultRecord(write ? "write" : "read", SimFaultsOf(options),
                                   write ? Transfer::Write : Transfer::Read,
                                   shown(c.texts[0]) + ", the port closed, the image untouched"));
    }
}

TEST_F(CloneDialogTest, APortLostWhileTheQuestionIsOpenIsClosedAtOnce) {
    const std::vector<std::string> options = {"--no-pacing", "--model", "0x31", "--silent-after", "50"};
    // The simulator is held in a unique_ptr so that the callback can destroy it in the middle of
    // the dialog.
    auto sim = std::make_unique<SimProcess>(VMPROG_SIM_PATH, options);
    const auto window = makeWindow(CloneDirection::Write, QString::fromStdString(sim->device()));
    bool closedDuringQuestion = false;
    // whileAsking is called for each message while it is shown. Only the Retry/Cancel question
    // acts; the closing message returns at once.
    prompter.whileAsking = [&](const Message& message) {
        if (message.buttons != MessageButtons::RetryCancel) {
            return;
        }
        sim.reset();  // the adapter is pulled while the user reads the question
        // A dead port left open would keep failing and busy the program meanwhile.
        for (int i = 0; i < 50 && window->portOpen(); ++i) {
            QTest::qWait(10);
        }
        closedDuringQuestion = !window->portOpen();
    };
    // Retry answers the question and Ok answers the closing message. That is why exactly two
    // messages are expected.
    prompter.answers = {Answer::Retry, Answer::Ok};
    waitUntilClosed(prompter);
    EXPECT_EQ(prompter.runDialog(*window), QDialog::Rejected);
    EXPECT_TRUE(closedDuringQuestion);
    ASSERT_EQ(prompter.messages.size(), 2u);
    const QString lost = "The connection to the radio was lost: the communication port stopped working.";
    const QString partly = "partly written";
    // Only the first line is compared in full. The partly-written remark is only searched for
    // anywhere in the text.
    EXPECT_EQ(prompter.messages[1].text.section('\n', 0, 0), lost);
    EXPECT_NE(prompter.messages[1].text.indexOf(partly), -1);
    RecordFault({"write", "while the question is open", fault::kLineClosed, "the simulator stopped",
                 "the port is closed at once; after Retry " + shown(lost) + " and \"…" + partly.toStdString() + "…\""});
}

TEST_F(CloneDialogTest, EmbeddedTransferWithAStrayByteOnASlowLineNeverStoresWrongRows) {
    RadioImage memory = radioMemory();
    const std::string date = "2026-11-30";
    std::copy(date.begin(), date.end(), memory.range(0x0030, 10).begin());
    // At 9600 baud the simulator paces its bytes, unlike the --no-pacing runs, and --extra-bytes
    // 6:06 adds a stray byte.
    const std::vector<std::string> options = {"--baud",        "9600", "--image", saveRaw(memory, path("radio.bin")),
                                              "--extra-bytes", "6:06"};
    SimProcess sim(VMPROG_SIM_PATH, options);
    const RadioImage before = document.image();
    EmbeddedMessageReader transfer(document, prompter, QString::fromStdString(sim.device()), nullptr);
    prompter.answers = {Answer::Cancel};
    // With Cancel as the answer the transfer must end false, and the check below confirms the
    // image is still what it was.
    EXPECT_FALSE(transferDatas(transfer));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Check Connection. Retry or Cancel?");
    EXPECT_EQ(document.image(), before);
    RecordFault(
        SimFaultRecord("identification", SimFaultsOf(options), Transfer::Identification,
                       "on a paced line " + shown(prompter.messages[0].text) + "; Cancel: the image untouched"));

    // Retry starts over and then reads the rows as they are.
    prompter.messages.clear();
    // The first attempt's messages are cleared so that the count covers only the second run. A new
    // simulator with the same faults and the same memory is used, and Retry is answered to the
    // question this time.
    prompter.answers = {Answer::Retry};
    SimProcess again(VMPROG_SIM_PATH,
                     {"--baud", "9600", "--image", saveRaw(memory, path("radio.bin")), "--extra-bytes", "6:06"});
    EmbeddedMessageReader second(document, prompter, QString::fromStdString(again.device()), nullptr);
    ASSERT_TRUE(transferDatas(second));
    // The ten characters at 0x0030 must now equal the text placed in the radio's memory.
    EXPECT_EQ(std::string(document.image().range(0x0030, 10).begin(), document.image().range(0x0030, 10).end()), date);
    RecordFault(SimFaultRecord("identification", SimFaultsOf(options), Transfer::Identification,
                               "on a paced line, answering Retry: the production date is read exactly"));
}

// A write runs its whole plan in the one window: the backup read first when asked, the write,
// the read back when verifying. The title says which step runs, a write that reached the radio
// is announced once, and the last message says how it all ended.
TEST_F(CloneDialogTest, AWriteShowsEachStepOfItsPlanAndEndsWithItsVerdict) {
    // RandomImage with seed 8 gives the radio's prior memory. Writing it to old.bin lets the cases
    // that load it check that a backup captured it.
    const RadioImage old = RandomImage(8, kModelVM50);
    const std::string oldMemory = saveRaw(old, path("old.bin"));
    const QString write = "Write data to radio";
    const QString backingUp = "Backing up the radio";
    const QString verifying = "Verifying";
    struct Case {
        const char* name;
        std::vector<std::string> sim;
        bool backupFirst;
        bool keepSucceeds;
        // Answers are used in order: first any Retry/Cancel questions, then the closing message.
        std::vector<Answer> answers;  // to the questions, then the last message
        QStringList titles;           // as the window changed to them
        QString last;                 // the last message
        int result;
        // This is the expected number of writeReachedRadio emissions. It is 1 whenever the write
        // step ran, even when verification then finds a difference.
        int reached;              // writeReachedRadio emitted
        // This counts calls to the backup callback, including one whose keeping fails. That is why
        // the case whose backup cannot be kept still expects 1.
        std::size_t keptBackups;  // backups handed to be kept
    };
    const Case cases[] = {
        {"written and verified",
         {"--model", "0x31"},
         false,
         true,
         {Answer::Ok},
         {verifying},
         "Writing completed!\nVerified: the radio holds the image.",
         QDialog::Accepted,
         1,
         0},
        {"a frame the radio acknowledged but did not keep",
         {"--image", oldMemory, "--ignore-write", "5"},  // the old memory stays in the block
         false,
         true,
         {Answer::Ok},
         {verifying},
         "Writing completed, but the radio does not hold the image. Blocks that differ (1): 0x0140",
         QDialog::Accepted,
         1,
         0},
        {"kept first, then written and verified",
         {"--image", oldMemory},
         true,
         true,
         {Answer::Ok},
         {backingUp, write, verifying},
         "Writing completed!\nVerified: the radio holds the image.",
         QDialog::Accepted,
         1,
         1},
        {"a radio of another band is left alone",
         {"--model", "0x03"},
         true,
         true,
         {Answer::Ok},
         {backingUp},
         "Nothing was written: the radio is of another band than the image.",
         QDialog::Rejected,
         0,
         0},
        {"a backup that cannot be kept writes nothing",
         {"--image", oldMemory},
         true,
         false,
         {Answer::Ok},
         {backingUp},
         "Nothing was written: the backup of the radio could not be saved.",
         QDialog::Rejected,
         0,
         1},
        {"a backup read the radio stops answering",
         {"--model", "0x31", "--silent-after", "50"},
         true,
         true,
         {Answer::Cancel, Answer::Ok},
         {backingUp},
         "Nothing was written: the radio could not be read for the backup.",
         QDialog::Rejected,
         0,
         0},
    };
    // Each case gets its own simulator and window. Only the prompter is reused, and its messages
    // are cleared at the start of each case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.messages.clear();
        std::vector<std::string> options = {"--no-pacing"};
        // --no-pacing comes first, and then the case's own options.
        options.insert(options.end(), c.sim.begin(), c.sim.end());
        SimProcess sim(VMPROG_SIM_PATH, options);
        CloneDialog window(CloneDirection::Write, document.configuration(), Language::English, prompter,
                           QString::fromStdString(sim.device()), true);
        std::vector<RadioImage> kept;
        if (c.backupFirst) {
            // The callback records every image it is given and returns the case's keepSucceeds,
            // which decides whether the plan goes on to the write.
            window.setBackupFirst([&](const RadioImage& radio) {
                kept.push_back(radio);
                return c.keepSucceeds;
            });
        }
        QStringList titles;
        // The connection is made after construction, so the initial title is not recorded. In the
        // first case only Verifying appears, even though the window opens with the write title.
        QObject::connect(&window, &QWidget::windowTitleChanged, [&titles](const QString& title) { titles << title; });
        QSignalSpy reached(&window, &CloneDialog::writeReachedRadio);
        prompter.answers.assign(c.answers.begin(), c.answers.end());
        waitUntilClosed(prompter);
        EXPECT_EQ(prompter.runDialog(window), c.result);
        EXPECT_EQ(titles, c.titles);
        ASSERT_FALSE(prompter.messages.empty());
        // Comparing as std::string makes gtest print both texts readably on mismatch.
        EXPECT_EQ(prompter.messages.back().text.toStdString(), c.last.toStdString());
        EXPECT_EQ(reached.count(), c.reached);
        ASSERT_EQ(kept.size(), c.keptBackups);
        for (const RadioImage& backup : kept) {
            // Each backup must hold the old memory's byte at 0x2345, not the image being written,
            // which shows the backup was read before the write.
            EXPECT_EQ(backup.byte(0x2345), old.byte(0x2345));  // the radio's memory before the write
        }
    }
}

}  // namespace
}  // namespace vm::test
