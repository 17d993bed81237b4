// SPDX-License-Identifier: GPL-3.0-or-later

#include "EmergencyDialog.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ButtonRow.h"
#include "Configuration.h"
#include "EmergencySettings.h"
#include "EnterMovesFocus.h"
#include "FillList.h"
#include "KeysAndFocus.h"
#include "UiText.h"

namespace vm {

namespace {

// Label texts in the order of the lists.
constexpr std::array<TextId, 9> kLabelTexts = {TextId::Emergency,
                                               TextId::EniTypeSelect,
                                               TextId::EmergencyId,
                                               TextId::AlarmTime,
                                               TextId::DurationOfTx,
                                               TextId::DurationOfRx,
                                               TextId::EmergencyEniSendSelect,
                                               TextId::EmergencyChannel,
                                               TextId::EmergencyCycle};

// Object names in the order of the lists.
constexpr std::array<const char*, 9> kListNames{"alarmTypeList",   "identityTypeList",     "identityList",
                                                "alarmTimeList",   "firstDurationList",    "secondDurationList",
                                                "channelUsedList", "emergencyChannelList", "cycleList"};
// Kept in the same order as kListNames, kLabelTexts and the List enum in the header: entry i names
// the label that the constructor pairs with list i. Reordering one of them without the others
// mislabels the form.
constexpr std::array<const char*, 9> kLabelNames{"alarmTypeLabel",   "identityTypeLabel",     "identityLabel",
                                                 "alarmTimeLabel",   "firstDurationLabel",    "secondDurationLabel",
                                                 "channelUsedLabel", "emergencyChannelLabel", "cycleLabel"};

}  // namespace

// m_config is a value member, so the dialog edits its own copy: Cancel leaves the caller's
// configuration as it was, and the caller reads the edits back through configuration() after OK.
EmergencyDialog::EmergencyDialog(const Configuration& configuration, const TextContext& context, QWidget* parent)
    : QDialog(parent),
      m_config(configuration),
      m_context(context),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
    setObjectName(QStringLiteral("emergencyDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        m_lists[i] = new QComboBox(this);
        m_lists[i]->setObjectName(QLatin1String(kListNames[i]));
        m_lists[i]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        m_labels[i] = new QLabel(this);
        m_labels[i]->setObjectName(QLatin1String(kLabelNames[i]));
        // The buddy lets a mnemonic in the label's text move focus to its list.
        m_labels[i]->setBuddy(m_lists[i]);
    }
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_ok->setDefault(true);

    buildLayout();

    // The rules follow every change of the type, by mouse, key or while loading.
    connect(list(kAlarmType), &QComboBox::currentIndexChanged, this, [this] { alarmTypeRule(); });
    // Changing the identity type refills the identity list, so any identity chosen before is
    // dropped.
    connect(list(kIdentityType), &QComboBox::currentIndexChanged, this, [this] { identityTypeRule(); });
    // The fields go into m_config before accept(), so the result is already in place when the
    // dialog's exec() returns.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        saveData();
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Order matters: loadFields selects by index, by text and by data, so every list must hold its
    // entries first.
    fillFace();
    loadFields();
    EnterMovesFocus(this);
    // The buttons were made first: without this the dialog would open on OK.
    m_lists.front()->setFocus();
}

void EmergencyDialog::buildLayout() {
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(6);
    form->setColumnStretch(1, 1);
    int row = 0;
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        // The separator takes a row of its own, so from kChannelUsed on, grid rows run one ahead
        // of list indices: lists 0-5 sit in rows 0-5, the line in row 6, and list 6 in row 7.
        if (i == kChannelUsed) {
            // The channel settings hold for every alarm type: set them apart.
            auto* line = new QFrame(this);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            form->addWidget(line, row++, 0, 1, 2);
        }
        form->addWidget(m_labels[i], row, 0);
        form->addWidget(m_lists[i], row, 1);
        m_lists[i]->setMinimumWidth(180);
        ++row;
    }

    QHBoxLayout* buttons = buttonRow({m_ok, m_cancel});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab runs down the nine lists in index order, then OK and Cancel.
    QList<QWidget*> order(m_lists.begin(), m_lists.end());
    order << m_ok << m_cancel;
    chainTabOrder(order);
}

void EmergencyDialog::fillFace() {
    const Language language = m_context.language();
    setWindowTitle(uiText(TextId::EmergencyInformation, language));
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        m_labels[i]->setText(uiText(kLabelTexts[i], language));
    }
    m_ok->setText(uiText(TextId::Ok, language));
    m_cancel->setText(uiText(TextId::Cancel, language));

    fillList(list(kAlarmType), EmergencySettings::alarmTypeTexts(language));
    fillList(list(kIdentityType), EmergencySettings::identityTypeTexts(language));
    // One set of texts feeds three lists, so the alarm time and both durations share the same
    // mapping from index to seconds.
    const auto seconds = EmergencySettings::secondsTexts();
    fillList(list(kAlarmTime), seconds);
    fillList(list(kFirstDuration), seconds);
    fillList(list(kSecondDuration), seconds);
    fillList(list(kChannelUsed), EmergencySettings::channelUsedTexts(language));
    // The channel list is built by hand so that each item carries its channel number as data.
    // loadFields and saveData match the channel by that data, not by position.
    list(kChannel)->clear();
    for (const int channel : EmergencySettings::occupiedChannels(m_config.image())) {
        list(kChannel)->addItem(QString::number(channel), channel);
    }
    fillList(list(kCycle), EmergencySettings::cycleTexts(language));
}

void EmergencyDialog::loadFields() {
    const auto settings = EmergencySettings::decode(m_config.image());
    // Each type is set, then its rule is run at once. currentIndexChanged fires only when the
    // index actually changes, so without the explicit call a stored index equal to the current one
    // would skip the rule. The identity type goes before the identity because its rule refills the
    // identity list.
    list(kAlarmType)->setCurrentIndex(settings.alarmType);
    alarmTypeRule();
    list(kIdentityType)->setCurrentIndex(settings.identityType);
    identityTypeRule();
    // If there is no stored identity, or findText gives -1 because it is not in the refilled list,
    // the list ends up with no selection.
    list(kIdentity)->setCurrentIndex(
        settings.identity ? list(kIdentity)->findText(QString::fromStdString(*settings.identity)) : -1);
    list(kAlarmTime)->setCurrentIndex(settings.alarmTime);
    list(kFirstDuration)->setCurrentIndex(settings.firstDuration);
    list(kSecondDuration)->setCurrentIndex(settings.secondDuration);
    list(kChannelUsed)->setCurrentIndex(settings.channelUsed);
    // A stored channel that is not among the occupied channels leaves no selection, and saveData
    // then leaves the channel unset.
    list(kChannel)->setCurrentIndex(settings.channel ? list(kChannel)->findData(*settings.channel) : -1);
    list(kCycle)->setCurrentIndex(settings.cycle);
}

void EmergencyDialog::alarmTypeRule() {
    // One flag drives both sides: when it is set, the identity type, identity and both durations
    // are enabled and the alarm time is disabled; otherwise the reverse. Disabled lists still hold
    // values, and saveData still writes them.
    const bool sends = EmergencySettings::sendsIdentity(list(kAlarmType)->currentIndex());
    for (const int index : {kIdentityType, kIdentity, kFirstDuration, kSecondDuration}) {
        list(index)->setEnabled(sends);
    }
    list(kAlarmTime)->setEnabled(!sends);
}

void EmergencyDialog::identityTypeRule() {
    const auto entries = EmergencySettings::identityEntries(m_config.image(), list(kIdentityType)->currentIndex());
    fillList(list(kIdentity), entries);
    // Selects the first entry, or nothing when the list is empty. During loading, loadFields then
    // replaces this with the stored identity.
    list(kIdentity)->setCurrentIndex(entries.empty() ? -1 : 0);
}

void EmergencyDialog::saveData() {
    // Identity and channel stay unset unless their lists have a selection. Every other field is
    // read from its list, disabled or not.
    EmergencySettings settings;
    settings.alarmType = list(kAlarmType)->currentIndex();
    settings.identityType = list(kIdentityType)->currentIndex();
    if (list(kIdentity)->currentIndex() >= 0) {
        settings.identity = list(kIdentity)->currentText().toStdString();
    }
    settings.alarmTime = list(kAlarmTime)->currentIndex();
    settings.firstDuration = list(kFirstDuration)->currentIndex();
    settings.secondDuration = list(kSecondDuration)->currentIndex();
    settings.channelUsed = list(kChannelUsed)->currentIndex();
    if (list(kChannel)->currentIndex() >= 0) {
        settings.channel = list(kChannel)->currentData().toInt();
    }
    settings.cycle = list(kCycle)->currentIndex();
    // This writes only into the dialog's own copy of the configuration.
    settings.encode(m_config.image());
}

}  // namespace vm
