// SPDX-License-Identifier: GPL-3.0-or-later

#include "ScanDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "ButtonRow.h"
#include "Configuration.h"
#include "EnterMovesFocus.h"
#include "FillList.h"
#include "KeysAndFocus.h"
#include "UiText.h"

namespace vm {

namespace {

// Positions of the lists.
constexpr int kScan = 0;
constexpr int kMode = 1;
constexpr int kChannel1 = 2;
constexpr int kChannel2 = 3;
constexpr int kRevert = 4;
constexpr int kLookBackA = 5;
constexpr int kLookBackB = 6;
constexpr int kDropout = 7;
constexpr int kTxDwell = 8;
// Indexes below kLeftRows go in columns 0 and 1 at row i; the rest go in columns 3 and 4 at row i
// - kLeftRows, so kLookBackB (6) sits at row 1, column 3, and kTxDwell (8) at row 3.
constexpr int kLeftRows = 5;  // scan to revert on the left, the times and the tone on the right

// Label texts by field; none for the priority-channel labels, which carry a digit.
constexpr std::array<std::optional<TextId>, 9> kLabelTexts{
    TextId::ScanKey,       TextId::PriorityChannel,  std::nullopt,
    std::nullopt,          TextId::RevertCh,         TextId::LookBackTimeA,
    TextId::LookBackTimeB, TextId::DropoutDelayTime, TextId::TxDwellTime};

// Object names by position; the off/on scan list is a switch.
constexpr std::array<const char*, 9> kListNames{"scanSwitch",           "priorityModeList",  "priorityChannelList1",
                                                "priorityChannelList2", "revertChannelList", "lookBackTimeListA",
                                                "lookBackTimeListB",    "dropoutDelayList",  "txDwellList"};
// Read with the same index as kListNames and kLabelTexts, so all three arrays must keep the order
// of the position constants.
constexpr std::array<const char*, 9> kLabelNames{
    "scanLabel",          "priorityModeLabel",  "priorityChannelLabel1", "priorityChannelLabel2", "revertChannelLabel",
    "lookBackTimeLabelA", "lookBackTimeLabelB", "dropoutDelayLabel",     "txDwellLabel"};

}  // namespace

// The configuration is held by value: the dialog edits its own copy, and the caller reads the
// result through configuration().
ScanDialog::ScanDialog(const Configuration& configuration, const TextContext& context, QWidget* parent)
    : QDialog(parent),
      m_config(configuration),
      m_context(context),
      m_tone(new QCheckBox(this)),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
    setObjectName(QStringLiteral("scanDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    for (int i = 0; i < kLists; ++i) {
        auto* label = new QLabel(this);
        auto* combo = new QComboBox(this);
        label->setObjectName(QLatin1String(kLabelNames[static_cast<std::size_t>(i)]));
        combo->setObjectName(QLatin1String(kListNames[static_cast<std::size_t>(i)]));
        // The buddy lets the label's shortcut move focus to its list.
        label->setBuddy(combo);
        const bool left = i < kLeftRows;
        const int row = left ? i : i - kLeftRows;
        const int column = left ? 0 : 3;
        grid->addWidget(label, row, column);
        grid->addWidget(combo, row, column + 1);
        m_labels[static_cast<std::size_t>(i)] = label;
        m_lists[static_cast<std::size_t>(i)] = combo;
    }
    m_tone->setObjectName(QStringLiteral("scanningToneBox"));
    // The tone box takes row 4 of the right half, below the tx-dwell list at row 3, and spans the
    // label and list columns.
    grid->addWidget(m_tone, kLists - kLeftRows, 3, 1, 2);
    grid->setColumnMinimumWidth(2, 18);  // gap between the two halves
    // The left list column gets three parts of any spare width to two for the right list column.
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(4, 2);
    list(kChannel1)->setMaxVisibleItems(16);
    list(kChannel2)->setMaxVisibleItems(16);

    m_ok->setObjectName(QStringLiteral("okButton"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    QHBoxLayout* buttons = buttonRow({m_ok, m_cancel});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab moves through the lists in position order, then to the tone box, OK and Cancel.
    QList<QWidget*> order(m_lists.begin(), m_lists.end());
    order << m_tone << m_ok << m_cancel;
    chainTabOrder(order);

    // activated fires only on a user's choice, not on setCurrentIndex, so loadFields calls these
    // rules itself where it needs them.
    connect(list(kScan), &QComboBox::activated, this, [this] { applyScanRule(); });
    connect(list(kMode), &QComboBox::activated, this, [this](int mode) { applyPriorityModeRule(mode); });
    // saveData runs before accept so the dialog's copy already holds the edits when the dialog
    // closes.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        saveData();
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    refreshScan();
    EnterMovesFocus(this);
    // The buttons and the tone box were made first: without this the dialog would open on them.
    list(kScan)->setFocus();
}

// Decodes the image again at the end, so calling it while the dialog is open discards any choices
// not yet saved.
void ScanDialog::refreshScan() {
    const Language language = m_context.language();
    setWindowTitle(uiText(TextId::InformationOfScan, language));
    for (int i = 0; i < kLists; ++i) {
        const std::optional<TextId> id = kLabelTexts[static_cast<std::size_t>(i)];
        // Positions 2 and 3 have no fixed text; their label comes from priorityChannelLabel with 1
        // for kChannel1 and 2 for kChannel2.
        m_labels[static_cast<std::size_t>(i)]->setText(
            id ? uiText(*id, language)
               : QString::fromStdString(ScanSettings::priorityChannelLabel(i == kChannel1 ? 1 : 2, language)));
    }
    m_tone->setText(uiText(TextId::ScanningTone, language));
    m_ok->setText(uiText(TextId::Ok, language));
    m_cancel->setText(uiText(TextId::Cancel, language));
    fillLists();
    loadFields();
}

void ScanDialog::fillLists() {
    const Language language = m_context.language();
    fillList(list(kScan), ScanSettings::scanList(language));
    fillList(list(kMode), ScanSettings::priorityModeList(language));
    // The channel lists are filled item by item so each entry carries its channel number as data,
    // which selectChannel and chosenChannel look up.
    for (const int index : {kChannel1, kChannel2}) {
        QComboBox* channels = list(index);
        channels->clear();
        for (const int channel : ScanSettings::priorityChannels(m_config.image())) {
            channels->addItem(QString::number(channel), channel);
        }
    }
    // This revert list is built for a fixed mode; loadFields replaces it through showRevertList
    // once the stored mode is known.
    fillList(list(kRevert), ScanSettings::revertList(3, language));
    const std::vector<std::string> lookBack = ScanSettings::lookBackList(m_context.locale());
    // Both look-back lists share one set of entries, as do the dropout and tx-dwell lists below.
    fillList(list(kLookBackA), lookBack);
    fillList(list(kLookBackB), lookBack);
    const std::vector<std::string> delay = ScanSettings::delayList(m_context.locale());
    fillList(list(kDropout), delay);
    fillList(list(kTxDwell), delay);
}

void ScanDialog::loadFields() {
    // The scan rule runs before the mode enables its priority-channel lists, so a stored scan
    // Off still opens with the mode's channel list enabled.
    m_settings = ScanSettings::decode(m_config.image());
    list(kScan)->setCurrentIndex(m_settings.scan);
    applyScanRule();
    list(kMode)->setCurrentIndex(m_settings.priorityMode);
    list(kChannel1)->setEnabled(ScanSettings::priorityChannelEnabled(m_settings.priorityMode, 1));
    list(kChannel2)->setEnabled(ScanSettings::priorityChannelEnabled(m_settings.priorityMode, 2));
    selectChannel(list(kChannel1), m_settings.priorityChannel1);
    selectChannel(list(kChannel2), m_settings.priorityChannel2);
    // Refills the revert list for the stored mode, then selects the stored revert index.
    showRevertList();
    list(kLookBackA)->setCurrentIndex(m_settings.lookBackA);
    list(kLookBackB)->setCurrentIndex(m_settings.lookBackB);
    list(kDropout)->setCurrentIndex(m_settings.dropoutDelay);
    list(kTxDwell)->setCurrentIndex(m_settings.txDwell);
    m_tone->setChecked(m_settings.scanningTone);
}

// Index 1 of the scan list means on. Every list from kMode to kTxDwell takes that state, the
// channel lists included whatever the mode, and so does the tone box.
void ScanDialog::applyScanRule() {
    const bool on = list(kScan)->currentIndex() == 1;
    for (int i = kMode; i < kLists; ++i) {
        list(i)->setEnabled(on);
    }
    m_tone->setEnabled(on);
}

void ScanDialog::applyPriorityModeRule(int mode) {
    // The current revert choice is kept before the list is rebuilt, so changePriorityMode works
    // from it and showRevertList selects the result.
    m_settings.revert = list(kRevert)->currentIndex();
    m_settings.changePriorityMode(mode, m_context.language());
    list(kChannel1)->setEnabled(ScanSettings::priorityChannelEnabled(m_settings.priorityMode, 1));
    list(kChannel2)->setEnabled(ScanSettings::priorityChannelEnabled(m_settings.priorityMode, 2));
    showRevertList();
}

void ScanDialog::showRevertList() {
    fillList(list(kRevert), ScanSettings::revertList(m_settings.priorityMode, m_context.language()));
    list(kRevert)->setCurrentIndex(m_settings.revert);
}

// No stored channel, or one absent from the list (findData gives -1), leaves nothing selected.
void ScanDialog::selectChannel(QComboBox* channels, std::optional<int> channel) {
    channels->setCurrentIndex(channel ? channels->findData(*channel) : -1);
}

// An empty selection maps back to no channel, the reverse of selectChannel.
std::optional<int> ScanDialog::chosenChannel(const QComboBox* channels) {
    if (channels->currentIndex() < 0) {
        return std::nullopt;
    }
    return channels->currentData().toInt();
}

void ScanDialog::saveData() {
    // A list with nothing selected (-1) is saved as index 0.
    const auto chosen = [this](int index) { return std::max(0, list(index)->currentIndex()); };
    m_settings.scan = chosen(kScan);
    m_settings.priorityMode = chosen(kMode);
    m_settings.priorityChannel1 = chosenChannel(list(kChannel1));
    m_settings.priorityChannel2 = chosenChannel(list(kChannel2));
    m_settings.revert = chosen(kRevert);
    m_settings.lookBackA = chosen(kLookBackA);
    m_settings.lookBackB = chosen(kLookBackB);
    m_settings.dropoutDelay = chosen(kDropout);
    m_settings.txDwell = chosen(kTxDwell);
    m_settings.scanningTone = m_tone->isChecked();
    // Writes only into the dialog's copy; the caller's configuration changes only if it takes
    // configuration().
    m_settings.encode(m_config.image());
}

}  // namespace vm
