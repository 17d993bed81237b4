#include <QAction>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>
#include <ctime>

#include "BackupStore.h"
#include "ImageBytes.h"
#include "ShellFixture.h"
#include "SimProcess.h"
#include "frmBackups.h"

namespace vm::test {
namespace {

class BackupsTest : public ShellTest {
protected:
    QDir backups() const { return QDir(path(QStringLiteral("settings-data/backups"))); }
    QStringList backupNames() const { return backups().entryList({"*.tw"}, QDir::Files, QDir::Name); }
    RadioImage backupImage(const QString& name) {
        const Result<RadioImage> image = DecodeImageFile(readFile("settings-data/backups/" + name));
        EXPECT_TRUE(image) << name.toStdString();
        return image ? image.value() : RadioImage();
    }
    // Transfers run to their end; any other dialog is rejected.
    void letTransfersRun() { LetTransfersRun(prompter); }
};

TEST_F(BackupsTest, EveryReadAndWriteLeavesABackupThatTheListOpens) {
    RadioImage memory = DefaultImage(kModelVM40, kDefaultPowerOnPassword);
    memory.setByte(0x2000, 0x01);
    memory.setByte(0x2001, 0x47);  // channel 0 at 147 MHz
    writeFile("radio.tw", EncodeImageFile(memory));
    SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--image", path("radio.tw").toStdString()});
    MDIForm1& w = start();
    w.setPortOverride(QString::fromStdString(sim.device()));
    letTransfersRun();

    prompter.answers = {Answer::Ok, Answer::Ok};
    w.dispatch("miRead");
    ASSERT_EQ(backupNames().size(), 1);
    EXPECT_TRUE(backupNames()[0].endsWith("_VM40_read.tw")) << backupNames()[0].toStdString();
    const RadioImage read = state.image();
    EXPECT_EQ(FirstDifference(backupImage(backupNames()[0]), read), "");

    w.dispatch("miIni");
    prompter.answers = {Answer::Ok, Answer::Ok};
    w.dispatch("miWrite");
    ASSERT_EQ(backupNames().size(), 2);
    const QString written = backupNames().filter("_write").value(0);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(FirstDifference(backupImage(written), state.image()), "");

    // Radio → Backups lists both, newest first, and opens the chosen one as an untitled image.
    prompter.dialogScript = [](QDialog& dialog) {
        auto* table = dialog.findChild<QTableWidget*>("BackupList");
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->rowCount(), 2);
        EXPECT_EQ(table->item(0, 1)->text(), "VM40");
        EXPECT_EQ(table->item(1, 2)->text(), "Read");
        EXPECT_EQ(table->item(1, 3)->text(), "1");
        EXPECT_EQ(table->item(0, 3)->text(), "32");
        table->selectRow(1);
        dialog.findChild<QPushButton*>("CmdOpen")->click();
    };
    prompter.answers = {Answer::No};  // "modified, save now?"
    w.dispatch("miBackups");
    EXPECT_EQ(FirstDifference(state.image(), read), "");
    EXPECT_TRUE(w.windowTitle().startsWith("Untitled - "));
}

// Radio > Record Link Trace (kept in the settings) writes each transfer's exchange to a file.
TEST_F(BackupsTest, RecordLinkTraceWritesTheExchangeOfATransfer) {
    writeFile("radio.tw", EncodeImageFile(DefaultImage(kModelVM50, kDefaultPowerOnPassword)));
    SimProcess sim(VMPROG_SIM_PATH, {"--no-pacing", "--image", path("radio.tw").toStdString()});
    MDIForm1& w = start({{"RecordLinkTrace", "1"}});
    ASSERT_TRUE(w.findChild<QAction*>("miLinkTrace")->isChecked());
    w.setPortOverride(QString::fromStdString(sim.device()));
    letTransfersRun();
    prompter.answers = {Answer::Ok, Answer::Ok};
    w.dispatch("miRead");
    const QDir traces(path(QStringLiteral("settings-data/traces")));
    const QStringList files = traces.entryList({"*_read.txt"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const Bytes bytes = readFile("settings-data/traces/" + files[0]);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find(sim.device() + " opened"), std::string::npos);
    EXPECT_NE(text.find("> PROGRAM      50 52 4F 47 52 41 4D"), std::string::npos);
    EXPECT_NE(text.find("< block 1022 "), std::string::npos);  // the last block
    EXPECT_NE(text.find("* finished: read completed"), std::string::npos);

    w.findChild<QAction*>("miLinkTrace")->trigger();  // off, and remembered
    EXPECT_EQ(settings->read("RecordLinkTrace"), "0");
    prompter.answers = {Answer::Ok, Answer::Ok};
    w.dispatch("miRead");
    EXPECT_EQ(traces.entryList({"*.txt"}, QDir::Files).size(), 1);
}

TEST_F(BackupsTest, OldBackupsArePrunedAtStartUp) {
    const posix::BackupStore store(QFile::encodeName(backups().path()).toStdString());
    const std::time_t now = std::time(nullptr);
    const RadioImage image = DefaultImage(kModelVM50, kDefaultPowerOnPassword);
    for (int daysAgo : {400, 100, 10, 1}) {
        ASSERT_TRUE(store.save(image, posix::BackupKind::Read, now - daysAgo * 24 * 60 * 60));
    }
    start({{"BackupMaxCount", "1"}, {"BackupMaxAgeDays", "nonsense"}});
    ASSERT_EQ(backupNames().size(), 1);
    EXPECT_EQ(QString::fromStdString(store.list().front().name), backupNames()[0]);
    EXPECT_EQ(store.list().front().when, now - 24 * 60 * 60);
}

}  // namespace
}  // namespace vm::test
