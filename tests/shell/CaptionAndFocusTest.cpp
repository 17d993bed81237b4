// SPDX-License-Identifier: GPL-3.0-or-later

#include <QApplication>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>

#include "ChannelTableModel.h"
#include "ShellFixture.h"
#include "UserKeys.h"

namespace vm::test {
namespace {

// The demo data loaded after opening the file are unsaved: "*" after the file name.
const std::string kVm40Title = "myvm40.tw* - Velmar VM40&VM50   [Velmar VM40: RX(136-173.9975MHz) TX(136-173.9975MHz)]";

// The program started on the VM50, then a VM40 file opened, in an active window.
class CaptionAndFocusTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        start();
        window->resize(1200, 800);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        RadioImage image = DefaultImage(kModelVM40, kDefaultPowerOnPassword);
        writeFile("myvm40.tw", EncodeImageFile(image));
        prompter.files = {path("myvm40.tw")};
        window->dispatch(Command::Open);
        window->dispatch(Command::DemoData);
        ASSERT_EQ(title(), kVm40Title);
    }

    std::string title() const { return window->windowTitle().toStdString(); }
    std::string caption() const { return window->channelWindow()->property("caption").toString().toStdString(); }
    QTableView* grid() const { return window->channelWindow()->grid(); }
    void clickCell(int row, int column) {
        const QRect rect = grid()->visualRect(window->channelWindow()->model()->index(row - 1, column));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

TEST_F(CaptionAndFocusTest, MainTitleStaysTheFileAndTheModel) {
    ASSERT_TRUE(window->channelSubWindow()->isMaximized());
    for (const auto& [row, column] : {std::pair{3, 3}, std::pair{5, 1}, std::pair{201, 6}}) {
        clickCell(row, column);
        PressKey(window.get(), Qt::Key_Escape);
        EXPECT_EQ(title(), kVm40Title) << row;
        EXPECT_EQ(caption(), ChannelWindow::captionFor(row, Language::English).toStdString());
    }
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Right}) {
        PressKey(window.get(), key);
        EXPECT_EQ(title(), kVm40Title);
    }
    EXPECT_EQ(caption(), "Channel Information(CH.  PB)");

    window->dispatch(Command::Chinese);
    EXPECT_EQ(title(), kVm40Title);
    EXPECT_EQ(caption(), "信道信息(信道  PB)");
    window->dispatch(Command::English);
    for (const Command dialog : {Command::About, Command::FunctionSetup, Command::Scan, Command::ModelInformation}) {
        window->dispatch(dialog);  // the scripted prompter shows the dialog, then cancels it
        EXPECT_EQ(title(), kVm40Title) << EntryOf(dialog).objectName;
    }
    {
        // A real modal box takes the activation away from the main window and gives it back.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != nullptr && modal->isActiveWindow()) {
                modal->close();
            }
        });
        closer.start(20);
        QtPrompter real;
        real.ask(window.get(), Message{"Writing completed!", "Velmar VM40&VM50 ", MessageIcon::Information,
                                       MessageButtons::Ok, Answer::Ok});
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        EXPECT_EQ(title(), kVm40Title);
    }
    window->dispatch(Command::TileHorizontally);  // the channel window is no longer maximised
    clickCell(4, 2);
    PressKey(window.get(), Qt::Key_Escape);
    EXPECT_EQ(title(), kVm40Title);
    EXPECT_EQ(caption(), "Channel Information(CH.3)");
    window->dispatch(Command::ChannelInformation);
    clickCell(7, 2);
    PressKey(window.get(), Qt::Key_Escape);
    EXPECT_EQ(title(), kVm40Title);
}

TEST_F(CaptionAndFocusTest, SaveShortcutGivesTheKeyboardBackToTheGrid) {
    ChannelWindow* channel = window->channelWindow();
    clickCell(4, 3);  // opens the name editor
    TypeKeys(window.get(), "HOME");
    PressKey(window.get(), Qt::Key_S, Qt::ControlModifier);  // the open editor is committed first
    EXPECT_EQ(DecodeImageFile(readFile("myvm40.tw")).value().byte(0x2000 + 32 * 3 + 19), 'H');
    EXPECT_EQ(QApplication::focusWidget(), grid());
    PressKey(window.get(), Qt::Key_Down);  // the arrow keys work at once
    EXPECT_EQ(channel->currentRow(), 5);
    EXPECT_EQ(channel->currentColumn(), 3);

    PressKey(window.get(), Qt::Key_S, Qt::ControlModifier);  // and again without an open editor
    EXPECT_EQ(QApplication::focusWidget(), grid());
    PressKey(window.get(), Qt::Key_Up);
    EXPECT_EQ(channel->currentRow(), 4);
}

}  // namespace
}  // namespace vm::test
