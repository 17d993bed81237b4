// SPDX-License-Identifier: GPL-3.0-or-later

#include <QApplication>
#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>

#include "ChannelColumns.h"
#include "ChannelTableModel.h"
#include "ShellFixture.h"
#include "UserKeys.h"

namespace vm::test {
namespace {

constexpr std::size_t kRecords = 0x2000;
std::size_t recordByteAddress(int row, std::size_t offset) {
    return kRecords + 32 * static_cast<std::size_t>(row - 1) + offset;
}

// The VM40 demo channels in an active main window: what one window changes in the image, the
// channel grid shows, and the grid's next save writes the image as it now is.
class FollowTheImageTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        startActive({{"Model", "3"}});
        window->dispatch(Command::DemoData);
    }

    ChannelWindow& channel() const { return *window->channelWindow(); }
    std::string shown(int row, int column) const {
        return channel().model()->index(row - 1, column).data().toString().toStdString();
    }
    void clickCell(int row, int column) {
        QTableView* grid = channel().grid();
        grid->scrollTo(channel().model()->index(row - 1, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(channel().model()->index(row - 1, column)).center());
    }

    // Opens the memory map the service way (modal, from the status bar), types `value` over the
    // byte at `address` and presses OK.
    void editInMemoryMap(std::size_t address, std::uint8_t value) {
        prompter.dialogScript = [address, value](QDialog& map) { overwriteAndOk(map, address, value); };
        const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
        QTest::mouseClick(window->progressBar(), Qt::RightButton, all);
        prompter.dialogScript = nullptr;
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Types `value` over the byte at `address` in a memory map on screen and presses OK.
    static void overwriteAndOk(QDialog& map, std::size_t address, std::uint8_t value) {
        map.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&map));
        auto* grid = map.findChild<QTableView*>("memoryGrid");
        ASSERT_NE(grid, nullptr);
        grid->setCurrentIndex(grid->model()->index(static_cast<int>(address / 16), static_cast<int>(address % 16)));
        grid->setFocus();
        // Each key to the map's own focus control by then (the window system may still be
        // handing the activation over): the first digit on the grid opens the cell editor and the
        // second goes into it.
        for (const QChar digit : QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper()) {
            QTest::keyClick(map.focusWidget(), digit.toLatin1());
        }
        QTest::keyClick(map.focusWidget(), Qt::Key_Return);
        QTest::mouseClick(map.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    }
};

TEST_F(FollowTheImageTest, MemoryMapEditOfAChannelSurvivesTheGridsNextSave) {
    // A grid edit (which reaches the image when the cell is committed), in a row the memory map
    // leaves alone.
    clickCell(10, kColName);
    TypeKeys(window.get(), "PEND");
    PressKey(window.get(), Qt::Key_Return);
    ASSERT_EQ(gridText(10, kColName), "PEND   ");
    ASSERT_EQ(image().byte(recordByteAddress(10, 19)), 'P');

    // Channel 2 (grid row 3) is set to low power in the memory map.
    const std::size_t power = recordByteAddress(3, 10);
    ASSERT_EQ(shown(3, kColPower), "High");
    const auto low = static_cast<std::uint8_t>((image().byte(power) & ~0x0C) | 0x08);
    editInMemoryMap(power, low);
    ASSERT_EQ(prompter.dialogsRun, (std::vector<QString>{"memoryMapDialog"}));
    EXPECT_EQ(image().byte(power), low);
    EXPECT_EQ(shown(3, kColPower), "Low");      // the grid shows the image as it now is
    EXPECT_EQ(shown(10, kColName), "PEND   ");  // and keeps the edit of the row the map left alone

    // The map's OK is one step: undone, the byte and the grid come back, the grid edit stays.
    window->dispatch(Command::Undo);
    EXPECT_NE(image().byte(power), low);
    EXPECT_EQ(shown(3, kColPower), "High");
    EXPECT_EQ(shown(10, kColName), "PEND   ");
    window->dispatch(Command::Redo);

    // The grid's next save: another cell edited, then Save As, which stores the grid first.
    clickCell(12, kColName);
    TypeKeys(window.get(), "NEXT");
    PressKey(window.get(), Qt::Key_Return);
    prompter.files = {path("after-map.tw")};
    window->dispatch(Command::SaveAs);
    const Result<RadioImage> saved = DecodeImageFile(readFile("after-map.tw"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved.value().byte(power), low);
    EXPECT_EQ(saved.value().byte(recordByteAddress(10, 19)), 'P');
    EXPECT_EQ(saved.value().byte(recordByteAddress(12, 19)), 'N');
    EXPECT_EQ(image().byte(power), low);
    EXPECT_EQ(shown(3, kColPower), "Low");
}

// The memory map the grid opens beside itself (modeless) reaches the grid the same way.
TEST_F(FollowTheImageTest, MemoryMapBesideTheGridReachesTheGrid) {
    const std::size_t power = recordByteAddress(5, 10);
    ASSERT_EQ(shown(5, kColPower), "High");
    const auto mid = static_cast<std::uint8_t>((image().byte(power) & ~0x0C) | 0x04);
    QTableView* grid = channel().grid();
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    QTest::mouseClick(grid->viewport(), Qt::RightButton, all,
                      grid->visualRect(channel().model()->index(4, kColRx)).center());
    auto* map = window->findChild<QDialog*>("memoryMapDialog");
    ASSERT_NE(map, nullptr);
    ASSERT_FALSE(map->isModal());
    overwriteAndOk(*map, power, mid);
    EXPECT_EQ(shown(5, kColPower), "Mid");

    window->dispatch(Command::ChannelInformation);  // any command: the grid stores nothing behind the map's back
    EXPECT_EQ(image().byte(power) & 0x0C, 0x04);    // the other bits are the codec's
    EXPECT_EQ(shown(5, kColPower), "Mid");
}

// A map left open beside the grid takes back nothing the grid changed meanwhile: its OK writes
// only the bytes typed into it.
TEST_F(FollowTheImageTest, AMapLeftOpenKeepsWhatTheGridChangedMeanwhile) {
    QTableView* grid = channel().grid();
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    QTest::mouseClick(grid->viewport(), Qt::RightButton, all,
                      grid->visualRect(channel().model()->index(4, kColRx)).center());
    auto* map = window->findChild<QDialog*>("memoryMapDialog");
    ASSERT_NE(map, nullptr);

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    clickCell(8, kColName);
    TypeKeys(window.get(), "GATE");
    PressKey(window.get(), Qt::Key_Return);
    ASSERT_EQ(image().byte(recordByteAddress(8, 19)), 'G');

    const std::size_t power = recordByteAddress(5, 10);
    const auto low = static_cast<std::uint8_t>((image().byte(power) & ~0x0C) | 0x08);
    overwriteAndOk(*map, power, low);
    EXPECT_EQ(image().byte(power), low);
    EXPECT_EQ(image().byte(recordByteAddress(8, 19)), 'G');
    EXPECT_EQ(shown(8, kColName), "GATE   ");
    EXPECT_EQ(shown(5, kColPower), "Low");
}

}  // namespace
}  // namespace vm::test
