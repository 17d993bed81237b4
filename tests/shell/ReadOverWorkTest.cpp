// SPDX-License-Identifier: GPL-3.0-or-later

#include <QAction>
#include <QTableView>
#include <QtTest/QTest>

#include "ShellFixture.h"
#include "SimProcess.h"
#include "UserKeys.h"

namespace vm::test {

// Reading the radio over work in progress, typed as a person types it: the keys go through the
// window system to whatever has the focus, and the commands are their shortcuts. The open file
// is a VM50 configuration, the radio a VM40: what is read must never end up in that file
// unless a name is chosen for it.
class ReadOverWorkTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        RadioImage radio = DefaultImage(kModelVM40, kDefaultPowerOnPassword);
        radio.setByte(0x2000, 0x01);
        radio.setByte(0x2001, 0x47);  // channel 0 at 147 MHz
        radio.setByte(0x0100, 0xFE);
        writeFile("radio.tw", EncodeImageFile(radio));
        sim.emplace(VMPROG_SIM_PATH,
                    std::vector<std::string>{"--no-pacing", "--image", path("radio.tw").toStdString()});

        writeFile("fleet.tw", EncodeImageFile(DefaultImage(kModelVM50, kDefaultPowerOnPassword)));
        fleet = readFile("fleet.tw");
        startActive({{"Model", "49"}});
        window->radio().setPortOverride(QString::fromStdString(sim->device()));
        prompter.files = {path("fleet.tw")};
        PressKey(window.get(), Qt::Key_O, Qt::ControlModifier);
        ASSERT_EQ(document().filePath(), path("fleet.tw"));
        typeCell(1, kColRx, "435.5");  // unsaved work: channel 0 at 435.5 MHz
        ASSERT_TRUE(title().startsWith("fleet.tw* - "));
        edited = image();
        LetTransfersRun(prompter);
    }

    QString title() const { return window->windowTitle(); }
    // A click on the cell, the keys, Enter.
    void typeCell(int row, int column, const QString& text) {
        QTableView* grid = window->channelWindow()->grid();
        const QModelIndex index = grid->model()->index(row - 1, column);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        TypeKeys(window.get(), text);
        PressKey(window.get(), Qt::Key_Return);
    }
    // Ctrl+R, and back to the main window once the transfer's window has closed (offscreen,
    // nothing hands the activation back, as a window manager does).
    void read() {
        PressKey(window.get(), Qt::Key_R, Qt::ControlModifier);
        if (!QTest::qWaitForWindowActive(window.get(), 1000)) {
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        }
    }
    void save() { PressKey(window.get(), Qt::Key_S, Qt::ControlModifier); }

    std::optional<SimProcess> sim;
    Bytes fleet;
    RadioImage edited;
};

TEST_F(ReadOverWorkTest, ReadAsksFirstAndCancelKeepsTheWork) {
    prompter.answers = {Answer::Cancel};  // "File has been modified, save it now?"
    read();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "File has been modified, save it now?");
    EXPECT_EQ(prompter.messages[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_TRUE(prompter.dialogsRun.empty());  // nothing was read
    EXPECT_EQ(image(), edited);
    EXPECT_TRUE(title().startsWith("fleet.tw* - "));
    EXPECT_EQ(readFile("fleet.tw"), fleet);
}

// Discarded, the work gives way to the radio's configuration, which is untitled and unsaved:
// Save asks for a name, and the file is only ever written under a name chosen for it. Undo
// gives the work back, as the file's.
TEST_F(ReadOverWorkTest, WhatWasReadIsNeverSavedOverTheOpenFileWithoutANameBeingChosen) {
    prompter.answers = {Answer::No, Answer::Ok, Answer::Ok};  // discard; read; "Reading completed!"
    read();
    ASSERT_EQ(prompter.messages.size(), 3u);
    EXPECT_EQ(prompter.messages[2].text, "Reading completed!");
    EXPECT_EQ(document().modelCode(), kModelVM40);
    EXPECT_EQ(gridText(1, kColRx), "147.00000");
    EXPECT_TRUE(title().startsWith("Read from radio* - Velmar VM40&VM50   [Velmar VM40:")) << title().toStdString();

    prompter.files = {std::nullopt};  // the save dialog, cancelled
    save();
    ASSERT_EQ(prompter.saveRequests.size(), 1u);
    EXPECT_EQ(prompter.saveRequests[0].proposedName, "Untitled.tw");
    EXPECT_EQ(readFile("fleet.tw"), fleet);
    EXPECT_TRUE(title().startsWith("Read from radio* - "));

    prompter.files = {path("vhf.tw")};  // a name chosen: written there
    save();
    EXPECT_EQ(prompter.saveRequests.size(), 2u);
    EXPECT_EQ(DecodeImageFile(readFile("vhf.tw")).value(), image());
    EXPECT_EQ(readFile("fleet.tw"), fleet);
    EXPECT_TRUE(title().startsWith("vhf.tw - "));

    // Undo takes the read back: the work in progress, and the file it belongs to.
    PressKey(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(image(), edited);
    EXPECT_EQ(document().modelCode(), kModelVM50);
    EXPECT_TRUE(title().startsWith("fleet.tw* - ")) << title().toStdString();
    save();
    EXPECT_EQ(prompter.saveRequests.size(), 2u);  // its own file: no question
    EXPECT_EQ(DecodeImageFile(readFile("fleet.tw")).value(), edited);
}

TEST_F(ReadOverWorkTest, YesSavesTheWorkToItsFileBeforeTheRead) {
    prompter.answers = {Answer::Yes, Answer::Ok, Answer::Ok};
    read();
    EXPECT_EQ(DecodeImageFile(readFile("fleet.tw")).value(), edited);
    EXPECT_TRUE(prompter.saveRequests.empty());
    EXPECT_EQ(document().modelCode(), kModelVM40);
    EXPECT_TRUE(title().startsWith("Read from radio* - "));

    // The read is unsaved work in its turn: the next read asks again.
    prompter.answers = {Answer::Cancel};
    read();
    EXPECT_EQ(prompter.messages.back().text, "File has been modified, save it now?");
}

}  // namespace vm::test
