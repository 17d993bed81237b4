// SPDX-License-Identifier: GPL-3.0-or-later

#include <QDir>
#include <QFile>
#include <QtTest/QTest>

#include "ImageBytes.h"
#include "RecoveryStore.h"
#include "ShellFixture.h"

namespace vm::test {
namespace {

// Two runs of the program on one settings file: the first leaves work, the second finds it.
class RecoveryTest : public ShellTest {
protected:
    QDir recoveryFolder() const { return QDir(path(QStringLiteral("settings-data/recovery"))); }
    QStringList recoveryFiles() const { return recoveryFolder().entryList({"*.vmrecover"}, QDir::Files); }

    // The first run: demo data loaded, not saved.
    RadioImage leaveUnsavedWork() {
        start({{"Model", "3"}});
        window->dispatch(Command::DemoData);
        return image();
    }
    // Ends the run as a crash would: no close, no exit handling.
    void crash() { window.reset(); }
    // Ends the run by Exit; gives the image as the run left it (the grid stored).
    RadioImage exitNormally() {
        window->close();
        const RadioImage left = image();
        crash();
        return left;
    }
    const Message* lastMessage() const { return prompter.messages.empty() ? nullptr : &prompter.messages.back(); }
};

TEST_F(RecoveryTest, ExitKeepsUnsavedWorkAndTheNextStartRestoresIt) {
    leaveUnsavedWork();
    const RadioImage work = exitNormally();
    ASSERT_EQ(recoveryFiles().size(), 1);

    start();
    prompter.answers = {Answer::Yes};
    EXPECT_TRUE(window->files().offerRecovery());
    ASSERT_NE(lastMessage(), nullptr);
    EXPECT_TRUE(lastMessage()->text.startsWith("Restore unsaved work from "));
    EXPECT_TRUE(lastMessage()->text.endsWith("?"));
    EXPECT_EQ(FirstDifference(image(), work), "");
    EXPECT_EQ(document().modelCode(), kModelVM40);
    EXPECT_TRUE(window->windowTitle().startsWith("Untitled* - "));
    EXPECT_TRUE(window->document().isModified());
    // Still safe if this run crashes: the work is in this run's own file now.
    EXPECT_EQ(recoveryFiles().size(), 1);
    crash();
    start();
    prompter.answers = {Answer::Yes};
    EXPECT_TRUE(window->files().offerRecovery());
    EXPECT_EQ(FirstDifference(image(), work), "");
}

TEST_F(RecoveryTest, NoDiscardsTheWorkAndAnExitWithoutChangesLeavesNothing) {
    leaveUnsavedWork();
    window->files().writeRecovery();  // the periodic copy, then a crash
    crash();

    start();
    prompter.answers = {Answer::No};
    EXPECT_FALSE(window->files().offerRecovery());
    EXPECT_FALSE(window->document().isModified());  // the start's own image stays
    EXPECT_TRUE(window->windowTitle().startsWith("Untitled - "));
    EXPECT_TRUE(recoveryFiles().isEmpty());
    exitNormally();
    EXPECT_TRUE(recoveryFiles().isEmpty());

    prompter.messages.clear();
    start();
    EXPECT_FALSE(window->files().offerRecovery());
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(RecoveryTest, TheWorkOfARunningProgramIsNotOffered) {
    leaveUnsavedWork();
    window->files().writeRecovery();
    ASSERT_EQ(recoveryFiles().size(), 1);
    ScriptedPrompter otherPrompter;
    MainWindow other(otherPrompter, *settings);
    EXPECT_FALSE(other.files().offerRecovery());
    EXPECT_TRUE(otherPrompter.messages.empty());
    EXPECT_EQ(recoveryFiles().size(), 1);
}

TEST_F(RecoveryTest, ADamagedRecoveryFileIsReportedAndRemoved) {
    ASSERT_TRUE(recoveryFolder().mkpath("."));
    for (const QByteArray& content :
         {QByteArray("not a recovery file"),
          QByteArray("vmprog recovery 1\ntime 2026-12-15T10:00:00.000Z\nfile x\n\nshort")}) {
        QFile file(recoveryFolder().filePath("recovery-1-0.vmrecover"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        start();
        prompter.answers = {Answer::Ok};
        EXPECT_FALSE(window->files().offerRecovery());
        ASSERT_NE(lastMessage(), nullptr);
        EXPECT_TRUE(lastMessage()->text.contains("could not be read back")) << lastMessage()->text.toStdString();
        EXPECT_TRUE(recoveryFiles().isEmpty());
        crash();
        prompter.messages.clear();
    }
}

}  // namespace
}  // namespace vm::test
