// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include "ActivationRepaintFilter.h"
#include "FirstPaintWatch.h"

namespace vm::test {
namespace {

// Counts the events of one type a widget receives.
class EventCounter : public QObject {
public:
    // The filter is installed on the watched object at construction, so only events that arrive
    // afterwards are counted.
    EventCounter(QObject* watched, QEvent::Type type) : m_type(type) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == m_type) {
            ++count;
        }
        // Returning false lets every event reach its target, so counting does not change what the
        // widget does.
        return false;
    }

private:
    QEvent::Type m_type;
};

// A window with one child that paints, as the main window's grid does.
struct PaintedWindow {
    PaintedWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(child);
        window.resize(300, 200);
    }
    QWidget window;
    // Members are built in the order declared, so the window exists before it becomes the child's
    // parent, and the counter is set up after the child; the window deletes the child.
    QWidget* child = new QWidget(&window);
    EventCounter childPaints{child, QEvent::Paint};
};

TEST(FirstPaintWatch, TellsOnceWhenTheShownWindowHasBeenPainted) {
    PaintedWindow w;
    // The watch is made before the window is shown, so it sees the first exposure.
    FirstPaintWatch watch(w.window);
    int told = 0;
    int paintsWhenTold = -1;
    bool exposedWhenTold = false;
    // The handler records the paint count and exposure at the moment the signal fires, not after.
    QObject::connect(&watch, &FirstPaintWatch::painted, [&] {
        ++told;
        paintsWhenTold = w.childPaints.count;
        exposedWhenTold = w.window.windowHandle() != nullptr && w.window.windowHandle()->isExposed();
    });
    // Running pending events before show() must not make the watch report a paint.
    QApplication::processEvents();
    EXPECT_FALSE(watch.isPainted());  // not shown yet

    w.window.show();
    // qWaitFor keeps processing events until the watch reports, for up to 5000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.isPainted(); }, 5000));
    EXPECT_EQ(told, 1);
    EXPECT_GE(paintsWhenTold, 1) << "told before the window's contents were painted";
    EXPECT_TRUE(exposedWhenTold);

    // Shown again, the window is exposed again: that is no first paint.
    w.window.hide();
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    QApplication::processEvents();
    EXPECT_EQ(told, 1);
}

TEST(FirstPaintWatch, SaysNothingForAWindowThatIsNeverShown) {
    PaintedWindow hidden;
    PaintedWindow other;
    FirstPaintWatch watch(hidden.window);
    other.window.show();  // another window's exposure is not this one's
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other.window));
    QApplication::processEvents();
    EXPECT_FALSE(watch.isPainted());
    // The hidden window's child was never painted, so the other window's paint events did not
    // reach it.
    EXPECT_EQ(hidden.childPaints.count, 0);
}

// A grid with a cell editor laid on its viewport, shown, then activated as a window manager
// activates a new window.
TEST(ActivationRepaintFilter, SparesTheGridItsRepaintOnlyWhenActiveAndInactiveLookAlike) {
    struct Case {
        const char* name;
        bool filtered;
        bool inactiveDiffers;  // the inactive selection has a colour of its own
        bool repainted;
    };
    // Without the filter, activation repaints; with it, the repaint is skipped only while the
    // active and inactive palettes are equal.
    const Case cases[] = {
        {"without the filter", false, false, true},
        {"with the filter", true, false, false},
        {"inactive colours differ", true, true, true},
    };
    for (const Case& c : cases) {
        QStandardItemModel model(20, 4);
        QTableView grid;
        grid.setModel(&model);
        QPalette palette = grid.palette();
        // The inactive Highlight is either gray or a copy of the active one, and HighlightedText
        // is always copied, so the two groups are equal exactly when inactiveDiffers is false.
        palette.setColor(QPalette::Inactive, QPalette::Highlight,
                         c.inactiveDiffers ? QColor(Qt::gray) : palette.color(QPalette::Active, QPalette::Highlight));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         palette.color(QPalette::Active, QPalette::HighlightedText));
        grid.setPalette(palette);
        // This checks that the viewport took on the grid's palette, which the filter's choice
        // depends on.
        ASSERT_EQ(grid.viewport()->palette().isEqual(QPalette::Active, QPalette::Inactive), !c.inactiveDiffers)
            << c.name;
        // The editor is parented to the viewport, so it is deleted together with the grid at the
        // end of each pass.
        auto* editor = new QLineEdit(grid.viewport());
        grid.resize(300, 200);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid)) << c.name;
        // Paints left over from showing are drained here, so only a paint caused by the activation
        // is counted.
        QApplication::processEvents();

        ActivationRepaintFilter filter;
        if (c.filtered) {
            // Installed on the application, the filter sees every object's events before the
            // object does.
            qApp->installEventFilter(&filter);
        }
        EventCounter paints(grid.viewport(), QEvent::Paint);
        EventCounter editorActivations(editor, QEvent::WindowActivate);
        // A WindowActivate is sent straight to the grid in place of a window manager activating
        // it.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&grid, &activate);
        QApplication::processEvents();
        // The filter is removed before it goes out of scope, so the next case starts without it.
        qApp->removeEventFilter(&filter);

        EXPECT_EQ(paints.count > 0, c.repainted) << c.name;
        // In every case the editor still gets exactly one activation event, so the filter must not
        // swallow it.
        EXPECT_EQ(editorActivations.count, 1) << c.name << ": the editor on the grid is told as before";
    }
}

}  // namespace
}  // namespace vm::test
