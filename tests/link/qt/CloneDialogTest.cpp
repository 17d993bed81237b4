#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>
#include <random>

#include "AppState.h"
#include "CloneDialog.h"
#include "Document.h"
#include "EmbeddedMessageReader.h"
#include "ScriptedPrompter.h"
#include "SimFaultRecords.h"
#include "SimProcess.h"

namespace vm::test {
namespace {

namespace fault = vm::test::fault;

// Runs a modal window the way the program does, waiting until it has closed itself.
void waitUntilClosed(ScriptedPrompter& prompter) {
    prompter.dialogScript = [](QDialog& dialog) { EXPECT_TRUE(RunUntilClosed(dialog, 60000)); };
}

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
    QSignalSpy ended(&transfer, &EmbeddedMessageReader::finished);
    transfer.start();
    if (ended.isEmpty() && !ended.wait(60000)) {
        ADD_FAILURE() << "the embedded transfer did not end";
        return false;
    }
    EXPECT_EQ(ended.count(), 1);
    return ended.first().first().toBool();
}

std::string saveRaw(const RadioImage& image, const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(image.bytes().data()), static_cast<qint64>(kImageSize));
    return path.toStdString();
}

// What the window showed, for the fault records.
std::string shown(const QString& text) { return "the window shows \"" + text.toStdString() + "\""; }

class CloneDialogTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    ScriptedPrompter prompter;
    AppState state{kModelVM50};
    Document document{state};
    QTemporaryDir m_dir;
};

TEST_F(CloneDialogTest, ReadReplacesTheImageWhenComplete) {
    const RadioImage memory = radioMemory();
    SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--image", saveRaw(memory, path("radio.bin"))});
    ASSERT_FALSE(sim.device().empty());
    state.values().cloneDirection = 0;
    CloneDialog window(document, prompter, QString::fromStdString(sim.device()));
    EXPECT_EQ(window.windowTitle(), "Read data from radio");
    EXPECT_EQ(window.progressText(), "Completion percentage:  0%");
    QSignalSpy refreshed(&window, &CloneDialog::readCompleted);
    QSignalSpy shown(&window, &CloneDialog::progressChanged);
    prompter.answers = {Answer::Ok};
    waitUntilClosed(prompter);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(prompter.runDialog(window), QDialog::Accepted);

    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_EQ(window.progressText(), "Completion percentage:  100%");
    // The bars follow the 1,024 blocks a few times a second, not block by block, and end full.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_LE(shown.count(), clock.elapsed() / 100 + 3);
    EXPECT_EQ(shown.last(), (QList<QVariant>{1024, 1024}));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Reading completed!");
    EXPECT_EQ(prompter.messages[0].title, "Velmar VM40&VM50 ");
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(state.modelCode(), kModelVM40);
    EXPECT_EQ(state.limits(), BandLimitsFor(kModelVM40));
    EXPECT_EQ(state.image().byte(0x2345), memory.byte(0x2345));
    EXPECT_FALSE(state.isImageModified());
}

TEST_F(CloneDialogTest, AFailedReadLeavesTheImageUntouched) {
    const std::vector<std::string> options = {"--no-pacing", "--image", saveRaw(radioMemory(), path("radio.bin")),
                                              "--silent-after", "100"};
    SimProcess sim(VMPROG_SIM_PATH, options);
    const RadioImage before = state.image();
    state.values().cloneDirection = 0;
    CloneDialog window(document, prompter, QString::fromStdString(sim.device()));
    prompter.answers = {Answer::Cancel};
    waitUntilClosed(prompter);
    EXPECT_EQ(prompter.runDialog(window), QDialog::Rejected);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Check Connection. Retry or Cancel?");
    EXPECT_EQ(prompter.messages[0].title, "Error");
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(prompter.messages[0].buttons, MessageButtons::RetryCancel);
    EXPECT_EQ(state.image(), before);
    EXPECT_EQ(state.modelCode(), kModelVM50);
    RecordFault(SimFaultRecord("read", SimFaultsOf(options), Transfer::Read,
                               shown(prompter.messages[0].text) + "; Cancel: the image untouched"));
}

TEST_F(CloneDialogTest, WriteChecksTheRadiosBand) {
    const std::vector<std::string> options = {"--no-pacing", "--model", "3"};
    SimProcess sim(VMPROG_SIM_PATH, options);
    state.values().cloneDirection = 1;
    CloneDialog window(document, prompter, QString::fromStdString(sim.device()));
    EXPECT_EQ(window.windowTitle(), "Write data to radio");
    prompter.answers = {Answer::Ok};
    waitUntilClosed(prompter);
    prompter.runDialog(window);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Frequencys is wrong!");
    EXPECT_EQ(prompter.messages[0].title, "Velmar VM40&VM50 ");
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Critical);
    RecordFault(
        SimOptionsRecord("write", options, Transfer::Write, state.modelCode(), shown(prompter.messages[0].text)));
}

TEST_F(CloneDialogTest, PortThatCannotBeOpened) {
    state.values().cloneDirection = 0;
    CloneDialog window(document, prompter, path("no-such-port"));
    prompter.answers = {Answer::Ok};
    waitUntilClosed(prompter);
    EXPECT_EQ(prompter.runDialog(window), QDialog::Rejected);
    EXPECT_TRUE(window.portFailed());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "Velmar VM40&VM50 ");
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
    RecordFault({"read", "opening the port", "no such port", "", "the window warns and closes"});
}

TEST_F(CloneDialogTest, EmbeddedTransferReplacesOnlyTheIdentificationRows) {
    RadioImage memory = radioMemory();
    const std::string date = "2026-11-30";
    std::copy(date.begin(), date.end(), memory.range(0x0030, 10).begin());
    SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--image", saveRaw(memory, path("radio.bin"))});
    const RadioImage before = state.image();
    EmbeddedMessageReader transfer(document, prompter, QString::fromStdString(sim.device()), nullptr);
    ASSERT_TRUE(transferDatas(transfer));
    EXPECT_TRUE(prompter.messages.empty());
    for (std::size_t a = 0; a < kImageSize; ++a) {
        const bool identification = a >= 0x0010 && a < 0x0100;
        ASSERT_EQ(state.image().byte(a), identification ? memory.byte(a) : before.byte(a)) << std::hex << a;
    }
    EXPECT_EQ(state.modelCode(), kModelVM50);  // neither compared nor changed
}

TEST_F(CloneDialogTest, LateAndStrayBytesNeverGiveAWrongRadio) {
    const RadioImage memory = radioMemory();  // a VM40
    const std::vector<std::string> options = {"--no-pacing",   "--image",       saveRaw(memory, path("radio.bin")),
                                              "--late-answer", "2:200",         "--extra-bytes",
                                              "1:E9",          "--extra-bytes", "90:06"};
    SimProcess sim(VMPROG_SIM_PATH, options);
    state.values().cloneDirection = 0;
    CloneDialog window(document, prompter, QString::fromStdString(sim.device()));
    prompter.answers = {Answer::Ok};
    waitUntilClosed(prompter);
    EXPECT_EQ(prompter.runDialog(window), QDialog::Accepted);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Reading completed!");
    EXPECT_EQ(state.modelCode(), kModelVM40);
    for (std::size_t a = 0x0010; a < kImageSize; ++a) {
        ASSERT_EQ(state.image().byte(a), memory.byte(a)) << std::hex << a;
    }
    RecordFault(SimFaultRecord("read", SimFaultsOf(options), Transfer::Read,
                               shown(prompter.messages[0].text) + ", the image is exactly the radio's, right model"));
}

TEST_F(CloneDialogTest, APortThatGoesAwayEndsTheTransferAndSaysWhatTheRadioHolds) {
    struct Case {
        int direction;
        std::vector<QString> texts;
    };
    const Case cases[] = {
        {0, {"The connection to the radio was lost: the communication port stopped working."}},
        {1,
         {"The connection to the radio was lost: the communication port stopped working.\nThe write did not "
          "complete. The radio now holds a partly written configuration: write it again."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        prompter.messages.clear();
        const std::vector<std::string> options = {"--no-pacing", "--model", "0x31", "--hang-up-after", "400"};
        SimProcess sim(VMPROG_SIM_PATH, options);
        const RadioImage before = state.image();
        state.values().cloneDirection = c.direction;
        CloneDialog window(document, prompter, QString::fromStdString(sim.device()));
        prompter.answers = {Answer::Ok};
        waitUntilClosed(prompter);
        EXPECT_EQ(prompter.runDialog(window), QDialog::Rejected);
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, c.texts[0]);
        EXPECT_EQ(prompter.messages[0].title, "Velmar VM40&VM50 ");
        EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Critical);
        EXPECT_FALSE(window.portOpen());
        EXPECT_EQ(state.image(), before);
        EXPECT_EQ(state.modelCode(), kModelVM50);
        const bool write = c.direction == 1;
        RecordFault(SimFaultRecord(write ? "write" : "read", SimFaultsOf(options),
                                   write ? Transfer::Write : Transfer::Read,
                                   shown(c.texts[0]) + ", the port closed, the image untouched"));
    }
}

TEST_F(CloneDialogTest, APortLostWhileTheQuestionIsOpenIsClosedAtOnce) {
    const std::vector<std::string> options = {"--no-pacing", "--model", "0x31", "--silent-after", "50"};
    auto sim = std::make_unique<SimProcess>(VMPROG_SIM_PATH, options);
    state.values().cloneDirection = 1;
    CloneDialog window(document, prompter, QString::fromStdString(sim->device()));
    bool closedDuringQuestion = false;
    prompter.whileAsking = [&](const Message& message) {
        if (message.buttons != MessageButtons::RetryCancel) {
            return;
        }
        sim.reset();  // the adapter is pulled while the user reads the question
        // A dead port left open would keep failing and busy the program meanwhile.
        for (int i = 0; i < 50 && window.portOpen(); ++i) {
            QTest::qWait(10);
        }
        closedDuringQuestion = !window.portOpen();
    };
    prompter.answers = {Answer::Retry, Answer::Ok};
    waitUntilClosed(prompter);
    EXPECT_EQ(prompter.runDialog(window), QDialog::Rejected);
    EXPECT_TRUE(closedDuringQuestion);
    ASSERT_EQ(prompter.messages.size(), 2u);
    const QString lost = "The connection to the radio was lost: the communication port stopped working.";
    const QString partly = "partly written";
    EXPECT_EQ(prompter.messages[1].text.section('\n', 0, 0), lost);
    EXPECT_NE(prompter.messages[1].text.indexOf(partly), -1);
    RecordFault({"write", "while the question is open", fault::kLineClosed, "the simulator stopped",
                 "the port is closed at once; after Retry " + shown(lost) + " and \"…" + partly.toStdString() + "…\""});
}

TEST_F(CloneDialogTest, EmbeddedTransferWithAStrayByteOnASlowLineNeverStoresWrongRows) {
    RadioImage memory = radioMemory();
    const std::string date = "2026-11-30";
    std::copy(date.begin(), date.end(), memory.range(0x0030, 10).begin());
    const std::vector<std::string> options = {"--baud",        "9600", "--image", saveRaw(memory, path("radio.bin")),
                                              "--extra-bytes", "6:06"};
    SimProcess sim(VMPROG_SIM_PATH, options);
    const RadioImage before = state.image();
    EmbeddedMessageReader transfer(document, prompter, QString::fromStdString(sim.device()), nullptr);
    prompter.answers = {Answer::Cancel};
    EXPECT_FALSE(transferDatas(transfer));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Check Connection. Retry or Cancel?");
    EXPECT_EQ(state.image(), before);
    RecordFault(
        SimFaultRecord("identification", SimFaultsOf(options), Transfer::Identification,
                       "on a paced line " + shown(prompter.messages[0].text) + "; Cancel: the image untouched"));

    // Retry starts over and then reads the rows as they are.
    prompter.messages.clear();
    prompter.answers = {Answer::Retry};
    SimProcess again(VMPROG_SIM_PATH,
                     {"--baud", "9600", "--image", saveRaw(memory, path("radio.bin")), "--extra-bytes", "6:06"});
    EmbeddedMessageReader second(document, prompter, QString::fromStdString(again.device()), nullptr);
    ASSERT_TRUE(transferDatas(second));
    EXPECT_EQ(std::string(state.image().range(0x0030, 10).begin(), state.image().range(0x0030, 10).end()), date);
    RecordFault(SimFaultRecord("identification", SimFaultsOf(options), Transfer::Identification,
                               "on a paced line, answering Retry: the production date is read exactly"));
}

}  // namespace
}  // namespace vm::test
