// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

namespace vm {

/**
 * Spares the item views (grids, their headings, trees, lists) the repaint of their whole
 * contents that Qt gives them whenever their window is activated or deactivated, where nothing
 * they draw differs between the two states: the palette's active and inactive colours are the
 * same, which is the rule Qt itself follows for every other widget. On X11 the window manager
 * activates a new window right after it is mapped, so without this a window full of grids is
 * painted in full twice as it appears. Install it once on the application.
 */
class ActivationRepaintFilter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vm
