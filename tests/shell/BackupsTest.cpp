// SPDX-License-Identifier: GPL-3.0-or-later

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <ctime>
#include <deque>

#include "BackupStore.h"
#include "BackupsDialog.h"
#include "ImageBytes.h"
#include "ShellFixture.h"
#include "SimProcess.h"

namespace vm::test {
namespace {

class BackupsTest : public ShellTest {
protected:
    // The folder the backup files are expected in, under the fixture's settings-data directory;
    // each helper below reads the disk afresh, so a call after a transfer sees the files it added.
    QDir backups() const { return QDir(path(QStringLiteral("settings-data/backups"))); }
    // Only *.tw files, sorted by name; a name ends with the kind ("_read", "_write"), so tests
    // pick a backup by filter rather than by position once there are several.
    QStringList backupNames() const { return backups().entryList({"*.tw"}, QDir::Files, QDir::Name); }
    // When a backup does not decode, the failure names the file and a default RadioImage is
    // returned, so the caller's comparison still runs and reports the difference.
    RadioImage backupImage(const QString& name) {
        const Result<RadioImage> image = DecodeImageFile(readFile("settings-data/backups/" + name));
        EXPECT_TRUE(image) << name.toStdString();
        return image ? image.value() : RadioImage();
    }
    // Transfers run to their end; any other dialog is rejected.
    void letTransfersRun() { LetTransfersRun(prompter); }
};

// Each transfer adds exactly one backup, equal to the image the document holds right after it; the
// Backups dialog then lists both and reopens the read one.
TEST_F(BackupsTest, EveryReadAndWriteLeavesABackupThatTheListOpens) {
    RadioImage memory = DefaultImage(kModelVM40, kDefaultPowerOnPassword);
    memory.setByte(0x2000, 0x01);
    memory.setByte(0x2001, 0x47);  // channel 0 at 147 MHz
    writeFile("radio.tw", EncodeImageFile(memory));
    // The simulator uses radio.tw as the radio's memory; its device path becomes the port override
    // below, so transfers go to the simulator.
    SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--image", path("radio.tw").toStdString()});
    MainWindow& w = start();
    w.radio().setPortOverride(QString::fromStdString(sim.device()));
    letTransfersRun();

    // One answer for each message the read shows: the question before it and the report after it.
    prompter.answers = {Answer::Ok, Answer::Ok};
    w.dispatch(Command::Read);
    ASSERT_EQ(backupNames().size(), 1);
    // Only the end of the name is checked: the model and the kind follow whatever prefix the store
    // puts first.
    EXPECT_TRUE(backupNames()[0].endsWith("_VM40_read.tw")) << backupNames()[0].toStdString();
    const RadioImage read = image();
    // FirstDifference returns an empty string when the two images agree, so "" means the backup
    // equals what was read.
    EXPECT_EQ(FirstDifference(backupImage(backupNames()[0]), read), "");

    // The demo data make the written image differ from the read one, so the two backups can be
    // told apart.
    w.dispatch(Command::DemoData);
    prompter.answers = {Answer::Ok, Answer::Ok};
    w.dispatch(Command::Write);
    ASSERT_EQ(backupNames().size(), 2);
    // filter picks the write's backup whatever the name order; value(0) gives an empty string when
    // nothing matches, which the next assertion catches.
    const QString written = backupNames().filter("_write").value(0);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(FirstDifference(backupImage(written), image()), "");

    // Radio → Backups lists both, newest first, and opens the chosen one as an untitled image.
    prompter.dialogScript = [](QDialog& dialog) {
        auto* table = dialog.findChild<QTableWidget*>("backupTable");
        ASSERT_NE(table, nullptr);
        // Row 0 is the newer backup, the write; row 1 is the read.
        ASSERT_EQ(table->rowCount(), 2);
        EXPECT_EQ(table->item(0, 1)->text(), "VM40");
        EXPECT_EQ(table->item(1, 2)->text(), "Read");
        EXPECT_EQ(table->item(1, 3)->text(), "1");
        EXPECT_EQ(table->item(0, 3)->text(), "32");
        // Row 1 is the read backup, which the checks after the dialog compare with read.
        table->selectRow(1);
        dialog.findChild<QPushButton*>("openButton")->click();
    };
    // The demo data left the document modified, so opening a backup first asks to save; No drops
    // them.
    prompter.answers = {Answer::No};  // "modified, save now?"
    w.dispatch(Command::Backups);
    EXPECT_EQ(FirstDifference(image(), read), "");
    // An opened backup is bound to no file, so the title starts with "Untitled".
    EXPECT_TRUE(w.windowTitle().startsWith("Untitled - "));
}

// Radio > Record Link Trace (kept in the settings) writes each transfer's exchange to a file.
TEST_F(BackupsTest, RecordLinkTraceWritesTheExchangeOfATransfer) {
    writeFile("radio.tw", EncodeImageFile(DefaultImage(kModelVM50, kDefaultPowerOnPassword)));
    SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--image", path("radio.tw").toStdString()});
    // The setting given at start-up turns the checkable action on before any transfer.
    MainWindow& w = start({{"RecordLinkTrace", "1"}});
    ASSERT_TRUE(w.action(Command::LinkTrace)->isChecked());
    w.radio().setPortOverride(QString::fromStdString(sim.device()));
    letTransfersRun();
    prompter.answers = {Answer::Ok, Answer::Ok};
    w.dispatch(Command::Read);
    // Traces go to settings-data/traces, one file per transfer, named with the kind of transfer at
    // the end.
    const QDir traces(path(QStringLiteral("settings-data/traces")));
    const QStringList files = traces.entryList({"*_read.txt"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const Bytes bytes = readFile("settings-data/traces/" + files[0]);
    const std::string text(bytes.begin(), bytes.end());
    // Lines are looked for as substrings: the port opening, a sent line marked ">", a received
    // block marked "<" and the outcome marked "*".
    EXPECT_NE(text.find(sim.device() + " opened"), std::string::npos);
    EXPECT_NE(text.find("> PROGRAM      50 52 4F 47 52 41 4D"), std::string::npos);
    EXPECT_NE(text.find("< block 1022 "), std::string::npos);  // the last block
    EXPECT_NE(text.find("* finished: read completed"), std::string::npos);

    // Triggering the checked action turns it off, and the setting is written as "0" at once.
    w.action(Command::LinkTrace)->trigger();  // off, and remembered
    EXPECT_EQ(settings->read("RecordLinkTrace"), "0");
    // No refuses to save the first read's unsaved image; the two Oks answer the second read's
    // question and report.
    prompter.answers = {Answer::No, Answer::Ok, Answer::Ok};  // what was read is unsaved: not kept
    w.dispatch(Command::Read);
    // Still one trace: the second read, made with the option off, left no file.
    EXPECT_EQ(traces.entryList({"*.txt"}, QDir::Files).size(), 1);
}

TEST_F(BackupsTest, OldBackupsArePrunedAtStartUp) {
    // A BackupStore on the same folder writes backups with past dates directly, without a radio.
    const posix::BackupStore store(QFile::encodeName(backups().path()).toStdString());
    const std::time_t now = std::time(nullptr);
    const RadioImage image = DefaultImage(kModelVM50, kDefaultPowerOnPassword);
    // Four backups, each dated now minus that many days in seconds; for example, 10 days is 10 ×
    // 86400 = 864000 s.
    for (int daysAgo : {400, 100, 10, 1}) {
        ASSERT_TRUE(store.save(image, posix::BackupKind::Read, now - daysAgo * 24 * 60 * 60));
    }
    // With BackupMaxCount at 1, one backup must remain whatever the unreadable BackupMaxAgeDays
    // falls back to.
    start({{"BackupMaxCount", "1"}, {"BackupMaxAgeDays", "nonsense"}});
    ASSERT_EQ(backupNames().size(), 1);
    // The backup kept is the newest: the store's first entry is the file left on disk, dated one
    // day ago.
    EXPECT_EQ(QString::fromStdString(store.list().front().name), backupNames()[0]);
    EXPECT_EQ(store.list().front().when, now - 24 * 60 * 60);
}

// Radio > Back Up the Radio Before Writing (off by default, kept in the settings): a write first
// reads the radio and keeps what it held; when that read fails, nothing is written.
TEST_F(BackupsTest, BackUpTheRadioBeforeWriting) {
    // Random VM50 contents, written as raw bytes, give the radio a memory unlike the document's.
    const RadioImage old = RandomImage(3, kModelVM50);
    writeFile("radio.bin", Bytes(old.bytes().begin(), old.bytes().end()));
    MainWindow& w = start();
    QAction* option = w.action(Command::BackupBeforeWrite);
    ASSERT_TRUE(option != nullptr && option->isCheckable());
    EXPECT_FALSE(option->isChecked());
    // The option starts off; triggering it checks it and stores "1" in the settings.
    option->trigger();
    EXPECT_TRUE(option->isChecked());
    EXPECT_EQ(settings->read("BackupBeforeWrite"), "1");
    letTransfersRun();
    std::vector<std::pair<int, int>> bar;  // the status bar's progress: value, maximum
    QObject watcher;
    // Every value change is recorded with the bar's maximum at that moment; watcher is declared
    // after bar, so it is destroyed first and the connection ends before bar does.
    QObject::connect(w.progressBar(), &QProgressBar::valueChanged, &watcher,
                     [&](int value) { bar.emplace_back(value, w.progressBar()->maximum()); });
    {
        // The braces end sim's life before after.bin is read; stopping the simulator is what
        // writes the --save file.
        SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--image", path("radio.bin").toStdString(), "--save",
                                         path("after.bin").toStdString()});
        w.radio().setPortOverride(QString::fromStdString(sim.device()));
        prompter.answers = {Answer::Ok, Answer::Ok};
        w.dispatch(Command::Write);
        // Two messages: the question, which adds the backup's time, and the report.
        ASSERT_EQ(prompter.messages.size(), 2u);
        EXPECT_EQ(prompter.messages[0].text,
                  "Write data to radio.\nDo you wish to continue?\nVerification adds about 28 s.\n"
                  "Backing up the radio first adds about 28 s.");
        EXPECT_EQ(prompter.messages[1].text, "Writing completed!\nVerified: the radio holds the image.");
    }
    // the backup read, then the write, on the one progress bar
    const auto readDone = std::find(bar.begin(), bar.end(), std::pair(1024, 1024));
    const auto writeDone = std::find(bar.begin(), bar.end(), std::pair(1009, 1009));
    EXPECT_TRUE(readDone < writeDone && writeDone != bar.end());
    const QStringList names = backupNames();
    // Two backups: the read made before writing, and the write's own.
    ASSERT_EQ(names.size(), 2);
    const QString readName = names.filter("_read").value(0);
    ASSERT_FALSE(readName.isEmpty()) << names.join(' ').toStdString();
    const RadioImage backup = backupImage(readName);
    // The first 0x10 bytes are left out; everything after them must match the radio's old memory.
    EXPECT_TRUE(std::ranges::equal(backup.range(0x0010, kImageSize - 0x0010), old.range(0x0010, kImageSize - 0x0010)))
        << "the backup holds the radio's old memory";
    const Bytes after = readFile("after.bin");
    ASSERT_EQ(after.size(), kImageSize);
    EXPECT_TRUE(std::equal(after.begin() + 0x0100, after.end(), image().bytes().begin() + 0x0100))
        << "the radio holds the new image";
    // Bytes from 0x0100 still differ from the old radio's, so the backup read did not replace the
    // document.
    EXPECT_FALSE(std::ranges::equal(image().range(0x0100, 16), old.range(0x0100, 16)))
        << "the backup read never reaches the document";

    // When the backup read fails, the radio is left as it was and no backup is added.
    std::vector<std::string> silent = {"--no-pacing", "--image", path("radio.bin").toStdString()};
    for (int request = 1; request <= 8; ++request) {
        silent.insert(silent.end(), {"--drop-answer", std::to_string(request)});
    }
    struct Case {
        const char* name;
        std::vector<std::string> sim;
        std::deque<Answer> answers;  // the question, then Check Connection's when it comes
        QString told;
    };
    // Two ways the backup read fails; each must end in a critical message saying why, with no
    // write.
    const std::vector<Case> cases = {
        {"a radio of another band",
         {"--no-pacing", "--image", path("radio.bin").toStdString(), "--model", "3"},
         {Answer::Ok, Answer::Ok},
         "Nothing was written: the radio is of another band than the image."},
        {"no answer",
         silent,
         {Answer::Ok, Answer::Cancel, Answer::Ok},
         "Nothing was written: the radio could not be read for the backup."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case adds --save, so the radio's memory after the attempt lands in untouched.bin.
        std::vector<std::string> options = c.sim;
        options.insert(options.end(), {"--save", path("untouched.bin").toStdString()});
        SimProcess sim(VMPROG_SIM_PATH, options);
        w.radio().setPortOverride(QString::fromStdString(sim.device()));
        prompter.messages.clear();
        prompter.answers = c.answers;
        bar.clear();
        w.dispatch(Command::Write);
        ASSERT_FALSE(prompter.messages.empty());
        EXPECT_EQ(prompter.messages.back().text, c.told);
        EXPECT_EQ(prompter.messages.back().icon, MessageIcon::Critical);
        // No point where the value reaches the write's maximum of 1009, so the write never ran to
        // its end.
        EXPECT_EQ(std::find(bar.begin(), bar.end(), std::pair(1009, 1009)), bar.end());
        // Stopping writes the --save file before it is compared with the old bytes.
        sim.stop();
        EXPECT_EQ(readFile("untouched.bin"), Bytes(old.bytes().begin(), old.bytes().end()));
        // Still two backups: a failed read adds none.
        EXPECT_EQ(backupNames().size(), 2);
    }

    // A new window reads the option back from the settings.
    window.reset();
    EXPECT_TRUE(start().action(Command::BackupBeforeWrite)->isChecked());
}

// Record Link Trace also covers Embedded Message and Test Connection, each in a file of its own.
TEST_F(BackupsTest, RecordLinkTraceCoversEmbeddedMessageAndTestConnection) {
    SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--model", "0x31"});
    MainWindow& w = start({{"RecordLinkTrace", "1"}});
    w.radio().setPortOverride(QString::fromStdString(sim.device()));
    // Every dialog the commands open is rejected at once; the waits below only need it to have
    // been run.
    prompter.dialogScript = [](QDialog& dialog) { dialog.reject(); };
    const QDir traces(path(QStringLiteral("settings-data/traces")));
    // Returns the single trace matching the pattern as text; when none exists, a failure naming
    // the pattern is recorded and an empty string is returned, so the searches below fail instead
    // of crashing.
    auto traceOf = [&](const QString& pattern) {
        const QStringList files = traces.entryList({pattern}, QDir::Files);
        EXPECT_EQ(files.size(), 1) << pattern.toStdString();
        const Bytes bytes = files.isEmpty() ? Bytes() : readFile("settings-data/traces/" + files[0]);
        return std::string(bytes.begin(), bytes.end());
    };

    w.dispatch(Command::EmbeddedMessage);
    // The command returns before its transfer ends, so the test waits up to 60 s for its dialog to
    // have run before reading the trace.
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.dialogsRun.size() == 1; }, 60000));
    const std::string embedded = traceOf("*_embedded.txt");
    for (const std::string& line : {sim.device() + " opened", std::string("> PROGRAM      50 52 4F 47 52 41 4D"),
                                    std::string("< identity"), std::string("> probe"), std::string("< block 14 "),
                                    std::string("> END"), std::string("* finished: read completed")}) {
        EXPECT_NE(embedded.find(line), std::string::npos) << line << '\n' << embedded;
    }

    prompter.answers = {Answer::Ok};
    w.dispatch(Command::TestConnection);
    // Test Connection reports by a message, so the test waits for the first one, for up to 10 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.messages.empty(); }, 10000));
    const std::string test = traceOf("*_test-connection.txt");
    for (const char* line : {"> PROGRAM      50 52 4F 47 52 41 4D", "> identity     02 ", "> identity     45 ",
                             "* finished: read completed", "* the radio answered: VM50 (UHF)"}) {
        EXPECT_NE(test.find(line), std::string::npos) << line << '\n' << test;
    }
    // Two trace files: one per command.
    EXPECT_EQ(traces.entryList({"*.txt"}, QDir::Files).size(), 2);
}

}  // namespace
}  // namespace vm::test
