#include "GridView.h"

#include <QHeaderView>
#include <QLineEdit>
#include <utility>

namespace vm {

GridView::GridView(GridHooks hooks, QWidget* parent) : QTableView(parent), m_hooks(std::move(hooks)) {}

void GridView::setUpForCellEditors() {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setWordWrap(false);
    horizontalHeader()->setSectionsClickable(false);
}

QLineEdit* GridView::newCellEditor(const QString& objectName, bool outlined) {
    auto* editor = new QLineEdit(viewport());
    editor->setObjectName(objectName);
    editor->setFrame(false);
    editor->setAlignment(Qt::AlignCenter);
    if (outlined) {
        editor->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid palette(highlight); }"));
    }
    editor->hide();
    return editor;
}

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
