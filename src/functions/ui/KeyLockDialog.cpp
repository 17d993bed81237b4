// SPDX-License-Identifier: GPL-3.0-or-later

#include "KeyLockDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ButtonRow.h"
#include "Configuration.h"
#include "EnterMovesFocus.h"
#include "KeysAndFocus.h"
#include "UiText.h"

namespace vm {

namespace {

// Each group lays its keys out two to a row: a key at place p goes to row p / 2, column p % 2.
constexpr int kPanelColumns = 2;

// Uses the view's explicit size, so the text needs no terminating null.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

// m_config is a copy, so Cancel leaves the caller's configuration untouched.
KeyLockDialog::KeyLockDialog(const Configuration& configuration, const TextContext& context, QWidget* parent)
    : QDialog(parent),
      m_config(configuration),
      m_context(context),
      m_panel(new QGroupBox(this)),
      m_hand(new QGroupBox(this)),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
    setObjectName(QStringLiteral("keyLockDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_panel->setObjectName(QStringLiteral("panelKeyGroup"));
    m_hand->setObjectName(QStringLiteral("handKeyGroup"));
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));

    auto* panelGrid = new QGridLayout(m_panel);
    auto* handGrid = new QGridLayout(m_hand);
    // Bits below kPanelKeyCount go to the panel group, and the rest go to the hand group with
    // their place counted from 0 again. For example, bit kPanelKeyCount + 3 has place 3 and lands
    // in row 1, column 1 of the hand grid.
    for (int bit = 0; bit < KeySettings::kKeyCount; ++bit) {
        const bool panelKey = bit < KeySettings::kPanelKeyCount;
        auto* box = new QCheckBox(panelKey ? m_panel : m_hand);
        box->setObjectName(QStringLiteral("keyLockBox%1").arg(bit));
        const int place = panelKey ? bit : bit - KeySettings::kPanelKeyCount;
        (panelKey ? panelGrid : handGrid)->addWidget(box, place / kPanelColumns, place % kPanelColumns);
        // m_keys is indexed by bit, the same as KeySettings::locked.
        m_keys[static_cast<std::size_t>(bit)] = box;
    }
    for (QGridLayout* grid : {panelGrid, handGrid}) {
        grid->setHorizontalSpacing(24);
        grid->setColumnStretch(1, 1);
    }
    // The grids are kept so that refreshKeys can set their first-column width once the captions
    // are known.
    m_panelGrid = panelGrid;
    m_handGrid = handGrid;

    QHBoxLayout* buttons = buttonRow({m_ok, m_cancel});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    layout->addWidget(m_hand);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab follows bit order: the panel keys row by row, then the hand keys, then the buttons.
    QList<QWidget*> order(m_keys.begin(), m_keys.end());
    order << m_ok << m_cancel;
    chainTabOrder(order);

    connect(m_ok, &QPushButton::clicked, this, [this] {
        saveData();
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    refreshKeys();
    EnterMovesFocus(this);
    // The buttons were made first: without this the dialog would open on OK.
    m_keys.front()->setFocus();
}

void KeyLockDialog::refreshKeys() {
    const Language language = m_context.language();
    setWindowTitle(qs(KeySettings::title(language)));
    m_panel->setTitle(qs(KeySettings::panelGroupCaption(language)));
    m_hand->setTitle(qs(KeySettings::handGroupCaption(language)));
    for (int bit = 0; bit < KeySettings::kKeyCount; ++bit) {
        m_keys[static_cast<std::size_t>(bit)]->setText(qs(KeySettings::keyCaption(bit, language)));
    }
    // Both groups share the first column's width, so the second columns line up.
    int firstColumn = 0;
    for (int bit = 0; bit < KeySettings::kKeyCount; ++bit) {
        const int place = bit < KeySettings::kPanelKeyCount ? bit : bit - KeySettings::kPanelKeyCount;
        if (place % kPanelColumns == 0) {
            firstColumn = std::max(firstColumn, m_keys[static_cast<std::size_t>(bit)]->sizeHint().width());
        }
    }
    m_panelGrid->setColumnMinimumWidth(0, firstColumn);
    m_handGrid->setColumnMinimumWidth(0, firstColumn);
    m_ok->setText(uiText(TextId::Ok, language));
    m_cancel->setText(uiText(TextId::Cancel, language));

    // Decoded after the captions are set. Each box is ticked from the locked flag with the same
    // bit.
    const KeySettings keys = KeySettings::decode(m_config.image());
    for (int bit = 0; bit < KeySettings::kKeyCount; ++bit) {
        m_keys[static_cast<std::size_t>(bit)]->setChecked(keys.locked[static_cast<std::size_t>(bit)]);
    }
}

void KeyLockDialog::saveData() {
    // Only the locked flags are filled in, one from each box, before encoding into the dialog's
    // own copy of the image.
    KeySettings keys;
    for (int bit = 0; bit < KeySettings::kKeyCount; ++bit) {
        keys.locked[static_cast<std::size_t>(bit)] = m_keys[static_cast<std::size_t>(bit)]->isChecked();
    }
    keys.encode(m_config.image());
}

}  // namespace vm
