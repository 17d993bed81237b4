// SPDX-License-Identifier: GPL-3.0-or-later

#include "DtmfDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "ButtonRow.h"
#include "CharacterFilter.h"
#include "Configuration.h"
#include "DtmfSettings.h"
#include "DtmfSpecialCallDialog.h"
#include "EnterMovesFocus.h"
#include "FillList.h"
#include "KeysAndFocus.h"
#include "Prompter.h"
#include "UiText.h"

namespace vm {

namespace {

// Positions in the column of settings; the self-ID field takes position 2.
constexpr int kAni = 0;
constexpr int kTransmitTime = 1;
// Positions are both grid rows and indexes into m_lists and m_listLabels. The self-ID row has no
// combo box, so m_lists keeps nullptr there, and list(kSelfIdRow) would return it. Every loop over
// kLists therefore tests for this row.
constexpr int kSelfIdRow = 2;
constexpr int kInterval = 3;
constexpr int kGroupCode = 4;
constexpr int kResponse = 5;
constexpr int kFirstDigit = 6;
constexpr int kPretime = 7;
constexpr int kAutoReset = 8;
constexpr int kTimeLapse = 9;
constexpr int kPause = 10;

// Labels of the settings column by position; the ANI label is the same in both languages.
constexpr std::array<std::optional<TextId>, 11> kListLabels{
    std::nullopt,          TextId::DtmfTransmittingTime, TextId::SelfId,         TextId::DtmfIntervalCharacter,
    TextId::GroupCode,     TextId::DecodingResponse,     TextId::FirstDigitTime, TextId::Pretime,
    TextId::AutoResetTime, TextId::TimeLapseAfterEncode, TextId::PttIdPauseTime};

// Object names by position; an off/on list is a switch.
constexpr std::array<const char*, 11> kListNames{
    "aniSwitch",          "transmitTimeList",   nullptr,       "intervalCharacterList", "groupCodeList",
    "decodeResponseList", "firstDigitTimeList", "pretimeList", "autoResetTimeList",     "timeLapseList",
    "pauseTimeList"};
// Unlike kListNames, every slot here has a name, because row 2 still has a label; only its editor
// is a line edit.
constexpr std::array<const char*, 11> kListLabelNames{
    "aniLabel",           "transmitTimeLabel",   "selfIdLabel",         "intervalCharacterLabel",
    "groupCodeLabel",     "decodeResponseLabel", "firstDigitTimeLabel", "pretimeLabel",
    "autoResetTimeLabel", "timeLapseLabel",      "pauseTimeLabel"};

// Order BOT, EOT, kill, stun; it must match the buddies set in the constructor and the codeFields
// array in buildLayout, or labels would caption the wrong fields.
constexpr std::array<TextId, 4> kCodeLabels{TextId::PttIdStarting, TextId::PttIdEnding, TextId::TxInhibit,
                                            TextId::TxRxInhibit};

// Memory k goes to row k % 8 and column pair (k / 8) * 3. For example, k = 10 (M11) lands in row
// 2, with its label in column 3 and its field in column 4. Column 2 stays empty as a gap.
constexpr int kMemoryRows = 8;  // M1-M8 on the left, M9-M16 on the right

// Character rule for the digit fields: each typed character goes to AcceptDtmfKey, and the
// optional it returns decides what, if anything, is inserted.
std::optional<char> dtmfRule(char c) { return AcceptDtmfKey(c); }

// The field is limited to the capacity of the DtmfDigitField it edits. Its minimum width is that
// many 'D' glyphs plus 12 pixels, so a 16-digit field gets room for 16 of the widest DTMF keys.
QLineEdit* digitField(QWidget* parent, const QString& name, const DtmfDigitField& field) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    filterCharacters(edit, dtmfRule, static_cast<int>(field.capacity()));
    // Room for every digit the field holds.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('D')) * static_cast<int>(field.capacity()) +
                          12);
    return edit;
}

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

// A label with a buddy reads "&" as a mnemonic marker: "TX&RX" must show its ampersand.
QString labelText(TextId id, Language language) {
    // Doubling each ampersand makes the label show it literally instead of underlining the next
    // letter. Such a label then has no mnemonic of its own.
    return uiText(id, language).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

// Widgets are made in the initialiser list, then wired to labels and filters, laid out, connected,
// and only then filled from the image. fillFace needs the combos that exist by then.
DtmfDialog::DtmfDialog(const Configuration& configuration, const TextContext& context, Prompter& prompter,
                       int& lastMemory, QWidget* parent)
    : QDialog(parent),
      m_config(configuration),
      m_context(context),
      m_lastMemory(lastMemory),
      m_prompter(prompter),
      m_selfId(new QLineEdit(this)),
      m_sideTone(new QCheckBox(this)),
      m_bot(digitField(this, QStringLiteral("botCodeField"), kDtmfBotField)),
      m_eot(digitField(this, QStringLiteral("eotCodeField"), kDtmfEotField)),
      m_kill(digitField(this, QStringLiteral("killCodeField"), kDtmfKillField)),
      m_stun(digitField(this, QStringLiteral("stunCodeField"), kDtmfStunField)),
      m_memoryGroup(new QGroupBox(this)),
      m_codeGroup(new QGroupBox(this)),
      m_hint(new QLabel(this)),
      m_special(new QPushButton(this)),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
    setObjectName(QStringLiteral("dtmfDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Each of the 11 rows gets a label. Row 2 buddies the self-ID field and skips making a combo,
    // so its m_lists slot stays nullptr.
    for (int i = 0; i < kLists; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        m_listLabels[slot] = new QLabel(this);
        m_listLabels[slot]->setObjectName(QLatin1String(kListLabelNames[slot]));
        if (i == kSelfIdRow) {
            m_listLabels[slot]->setBuddy(m_selfId);
            continue;
        }
        m_lists[slot] = new QComboBox(this);
        m_lists[slot]->setObjectName(QLatin1String(kListNames[slot]));
        m_listLabels[slot]->setBuddy(m_lists[slot]);
    }
    m_selfId->setObjectName(QStringLiteral("selfIdField"));
    // The self ID takes plain digits up to kSelfIdLength. The event filter tracks entering and
    // leaving the field, so a changed ID can be carried into the memories.
    filterCharacters(m_selfId, acceptDigit, static_cast<int>(DtmfSettings::kSelfIdLength));
    m_selfId->installEventFilter(this);
    m_sideTone->setObjectName(QStringLiteral("sideToneBox"));
    for (int k = 0; k < kDtmfMemoryCount; ++k) {
        const auto slot = static_cast<std::size_t>(k);
        // Object names run memoryField1 to memoryField16 (k + 1), and each field's capacity comes
        // from DtmfMemoryField(k). The filter records which memory was left last.
        m_memories[slot] = digitField(this, QStringLiteral("memoryField%1").arg(k + 1), DtmfMemoryField(k));
        m_memories[slot]->installEventFilter(this);
        m_memoryLabels[slot] = new QLabel(fromUtf8(DtmfSettings::memoryLabel(k)), this);
        m_memoryLabels[slot]->setBuddy(m_memories[slot]);
    }
    for (std::size_t i = 0; i < m_codeLabels.size(); ++i) {
        m_codeLabels[i] = new QLabel(this);
    }
    m_codeLabels[0]->setBuddy(m_bot);
    m_codeLabels[1]->setBuddy(m_eot);
    m_codeLabels[2]->setBuddy(m_kill);
    m_codeLabels[3]->setBuddy(m_stun);
    m_memoryGroup->setObjectName(QStringLiteral("memoryGroup"));
    m_hint->setObjectName(QStringLiteral("memoryHintLabel"));
    m_special->setObjectName(QStringLiteral("specialCallButton"));
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_ok->setDefault(true);

    buildLayout();

    connect(m_special, &QPushButton::clicked, this, &DtmfDialog::openSpecialCall);
    // Saving comes before accept, so configuration() already holds the edits when the caller reads
    // it. Cancel only rejects, leaving m_config as it was copied.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        saveData();
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    refreshDtmf();
    EnterMovesFocus(this);
    list(kAni)->setFocus();  // the buttons were made first
}

void DtmfDialog::buildLayout() {
    auto* settings = new QGridLayout;
    settings->setHorizontalSpacing(12);
    settings->setVerticalSpacing(6);
    for (int i = 0; i < kLists; ++i) {
        settings->addWidget(m_listLabels[static_cast<std::size_t>(i)], i, 0);
        // The cast gives both ternary branches the common type QWidget*; the self-ID row takes the
        // line edit instead of the missing combo.
        settings->addWidget(i == kSelfIdRow ? static_cast<QWidget*>(m_selfId) : list(i), i, 1);
    }
    settings->addWidget(m_sideTone, kLists, 1);
    // Wide enough for four digits plus 16 pixels of frame.
    m_selfId->setMaximumWidth(m_selfId->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
    list(kFirstDigit)->setMaxVisibleItems(16);
    list(kPretime)->setMaxVisibleItems(16);
    list(kAutoReset)->setMaxVisibleItems(16);
    list(kTimeLapse)->setMaxVisibleItems(16);
    list(kPause)->setMaxVisibleItems(16);
    // The stretch sits in row kLists + 1, below the side-tone box in row kLists, so spare height
    // collects at the bottom and not between settings.
    settings->setRowStretch(kLists + 1, 1);

    auto* codes = new QGridLayout(m_codeGroup);
    codes->setHorizontalSpacing(12);
    const std::array<QLineEdit*, 4> codeFields{m_bot, m_eot, m_kill, m_stun};
    for (std::size_t i = 0; i < codeFields.size(); ++i) {
        codes->addWidget(m_codeLabels[i], static_cast<int>(i), 0);
        codes->addWidget(codeFields[i], static_cast<int>(i), 1);
    }

    auto* memories = new QGridLayout;
    memories->setHorizontalSpacing(8);
    memories->setVerticalSpacing(4);
    for (int k = 0; k < kDtmfMemoryCount; ++k) {
        const int row = k % kMemoryRows;
        const int column = (k / kMemoryRows) * 3;
        memories->addWidget(m_memoryLabels[static_cast<std::size_t>(k)], row, column, Qt::AlignRight);
        memories->addWidget(m_memories[static_cast<std::size_t>(k)], row, column + 1);
    }
    memories->setColumnMinimumWidth(2, 10);
    auto* foot = new QHBoxLayout;
    foot->addWidget(m_hint, 1);
    foot->addWidget(m_special);
    auto* memoryColumn = new QVBoxLayout(m_memoryGroup);
    memoryColumn->addLayout(memories);
    memoryColumn->addLayout(foot);

    auto* right = new QVBoxLayout;
    right->addWidget(m_codeGroup);
    right->addWidget(m_memoryGroup, 1);

    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    body->addLayout(settings);
    body->addLayout(right, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addSpacing(6);
    layout->addLayout(buttonRow({m_ok, m_cancel}));
    // With SetFixedSize the dialog takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab order follows the screen: the settings column top to bottom, then side tone, the four
    // codes, memories M1 to M16, and the buttons.
    QList<QWidget*> order;
    for (int i = 0; i < kLists; ++i) {
        order << (i == kSelfIdRow ? static_cast<QWidget*>(m_selfId) : list(i));
    }
    order << m_sideTone << m_bot << m_eot << m_kill << m_stun;
    for (QLineEdit* memory : m_memories) {
        order << memory;
    }
    order << m_special << m_ok << m_cancel;
    chainTabOrder(order);
}

// Captions and list entries depend on the language, so every list is refilled here before
// refreshDtmf selects its entries.
void DtmfDialog::fillFace() {
    const Language language = m_context.language();
    setWindowTitle(QStringLiteral("DTMF"));
    m_listLabels[kAni]->setText(QStringLiteral("DTMF ANI"));
    // The loop starts at 1 because kListLabels[0] is nullopt (ANI is set literally above).
    // Dereferencing every later slot relies on each holding a TextId, row 2's SelfId included.
    for (std::size_t i = 1; i < m_listLabels.size(); ++i) {
        m_listLabels[i]->setText(labelText(*kListLabels[i], language));
    }
    for (std::size_t i = 0; i < m_codeLabels.size(); ++i) {
        m_codeLabels[i]->setText(labelText(kCodeLabels[i], language));
    }
    m_sideTone->setText(uiText(TextId::SideTone, language));
    m_memoryGroup->setTitle(fromUtf8(DtmfSettings::memoryGroupCaption(language)));
    m_hint->setText(fromUtf8(DtmfSettings::memoryHint(language)));
    m_special->setText(uiText(TextId::SpecialCall, language));
    m_ok->setText(uiText(TextId::Ok, language));
    m_cancel->setText(uiText(TextId::Cancel, language));

    fillList(list(kAni), DtmfSettings::aniList(language));
    fillList(list(kTransmitTime), DtmfSettings::transmitTimeList(language));
    fillList(list(kInterval), DtmfSettings::intervalCharacterList());
    fillList(list(kGroupCode), DtmfSettings::groupCodeList(language));
    fillList(list(kResponse), DtmfSettings::decodingResponseList(language));
    fillList(list(kFirstDigit), DtmfSettings::firstDigitTimeList());
    fillList(list(kPretime), DtmfSettings::pretimeList());
    fillList(list(kAutoReset), DtmfSettings::autoResetTimeList(m_context.locale()));
    // The time-lapse list takes the same entries as the pretime list.
    fillList(list(kTimeLapse), DtmfSettings::pretimeList());
    fillList(list(kPause), DtmfSettings::pauseTimeList(language));
}

void DtmfDialog::refreshDtmf() {
    fillFace();
    // Clamped through the reference, so the caller's stored index is a valid memory again before
    // any special call uses it.
    m_lastMemory = DtmfSettings::validMemoryIndex(m_lastMemory);

    // Each decoded index selects the entry at that position in the list filled just above.
    const DtmfSettings s = DtmfSettings::decode(m_config.image());
    list(kAni)->setCurrentIndex(s.ani);
    list(kTransmitTime)->setCurrentIndex(s.transmitTime);
    m_selfId->setText(fromUtf8(s.selfId));
    list(kInterval)->setCurrentIndex(s.intervalCharacter);
    list(kGroupCode)->setCurrentIndex(s.groupCode);
    list(kResponse)->setCurrentIndex(s.decodingResponse);
    list(kFirstDigit)->setCurrentIndex(s.firstDigitTime);
    list(kPretime)->setCurrentIndex(s.pretime);
    list(kAutoReset)->setCurrentIndex(s.autoResetTime);
    list(kTimeLapse)->setCurrentIndex(s.timeLapse);
    list(kPause)->setCurrentIndex(s.pauseTime);
    m_sideTone->setChecked(s.sideTone);
    m_bot->setText(fromUtf8(s.bot));
    m_eot->setText(fromUtf8(s.eot));
    m_kill->setText(fromUtf8(s.kill));
    m_stun->setText(fromUtf8(s.stun));
    for (std::size_t k = 0; k < m_memories.size(); ++k) {
        m_memories[k]->setText(fromUtf8(s.memories[k]));
    }
    // Baseline for leaveSelfId: a later change of the self ID is measured against the text loaded
    // here.
    m_rememberedId = m_selfId->text();
}

DtmfSettings DtmfDialog::collect() const {
    DtmfSettings s;
    s.ani = list(kAni)->currentIndex();
    s.transmitTime = list(kTransmitTime)->currentIndex();
    s.selfId = m_selfId->text().toStdString();
    s.intervalCharacter = list(kInterval)->currentIndex();
    s.groupCode = list(kGroupCode)->currentIndex();
    s.decodingResponse = list(kResponse)->currentIndex();
    s.firstDigitTime = list(kFirstDigit)->currentIndex();
    s.pretime = list(kPretime)->currentIndex();
    s.autoResetTime = list(kAutoReset)->currentIndex();
    s.timeLapse = list(kTimeLapse)->currentIndex();
    s.pauseTime = list(kPause)->currentIndex();
    s.sideTone = m_sideTone->isChecked();
    s.bot = m_bot->text().toStdString();
    s.eot = m_eot->text().toStdString();
    s.kill = m_kill->text().toStdString();
    s.stun = m_stun->text().toStdString();
    for (std::size_t k = 0; k < m_memories.size(); ++k) {
        s.memories[k] = m_memories[k]->text().toStdString();
    }
    return s;
}

// The settings are gathered from the widgets, but the self ID is reset to the one remembered on
// entry. That way changeSelfId sees the old ID and the newly typed one, and may rewrite the self
// ID and the memories. Only memory fields whose text actually changed are set again.
void DtmfDialog::leaveSelfId() {
    DtmfSettings s = collect();
    s.selfId = m_rememberedId.toStdString();
    s.changeSelfId(m_selfId->text().toStdString());
    m_selfId->setText(fromUtf8(s.selfId));
    for (std::size_t k = 0; k < m_memories.size(); ++k) {
        const QString text = fromUtf8(s.memories[k]);
        if (m_memories[k]->text() != text) {
            m_memories[k]->setText(text);
        }
    }
    // The new baseline keeps a second leave, for example from saveData after a focus-out, from
    // applying the same change twice.
    m_rememberedId = m_selfId->text();
}

void DtmfDialog::saveData() {
    if (m_selfId->hasFocus()) {
        leaveSelfId();  // OK by its shortcut leaves the field without a focus change
    }
    // Only m_config's image is written; the caller's configuration is untouched until it takes
    // configuration().
    collect().encode(m_config.image());
}

void DtmfDialog::openSpecialCall() {
    // The focus is read before the special-call dialog opens and takes it away.
    QWidget* focus = focusWidget();
    if (focus == m_selfId) {
        leaveSelfId();
    }
    for (int k = 0; k < kDtmfMemoryCount; ++k) {
        if (focus == m_memories[static_cast<std::size_t>(k)]) {
            m_lastMemory = k;  // the shortcut does not take the focus away
        }
    }
    // The sub-dialog gets the self ID as leaveSelfId just left it. If it is not accepted, no
    // memory changes.
    DtmfSpecialCallDialog special(m_selfId->text(), m_context.language(), this);
    if (m_prompter.runDialog(special) != QDialog::Accepted) {
        return;
    }
    // Clamped again because m_lastMemory may hold a value the caller kept from an earlier opening.
    const int index = DtmfSettings::validMemoryIndex(m_lastMemory);
    m_memories[static_cast<std::size_t>(index)]->setText(special.composed());
}

// Watches the self-ID field and the memories. Focus changes that ignoredFocusChange reports are
// passed on without action. Entering the self ID stores the baseline, and leaving it applies the
// change. Leaving a memory records its index. The base filter's result is returned in every case,
// so no event is swallowed.
bool DtmfDialog::eventFilter(QObject* watched, QEvent* event) {
    const bool focusIn = event->type() == QEvent::FocusIn;
    if ((focusIn || event->type() == QEvent::FocusOut) && !ignoredFocusChange(event)) {
        if (watched == m_selfId) {
            if (focusIn) {
                m_rememberedId = m_selfId->text();
            } else {
                leaveSelfId();
            }
        } else if (!focusIn) {
            for (int k = 0; k < kDtmfMemoryCount; ++k) {
                if (watched == m_memories[static_cast<std::size_t>(k)]) {
                    m_lastMemory = k;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vm
