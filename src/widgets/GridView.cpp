#include "GridView.h"

#include <utility>

namespace vm {

GridView::GridView(GridHooks hooks, QWidget* parent) : QTableView(parent), m_hooks(std::move(hooks)) {}

void GridView::keyPressEvent(QKeyEvent* event) {
    if (!m_hooks.keyPressed || !m_hooks.keyPressed(event)) {
        QTableView::keyPressEvent(event);
    }
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    if (m_hooks.mouseReleased) {
        m_hooks.mouseReleased(event);
    }
}

void GridView::scrollContentsBy(int dx, int dy) {
    if (m_hooks.aboutToScroll) {
        m_hooks.aboutToScroll();
    }
    QTableView::scrollContentsBy(dx, dy);
}

void GridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    if (m_hooks.resized) {
        m_hooks.resized();
    }
}

}  // namespace vm
