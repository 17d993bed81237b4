// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QtTest/QTest>
#include <memory>
#include <utility>

#include "GridView.h"

namespace vm::test {
namespace {

// A grid of 200 x 6 cells with the hooks given, shown small enough to scroll.
class GridViewTest : public ::testing::Test {
protected:
    // Sets the current cell to (0,0) before showing, so every key test starts from a known cell.
    // It waits until the window is active and then focuses the grid, because QTest key clicks only
    // reach the focused widget of an active window.
    void open(GridHooks hooks) {
        grid = std::make_unique<GridView>(std::move(hooks));
        grid->setModel(&model);
        grid->resize(300, 200);
        grid->setCurrentIndex(model.index(0, 0));
        grid->show();
        grid->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
        grid->setFocus();
    }
    // Returns the current cell as a row/column pair, so EXPECT_EQ can compare it directly with
    // std::make_pair.
    std::pair<int, int> current() const { return {grid->currentIndex().row(), grid->currentIndex().column()}; }

    // Two hundred rows do not fit in a 300 x 200 view, which gives the vertical scroll bar a range
    // for the setValue(5) and setValue(10) calls.
    QStandardItemModel model{200, 6};
    std::unique_ptr<GridView> grid;
};

TEST_F(GridViewTest, KeyHookSeesEachKeyBeforeTheGridAndCanKeepIt) {
    bool keep = true;
    std::pair<int, int> seenAt{-1, -1};
    // The hook's return value decides the key: true keeps it from the grid, false lets the grid
    // handle it.
    open({.keyPressed = [&](QKeyEvent*) {
        seenAt = current();
        return keep;
    }});
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(seenAt, std::make_pair(0, 0));
    EXPECT_EQ(current(), std::make_pair(0, 0)) << "a kept key must not move the grid";

    // With keep false, Down moves the grid to (1,0). seenAt still reads (0,0), so the hook must
    // have run before the move.
    keep = false;
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(seenAt, std::make_pair(0, 0)) << "the hook runs before the grid moves";
    EXPECT_EQ(current(), std::make_pair(1, 0));
}

TEST_F(GridViewTest, WithoutHooksItIsAPlainTableView) {
    open({});
    QTest::keyClick(grid.get(), Qt::Key_Right);
    EXPECT_EQ(current(), std::make_pair(0, 1));
    const QRect cell = grid->visualRect(model.index(2, 3));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(current(), std::make_pair(2, 3));
    grid->verticalScrollBar()->setValue(5);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 5);
    grid->resize(320, 220);
    EXPECT_EQ(grid->size(), QSize(320, 220));
}

TEST_F(GridViewTest, MouseReleaseHookRunsAfterTheGridHasHandledTheClick) {
    std::pair<int, int> seenAt{-1, -1};
    bool clickedBeforeHook = false;
    Qt::MouseButton button = Qt::NoButton;
    bool clicked = false;
    open({.mouseReleased = [&](QMouseEvent* event) {
        seenAt = current();
        clickedBeforeHook = clicked;
        button = event->button();
    }});
    // The clicked signal sets a flag that the hook copies. This shows whether the grid's own click
    // handling finished before mouseReleased ran.
    QObject::connect(grid.get(), &QAbstractItemView::clicked, [&] { clicked = true; });
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(model.index(3, 2)).center());
    EXPECT_EQ(seenAt, std::make_pair(3, 2));
    EXPECT_TRUE(clickedBeforeHook) << "the grid finishes its own click handling first";
    EXPECT_EQ(button, Qt::LeftButton);
}

// An editor laid over a cell moves with the cells: the owner must see the scroll before it.
TEST_F(GridViewTest, ScrollHookRunsWhileAnEditorStillSitsOnItsCell) {
    // The editor stays null until after open, so the hook ignores any scroll made while the grid
    // is set up. scrolls counts only the scroll made with the editor in place.
    QLineEdit* editor = nullptr;
    QPoint editorAtHook;
    int scrolls = 0;
    open({.aboutToScroll = [&] {
        if (editor != nullptr) {
            ++scrolls;
            editorAtHook = editor->pos();
        }
    }});
    // Parenting the editor to the viewport makes it a child that the view moves when it scrolls
    // its contents, and the grid deletes it.
    editor = new QLineEdit(grid->viewport());
    const QPoint placed = grid->visualRect(model.index(0, 0)).topLeft();
    editor->move(placed);
    editor->show();

    // By the time setValue returns, the hook has seen the editor at its cell's old top-left, and
    // the scroll has then moved it.
    grid->verticalScrollBar()->setValue(10);
    ASSERT_GE(scrolls, 1);
    EXPECT_EQ(editorAtHook, placed);
    EXPECT_NE(editor->pos(), placed) << "the scroll did not move the cells";
}

TEST_F(GridViewTest, ResizeHookSeesTheNewSize) {
    QSize seen;
    // The hook reads the size when it is called, so it records 360 x 240 only if it runs after the
    // resize took effect.
    open({.resized = [&] { seen = grid->size(); }});
    grid->resize(360, 240);
    EXPECT_EQ(seen, QSize(360, 240));
}

}  // namespace
}  // namespace vm::test
