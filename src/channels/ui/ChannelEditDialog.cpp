// SPDX-License-Identifier: GPL-3.0-or-later

#include "ChannelEditDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "ButtonRow.h"
#include "ChannelRows.h"
#include "ChannelTableModel.h"
#include "Configuration.h"
#include "Document.h"
#include "GridRules.h"
#include "KeysAndFocus.h"
#include "Prompter.h"
#include "ToneCombo.h"
#include "UiText.h"

namespace vm {

namespace {

// Positions of the two tone combos in m_lists, matching "rxToneList" and "txToneList" in
// kListNames.
constexpr int kToneListRx = 3;
constexpr int kToneListTx = 4;
// First and last index of the five check boxes in m_boxes and kBoxNames.
constexpr int kFirstBox = 0;
constexpr int kLastBox = 4;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Labels in the order of the fields: RX, TX, name, step, spacing, power, RX tone, TX tone,
// signalling, squelch, DTMF PTT ID, 5-tone PTT ID, scrambler, busy lock-out. None marks a label
// without a table text.
constexpr std::optional<TextId> kLabelTexts[] = {
    TextId::RxFrequency,     TextId::TxFrequency,       TextId::ChName,      TextId::Step,
    TextId::ChInterval,      TextId::TxPower,           TextId::QtDqtDecode, TextId::QtDqtEncode,
    TextId::OptSignal,       TextId::SquelchMode,       std::nullopt,        std::nullopt,
    TextId::ScramblerSwitch, TextId::BusyChannelLockout};
// Object names by index; the scrambler's off/on list is a switch.
constexpr std::array<const char*, 12> kListNames{"stepList",        "spacingList",     "powerList",
                                                 "rxToneList",      "txToneList",      "signallingList",
                                                 "squelchModeList", "dtmfPttIdList",   "fiveTonePttIdList",
                                                 "scramblerSwitch", "busyLockoutList", "signallingCodeList"};
// In m_boxes order. refreshFace's box texts follow the same order.
constexpr std::array<const char*, 5> kBoxNames{"txOffBox", "companderBox", "scanSkipBox", "reverseBox",
                                               "talkAroundBox"};
// One name per label, in kLabelTexts order. The indices below pick out the labels that get fixed
// texts or are hidden.
constexpr std::array<const char*, 14> kLabelNames{
    "rxFrequencyLabel", "txFrequencyLabel",   "nameLabel",      "stepLabel",       "spacingLabel",
    "powerLabel",       "rxToneLabel",        "txToneLabel",    "signallingLabel", "squelchModeLabel",
    "dtmfPttIdLabel",   "fiveTonePttIdLabel", "scramblerLabel", "busyLockoutLabel"};
constexpr int kLabelDtmfPttId = 10;
constexpr int kLabelFiveTonePttId = 11;
constexpr int kLabelScrambler = 12;

// Refills a list with new texts, keeping the selected position.
void refill(QComboBox* list, const QStringList& entries) {
    // The position is read before clear(), which resets it. If the new list is too short for it,
    // nothing is selected. Example: position 3 in a new list of 3 entries gives -1.
    const int position = list->currentIndex();
    list->clear();
    list->addItems(entries);
    list->setCurrentIndex(position < list->count() ? position : -1);
}

// Shows a tone name with its list entry current, so the arrow keys move on from it.
void showTone(QComboBox* tone, const QString& name) {
    // A text missing from the list, such as a partly typed tone, only changes the edit text.
    const int index = tone->findText(name);
    if (index >= 0) {
        tone->setCurrentIndex(index);
    } else {
        tone->setEditText(name);
    }
}

}  // namespace

// m_row is clamped into 1..kChannelRows. m_text takes the member m_context, and members initialise
// in declaration order, so m_context must stay declared before m_text.
ChannelEditDialog::ChannelEditDialog(const ChannelEditValue& value, const Configuration& configuration,
                                     const TextContext& context, int row, Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      m_config(configuration),
      m_context(context),
      m_text(configuration, m_context),
      m_value(value),
      m_channel(value.channel),
      m_prompter(prompter),
      m_row(std::clamp<int>(row, 1, kChannelRows)),
      m_rx(new QLineEdit(this)),
      m_tx(new QLineEdit(this)),
      m_name(new QLineEdit(this)),
      m_rxTone(new ToneCombo(this)),
      m_txTone(new ToneCombo(this)),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
    setObjectName(QStringLiteral("channelEditDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_rx->setObjectName(QStringLiteral("rxFrequencyField"));
    m_tx->setObjectName(QStringLiteral("txFrequencyField"));
    m_name->setObjectName(QStringLiteral("nameField"));
    // Nine characters for each frequency and seven for the name.
    m_rx->setMaxLength(9);
    m_tx->setMaxLength(9);
    m_name->setMaxLength(7);
    // The dialog filters their keys and focus changes through eventFilter.
    for (QLineEdit* field : {m_rx, m_tx, m_name}) {
        field->installEventFilter(this);
    }

    for (int i = 0; i < static_cast<int>(m_lists.size()); ++i) {
        QComboBox* combo = nullptr;
        // The tone combos already exist. Their line edits get the filter too, because typing and
        // focus land there, and Enter in them moves on.
        if (i == kToneListRx || i == kToneListTx) {
            auto* tone = i == kToneListRx ? m_rxTone : m_txTone;
            tone->lineEdit()->installEventFilter(this);
            connect(tone, &ToneCombo::enterPressed, this, [this, tone] { moveOn(tone); });
            combo = tone;
        } else {
            // The other lists are plain combos owned by the dialog.
            combo = new QComboBox(this);
        }
        combo->setObjectName(QLatin1String(kListNames[static_cast<std::size_t>(i)]));
        combo->installEventFilter(this);
        m_lists[static_cast<std::size_t>(i)] = combo;
    }
    for (int i = kFirstBox; i <= kLastBox; ++i) {
        auto* check = new QCheckBox(this);
        check->setObjectName(QLatin1String(kBoxNames[static_cast<std::size_t>(i)]));
        check->installEventFilter(this);
        m_boxes[static_cast<std::size_t>(i)] = check;
    }
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        m_labels[i] = new QLabel(this);
        m_labels[i]->setObjectName(QLatin1String(kLabelNames[i]));
    }
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));

    // The scrambler setting is kept and stored but not offered.
    list(kScrambler)->hide();
    m_labels[kLabelScrambler]->hide();
    // Starts hidden. fillSignallingCodes shows it only when the chosen signalling has codes.
    list(kSignallingCode)->hide();
    if (m_row == kRowVFO) {
        box(kScanSkip)->setEnabled(false);  // the VFO takes no part in scanning
    }

    // The widgets must exist and sit in the layout before refreshFace and loadFields fill them.
    buildLayout();

    // activated fires only on a user's choice, not on setCurrentIndex, so loading the fields does
    // not reset the squelch mode.
    connect(m_rxTone, &QComboBox::activated, this, [this] { signallingOrToneChosen(); });
    connect(list(kSignalling), &QComboBox::activated, this, [this] { signallingOrToneChosen(); });
    // A non-Off choice in one PTT ID list sets the other to its first entry, Off, so a user's
    // choice cannot leave both on.
    connect(list(kDtmfPttId), &QComboBox::activated, this, [this](int index) {
        if (index > 0) {
            list(kFiveTonePttId)->setCurrentIndex(0);
        }
    });
    connect(list(kFiveTonePttId), &QComboBox::activated, this, [this](int index) {
        if (index > 0) {
            list(kDtmfPttId)->setCurrentIndex(0);
        }
    });
    // toggled also fires on setChecked from code, which is why loadFields blocks these two boxes'
    // signals.
    connect(box(kReverse), &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            box(kTalkAround)->setChecked(false);
        }
    });
    connect(box(kTalkAround), &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            box(kReverse)->setChecked(false);
        }
    });
    connect(m_ok, &QPushButton::clicked, this, [this] { onOk(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Texts and lists first, so loadFields finds the entries it selects by text.
    refreshFace();
    loadFields();
    // The dialog opens in the RX field with its text selected, as entering it would leave it.
    m_rx->setFocus();
    m_rx->selectAll();
}

void ChannelEditDialog::buildLayout() {
    // Two columns of label and field: the frequency side on the left, tones and signalling on
    // the right; the switches below, the buttons bottom right.
    auto* form = new QGridLayout;
    // Columns 0-1 hold the left label and field, column 2 is a 12-pixel gap, and columns 3-4 hold
    // the right side. Only the field columns stretch.
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(6);
    form->setColumnMinimumWidth(2, 12);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(4, 1);
    // Each label's buddy is its field, so the label's shortcut moves focus there.
    auto place = [form](QLabel* label, QWidget* field, int row, int column) {
        form->addWidget(label, row, column);
        form->addWidget(field, row, column + 1);
        label->setBuddy(field);
    };
    place(m_labels[0], m_rx, 0, 0);
    place(m_labels[1], m_tx, 1, 0);
    place(m_labels[2], m_name, 2, 0);
    place(m_labels[3], list(kStep), 3, 0);
    place(m_labels[4], list(kSpacing), 4, 0);
    place(m_labels[5], list(kPower), 5, 0);

    place(m_labels[6], m_rxTone, 0, 3);
    place(m_labels[7], m_txTone, 1, 3);
    // The signalling list and its code list share one cell, sized 3 to 2, and the label's buddy is
    // the signalling list.
    auto* signalling = new QHBoxLayout;
    signalling->setSpacing(6);
    signalling->addWidget(list(kSignalling), 3);
    signalling->addWidget(list(kSignallingCode), 2);
    form->addWidget(m_labels[8], 2, 3);
    form->addLayout(signalling, 2, 4);
    m_labels[8]->setBuddy(list(kSignalling));
    place(m_labels[9], list(kSquelch), 3, 3);
    place(m_labels[kLabelDtmfPttId], list(kDtmfPttId), 4, 3);
    place(m_labels[kLabelFiveTonePttId], list(kFiveTonePttId), 5, 3);
    place(m_labels[kLabelScrambler], list(kScrambler), 6, 3);
    place(m_labels[13], list(kBusyLockout), 7, 3);

    for (QWidget* field : {static_cast<QWidget*>(m_rx), static_cast<QWidget*>(m_tx), static_cast<QWidget*>(m_name)}) {
        field->setMinimumWidth(130);
    }
    for (QComboBox* combo : m_lists) {
        // Each list is sized by its minimum content length instead of its entries, so refilling it
        // does not change its width.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(6);
    }
    // The squelch list is wider than the others.
    list(kSquelch)->setMinimumContentsLength(20);  // the AND and OR modes are long
    list(kSignallingCode)->setMinimumContentsLength(3);

    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(16);
    for (QCheckBox* check : m_boxes) {
        boxes->addWidget(check);
    }
    boxes->addStretch(1);

    QHBoxLayout* buttons = buttonRow({m_ok, m_cancel});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->addLayout(form);
    layout->addSpacing(10);
    layout->addLayout(boxes);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    // SetFixedSize holds the dialog at its layout's size hint. It follows the contents, such as
    // the code list appearing, and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Top to bottom: the left column, the right column, the switches, the buttons.
    const QList<QWidget*> order = {m_rx,
                                   m_tx,
                                   m_name,
                                   list(kStep),
                                   list(kSpacing),
                                   list(kPower),
                                   m_rxTone,
                                   m_txTone,
                                   list(kSignalling),
                                   list(kSignallingCode),
                                   list(kSquelch),
                                   list(kDtmfPttId),
                                   list(kFiveTonePttId),
                                   list(kScrambler),
                                   list(kBusyLockout),
                                   box(kTxOff),
                                   box(kCompander),
                                   box(kScanSkip),
                                   box(kReverse),
                                   box(kTalkAround),
                                   m_ok,
                                   m_cancel};
    chainTabOrder(order);
}

void ChannelEditDialog::refreshFace() {
    // Sets every shown text from the current language. The lists keep their positions through
    // refill.
    const Language language = m_context.language();
    setWindowTitle(uiText(TextId::ChannelEdit, language));
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        // Labels without a text id keep the fixed texts set below, or stay blank.
        if (kLabelTexts[i]) {
            m_labels[i]->setText(uiText(*kLabelTexts[i], language));
        }
    }
    m_labels[kLabelDtmfPttId]->setText(QStringLiteral("DTMF PTT ID"));
    m_labels[kLabelFiveTonePttId]->setText(QStringLiteral("5Tone PTT ID"));
    m_ok->setText(uiText(TextId::Ok, language));
    m_cancel->setText(uiText(TextId::Cancel, language));
    const QStringList boxTexts = {uiText(TextId::TxOff, language), uiText(TextId::Compander, language),
                                  uiText(TextId::ScanSkip, language), uiText(TextId::Reverse, language),
                                  uiText(TextId::TalkAround, language)};
    for (int i = kFirstBox; i <= kLastBox; ++i) {
        box(i)->setText(boxTexts[i]);
    }

    refill(list(kStep), ChannelTableModel::listFor(kColStep, language));
    refill(list(kSpacing), ChannelTableModel::listFor(kColSpacing, language));
    refill(list(kPower), ChannelTableModel::listFor(kColPower, language));
    refill(list(kSignalling), ChannelTableModel::listFor(kColSignalling, language));
    const QStringList pttIds = {uiText(TextId::Off, language), uiText(TextId::Begin, language),
                                uiText(TextId::End, language), uiText(TextId::BeginEnd, language)};
    refill(list(kDtmfPttId), pttIds);
    refill(list(kFiveTonePttId), pttIds);
    refill(list(kScrambler), {uiText(TextId::Off, language), uiText(TextId::On, language)});
    refill(list(kBusyLockout), {uiText(TextId::Off, language), QStringLiteral("Repeater"), QStringLiteral("Busy")});
    // Both tone combos offer the context's tone list.
    m_rxTone->setTones(m_context.tones());
    m_txTone->setTones(m_context.tones());
    // On the first call, from the constructor, the squelch list is empty, so loadFields builds it.
    // Later calls pick the selected mode again by its item data, or the carrier mode when nothing
    // is selected.
    if (list(kSquelch)->count() > 0) {  // the offered modes stay, their texts follow the language
        const QVariant mode = list(kSquelch)->currentData();
        fillSquelchModes(static_cast<std::uint8_t>(mode.isValid() ? mode.toInt() : kSquelchCarrier));
    }
}

// ---------------------------------------------------------------------------------------------
// Loading and the list rules

void ChannelEditDialog::loadFields() {
    // Every text comes from the channel text layer, as the grid shows it.
    const RowTexts texts = m_text.row(m_channel);
    const auto cell = [&](int column) { return qs(texts[static_cast<std::size_t>(column - 1)]); };
    m_rx->setText(cell(kColRx));
    m_tx->setText(cell(kColTx));
    m_name->setText(cell(kColName));
    list(kStep)->setCurrentIndex(list(kStep)->findText(cell(kColStep)));  // "2.5K" is not offered
    list(kSpacing)->setCurrentIndex(list(kSpacing)->findText(cell(kColSpacing)));
    list(kPower)->setCurrentIndex(list(kPower)->findText(cell(kColPower)));
    // The tones are set before fillSquelchModes, which reads m_rxTone's text.
    showTone(m_rxTone, cell(kColRxTone));
    showTone(m_txTone, cell(kColTxTone));

    const ChannelEditFields& fields = m_value.fields;
    // The signalling position comes first, because fillSignallingCodes and fillSquelchModes both
    // read it.
    list(kSignalling)->setCurrentIndex(fields.signalling);
    fillSignallingCodes();
    // With no stored squelch mode, the carrier mode is chosen.
    fillSquelchModes(fields.squelchMode.value_or(kSquelchCarrier));
    list(kDtmfPttId)->setCurrentIndex(fields.dtmfPttId);
    list(kFiveTonePttId)->setCurrentIndex(fields.fiveTonePttId);
    list(kScrambler)->setCurrentIndex(fields.scrambler);
    list(kBusyLockout)->setCurrentIndex(fields.busyLockout);
    {
        // Show the record as it is: the reverse/talk-around exclusion applies to ticking only.
        const QSignalBlocker reverse(box(kReverse));
        const QSignalBlocker talkAround(box(kTalkAround));
        box(kTxOff)->setChecked(fields.txOff);
        box(kCompander)->setChecked(fields.compander);
        box(kScanSkip)->setChecked(fields.scanSkip);
        box(kReverse)->setChecked(fields.reverse);
        box(kTalkAround)->setChecked(fields.talkAround);
    }
    // Baselines for the fields: leaveRx does nothing while RX still equals its baseline,
    // ApplyTxEntry gets the TX baseline's units, and Escape in the name restores its baseline.
    m_rxAtFocus = m_rx->text();
    m_txAtFocus = m_tx->text();
    m_nameAtFocus = m_name->text();

    if (m_rx->text().isEmpty()) {
        initEmptyChannel();  // nothing to edit until an RX frequency is entered
    }
}

// No selection (-1) reads as 0, the first entry.
int ChannelEditDialog::position(int listIndex) const { return std::max(0, list(listIndex)->currentIndex()); }

// No selection and the Off position both count as no signalling.
bool ChannelEditDialog::hasSignalling() const { return list(kSignalling)->currentIndex() > kSignallingOff; }

void ChannelEditDialog::fillSquelchModes(std::uint8_t mode) {
    // The squelch list is rebuilt for the tone and signalling now shown, with each mode stored as
    // item data. SquelchModePosition picks the asked-for mode among them.
    const bool tone = NamesTone(m_rxTone->currentText().toStdString(), m_context.language());
    const std::vector<SquelchEntry> entries = SquelchModeEntries(tone, hasSignalling(), m_context.language());
    QComboBox* squelch = list(kSquelch);
    squelch->clear();
    for (const SquelchEntry& entry : entries) {
        squelch->addItem(qs(entry.text), int{entry.mode});
    }
    squelch->setCurrentIndex(SquelchModePosition(entries, mode));
    // Records which case the list was built for; leaveTone compares against it.
    m_squelchForTone = tone;
}

void ChannelEditDialog::fillSignallingCodes() {
    // The codes depend on the image and the signalling position. The row's stored code is
    // selected, and the list is hidden when there are no codes.
    const int signalling = list(kSignalling)->currentIndex();
    QComboBox* codes = list(kSignallingCode);
    codes->clear();
    for (const std::string& code : SignallingCodeTexts(m_config.image(), signalling)) {
        codes->addItem(qs(code));
    }
    codes->setCurrentIndex(StoredSignallingCode(m_config.image(), m_row, signalling));
    codes->setVisible(codes->count() > 0);
}

void ChannelEditDialog::signallingOrToneChosen() {
    const bool tone = NamesTone(m_rxTone->currentText().toStdString(), m_context.language());
    // A user's change of tone or signalling replaces the squelch mode with RichestSquelchMode for
    // the new pair, then rebuilds the codes.
    fillSquelchModes(RichestSquelchMode(tone, hasSignalling()));
    fillSignallingCodes();
}

void ChannelEditDialog::initEmptyChannel() {
    m_tx->clear();
    m_name->clear();
    m_rxTone->setEditText(QString());
    m_txTone->setEditText(QString());
    // The tone combos get a blank edit text below instead of index -1. Every list in this range is
    // disabled until an RX frequency is entered.
    for (int i = 0; i <= kBusyLockout; ++i) {
        if (i != kToneListRx && i != kToneListTx) {
            list(i)->setCurrentIndex(-1);
        }
        list(i)->setEnabled(false);
    }
    list(kSquelch)->clear();  // rebuilt for the next channel
    // The signalling-code list is emptied and hidden on its own.
    list(kSignallingCode)->clear();
    list(kSignallingCode)->hide();
    for (QWidget* field : {static_cast<QWidget*>(m_tx), static_cast<QWidget*>(m_name)}) {
        field->setEnabled(false);
    }
    for (QCheckBox* check : m_boxes) {
        check->setChecked(false);
        check->setEnabled(false);
    }
    // With no channel, leaveTx does nothing and onOk empties the row.
    m_channel.reset();
}

void ChannelEditDialog::startNewChannel(const RxEntryResult& entry) {
    const Language language = m_context.language();
    // The new channel comes from StartChannel with the configuration's limits. Its TX is shown and
    // becomes the TX baseline.
    m_channel = StartChannel(entry.rx, m_config.limits()).channel;
    m_tx->setText(qs(m_text.frequency(m_channel->tx)));
    m_txAtFocus = m_tx->text();
    for (int i = 0; i <= kBusyLockout; ++i) {
        list(i)->setEnabled(true);
    }
    m_tx->setEnabled(true);
    m_name->setEnabled(true);
    // The step list keeps its state: without a selection the channel gets step code 0.
    list(kSpacing)->setCurrentIndex(0);
    list(kPower)->setCurrentIndex(0);
    showTone(m_rxTone, uiText(TextId::None, language));
    showTone(m_txTone, uiText(TextId::None, language));
    // Signalling is set to Off before the squelch and code lists are rebuilt, because both read
    // it.
    list(kSignalling)->setCurrentIndex(kSignallingOff);
    fillSquelchModes(kSquelchCarrier);
    fillSignallingCodes();
    for (int i : {kDtmfPttId, kFiveTonePttId, kScrambler, kBusyLockout}) {
        list(i)->setCurrentIndex(0);
    }
    for (QCheckBox* check : m_boxes) {
        check->setChecked(false);
        check->setEnabled(true);
    }
    // Scan skip stays disabled for the VFO.
    box(kScanSkip)->setEnabled(m_row != kRowVFO);
    if (entry.tx.outOfRange) {
        warnOutOfRange();
    }
}

// ---------------------------------------------------------------------------------------------
// Keys and leaving fields

bool ChannelEditDialog::frequencyKey(QLineEdit* field, QKeyEvent* event) {
    // Returning true swallows the key. Enter always moves on from TX, but from RX only when RX
    // holds text, so an empty RX keeps the focus. Either way, Enter never reaches the field.
    const char typed = typedCharacter(event, OtherText::Refused);
    if (typed == '\r') {
        if (field == m_tx || !field->text().isEmpty()) {
            moveOn(field);
        }
        return true;
    }
    // Keys that typedCharacter maps to 0 pass to the field unchanged.
    if (typed == 0) {
        return false;
    }
    // AcceptFrequencyKey judges the character against the text length and whether a selection will
    // be replaced. A refused key is swallowed.
    return !AcceptFrequencyKey(typed, static_cast<std::size_t>(field->text().size()), field->hasSelectedText());
}

bool ChannelEditDialog::nameKey(QKeyEvent* event) {
    const char typed = typedCharacter(event, OtherText::Refused);
    if (typed == '\r') {
        moveOn(m_name);
        return true;
    }
    // Escape restores the name as it was when the field was entered.
    if (typed == '\x1b') {
        m_name->setText(m_nameAtFocus);
        return true;
    }
    if (typed == 0) {
        return false;
    }
    return !AcceptNameKey(typed, static_cast<std::size_t>(m_name->text().size()), m_name->hasSelectedText());
}

bool ChannelEditDialog::listKey(QKeyEvent* event) {
    // Enter moves the focus on. Every other typed character is swallowed except backspace, which
    // reaches the list like the keys mapped to 0.
    const char typed = typedCharacter(event, OtherText::Refused);
    if (typed == '\r') {
        focusNextChild();
        return true;
    }
    // Entries are chosen with the mouse or the arrow keys; typed characters do not search.
    return typed != 0 && typed != '\b';
}

void ChannelEditDialog::fieldEntered(QObject* field) {
    if (field == m_rx || field == m_tx || field == m_name) {
        auto* edit = static_cast<QLineEdit*>(field);
        (field == m_rx ? m_rxAtFocus : field == m_tx ? m_txAtFocus : m_nameAtFocus) = edit->text();
        selectAllOnFocus(edit);
    }
}

void ChannelEditDialog::moveOn(QObject* field) {
    // Leave first: a new channel enables the fields that the focus moves on to.
    leaveField(field);
    focusNextChild();
}

void ChannelEditDialog::leaveField(QObject* field) {
    // Guards against re-entry: a leave that starts while another is running, for instance from a
    // focus change during it, does nothing.
    if (m_leaving) {
        return;
    }
    m_leaving = true;
    if (field == m_rx) {
        leaveRx();
    } else if (field == m_tx) {
        leaveTx();
    } else if (field == m_rxTone || field == m_rxTone->lineEdit()) {
        leaveTone(m_rxTone);
    } else if (field == m_txTone || field == m_txTone->lineEdit()) {
        leaveTone(m_txTone);
    }
    m_leaving = false;
}

void ChannelEditDialog::leaveRx() {
    // An unchanged RX does nothing, so tabbing through the field keeps the channel as it is.
    if (m_rx->text() == m_rxAtFocus) {
        return;
    }
    // The RX tone is blank only while the dialog holds no channel (or one whose tone cannot be
    // named, which starts over as the grid does).
    const bool holdsChannel = m_channel && !m_rxTone->currentText().isEmpty();
    const RxEntryResult entry = ApplyRxEntry(m_rx->text().toStdString(), holdsChannel, m_text);
    // The field shows the frequency formatted from entry.rx, or nothing when cleared, and the
    // baseline follows it.
    m_rx->setText(entry.outcome == RxEntryResult::Cleared ? QString() : qs(m_text.frequency(entry.rx)));
    m_rxAtFocus = m_rx->text();
    switch (entry.outcome) {
        case RxEntryResult::Cleared: initEmptyChannel(); break;
        case RxEntryResult::NewChannel: startNewChannel(entry); break;
        // Retuning changes rx alone and keeps all other settings.
        case RxEntryResult::Retuned: m_channel->rx = entry.rx; break;
    }
}

void ChannelEditDialog::leaveTx() {
    if (!m_channel) {
        return;
    }
    const FrequencyEntry tx =
        ApplyTxEntry(m_tx->text().toStdString(), m_text.frequencyUnits(m_txAtFocus.toStdString()), m_text);
    m_channel->tx = tx.units;
    m_tx->setText(qs(m_text.frequency(tx.units)));
    m_txAtFocus = m_tx->text();
    // A blank TX tone is filled with None.
    if (m_txTone->currentText().isEmpty()) {
        showTone(m_txTone, uiText(TextId::None, m_context.language()));
    }
    if (tx.outOfRange) {
        warnOutOfRange();
    }
}

void ChannelEditDialog::leaveTone(ToneCombo* tone) {
    // Normalised against the text at focus, the tone list and the locale. The result is shown
    // whether or not it changed.
    const std::string entry = NormalizeToneEntry(tone->currentText().toStdString(), tone->textAtFocus().toStdString(),
                                                 m_context.tones(), m_context.language(), m_context.locale());
    showTone(tone, qs(entry));
    // A typed RX tone that turns the tone on or off changes the squelch modes on offer.
    if (tone == m_rxTone && NamesTone(entry, m_context.language()) != m_squelchForTone) {
        signallingOrToneChosen();
    }
}

void ChannelEditDialog::warnOutOfRange() {
    const Language language = m_context.language();
    m_prompter.ask(this, Message{uiText(TextId::FrequencyOutOfRange, language), uiText(TextId::Caution, language),
                                 MessageIcon::Warning, MessageButtons::Ok, Answer::Ok});
}

bool ChannelEditDialog::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Both frequency fields share one key handler.
            if (watched == m_rx || watched == m_tx) {
                return frequencyKey(static_cast<QLineEdit*>(watched), key);
            }
            if (watched == m_name) {
                return nameKey(key);
            }
            // Enter on a check box moves the focus on instead of toggling the box.
            const auto isBox = std::find(m_boxes.begin(), m_boxes.end(), watched) != m_boxes.end();
            if (isBox && isEnter(key)) {
                focusNextChild();
                return true;
            }
            const bool isToneList = watched == m_rxTone || watched == m_txTone || watched == m_rxTone->lineEdit() ||
                                    watched == m_txTone->lineEdit();
            // Only the plain lists go to listKey. Tone combos and their line edits fall through.
            if (!isBox && !isToneList && std::find(m_lists.begin(), m_lists.end(), watched) != m_lists.end()) {
                return listKey(key);
            }
            break;  // the tone lists filter their own keys
        }
        case QEvent::FocusIn:
            // Focus changes that ignoredFocusChange rejects neither set a baseline nor leave a
            // field.
            if (!ignoredFocusChange(event)) {
                fieldEntered(watched);
            }
            break;
        case QEvent::FocusOut:
            if (!ignoredFocusChange(event)) {
                // Focus passing from a tone combo's line edit to the combo itself is not leaving
                // the field.
                const bool toneStillFocused = (watched == m_rxTone->lineEdit() && m_rxTone->hasFocus()) ||
                                              (watched == m_txTone->lineEdit() && m_txTone->hasFocus());
                if (!toneStillFocused) {
                    leaveField(watched);
                }
            }
            break;
        default: break;
    }
    // Events not swallowed above still go to the base filter.
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// OK

void ChannelEditDialog::onOk() {
    // A field that still has the focus is left now, as a click on OK would.
    if (QWidget* focused = focusWidget()) {
        // A tone's line edit is mapped to its combo, which leaveField also accepts.
        leaveField(focused == m_rxTone->lineEdit() ? m_rxTone : focused == m_txTone->lineEdit() ? m_txTone : focused);
    }
    // Also taken when leaving the focused field just now cleared RX.
    if (m_rx->text().isEmpty() || !m_channel) {
        m_value.channel.reset();  // the row was emptied with the channel
        accept();
        return;
    }

    ChannelEditFields& fields = m_value.fields;
    // Every position reads as 0 when nothing is selected.
    fields.signalling = position(kSignalling);
    fields.signallingCode = position(kSignallingCode);
    // The squelch mode is read back from the text shown.
    fields.squelchMode = SquelchModeValue(list(kSquelch)->currentText().toStdString(), m_context.language());
    fields.dtmfPttId = position(kDtmfPttId);
    fields.fiveTonePttId = position(kFiveTonePttId);
    fields.scrambler = position(kScrambler);
    fields.busyLockout = position(kBusyLockout);
    fields.txOff = box(kTxOff)->isChecked();
    fields.compander = box(kCompander)->isChecked();
    fields.scanSkip = box(kScanSkip)->isChecked();
    fields.reverse = box(kReverse)->isChecked();
    fields.talkAround = box(kTalkAround)->isChecked();

    // RX and TX are in the value since their fields were left; the rest is read from the controls
    // as the grid reads its cells. Texts still as they were loaded keep their values.
    Channel channel = *m_channel;
    // A cell is written only when its control's text differs from the channel's own text for that
    // column, so a value shown unchanged is not parsed and stored again.
    const auto take = [&](int column, const QString& shown) {
        const std::string text = shown.toStdString();
        if (text != m_text.cell(channel, column)) {
            m_text.setCell(channel, column, text);
        }
    };
    take(kColName, m_name->text());
    take(kColStep, list(kStep)->currentText());
    take(kColSpacing, list(kSpacing)->currentText());
    take(kColPower, list(kPower)->currentText());
    take(kColRxTone, m_rxTone->currentText());
    take(kColTxTone, m_txTone->currentText());
    // Signalling comes last, as in the grid's column order.
    take(kColSignalling, list(kSignalling)->currentText());
    m_value.channel = channel;
    accept();
}

}  // namespace vm
