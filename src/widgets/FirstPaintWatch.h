// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace vm {

/**
 * Tells once that a top-level widget is on the screen: its window has been exposed (mapped, on
 * X11), the paint that exposure asked for has run, and the window system has taken the pixels.
 * It means the same offscreen and on a real display, so a start-up timed with it is comparable
 * between the two and between programs. Make it before the widget is shown.
 */
class FirstPaintWatch : public QObject {
    Q_OBJECT

public:
    explicit FirstPaintWatch(QWidget& window, QObject* parent = nullptr);
    ~FirstPaintWatch() override;

    /** True once painted() has been emitted. */
    bool isPainted() const { return m_painted; }

signals:
    /** The window is on the screen, painted in full; emitted once, from the event loop. */
    void painted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish();

    QPointer<QWidget> m_window;
    bool m_exposed = false;
    bool m_painted = false;
};

}  // namespace vm
