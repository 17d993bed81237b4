// SPDX-License-Identifier: GPL-3.0-or-later

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>
#include <vector>

#include "ChannelColumns.h"
#include "ChannelTableModel.h"
#include "ImageBytes.h"
#include "ShellFixture.h"
#include "UserKeys.h"

namespace vm::test {
namespace {

// A VM40 main window, active so that shortcuts reach it, with its demo data as the starting point.
class UndoTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        startActive({{"Model", "3"}});
    }

    QAction* command(Command key) const { return window->action(key); }
    QString undoText() const { return command(Command::Undo)->text(); }
    QString redoText() const { return command(Command::Redo)->text(); }
    ChannelWindow& channel() const { return *window->channelWindow(); }
    // The row is 1-based and the column is a model column, so shown(3, kColName) reads model row
    // 2. The text is as the grid displays it, which can include padding.
    std::string shown(int row, int column) const {
        return channel().model()->index(row - 1, column).data().toString().toStdString();
    }
    // The cell is scrolled into view first, because visualRect is only usable for a visible row,
    // and rows such as 201 lie far down. The click selects the cell, the typed keys start an edit,
    // and Return commits it as one undoable step.
    void editCell(int row, int column, const QString& text) {
        QTableView* grid = channel().grid();
        const QModelIndex index = channel().model()->index(row - 1, column);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        TypeKeys(window.get(), text);
        PressKey(window.get(), Qt::Key_Return);
    }
    // Runs a settings dialog whose script ticks its first check box and presses OK.
    void tickFirstBoxAndOk(Command key) {
        prompter.dialogScript = [](QDialog& dialog) {
            auto* box = dialog.findChild<QCheckBox*>();
            ASSERT_NE(box, nullptr);
            box->click();
            dialog.findChild<QPushButton*>("okButton")->click();
        };
        window->dispatch(key);
        prompter.dialogScript = nullptr;
    }
};

TEST_F(UndoTest, EveryKindOfStepComesBackByteForByte) {
    EXPECT_FALSE(command(Command::Undo)->isEnabled());
    EXPECT_FALSE(command(Command::Redo)->isEnabled());
    EXPECT_EQ(undoText(), "&Undo");

    // states[0] is the image before any step, and states[i] is the image after step i. captions[i
    // - 1] holds the Undo text that step i set.
    std::vector<RadioImage> states{image()};
    std::vector<QString> captions;
    auto stepDone = [&] {
        states.push_back(image());
        captions.push_back(undoText());
    };
    window->dispatch(Command::DemoData);
    stepDone();
    editCell(3, kColName, "UNDO");
    stepDone();
    editCell(5, kColRx, "150");
    stepDone();
    tickFirstBoxAndOk(Command::KeyLock);
    stepDone();
    tickFirstBoxAndOk(Command::FunctionSetup);
    stepDone();
    prompter.dialogScript = [](QDialog& dialog) {
        dialog.findChild<QComboBox*>("modelList")->setCurrentIndex(1);
        dialog.findChild<QPushButton*>("okButton")->click();
    };
    // Choosing the second model entry asks about clearing frequencies; the scripted Ok lets the
    // model change go through, so the model becomes VM50.
    prompter.answers = {Answer::Ok};  // "frequencies will be cleared"
    window->dispatch(Command::ModelInformation);
    prompter.dialogScript = nullptr;
    stepDone();
    // Each caption names its step. Grid row 3 appears as "channel 2" and row 5 as "channel 4", one
    // less than the 1-based grid row.
    EXPECT_EQ(captions,
              (std::vector<QString>{"&Undo Demo Data", "&Undo channel 2 name", "&Undo channel 4 RX frequency",
                                    "&Undo Key Lock settings", "&Undo Function settings", "&Undo Model change"}));
    // Each step must change the image; otherwise its undo could not be told apart from doing
    // nothing.
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_NE(states[i], states[i - 1]) << "step " << i << " changed nothing";
    }
    EXPECT_EQ(document().modelCode(), kModelVM50);

    // The steps are undone from the last to the first. After undoing step i, the image must equal
    // states[i - 1] exactly, and Redo must offer that same step under its Undo caption with
    // "&Undo" turned into "&Redo".
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(command(Command::Undo)->isEnabled());
        window->dispatch(Command::Undo);
        EXPECT_EQ(FirstDifference(image(), states[i - 1]), "") << "undo of step " << i;
        EXPECT_EQ(redoText(), QString(captions[i - 1]).replace("&Undo", "&Redo"));
    }
    // Undoing the model change also brings back the old model's limits, not just its code.
    EXPECT_EQ(document().modelCode(), kModelVM40);
    EXPECT_EQ(document().limits().rxUpper, 173.9975);
    EXPECT_FALSE(command(Command::Undo)->isEnabled());
    EXPECT_EQ(shown(3, kColName), "");  // the grid shows the image as it came back

    // Redo replays the steps in order until the image equals the last state again, and nothing is
    // left to redo.
    for (std::size_t i = 1; i < states.size(); ++i) {
        window->dispatch(Command::Redo);
        EXPECT_EQ(FirstDifference(image(), states[i]), "") << "redo of step " << i;
    }
    EXPECT_EQ(document().modelCode(), kModelVM50);
    EXPECT_FALSE(command(Command::Redo)->isEnabled());
}

TEST_F(UndoTest, TheGridFollowsAndTheKeysWork) {
    window->dispatch(Command::DemoData);
    editCell(3, kColName, "ONE");
    // A name reads back from the grid padded with spaces, so later checks look only at its first
    // three characters or search for the text.
    ASSERT_EQ(shown(3, kColName), "ONE    ");
    editCell(4, kColName, "TWO");

    // Ctrl+Z undoes the newest edit first (row 4), then row 3. Ctrl+Y and Ctrl+Shift+Z both redo.
    PressKey(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown(4, kColName).find("TWO"), std::string::npos);
    EXPECT_EQ(shown(3, kColName).substr(0, 3), "ONE");
    PressKey(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown(3, kColName).find("ONE"), std::string::npos);
    PressKey(window.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(shown(3, kColName).substr(0, 3), "ONE");
    PressKey(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shown(4, kColName).substr(0, 3), "TWO");

    // A cell still being typed in is committed first, then taken back by the same Undo.
    QTableView* grid = channel().grid();
    const QModelIndex index = channel().model()->index(5 - 1, kColName);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    // The text is typed with no Return, so the edit is still open when Undo is dispatched.
    TypeKeys(window.get(), "OPEN");
    window->dispatch(Command::Undo);
    EXPECT_EQ(shown(5, kColName).find("OPEN"), std::string::npos);
    // Redo names channel 4, which is grid row 5, so the open edit was committed as its own step
    // before Undo took it back.
    EXPECT_EQ(redoText(), "&Redo channel 4 name");
}

TEST_F(UndoTest, CaptionsFollowTheLanguage) {
    window->dispatch(Command::DemoData);
    editCell(201, kColRx, "150");
    // Grid row 201 has the caption label "PA" rather than a number.
    EXPECT_EQ(undoText(), "&Undo channel PA RX frequency");
    window->dispatch(Command::Chinese);
    EXPECT_EQ(undoText(), "撤销信道 PA 接收频率(&U)");
    window->dispatch(Command::Undo);
    EXPECT_EQ(redoText(), "重做信道 PA 接收频率(&R)");
    EXPECT_EQ(command(Command::Redo)->toolTip(), "重做信道 PA 接收频率");
}

TEST_F(UndoTest, NewOpenAndSaveMarkWhatIsUnsaved) {
    const std::string caption = "Velmar VM40&VM50   [Velmar VM40: RX(136-173.9975MHz) TX(136-173.9975MHz)]";
    EXPECT_EQ(window->windowTitle().toStdString(), "Untitled - " + caption);
    window->dispatch(Command::DemoData);
    // A trailing "*" after the file name marks unsaved changes.
    EXPECT_EQ(window->windowTitle().toStdString(), "Untitled* - " + caption);

    prompter.files = {path("saved.tw")};
    window->dispatch(Command::Save);
    EXPECT_EQ(window->windowTitle().toStdString(), "saved.tw - " + caption);
    EXPECT_TRUE(command(Command::Undo)->isEnabled());  // saving keeps the history
    // Undoing past the saved point marks the document unsaved again, and redoing back to that
    // point clears the mark.
    window->dispatch(Command::Undo);
    EXPECT_EQ(window->windowTitle().toStdString(), "saved.tw* - " + caption);
    window->dispatch(Command::Redo);
    EXPECT_EQ(window->windowTitle().toStdString(), "saved.tw - " + caption);

    editCell(3, kColName, "X");
    // Answering No to the save question drops the unsaved edit. Opening the file then clears the
    // undo history and leaves the title unmarked.
    prompter.answers = {Answer::No};  // "modified, save now?"
    prompter.files = {path("saved.tw")};
    window->dispatch(Command::Open);
    EXPECT_FALSE(command(Command::Undo)->isEnabled());
    EXPECT_EQ(window->windowTitle().toStdString(), "saved.tw - " + caption);

    window->dispatch(Command::DemoData);
    // New, after confirmation, also clears the history and goes back to "Untitled".
    prompter.answers = {Answer::Ok};  // "all data will be cleared"
    window->dispatch(Command::New);
    EXPECT_FALSE(command(Command::Undo)->isEnabled());
    EXPECT_EQ(window->windowTitle().toStdString(), "Untitled - " + caption);
}

}  // namespace
}  // namespace vm::test
