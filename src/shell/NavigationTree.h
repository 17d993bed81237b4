#pragma once

#include <QWidget>
#include <cstdint>

class QTreeWidget;
class QTreeWidgetItem;

namespace vm {

class Document;

/**
 * The navigation tree: the model name as root and one node per editor. A click on a node
 * (also on the one already selected), or Enter or Space on the current node, reports the node's
 * position, 1-8 in creation order. The
 * texts follow the document's language and model.
 */
class NavigationTree : public QWidget {
    Q_OBJECT
public:
    explicit NavigationTree(Document& document, QWidget* parent = nullptr);

    /** Sets the root text from the model code and the node texts for the language. */
    void refreshFace(std::uint8_t modelCode, int language);
    /** Sets the root text (the model name). */
    void setRootText(const QString& text);
    /** Selects the node with this key ("Root", "Item1" ... "Item8"). */
    void selectKey(const QString& key);

    /** The node with this key, or nullptr. */
    QTreeWidgetItem* node(const QString& key) const;
    QTreeWidget* tree() const { return m_tree; }

    /** The pane width that shows every node text of this language, for either model, in full. */
    int widthForLabels(int language) const;

    /** The command each node position opens (empty for the root). */
    static QString commandForPosition(int position);

signals:
    void nodeClicked(int position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* m_tree;
};

}  // namespace vm
