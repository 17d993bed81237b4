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

constexpr int kKeyRole = Qt::UserRole;
constexpr int kPositionRole = Qt::UserRole + 1;

struct NodeSpec {
    const char* key;
    std::optional<TextId> text;  // none: the literal below
    const char* literal;
    const char* command;  // what a click opens
};

// Creation order is the position the click handler goes by; the keys skip "Item7".
const NodeSpec kNodes[] = {
    {"Item1", TextId::ChInformation, nullptr, "miChannel Information"},
    {"Item2", TextId::FunctionSetup, nullptr, "miFunction Setting"},
    {"Item3", std::nullopt, "DTMF", "miDTMF"},
    {"Item4", std::nullopt, "2Tone", "mi2Tone"},
    {"Item5", std::nullopt, "5Tone", "mi5Tone"},
    {"Item6", TextId::InformationOfScan, nullptr, "miCH Scan"},
    {"Item8", TextId::CommunicationNote, nullptr, "miNote"},
};

QIcon nodeIcon() { return AppIcon(QStringLiteral("tree-item"), QStringLiteral("tree-item-selected")); }

}  // namespace

NavigationTree::NavigationTree(Document& document, QWidget* parent) : QWidget(parent), m_tree(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("NavigationTree"));
    m_tree->setObjectName(QStringLiteral("Tree0"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setIconSize(QSize(20, 20));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);  // the tree always fills the pane

    auto* root = new QTreeWidgetItem(m_tree);
    root->setData(0, kKeyRole, QStringLiteral("Root"));
    root->setData(0, kPositionRole, 1);
    root->setIcon(0, AppIcon(QStringLiteral("tree-root")));
    int position = 2;
    for (const NodeSpec& entry : kNodes) {
        auto* item = new QTreeWidgetItem(root);
        item->setData(0, kKeyRole, QString::fromLatin1(entry.key));
        item->setData(0, kPositionRole, position++);
        item->setIcon(0, nodeIcon());
    }
    root->setExpanded(true);
    selectKey(QStringLiteral("Item1"));

    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { emit nodeClicked(item->data(0, kPositionRole).toInt()); });
    m_tree->installEventFilter(this);  // Enter and Space open a node as a click does
    const auto follow = [this, &document] { refreshFace(document.state().modelCode(), document.state().language()); };
    connect(&document, &Document::languageChanged, this, follow);
    connect(&document, &Document::modelChanged, this, follow);
}

void NavigationTree::refreshFace(std::uint8_t modelCode, int language) {
    setRootText(QString::fromStdString(ModelName(modelCode)));
    for (const NodeSpec& entry : kNodes) {
        const QString text = entry.text ? uiText(*entry.text, language) : QString::fromLatin1(entry.literal);
        node(QString::fromLatin1(entry.key))->setText(0, text);
    }
}

int NavigationTree::widthForLabels(int language) const {
    // Every text a node can show in this language: the model names and the node texts.
    QStringList labels;
    for (const std::uint8_t model : {kModelVM40, kModelVM50}) {
        labels << QString::fromStdString(ModelName(model));
    }
    for (const NodeSpec& entry : kNodes) {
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
    return 2 * m_tree->indentation() + m_tree->iconSize().width() + iconGap + widest + frame;
}

bool NavigationTree::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QTreeWidgetItem* item = m_tree->currentItem();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && item != nullptr) {
            emit nodeClicked(item->data(0, kPositionRole).toInt());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NavigationTree::setRootText(const QString& text) { node(QStringLiteral("Root"))->setText(0, text); }

void NavigationTree::selectKey(const QString& key) {
    if (QTreeWidgetItem* item = node(key)) {
        m_tree->setCurrentItem(item);
    }
}

QTreeWidgetItem* NavigationTree::node(const QString& key) const {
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

QString NavigationTree::commandForPosition(int position) {
    const int index = position - 2;
    if (index < 0 || index >= static_cast<int>(std::size(kNodes))) {
        return {};
    }
    return QString::fromLatin1(kNodes[index].command);
}

}  // namespace vm
