// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>

#include "CommandTable.h"

#include "Language.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace vm {

class Document;

/** The nodes of the navigation tree: the model name as root, then one node per editor. */
enum class TreeNode { Root, Channels, Functions, Dtmf, TwoTone, FiveTone, Scan, CallList };

/**
 * The navigation tree: the model name as root and one node per editor. A click on a node
 * (also on the one already selected), or Enter or Space on the current node, reports the node.
 * The texts follow the document's language and model.
 */
class NavigationTree : public QWidget {
    Q_OBJECT
public:
    explicit NavigationTree(Document& document, QWidget* parent = nullptr);

    /** Sets the root text from the model code and the node texts for the language. */
    void refreshFace(std::uint8_t modelCode, Language language);
    /** Sets the root text (the model name). */
    void setRootText(const QString& text);
    /** Makes a node the current one. */
    void selectNode(TreeNode node);

    /** The item of a node. */
    QTreeWidgetItem* node(TreeNode node) const;
    QTreeWidget* tree() const { return m_tree; }

    /** The pane width that shows every node text of this language, for either model, in full. */
    int widthForLabels(Language language) const;

    /** The command a node opens; none for the root. */
    static std::optional<Command> commandFor(TreeNode node);

signals:
    void nodeClicked(vm::TreeNode node);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* m_tree;
};

}  // namespace vm
