/*
 * Builds the navigation pane: one root item with a child for each kNodes entry, each item tagged
 * with a key and a position number in custom data roles. A click emits nodeClicked with that
 * position, and commandForPosition turns a position back into the entry's command string. The
 * constructor sets no item text; RefreshFace fills it and is re-run whenever the document reports
 * a language or model change. Every lookup goes through node(), which expects the root to be the
 * tree's first top-level item, as the constructor creates it.
 */
#include "frmTreeView.h"

#include <QHeaderView>
#include <QIcon>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Bands.h"
#include "Document.h"
#include "Strings.h"

namespace vm {

namespace {

// kKeyRole holds the key string that node() searches by; kPositionRole holds the number a click
// reports.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kPositionRole = Qt::UserRole + 1;

// A textNumber of 0 makes RefreshFace show the literal instead of a translated text; command is
// what commandForPosition returns for this node.
struct NodeSpec {
    const char* key;
    int textNumber;         // 0: the literal below
    const char* literal;
    const char* command;    // what a click opens
};

// Creation order is the position the click handler goes by; the keys skip "Item7".
const NodeSpec kNodes[] = {
    {"Item1", 1602, nullptr, "miChannel Information"},
    {"Item2", 1528, nullptr, "miFunction Setting"},
    {"Item3", 0, "DTMF", "miDTMF"},
    {"Item4", 0, "2Tone", "mi2Tone"},
    {"Item5", 0, "5Tone", "mi5Tone"},
    {"Item6", 1529, nullptr, "miCH Scan"},
    {"Item8", 1531, nullptr, "miNote"},
};

// A new icon is built on each call, with a second image used while the item is selected.
QIcon nodeIcon() {
    QIcon icon(QStringLiteral(":/icons/tree-item.svg"));
    icon.addFile(QStringLiteral(":/icons/tree-item-selected.svg"), {}, QIcon::Selected);
    return icon;
}

}  // namespace

frmTreeView::frmTreeView(Document& document, QWidget* parent) : QWidget(parent), m_tree(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("frmTreeView"));
    m_tree->setObjectName(QStringLiteral("Tree0"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setIconSize(QSize(20, 20));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);  // the tree always fills the pane

    // The root takes position 1 and the children take 2, 3, … in kNodes order. So position − 2 is
    // the kNodes index: "Item8", the seventh entry, gets position 8 and index 6.
    auto* root = new QTreeWidgetItem(m_tree);
    root->setData(0, kKeyRole, QStringLiteral("Root"));
    root->setData(0, kPositionRole, 1);
    root->setIcon(0, QIcon(QStringLiteral(":/icons/tree-root.svg")));
    int position = 2;
    for (const NodeSpec& entry : kNodes) {
        auto* item = new QTreeWidgetItem(root);
        item->setData(0, kKeyRole, QString::fromLatin1(entry.key));
        item->setData(0, kPositionRole, position++);
        item->setIcon(0, nodeIcon());
    }
    root->setExpanded(true);
    // selectKey does nothing if the key is unknown; "Item1" exists because the loop above has just
    // created it.
    selectKey(QStringLiteral("Item1"));

    // Only the position leaves the pane; the receiver turns it into a command through
    // commandForPosition.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        emit nodeClicked(item->data(0, kPositionRole).toInt());
    });
    // The lambda reads the model and language from the document each time, not from the signal, so
    // both signals lead to the same refresh.
    const auto refreshFace = [this, &document] {
        RefreshFace(document.state().modelCode(), document.state().language());
    };
    connect(&document, &Document::languageChanged, this, refreshFace);
    connect(&document, &Document::modelChanged, this, refreshFace);
}

// The root shows the model name, and each child its translated text or literal. node() finds every
// key here because the constructor created one item per kNodes entry.
void frmTreeView::RefreshFace(std::uint8_t modelCode, int language) {
    setRootText(QString::fromStdString(ModelName(modelCode)));
    for (const NodeSpec& entry : kNodes) {
        const QString text = entry.textNumber != 0 ? QString::fromStdString(Text(entry.textNumber, language))
                                                  : QString::fromLatin1(entry.literal);
        node(QString::fromLatin1(entry.key))->setText(0, text);
    }
}

// The root is looked up by its fixed key "Root", which node() answers without searching the
// children.
void frmTreeView::setRootText(const QString& text) { node(QStringLiteral("Root"))->setText(0, text); }

void frmTreeView::selectKey(const QString& key) {
    if (QTreeWidgetItem* item = node(key)) {
        m_tree->setCurrentItem(item);
    }
}

// Only the root's direct children are searched, linearly by key; an unknown key gives nullptr, so
// callers must check before use.
QTreeWidgetItem* frmTreeView::node(const QString& key) const {
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    if (key == QLatin1String("Root")) {
        return root;
    }
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->data(0, kKeyRole).toString() == key) {
            return root->child(i);
        }
    }
    return nullptr;
}

// Reverses the constructor's numbering. Position 2 gives "miChannel Information" and position 8
// gives "miNote". The root's position 1, or anything past the last node, gives an empty string.
QString frmTreeView::commandForPosition(int position) {
    const int index = position - 2;
    if (index < 0 || index >= static_cast<int>(std::size(kNodes))) {
        return {};
    }
    return QString::fromLatin1(kNodes[index].command);
}

}  // namespace vm
