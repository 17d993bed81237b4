// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTableView>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChannelRows.h"
#include "ChannelTableModel.h"
#include "ChannelWindow.h"
#include "Document.h"
#include "GridView.h"
#include "ScriptedPrompter.h"

namespace vm::test {
namespace {

// One channel window on its own configuration, as each main window has.
struct GridWindow {
    // The configuration is built once, so open can make a document from it; demo picks the sample
    // data or a blank image.
    explicit GridWindow(std::uint8_t model, bool demo)
        : config(demo ? DemoConfiguration(model) : Configuration(model)) {}

    // Builds the document before the window, because the window is constructed on a reference to
    // it.
    void open() {
        document = std::make_unique<Document>(config);
        window = std::make_unique<ChannelWindow>(*document, prompter);
        window->resize(1100, 600);
        window->show();
        activate();
    }

    // Called again when a test switches between two GridWindows, so keys reach this window's grid
    // and not the other one.
    void activate() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->grid()->setFocus();
    }

    // The static_cast requires the window's grid to be a GridView, which provides frozenColumn.
    GridView* grid() const { return static_cast<GridView*>(window->grid()); }
    // Keys go where the user's keys would: to the widget with the focus.
    QWidget* focused() const { return QApplication::focusWidget() ? QApplication::focusWidget() : grid(); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(focused(), k, mods); }
    void type(const char* text) {
        for (const char c : std::string(text)) {
            // Plain chars use QTest's char overload of keyClick; the tests type only ASCII.
            QTest::keyClick(focused(), c);  // the first key may move the focus to an editor
        }
    }
    void clickLabel(int row, Qt::KeyboardModifiers mods = {}) {
        QTableView* labels = grid()->frozenColumn();
        const QModelIndex index = window->model()->index(row - 1, 0);
        // Scrolling first puts the label on screen, since the click is placed at the label's
        // rectangle in the labels' viewport. Row minus one gives the model index row.
        grid()->scrollTo(index);
        QTest::mouseClick(labels->viewport(), Qt::LeftButton, mods, labels->visualRect(index).center());
    }
    void go(int row, int column) {
        window->setCurrentCell(row, column);
        grid()->setFocus();
    }
    // selectedRows gives grid row numbers, the same numbering that rowList builds.
    QList<int> selected() const { return window->selectedRows(); }
    std::vector<std::uint8_t> record(int row) const {
        const RecordView r = ChannelRecord(image(), row);
        return {r.begin(), r.end()};
    }
    const RadioImage& image() const { return document->image(); }
    // The bitmaps are indexed by row minus one, so row 2's bit is index 1.
    bool emptyBit(int row) const { return BitmapBit(image(), mem::kEmptyChannelBitmap, row - 1); }
    bool skipBit(int row) const { return BitmapBit(image(), mem::kScanSkipBitmap, row - 1); }
    std::string cell(int row, int column) const { return window->model()->text(row, column); }
    bool isEmptyRow(int row) const { return window->model()->isEmptyRow(row); }
    // Changes the image as another window's edit does.
    void change(const std::function<void(Configuration&)>& edit) { document->edit({EditKind::ChannelEdit, 1}, edit); }

    Configuration config;  // what the document opens with
    ScriptedPrompter prompter;
    std::unique_ptr<Document> document;
    std::unique_ptr<ChannelWindow> window;
};

class RowOperationsGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clipboard is cleared before each test, so the paste checks and the disabled Paste
        // action do not depend on earlier tests.
        QApplication::clipboard()->clear();
        grid.open();
    }

    GridWindow grid{kModelVM40, true};
};

// Rows first through last inclusive; first above last gives an empty list.
QList<int> rowList(int first, int last) {
    QList<int> rows;
    for (int row = first; row <= last; ++row) {
        rows << row;
    }
    return rows;
}

TEST_F(RowOperationsGridTest, RowLabelsAndShiftArrowsSelectRows) {
    // A label click on a channel selects its row and opens no editor.
    grid.clickLabel(3);
    EXPECT_EQ(grid.selected(), QList<int>{3});
    EXPECT_FALSE(grid.window->textEditor()->isVisible()) << "a label click on a channel opens no editor";
    grid.key(Qt::Key_Down, Qt::ShiftModifier);
    grid.key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid.selected(), rowList(3, 5));
    grid.key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(grid.selected(), rowList(3, 4));
    // Shift+click extends from the anchor at row 3, giving 3 to 8.
    grid.clickLabel(8, Qt::ShiftModifier);
    EXPECT_EQ(grid.selected(), rowList(3, 8));
    // Ctrl+click toggles row 5 out of the run and moves the anchor there, so the next Shift+click
    // on 40 selects 5 through 40.
    grid.clickLabel(5, Qt::ControlModifier);
    EXPECT_EQ(grid.selected(), (QList<int>{3, 4, 6, 7, 8}));
    grid.clickLabel(40, Qt::ShiftModifier);  // an empty row extends the run too, without an editor
    EXPECT_EQ(grid.selected(), rowList(5, 40));
    EXPECT_FALSE(grid.window->textEditor()->isVisible());

    // Moving the current cell selects it alone again, and the editors work as before.
    grid.key(Qt::Key_Right);
    // Moving the current cell drops the run and leaves only the current row selected.
    EXPECT_EQ(grid.selected(), QList<int>{40});
    grid.go(2, kColName);
    grid.type("HILL");
    grid.key(Qt::Key_Return);
    EXPECT_EQ(grid.cell(2, kColName), "HILL   ");  // as the record holds it
    // Return in the name editor commits and moves one column right, to Step.
    EXPECT_EQ(grid.window->currentColumn(), kColStep);

    // Shift+Down from a cell starts a run at its row.
    grid.key(Qt::Key_Down, Qt::ShiftModifier);
    // The run starts at the current row 2, and the current column stays on Step.
    EXPECT_EQ(grid.selected(), rowList(2, 3));
    EXPECT_EQ(grid.window->currentColumn(), kColStep);
}

TEST_F(RowOperationsGridTest, CopyAndPasteBetweenWindowsKeepsHiddenSettings) {
    // Settings that only the channel edit dialog shows.
    grid.change([](Configuration& config) {
        // Row 6 gets settings the grid has no column for, plus a scan skip bit at index 5, the
        // same row. The paste must carry all of them across.
        const MutableChannelView hidden = ChannelAt(config.image(), 6);
        hidden.setSquelchMode(4);
        hidden.setDtmfPttId(3);
        hidden.setScrambler(1);
        hidden.setTalkAround(true);
        SetBitmapBit(config.image(), mem::kScanSkipBitmap, 5, true);
    });

    // A second window on a blank configuration of the same model.
    GridWindow other(kModelVM40, false);
    other.open();
    grid.activate();
    grid.clickLabel(5);
    grid.key(Qt::Key_Down, Qt::ShiftModifier);
    grid.key(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->hasFormat("application/x-vmprog-channels"));
    // Two copied rows give two newline-ended lines of plain text. The first line begins with row
    // 5's RX text and a tab.
    EXPECT_EQ(clip->text().count('\n'), 2);
    EXPECT_TRUE(clip->text().startsWith(QString::fromStdString(grid.cell(5, kColRx)) + "\t"));

    other.activate();
    other.go(10, kColName);
    // Pasting starts at row 10 even though the current column is Name.
    other.key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(other.prompter.messages.empty());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Each pasted row must match its source byte for byte, with the same empty and skip bits
        // and the same text in every column.
        EXPECT_EQ(other.record(10 + i), grid.record(5 + i));
        EXPECT_EQ(other.emptyBit(10 + i), grid.emptyBit(5 + i));
        EXPECT_EQ(other.skipBit(10 + i), grid.skipBit(5 + i));
        for (int column = 1; column <= kRowTextCount; ++column) {
            EXPECT_EQ(other.cell(10 + i, column), grid.cell(5 + i, column)) << column;
        }
    }
    // Row 11 received row 6's skip bit, which the other window had not set.
    EXPECT_TRUE(other.skipBit(11));

    // The other band's radio refuses them.
    GridWindow uhf(kModelVM50, false);
    uhf.open();
    uhf.prompter.answers = {Answer::Ok};
    uhf.go(1, kColRx);
    uhf.key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(uhf.prompter.messages.size(), 1u);
    EXPECT_EQ(uhf.prompter.messages[0].text,
              "These channels were copied from a radio of another band and cannot be pasted.");
    EXPECT_TRUE(uhf.isEmptyRow(1));
}

TEST_F(RowOperationsGridTest, SpreadsheetTextPastesItsGoodLinesAndNamesTheBadOnes) {
    auto* data = new QMimeData;
    data->setText(
        "145.5\t145.5\tGATE\r\n"
        "146,x\t146.6\r\n"
        "147\t\t\t\t\tMid\t88.5\r\n"
        "148\t148\t\t5K\t25K\tHigh\tNone\tNone\tMorse\r\n");
    QApplication::clipboard()->setMimeData(data);
    grid.prompter.answers = {Answer::Ok};
    // Paste starts at row 50 although the current column is TX.
    grid.go(50, kColTx);
    grid.key(Qt::Key_V, Qt::ControlModifier);

    ASSERT_EQ(grid.prompter.messages.size(), 1u);
    // One warning lists each skipped line by its number and the column that failed.
    EXPECT_EQ(grid.prompter.messages[0].text.toStdString(),
              "These lines were not pasted:\n"
              "Line 2, Rx Freq: not a number\n"
              "Line 4, Opt.Signal: unknown value");
    EXPECT_EQ(grid.prompter.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(grid.cell(50, kColRx), "145.50000");
    EXPECT_EQ(grid.cell(50, kColName), "GATE   ");
    // The skipped lines leave rows 51 and 53 empty, so the good lines keep their relative
    // positions.
    EXPECT_TRUE(grid.isEmptyRow(51));
    EXPECT_EQ(grid.cell(52, kColRx), "147.00000");
    EXPECT_EQ(grid.cell(52, kColPower), "Mid");
    EXPECT_EQ(grid.cell(52, kColRxTone), "88.5");
    EXPECT_TRUE(grid.isEmptyRow(53));
    // Stored at once, as typed channels are once the grid is stored.
    EXPECT_EQ(grid.record(52)[0], 0x01);
    EXPECT_EQ(grid.record(52)[1], 0x47);
    EXPECT_FALSE(grid.emptyBit(52));
    EXPECT_TRUE(grid.emptyBit(53));
}

TEST_F(RowOperationsGridTest, DeleteClearsTheSelectedChannelsButNotTheEditorsText) {
    const std::vector<std::uint8_t> fourth = grid.record(4);
    // Rows 1 to 3 are selected by a label click and two Shift+Down.
    grid.clickLabel(1);
    grid.key(Qt::Key_Down, Qt::ShiftModifier);
    grid.key(Qt::Key_Down, Qt::ShiftModifier);
    grid.key(Qt::Key_Delete);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_TRUE(grid.isEmptyRow(row)) << row;
        // Each deleted record is 32 zero bytes with both its empty and skip bits set. Row 4,
        // outside the selection, is unchanged.
        EXPECT_EQ(grid.record(row), std::vector<std::uint8_t>(32, 0)) << row;
        EXPECT_TRUE(grid.emptyBit(row));
        EXPECT_TRUE(grid.skipBit(row));
    }
    EXPECT_EQ(grid.record(4), fourth);

    // In an open editor Delete stays the editor's key.
    grid.go(4, kColName);
    grid.type("AB");
    // The first typed key opened the name editor and moved the focus into it, so Delete goes to
    // the editor and not to the rows.
    ASSERT_TRUE(grid.window->textEditor()->hasFocus());
    grid.key(Qt::Key_Left);
    grid.key(Qt::Key_Delete);
    // Left puts the cursor between A and B, and Delete removes the B after it.
    EXPECT_EQ(grid.window->textEditor()->text(), "A");
    grid.key(Qt::Key_Return);
    EXPECT_FALSE(grid.isEmptyRow(4));
    EXPECT_EQ(grid.cell(4, kColName), "A      ");
}

TEST_F(RowOperationsGridTest, AltDownMovesTheSelectedBlockWithItsBits) {
    grid.change([](Configuration& config) {
        SetBitmapBit(config.image(), mem::kScanSkipBitmap, 1, true);  // channel 1 (row 2)
    });
    // The records are saved before the move so that where each one lands can be compared.
    const std::vector<std::uint8_t> second = grid.record(2);
    const std::vector<std::uint8_t> third = grid.record(3);
    const std::vector<std::uint8_t> fourth = grid.record(4);
    grid.clickLabel(2);
    grid.key(Qt::Key_Down, Qt::ShiftModifier);
    // Alt+Down moves the selected rows 2-3 one step down. Row 4 rises into row 2, and row 2's skip
    // bit travels with its record to row 3.
    grid.key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(grid.record(2), fourth);
    EXPECT_EQ(grid.record(3), second);
    EXPECT_EQ(grid.record(4), third);
    EXPECT_FALSE(grid.skipBit(2));
    EXPECT_TRUE(grid.skipBit(3));
    EXPECT_EQ(grid.selected(), rowList(3, 4)) << "the selection follows the block";
    // 145.14500 is the demo RX of row 2, now shown at row 3.
    EXPECT_EQ(grid.cell(3, kColRx), "145.14500");
    // Alt+Up undoes the move, and the selection returns to rows 2-3.
    grid.key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(grid.record(2), second);
    EXPECT_EQ(grid.selected(), rowList(2, 3));
}

TEST_F(RowOperationsGridTest, InsertIsRefusedWhileChannel199IsInUse) {
    // Row 200 is channel 199, the last one. Giving it a frequency blocks Insert, which would push
    // it off the end.
    grid.go(200, kColRx);
    grid.type("145.5");
    grid.key(Qt::Key_Return);
    const RadioImage before = grid.image();

    grid.prompter.answers = {Answer::Ok};
    grid.go(5, kColRx);
    grid.key(Qt::Key_Insert);
    ASSERT_EQ(grid.prompter.messages.size(), 1u);
    EXPECT_EQ(grid.prompter.messages[0].text,
              "Channel 199 is in use: delete or move it before inserting an empty row.");
    EXPECT_EQ(grid.prompter.messages[0].title, "Caution");
    // The refused insert leaves the whole image unchanged.
    EXPECT_TRUE(grid.image() == before);

    // Deleting channel 199 through its label frees the last row.
    grid.clickLabel(200);
    grid.key(Qt::Key_Delete);
    const std::vector<std::uint8_t> fifth = grid.record(5);
    grid.go(5, kColRx);
    grid.key(Qt::Key_Insert);
    // Still one message, so this insert raised no warning. Row 5 is empty and its old record moved
    // to row 6.
    EXPECT_EQ(grid.prompter.messages.size(), 1u);
    EXPECT_TRUE(grid.isEmptyRow(5));
    EXPECT_EQ(grid.record(6), fifth);
}

TEST_F(RowOperationsGridTest, ContextMenuOffersTheOperationsButNotOverTheServiceGesture) {
    QWidget* viewport = grid.grid()->viewport();
    const QPoint at = grid.grid()->visualRect(grid.window->model()->index(2, 3)).center();
    // A context menu event with Shift, Ctrl and Alt is the service gesture and must not open the
    // row menu.
    QContextMenuEvent service(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at),
                              Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    QApplication::sendEvent(viewport, &service);
    EXPECT_FALSE(grid.window->rowMenu()->isVisible());

    grid.clickLabel(1);
    // Four Shift+Down from row 1 select rows 1 to 5 for the sort.
    for (int i = 0; i < 4; ++i) {
        grid.key(Qt::Key_Down, Qt::ShiftModifier);
    }
    QContextMenuEvent plain(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &plain);
    QMenu* menu = grid.window->rowMenu();
    ASSERT_TRUE(menu->isVisible());
    QStringList names;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            names << action->objectName();
        }
    }
    EXPECT_EQ(names, (QStringList{"rowCut", "rowCopy", "rowPaste", "rowDelete", "rowInsert", "rowMoveUp", "rowMoveDown",
                                  "rowSortByFrequency", "rowSortByName"}));
    QAction* sort = grid.window->findChild<QAction*>("rowSortByFrequency");
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(sort->text(), "Sort by RX &Frequency");
    // The clipboard was cleared in SetUp, so Paste is disabled.
    EXPECT_FALSE(grid.window->findChild<QAction*>("rowPaste")->isEnabled()) << "nothing on the clipboard";
    menu->hide();
    // The action is triggered directly after the menu has closed, and it sorts only the selected
    // rows.
    sort->trigger();
    // Demo rows 1-5: 145.1, 145.145, 144.075, 144.375, 144.525 MHz.
    const char* sorted[] = {"144.07500", "144.37500", "144.52500", "145.10000", "145.14500"};
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(grid.cell(row, kColRx), sorted[row - 1]) << row;
    }
    // Over PA only Paste applies; once the menu has closed, the keys work again on channels.
    grid.go(kRowPA, kColRx);
    // openRowMenu is called directly with a global position, on the PA row.
    grid.window->openRowMenu(viewport->mapToGlobal(at));
    EXPECT_FALSE(grid.window->findChild<QAction*>("rowDelete")->isEnabled());
    menu->hide();
    // A label click after the menu has hidden must act on channels again, so Delete empties row 2
    // only.
    grid.clickLabel(2);
    grid.key(Qt::Key_Delete);
    EXPECT_TRUE(grid.isEmptyRow(2));
    EXPECT_FALSE(grid.isEmptyRow(3));
}

TEST_F(RowOperationsGridTest, EachOperationIsOneUndoStep) {
    struct Case {
        const char* name;
        std::function<void()> run;
        EditKind kind;
        int row, count;
    };
    // Builds a callable that sends one key with modifiers to the grid's focus widget.
    const auto keys = [this](Qt::Key k, Qt::KeyboardModifiers mods) { return [this, k, mods] { grid.key(k, mods); }; };
    const Case cases[] = {
        {"delete", keys(Qt::Key_Delete, {}), EditKind::DeleteRows, 2, 3},
        {"cut", keys(Qt::Key_X, Qt::ControlModifier), EditKind::Cut, 2, 3},
        {"insert", keys(Qt::Key_Insert, {}), EditKind::InsertRow, 2, 1},
        {"move up", keys(Qt::Key_Up, Qt::AltModifier), EditKind::MoveUp, 2, 3},
        {"move down", keys(Qt::Key_Down, Qt::AltModifier), EditKind::MoveDown, 2, 3},
        {"sort by name", [this] { grid.window->findChild<QAction*>("rowSortByName")->trigger(); }, EditKind::SortByName,
         2, 3},
        {"sort by frequency", [this] { grid.window->findChild<QAction*>("rowSortByFrequency")->trigger(); },
         EditKind::SortByFrequency, 2, 3},
        {"paste",
         [this] {
             // Copies rows 2-4 and pastes them from row 3, so the step records row 3 and a count
             // of 3.
             grid.key(Qt::Key_C, Qt::ControlModifier);  // rows 2-4 pasted over themselves from row 3 on
             grid.go(3, kColRx);
             grid.key(Qt::Key_V, Qt::ControlModifier);
         },
         EditKind::Paste, 3, 3},
    };
    // One edit names row 3 "B" and row 4 "A", so each sort changes the image and undo can be
    // checked by row 3's name.
    grid.document->edit({EditKind::GridCell, 3, kColName}, [this](Configuration& config) {
        const TextContext& context = grid.document->text();
        EnterText(config, ChannelText(config, context), 3, kColName, "B", true);
        EnterText(config, ChannelText(config, context), 4, kColName, "A", true);
    });
    // Each case reselects rows 2-4 with a label click and two Shift+Down before it runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RadioImage before = grid.image();
        const std::size_t position = grid.document->history().position();
        grid.clickLabel(2);
        grid.key(Qt::Key_Down, Qt::ShiftModifier);
        grid.key(Qt::Key_Down, Qt::ShiftModifier);
        c.run();
        // Each operation must add exactly one history step, whatever number of rows it changes.
        ASSERT_EQ(grid.document->history().position(), position + 1);
        const EditStep& step = grid.document->history().undoStep();
        EXPECT_EQ(step.kind, c.kind);
        EXPECT_EQ(step.row, c.row);
        EXPECT_EQ(step.count, c.count);
        EXPECT_FALSE(grid.image() == before);
        // A single undo must restore the whole image, which proves the operation was one step.
        grid.document->undo();
        EXPECT_TRUE(grid.image() == before);
        EXPECT_EQ(grid.cell(3, kColName), "B      ");
    }
}

}  // namespace
}  // namespace vm::test
