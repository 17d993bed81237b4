#include <gtest/gtest.h>

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include "FirstPaintWatch.h"

namespace vm::test {
namespace {

// Counts the events of one type a widget receives.
class EventCounter : public QObject {
public:
    EventCounter(QObject* watched, QEvent::Type type) : m_type(type) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == m_type) {
            ++count;
        }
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
    QWidget* child = new QWidget(&window);
    EventCounter childPaints{child, QEvent::Paint};
};

TEST(FirstPaintWatch, TellsOnceWhenTheShownWindowHasBeenPainted) {
    PaintedWindow w;
    FirstPaintWatch watch(w.window);
    int told = 0;
    int paintsWhenTold = -1;
    bool exposedWhenTold = false;
    QObject::connect(&watch, &FirstPaintWatch::painted, [&] {
        ++told;
        paintsWhenTold = w.childPaints.count;
        exposedWhenTold = w.window.windowHandle() != nullptr && w.window.windowHandle()->isExposed();
    });
    QApplication::processEvents();
    EXPECT_FALSE(watch.isPainted());  // not shown yet

    w.window.show();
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
    EXPECT_EQ(hidden.childPaints.count, 0);
}

}  // namespace
}  // namespace vm::test
