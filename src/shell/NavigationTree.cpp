// SPDX-License-Identifier: GPL-3.0-or-later

#include "NavigationTree.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "AppIcon.h"
#include "Bands.h"
#include "Document.h"
#include "Strings.h"
#include "UiText.h"

namespace vm {

namespace {

// Each tree item stores its TreeNode as an int under this role, and nodeOf() reads it back, so
// node() finds items by this value and not by their position in the tree.
constexpr int kNodeRole = Qt::UserRole;

// One child node of the tree. When `text` is empty the node shows `literal` in every language;
// otherwise it shows the translated text and `literal` is null.
struct NodeEntry {
    TreeNode node;
    std::optional<TextId> text;  // none: the literal below
    const char* literal;
    Command command;  // what a click opens
};

// In the order the tree shows them.
const NodeEntry kNodes[] = {
    {TreeNode::Channels, TextId::ChInformation, nullptr, Command::ChannelInformation},
    {TreeNode::Functions, TextId::FunctionSetup, nullptr, Command::FunctionSetup},
    {TreeNode::Dtmf, std::nullopt, "DTMF", Command::Dtmf},
    {TreeNode::TwoTone, std::nullopt, "2Tone", Command::TwoTone},
    {TreeNode::FiveTone, std::nullopt, "5Tone", Command::FiveTone},
    {TreeNode::Scan, TextId::InformationOfScan, nullptr, Command::Scan},
    {TreeNode::CallList, TextId::CommunicationNote, nullptr, Command::CallList},
};

// An item carrying no data under kNodeRole reads back as 0, which is TreeNode::Root.
TreeNode nodeOf(const QTreeWidgetItem* item) { return static_cast<TreeNode>(item->data(0, kNodeRole).toInt()); }

// Every child node shares this icon pair: the first name is used normally, the second while the
// item is selected.
QIcon nodeIcon() { return AppIcon(QStringLiteral("tree-item"), QStringLiteral("tree-item-selected")); }

}  // namespace

NavigationTree::NavigationTree(Document& document, QWidget* parent) : QWidget(parent), m_tree(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("navigationTree"));
    m_tree->setObjectName(QStringLiteral("navigationTreeView"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setIconSize(QSize(20, 20));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);  // the tree always fills the pane

    // The root is the only top-level item, so node() can always find it at topLevelItem(0).
    auto* root = new QTreeWidgetItem(m_tree);
    root->setData(0, kNodeRole, static_cast<int>(TreeNode::Root));
    root->setIcon(0, AppIcon(QStringLiteral("tree-root")));
    // Children are created without text; follow() below fills the texts once the items exist.
    for (const NodeEntry& entry : kNodes) {
        auto* item = new QTreeWidgetItem(root);
        item->setData(0, kNodeRole, static_cast<int>(entry.node));
        item->setIcon(0, nodeIcon());
    }
    root->setExpanded(true);
    // Channels starts as the current item, so Enter or Space works before any click.
    selectNode(TreeNode::Channels);

    // itemClicked fires even when the clicked item is already current, so a second click on the
    // open node reports it again.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { emit nodeClicked(nodeOf(item)); });
    m_tree->installEventFilter(this);  // Enter and Space open a node as a click does
    // Reads the model and the language from the document each time it runs, so one lambda serves
    // both signals.
    const auto follow = [this, &document] { refreshFace(document.modelCode(), document.language()); };
    connect(&document, &Document::languageChanged, this, follow);
    connect(&document, &Document::modelChanged, this, follow);
    // Fills the texts once now; without this call the nodes would stay blank until the first
    // change of language or model.
    follow();
}

void NavigationTree::refreshFace(std::uint8_t modelCode, Language language) {
    setRootText(QString::fromStdString(ModelName(modelCode)));
    for (const NodeEntry& entry : kNodes) {
        // Entries with no TextId (DTMF, 2Tone, 5Tone) keep their literal whatever the language.
        const QString text = entry.text ? uiText(*entry.text, language) : QString::fromLatin1(entry.literal);
        node(entry.node)->setText(0, text);
    }
}

int NavigationTree::widthForLabels(Language language) const {
    // Every text a node can show in this language: the model names and the node texts.
    QStringList labels;
    // Both model names are measured, so the width stays right when the model changes and the pane
    // need not be resized.
    for (const std::uint8_t model : {kModelVM40, kModelVM50}) {
        labels << QString::fromStdString(ModelName(model));
    }
    for (const NodeEntry& entry : kNodes) {
        labels << (entry.text ? uiText(*entry.text, language) : QString::fromLatin1(entry.literal));
    }
    const QFontMetrics metrics(m_tree->font());
    int widest = 0;
    for (const QString& label : labels) {
        widest = std::max(widest, metrics.horizontalAdvance(label));
    }
    // A child node sits one indentation step in, behind its branch mark and its icon.
    const int iconGap = 2 * m_tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_tree) + 8;
    const int frame = 2 * m_tree->frameWidth() + 8;
    // With indentation 20, icon width 20, iconGap 10, a widest label of 100 and a frame width of 1
    // (2 * 1 + 8 = 10), this gives 40 + 20 + 10 + 100 + 10 = 180 pixels.
    return 2 * m_tree->indentation() + m_tree->iconSize().width() + iconGap + widest + frame;
}

// Only key presses on the inner tree are handled here; the filter is installed on m_tree in the
// constructor.
bool NavigationTree::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QTreeWidgetItem* item = m_tree->currentItem();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && item != nullptr) {
            emit nodeClicked(nodeOf(item));
            // Returning true consumes the key, so the tree does not also apply its own handling of
            // Enter or Space.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NavigationTree::setRootText(const QString& text) { node(TreeNode::Root)->setText(0, text); }

void NavigationTree::selectNode(TreeNode which) { m_tree->setCurrentItem(node(which)); }

// Searches the root's children linearly by their stored node value; it returns nullptr for a value
// that no child carries.
QTreeWidgetItem* NavigationTree::node(TreeNode which) const {
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    if (which == TreeNode::Root) {
        return root;
    }
    for (int i = 0; i < root->childCount(); ++i) {
        if (nodeOf(root->child(i)) == which) {
            return root->child(i);
        }
    }
    return nullptr;
}

// Static, because it reads only the kNodes table; Root has no entry there, so it gets nullopt.
std::optional<Command> NavigationTree::commandFor(TreeNode which) {
    for (const NodeEntry& entry : kNodes) {
        if (entry.node == which) {
            return entry.command;
        }
    }
    return std::nullopt;
}

}  // namespace vm
