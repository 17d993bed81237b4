// SPDX-License-Identifier: GPL-3.0-or-later

#include "FunctionSetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "ButtonRow.h"
#include "Configuration.h"
#include "EnterMovesFocus.h"
#include "FillList.h"
#include "KeysAndFocus.h"
#include "UiText.h"

namespace vm {

namespace {

using S = OptionSettings;

// labels 0-14 take their texts from this run in order. Label 15 lies outside the run, so
// fillCaptions gives it its text separately.
constexpr TextRun kLabelTexts{TextId::StartingDisplay, TextId::StartingPassword};  // labels 0-14
constexpr int kLabelStartingText = 0;
constexpr int kLabelPassword = 14;
constexpr int kLabelLamp = 15;
// Four entries cover boxes 0-3, which is why the caption loop in fillCaptions stops at
// kBoxUsePassword.
constexpr TextId kBoxTexts[] = {TextId::InhibitSetupOperations, TextId::InhibitInitializeOperation,
                                TextId::EliminateSquelchTail,
                                TextId::UseBootPassword};  // the key-forced-lock box has a fixed caption
constexpr int kBoxUsePassword = 3;
constexpr int kBoxKeyForcedLock = 4;

// Which setting each list and box holds.
constexpr std::pair<int, int S::*> kListFields[] = {
    {S::kDisplayMode, &S::displayMode},
    {S::kVfoMr, &S::vfoMr},
    {S::kSquelchLevel, &S::squelchLevel},
    {S::kFrequencyScan, &S::frequencyScan},
    {S::kBacklightBrightness, &S::backlightBrightness},
    {S::kTbst, &S::tbst},
    {S::kTimeOut, &S::timeOut},
    {S::kAutoPowerOff, &S::autoPowerOff},
    {S::kBeep, &S::beep},
    {S::kSqlKey, &S::sqlKey},
    {S::kTailEliminator, &S::tailEliminator},
    {S::kTxPower, &S::txPower},
    {S::kDisplayLock, &S::displayLock},
    {S::kBacklightLamp, &S::backlightLamp},
};
// Box i loads and saves the member at position i here. kListFields above has no entry for the MR
// channel list, because that list is matched by text in loadFields and fields().
constexpr bool S::*kBoxFields[] = {&S::inhibitSetting, &S::inhibitInitialize, &S::squelchTailElimination,
                                   &S::usePassword, &S::keyForcedLock};

// Object names by index; off/on lists are switches.
constexpr const char* kListNames[] = {
    "displayModeList",         "vfoMrList",          "mrChannelList",    "squelchLevelList",  "frequencyScanList",
    "backlightBrightnessList", "tbstFrequencyList",  "timeOutTimerList", "autoPowerOffList",  "beepSwitch",
    "squelchKeyList",          "tailEliminatorList", "txPowerList",      "displayLockSwitch", "backlightLampList"};
constexpr const char* kBoxNames[] = {"inhibitSetupBox", "inhibitInitializeBox", "squelchTailEliminationBox",
                                     "usePasswordBox", "keyForcedLockBox"};
// Label 0 captions the starting text, so label i+1 captions list i up to the TX power, and label
// 14 captions the password.
constexpr const char* kLabelNames[] = {
    "startingTextLabel",  "displayModeLabel",         "vfoMrLabel",          "mrChannelLabel",    "squelchLevelLabel",
    "frequencyScanLabel", "backlightBrightnessLabel", "tbstFrequencyLabel",  "timeOutTimerLabel", "autoPowerOffLabel",
    "beepLabel",          "squelchKeyLabel",          "tailEliminatorLabel", "txPowerLabel",      "passwordLabel",
    "backlightLampLabel"};

// Image texts are single bytes; Latin-1 maps each byte to one character and back.
QString fromBytes(const std::string& bytes) {
    // A field's length in characters therefore equals its length in bytes, which keeps the
    // setMaxLength limits in the constructor counted in bytes.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
// The validators keep both fields to ASCII, which converts one character to one byte.
std::string toBytes(const QString& field) { return field.toLatin1().toStdString(); }

// Hidden widgets that appear on demand keep their room, so the dialog does not jump.
void keepRoomWhenHidden(QWidget* widget) {
    // The layout keeps the widget's space while it is hidden.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

}  // namespace

// The configuration is copied into m_config, so Cancel leaves the caller's copy alone.
FunctionSetupDialog::FunctionSetupDialog(const Configuration& configuration, const TextContext& context,
                                         QWidget* parent)
    : QDialog(parent),
      m_config(configuration),
      m_context(context),
      m_startingText(new QLineEdit(this)),
      m_password(new QLineEdit(this)),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
    setObjectName(QStringLiteral("functionSetupDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_startingText->setObjectName(QStringLiteral("startingTextField"));
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_startingText->setMaxLength(static_cast<int>(S::kStartingTextLength));
    m_password->setMaxLength(static_cast<int>(S::kPasswordLength));
    // The key filter covers typing; the validators keep pasted text to what the radio stores.
    m_startingText->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x20-\\x7E]*")), m_startingText));
    // The password takes digits only. The starting text above takes printable ASCII from space to
    // tilde.
    m_password->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_password));
    // eventFilter sends key presses on both fields to textKey and selects all text on focus-in.
    for (QLineEdit* field : {m_startingText, m_password}) {
        field->installEventFilter(this);
    }

    for (int i = 0; i < kListCount; ++i) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QLatin1String(kListNames[i]));
        m_lists[static_cast<std::size_t>(i)] = combo;
    }
    for (int i = 0; i < kBoxCount; ++i) {
        auto* check = new QCheckBox(this);
        check->setObjectName(QLatin1String(kBoxNames[i]));
        m_boxes[static_cast<std::size_t>(i)] = check;
    }
    for (int i = 0; i < kLabelCount; ++i) {
        auto* caption = new QLabel(this);
        caption->setObjectName(QLatin1String(kLabelNames[i]));
        m_labels[static_cast<std::size_t>(i)] = caption;
    }
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));

    // Loaded and saved, never offered: their values pass through unchanged.
    box(kBoxKeyForcedLock)->hide();
    list(S::kBacklightLamp)->hide();
    label(kLabelLamp)->hide();

    buildLayout();
    EnterMovesFocus(this);

    // activated is emitted only on user choice, not on setCurrentIndex. Loading a stored mode
    // therefore does not run the rule through this signal; loadFields calls it directly.
    connect(list(S::kDisplayMode), &QComboBox::activated, this, [this](int mode) { applyDisplayRule(mode); });
    // toggled fires only when the state changes, which is why loadFields also calls showPassword
    // itself.
    connect(box(kBoxUsePassword), &QCheckBox::toggled, this, [this](bool on) { showPassword(on); });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        saveData();
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Captions and list entries first, then the fields from the image, so every stored index has
    // an entry to select.
    refreshFunctions();
}

void FunctionSetupDialog::buildLayout() {
    // Two columns of label and list: display and channel on the left, tones, timers and power
    // on the right; the switches below, the password beside its switch.
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(6);
    // Column 2 is an empty gap of at least 18 pixels between the left pair (columns 0-1) and the
    // right pair (columns 3-4).
    form->setColumnMinimumWidth(2, 18);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(4, 1);
    // Puts a caption and its field side by side and makes the field the caption's buddy.
    auto place = [form](QLabel* caption, QWidget* field, int row, int column) {
        form->addWidget(caption, row, column);
        form->addWidget(field, row, column + 1);
        caption->setBuddy(field);
    };

    place(label(kLabelStartingText), m_startingText, 0, 0);
    // The display mode and the display lock share one cell with equal stretch. The lock list keeps
    // its room when the display rule hides it.
    auto* display = new QHBoxLayout;
    display->setSpacing(6);
    display->addWidget(list(S::kDisplayMode), 1);
    display->addWidget(list(S::kDisplayLock), 1);
    form->addWidget(label(1), 1, 0);
    form->addLayout(display, 1, 1);
    label(1)->setBuddy(list(S::kDisplayMode));
    // Labels 2-13 belong to lists 1-12: six on the left below the display mode, six on the right.
    for (int i = S::kVfoMr; i <= S::kTxPower; ++i) {
        const bool left = i <= S::kBacklightBrightness;
        place(label(i + 1), list(i), left ? i + 1 : i - S::kTbst, left ? 0 : 3);
    }

    // An 8-pixel spacer in row 7 parts the lists from the switches that start at row 8.
    form->addItem(new QSpacerItem(0, 8), 7, 0);
    form->addWidget(box(0), 8, 0, 1, 2);
    form->addWidget(box(1), 8, 3, 1, 2);
    // The squelch-tail box spans all five columns.
    form->addWidget(box(2), 9, 0, 1, 5);
    form->addWidget(box(kBoxUsePassword), 10, 0, 1, 2);
    // The password sits in the right pair, on the same row as the box that shows it.
    place(label(kLabelPassword), m_password, 10, 3);

    for (QComboBox* combo : m_lists) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    m_startingText->setMinimumWidth(120);
    m_password->setMinimumWidth(120);
    // These are the widgets that the display rule and the use-password box hide or show. Together
    // with the fixed size constraint below, this keeps the dialog from changing size.
    keepRoomWhenHidden(list(S::kDisplayLock));
    keepRoomWhenHidden(m_password);
    keepRoomWhenHidden(label(kLabelPassword));

    QHBoxLayout* buttons = buttonRow({m_ok, m_cancel});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->addLayout(form);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Down the left column, down the right one, then the switches, the password and the buttons.
    QList<QWidget*> order = {m_startingText, list(S::kDisplayMode), list(S::kDisplayLock)};
    for (int i = S::kVfoMr; i <= S::kTxPower; ++i) {
        order << list(i);
    }
    order << box(0) << box(1) << box(2) << box(kBoxUsePassword) << m_password << m_ok << m_cancel;
    chainTabOrder(order);
}

void FunctionSetupDialog::fillCaptions() {
    const Language language = m_context.language();
    setWindowTitle(uiText(TextId::FunctionSetup, language));
    for (int i = 0; i < kLabelCount; ++i) {
        // Label 15 is the one outside the text run.
        label(i)->setText(uiText(i == kLabelLamp ? TextId::BacklightLampAndKeys : kLabelTexts[i], language));
    }
    for (int i = 0; i <= kBoxUsePassword; ++i) {
        box(i)->setText(uiText(kBoxTexts[i], language));
    }
    box(kBoxKeyForcedLock)->setText(uiText(TextId::KeyForcedLock, language));
    m_ok->setText(uiText(TextId::Ok, language));
    m_cancel->setText(uiText(TextId::Cancel, language));
    for (int i = 0; i < kListCount; ++i) {
        // The MR channel entries depend on the image, not on the language, so they are filled at
        // the end.
        if (i != S::kMrChannel) {
            fillList(list(i), S::entries(static_cast<S::List>(i), language));
        }
    }
    fillList(list(S::kMrChannel), S::mrChannelEntries(m_config.image()));
}

void FunctionSetupDialog::refreshFunctions() {
    fillCaptions();
    // Decoded after fillCaptions, so the lists already hold entries when their stored indices are
    // set.
    loadFields(S::decode(m_config.image()));
}

void FunctionSetupDialog::loadFields(const OptionSettings& settings) {
    m_startingText->setText(fromBytes(settings.startingText));
    for (const auto& [index, field] : kListFields) {
        // A stored index with no matching entry leaves the list with no selection, which fields()
        // then saves as 0.
        list(index)->setCurrentIndex(settings.*field);
    }
    // The rule shows or hides the lock list; the stored VFO/MR choice stays on show.
    applyDisplayRule(settings.displayMode);
    // The rule has just overwritten VFO/MR with its own value, so the stored choice is put back.
    list(S::kVfoMr)->setCurrentIndex(settings.vfoMr);

    QComboBox* channels = list(S::kMrChannel);
    fillList(channels, S::mrChannelEntries(m_config.image()));
    // The stored channel is matched by text. If it is not found, findText's -1 is raised to 0, so
    // the first entry is selected instead.
    channels->setCurrentIndex(std::max(0, channels->findText(QString::fromStdString(settings.mrChannel))));

    for (int i = 0; i < kBoxCount; ++i) {
        box(i)->setChecked(settings.*kBoxFields[i]);
    }
    // Called directly because setChecked emits toggled only when the state changes.
    showPassword(settings.usePassword);
    // The password is loaded even while hidden, so it is kept and saved back unchanged.
    m_password->setText(fromBytes(settings.password));
}

OptionSettings FunctionSetupDialog::fields() const {
    OptionSettings settings;
    settings.startingText = toBytes(m_startingText->text());
    for (const auto& [index, field] : kListFields) {
        // A list with no selection (-1) is saved as 0.
        settings.*field = std::max(0, list(index)->currentIndex());
    }
    // Saved as the shown text, matching how loadFields finds it.
    settings.mrChannel = list(S::kMrChannel)->currentText().toStdString();
    for (int i = 0; i < kBoxCount; ++i) {
        settings.*kBoxFields[i] = box(i)->isChecked();
    }
    // Written even when the use-password box is off.
    settings.password = toBytes(m_password->text());
    return settings;
}

void FunctionSetupDialog::saveData() { fields().encode(m_config.image()); }

void FunctionSetupDialog::applyDisplayRule(int displayMode) {
    const S::DisplayRule rule = S::displayRule(displayMode);
    list(S::kDisplayLock)->setVisible(rule.lockVisible);
    list(S::kVfoMr)->setEnabled(rule.vfoMrEnabled);
    // This sets VFO/MR on every call, so a user's change of display mode resets it to the rule's
    // value.
    list(S::kVfoMr)->setCurrentIndex(rule.vfoMr);
}

void FunctionSetupDialog::showPassword(bool shown) {
    m_password->setVisible(shown);
    label(kLabelPassword)->setVisible(shown);
}

bool FunctionSetupDialog::textKey(QLineEdit* field, QKeyEvent* event) {
    // In an event filter, false lets the event through to the field and true swallows it.
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
        return false;  // shortcuts (copy, paste, undo); the validator still guards the content
    }
    switch (event->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter: return false;
        default: break;
    }
    const QString typed = event->text();
    if (typed.isEmpty()) {
        return false;  // caret movement
    }
    // Only a single ASCII character is passed through as itself. Anything else, such as
    // multi-character input or non-ASCII text, reaches the accept functions as '\0'.
    const char c = typed.size() == 1 && typed.front().unicode() < 0x80 ? typed.front().toLatin1() : '\0';
    // The fields hold ASCII only, so their length in characters is their length in bytes.
    const auto length = static_cast<std::size_t>(field->text().size());
    const bool accepted = field == m_startingText ? AcceptStartingTextKey(c, length, field->hasSelectedText())
                                                  : AcceptPasswordKey(c, length, field->hasSelectedText());
    // Inverted because returning true from the filter blocks the key.
    return !accepted;
}

bool FunctionSetupDialog::eventFilter(QObject* watched, QEvent* event) {
    // qobject_cast gives null for anything that is not a line edit, and null fails both
    // comparisons below.
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field == m_startingText || field == m_password) {
        if (event->type() == QEvent::KeyPress) {
            return textKey(field, static_cast<QKeyEvent*>(event));
        }
        if (event->type() == QEvent::FocusIn && !ignoredFocusChange(event)) {
            selectAllOnFocus(field);
        }
    }
    // Every event, focus-in included, still reaches the base filter.
    return QDialog::eventFilter(watched, event);
}

}  // namespace vm
