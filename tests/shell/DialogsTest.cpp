// SPDX-License-Identifier: GPL-3.0-or-later

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>

#include "AboutDialog.h"
#include "ChannelRows.h"
#include "ModelDialog.h"
#include "NavigationTree.h"
#include "ShellFixture.h"

namespace vm::test {
namespace {

// Picks a model in the dialog the way a user does and presses OK.
std::function<void(QDialog&)> chooseModel(int position) {
    // setCurrentIndex does not emit activated, which Qt raises only for user choices, so the
    // signal is emitted by hand to make the dialog react as it does to a user pick before OK is
    // clicked.
    return [position](QDialog& dialog) {
        auto* list = dialog.findChild<QComboBox*>("modelList");
        list->setCurrentIndex(position);
        emit list->activated(position);
        QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    };
}

TEST_F(ShellTest, ModelDialogShowsTheModelsAndTheBandFollows) {
    // With the Model setting 3 the dialog opens on the VM40, as the current-text checks show.
    start({{"Model", "3"}});
    ModelDialog dialog(document().modelCode(), document().language(), prompter);
    auto* models = dialog.findChild<QComboBox*>("modelList");
    auto* bands = dialog.findChild<QComboBox*>("bandList");
    ASSERT_TRUE(models && bands);
    EXPECT_EQ(dialog.windowTitle(), "Model Information");
    // The expected label text keeps the dialog's own spelling.
    EXPECT_EQ(dialog.findChild<QLabel*>("bandLabel")->text(), "Frequencys");
    EXPECT_EQ(dialog.findChild<QPushButton*>("cancelButton")->text(), "Cancel");
    // The band list is shown but greyed; it only follows the model.
    EXPECT_FALSE(bands->isEnabled());
    EXPECT_EQ(models->currentText(), "Velmar VM40");
    EXPECT_EQ(bands->currentText(), "RX(136-173.99750MHz) TX(136-173.99750MHz)");
    dialog.show();
    models->setFocus();
    // A real key press on the list, unlike setCurrentIndex, changes the model the way a user does,
    // and the band text is expected to change with it from the VHF to the UHF range.
    QTest::keyClick(models, Qt::Key_Down);
    EXPECT_EQ(models->currentText(), "Velmar VM50");
    EXPECT_EQ(bands->currentText(), "RX(400-489.9950MHz) TX(400-489.9950MHz)");

    // Same model code, other language: only the texts differ.
    ModelDialog chinese(document().modelCode(), Language::Chinese, prompter);
    EXPECT_EQ(chinese.windowTitle(), "机型信息");
    EXPECT_EQ(chinese.findChild<QLabel*>("modelLabel")->text(), "型号");
    EXPECT_EQ(chinese.findChild<QPushButton*>("okButton")->text(), "确定");
}

TEST_F(ShellTest, ModelDialogOkWithoutChangeTouchesNothing) {
    MainWindow& w = start({{"Model", "3"}});
    w.dispatch(Command::DemoData);
    const RadioImage demo = image();
    // Index 0 is the VM40, the model already in use (code 3), so OK here is not a change.
    prompter.dialogScript = chooseModel(0);
    w.dispatch(Command::ModelInformation);
    EXPECT_EQ(prompter.dialogsRun, (std::vector<QString>{"modelDialog"}));
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(document().modelCode(), 3);
    // Byte 0x2001 is part of the first channel's receive frequency in the demo data, so it shows
    // the image was not rebuilt.
    EXPECT_EQ(image().byte(0x2001), demo.byte(0x2001));
    // After the dialog the tree's selection is back on the Channels node.
    EXPECT_EQ(w.treeView()->tree()->currentItem(), w.treeView()->node(TreeNode::Channels));
}

TEST_F(ShellTest, ModelChangeAsksAndCancelKeepsEverything) {
    MainWindow& w = start({{"Model", "3"}});
    w.dispatch(Command::DemoData);
    const RadioImage before = image();
    // Index 1 is the VM50, so OK means a model change and the shell warns before doing it.
    prompter.dialogScript = chooseModel(1);
    prompter.answers = {Answer::Cancel};
    w.dispatch(Command::ModelInformation);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Frequency will be cleared.");
    EXPECT_EQ(prompter.messages[0].title, "Warning");
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(prompter.messages[0].buttons, MessageButtons::OkCancel);
    // Cancel is the default answer, so a bare Enter on the warning keeps the data.
    EXPECT_EQ(prompter.messages[0].defaultAnswer, Answer::Cancel);
    EXPECT_EQ(document().modelCode(), 3);
    EXPECT_EQ(image().byte(0x2001), before.byte(0x2001));
    // All 32 demo channels survive the cancelled change.
    EXPECT_EQ(ProgrammedChannels(document().configuration()), 32);
}

TEST_F(ShellTest, ModelChangeWithOkStartsTheNewModel) {
    MainWindow& w = start({{"Model", "3"}});
    w.dispatch(Command::DemoData);
    prompter.dialogScript = chooseModel(1);
    prompter.answers = {Answer::Ok};
    w.dispatch(Command::ModelInformation);
    // Choosing list index 1 and confirming sets model code 49, and the image becomes that model's
    // default image.
    EXPECT_EQ(document().modelCode(), 49);
    EXPECT_EQ(image(), DefaultImage(49, kDefaultPowerOnPassword));
    // The caption prints the band limits without the trailing zero the dialog's band list shows.
    EXPECT_EQ(w.caption(), "Velmar VM40&VM50   [Velmar VM50: RX(400-489.995MHz) TX(400-489.995MHz)]");
    EXPECT_EQ(w.statusPanel(4)->text(), "Velmar VM50");
    EXPECT_EQ(w.treeView()->node(TreeNode::Root)->text(0), "Velmar VM50");
    // The VFO row shows the new model's default receive frequency.
    EXPECT_EQ(gridText(kRowVFO, kColRx), "435.00000");
    EXPECT_EQ(ProgrammedChannels(document().configuration()), 0);
}

TEST_F(ShellTest, ModelDialogOnABandVariantOffersTheVm40) {
    MainWindow& w = start({{"Model", "32"}});
    // A document with code 32 opens the dialog with the VM40 selected, and OK is pressed with no
    // choice made.
    prompter.dialogScript = [](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QComboBox*>("modelList")->currentIndex(), 0);
        QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    };
    prompter.answers = {Answer::Ok};
    w.dispatch(Command::ModelInformation);
    EXPECT_EQ(prompter.messages.size(), 1u);  // code 32 -> 3 is a change
    EXPECT_EQ(document().modelCode(), 3);
}

// The dialog script only records the texts; they are checked after dispatch returns.
TEST_F(ShellTest, AboutBoxInBothLanguages) {
    MainWindow& w = start();
    QString title;
    QString button;
    QString text;
    prompter.dialogScript = [&](QDialog& dialog) {
        title = dialog.windowTitle();
        text = dialog.findChild<QLabel*>("programInfoLabel")->text();
        auto* ok = dialog.findChild<QPushButton*>("okButton");
        button = ok->text();
        // The product picture must have a pixmap loaded in both languages.
        EXPECT_NE(dialog.findChild<QLabel*>("productPicture")->pixmap().isNull(), true);
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    };
    w.dispatch(Command::About);
    EXPECT_EQ(title, "About Velmar VM40&VM50 ");
    EXPECT_EQ(button, "&OK");
    // the version of project() in CMake, the one every program prints for --version
    EXPECT_TRUE(text.contains(QStringLiteral("<p>Version " VM_PROJECT_VERSION "</p>"))) << text.toStdString();
    // The Chinese command switches the shell's language before the second About.
    w.dispatch(Command::Chinese);
    w.dispatch(Command::About);
    EXPECT_EQ(title, "关于 Velmar VM40&VM50 ");
    EXPECT_EQ(button, "确定(&O)");
    EXPECT_TRUE(text.contains(QStringLiteral("<p>版本 " VM_PROJECT_VERSION "</p>"))) << text.toStdString();
}

}  // namespace
}  // namespace vm::test

namespace vm::test {
namespace {

TEST_F(ShellTest, ChannelEditOpensTheDialogOnTheCurrentRow) {
    MainWindow& w = start({{"Model", "3"}});
    w.dispatch(Command::DemoData);
    // The cursor is put on row 7 first, so the dialog opens for that channel and the row must
    // still be current after the dialog closes.
    w.channelWindow()->setCurrentCell(7, 3);
    QString title;
    prompter.dialogScript = [&](QDialog& dialog) {
        title = dialog.windowTitle();
        dialog.reject();
    };
    w.dispatch(Command::ChannelEdit);
    EXPECT_EQ(prompter.dialogsRun, (std::vector<QString>{"channelEditDialog"}));
    EXPECT_EQ(title, "Channel Edit");
    EXPECT_EQ(w.channelWindow()->currentRow(), 7);
    // The dialog was rejected, so byte 0x0100 keeps its 0x00.
    EXPECT_EQ(image().byte(0x0100), 0x00);
}

TEST_F(ShellTest, ServiceGesturesOpenTheMemoryMap) {
    MainWindow& w = start();
    // The service gesture is a right click with Shift, Ctrl and Alt all held.
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    QTest::mouseClick(w.progressBar(), Qt::RightButton, all);
    EXPECT_EQ(prompter.dialogsRun, (std::vector<QString>{"memoryMapDialog"}));  // modal from the status bar
    // Without Alt the same click opens nothing, so the count stays at one.
    QTest::mouseClick(w.progressBar(), Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(prompter.dialogsRun.size(), 1u);

    QTableView* grid = w.channelWindow()->grid();
    // Clicking the centre of the cell's visual rect makes the click land inside row 4, column 2
    // and not on a border.
    const QRect cell = grid->visualRect(grid->model()->index(4, 2));
    QTest::mouseClick(grid->viewport(), Qt::RightButton, all, cell.center());
    // The grid gesture's dialog is looked up as a child of the main window by its objectName.
    auto* map = w.findChild<QDialog*>("memoryMapDialog");
    ASSERT_NE(map, nullptr);  // modeless beside the grid
    EXPECT_TRUE(map->isVisible());
    EXPECT_FALSE(map->isModal());
    // The dialog is closed here because, being modeless, nothing else ends it.
    map->close();
}

}  // namespace
}  // namespace vm::test

namespace vm::test {
namespace {

TEST_F(ShellTest, FunctionDialogsOpenAfterTheOpenCellIsCommittedFromMenuAndTree) {
    MainWindow& w = start({{"Model", "3"}});
    // The six commands are paired with the objectName of the dialog each must run through the
    // prompter.
    const std::pair<Command, const char*> commands[] = {{Command::FunctionSetup, "functionSetupDialog"},
                                                        {Command::KeyLock, "keyLockDialog"},
                                                        {Command::Scan, "scanDialog"},
                                                        {Command::Emergency, "emergencyDialog"},
                                                        {Command::Dtmf, "dtmfDialog"},
                                                        {Command::TwoTone, "twoToneDialog"}};
    for (auto [key, dialog] : commands) {
        SCOPED_TRACE(dialog);
        prompter.dialogsRun.clear();
        // Grid row 50 is channel record 49, whose receive frequency starts at 0x2000 + 32 × 49 + 1
        // = 0x2621; typing "146" and not finishing leaves the cell open.
        startTyping(50, kColRx, "146");  // the command commits the open cell first
        EXPECT_TRUE(w.action(key)->isEnabled());
        w.dispatch(key);
        EXPECT_EQ(prompter.dialogsRun, (std::vector<QString>{dialog}));
        // Byte 0x2621 holding 0x46 proves the command wrote the open cell into the image before
        // its dialog ran.
        EXPECT_EQ(image().byte(0x2000 + 32 * 49 + 1), 0x46);
        EXPECT_EQ(w.treeView()->tree()->currentItem(), w.treeView()->node(TreeNode::Channels));
        w.dispatch(Command::Undo);
        // Undo must clear the record again, so every command starts from the same empty row 50;
        // the ASSERT stops the loop if it does not.
        ASSERT_EQ(image().byte(0x2000 + 32 * 49), 0x00);
    }

    // the tree's nodes open the same dialogs
    QTreeWidget* tree = w.treeView()->tree();
    for (auto [node, dialog] :
         {std::pair{TreeNode::Functions, "functionSetupDialog"}, std::pair{TreeNode::Dtmf, "dtmfDialog"},
          std::pair{TreeNode::TwoTone, "twoToneDialog"}, std::pair{TreeNode::FiveTone, "fiveToneDialog"},
          std::pair{TreeNode::CallList, "callListDialog"}, std::pair{TreeNode::Scan, "scanDialog"}}) {
        prompter.dialogsRun.clear();
        // A disabled tree item does not react to clicks, so each node is checked as enabled first.
        EXPECT_FALSE(w.treeView()->node(node)->isDisabled());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(w.treeView()->node(node)).center());
        // A tree click opens the node's dialog and then puts the selection back on Channels.
        EXPECT_EQ(prompter.dialogsRun, (std::vector<QString>{dialog})) << dialog;
        EXPECT_EQ(tree->currentItem(), w.treeView()->node(TreeNode::Channels));
    }
}

TEST_F(ShellTest, KeyLockOkWritesAndCancelDoesNot) {
    MainWindow& w = start();
    prompter.dialogScript = [](QDialog& dialog) {
        // Clicking box 0 and then rejecting must leave byte 0x022A at 0x00.
        dialog.findChild<QAbstractButton*>("keyLockBox0")->click();
        dialog.reject();
    };
    w.dispatch(Command::KeyLock);
    EXPECT_EQ(image().byte(0x022A), 0x00);
    prompter.dialogScript = [](QDialog& dialog) {
        dialog.findChild<QAbstractButton*>("keyLockBox0")->click();
        // The same click confirmed with OK writes 0x01 to 0x022A.
        QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    };
    w.dispatch(Command::KeyLock);
    EXPECT_EQ(image().byte(0x022A), 0x01);
}

}  // namespace
}  // namespace vm::test
