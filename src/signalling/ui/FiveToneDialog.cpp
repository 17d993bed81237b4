// SPDX-License-Identifier: GPL-3.0-or-later

#include "FiveToneDialog.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "Bands.h"
#include "ButtonRow.h"
#include "CellEditor.h"
#include "CharacterFilter.h"
#include "Configuration.h"
#include "EnterMovesFocus.h"
#include "FillList.h"
#include "FiveToneDigits.h"
#include "FiveToneReference.h"
#include "FiveToneSettings.h"
#include "FiveToneSpecialCallDialog.h"
#include "GridView.h"
#include "KeysAndFocus.h"
#include "Prompter.h"
#include "UiText.h"

namespace vm {

namespace {

// Positions of the lists.
constexpr int kDecodeStandard = 0;
// Positions 0 to 17 index m_lists, m_labels, kListNames, kLabelNames and kLabelTexts alike, so all
// five must keep this order.
constexpr int kDecodeResponse = 1;
constexpr int kDecodeToneLength = 2;
constexpr int kPretime = 3;
constexpr int kAutoReset = 4;
constexpr int kTimeLapse = 5;
constexpr int kPause = 6;
constexpr int kFirstDelay = 7;
constexpr int kStopCode = 8;
constexpr int kStopTime = 9;
constexpr int kGroupSelector = 10;
constexpr int kOption = 11;
constexpr int kInfoResponse = 12;
constexpr int kDecodeTime = 13;
constexpr int kBotStandard = 14;
constexpr int kBotToneLength = 15;
constexpr int kEotStandard = 16;
constexpr int kEotToneLength = 17;

// The general fields in their column, after the self ID.
constexpr std::array<int, 11> kGeneralLists{kDecodeStandard, kDecodeResponse, kDecodeToneLength, kPretime,  kAutoReset,
                                            kTimeLapse,      kPause,          kFirstDelay,       kStopCode, kStopTime,
                                            kDecodeTime};

// Object names by position.
constexpr std::array<const char*, 18> kListNames{
    "decodeStandardList",  "decodeResponseList", "decodeToneLengthList", "pretimeList",    "autoResetTimeList",
    "timeLapseList",       "pauseTimeList",      "firstDelayList",       "stopCodeList",   "stopTimeList",
    "infoGroupNumberList", "functionOptionList", "infoResponseList",     "decodeTimeList", "botStandardList",
    "botToneLengthList",   "eotStandardList",    "eotToneLengthList"};
// One label name per list, in the order of the positions above.
constexpr std::array<const char*, 18> kLabelNames{
    "decodeStandardLabel",  "decodeResponseLabel", "decodeToneLengthLabel", "pretimeLabel",    "autoResetTimeLabel",
    "timeLapseLabel",       "pauseTimeLabel",      "firstDelayLabel",       "stopCodeLabel",   "stopTimeLabel",
    "infoGroupNumberLabel", "functionOptionLabel", "infoResponseLabel",     "decodeTimeLabel", "botStandardLabel",
    "botToneLengthLabel",   "eotStandardLabel",    "eotToneLengthLabel"};

// DecodingResponse, EncodeStandard and EncodeToneTime each appear twice. The information-group
// response reuses the decoding text, and the BOT and EOT frames share labels, told apart by their
// frame titles.
constexpr std::array<TextId, 18> kLabelTexts{
    TextId::DecodeStandard,   TextId::DecodingResponse,    TextId::DecodeToneTime,
    TextId::Pretime,          TextId::AutoResetTime,       TextId::TimeLapseAfterEncode,
    TextId::PttIdPauseTime,   TextId::FirstDelay,          TextId::StopCode,
    TextId::StopTime,         TextId::InformationIdNumber, TextId::FunctionOption,
    TextId::DecodingResponse, TextId::DecodeTime,          TextId::EncodeStandard,
    TextId::EncodeToneTime,   TextId::EncodeStandard,      TextId::EncodeToneTime};

// Table widths and heights are given in twips and divided by 15 to get pixels; for example, 1500
// twips become 100 pixels.
constexpr int kVisibleCodes = 12;
constexpr int kTwipsPerPixel = 15;

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

// The reference text comes with CRLF line ends; they become single newlines for the text edit.
QString panelText(int standard, Language language) {
    return fromUtf8(ToneReferenceText(standard, language)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

/** The code table as the grid shows it: rows are codes 0-99, columns as the table numbers them. */
class FiveToneCodeModel : public QAbstractTableModel {
public:
    // The model keeps a reference to the dialog's m_table and reads it live. Edits go into the
    // table, and rowChanged or reload tells the grid.
    FiveToneCodeModel(FiveToneCodeTable& table, Language language, QObject* parent)
        : QAbstractTableModel(parent), m_table(table), m_language(language) {}

    // A flat table: only the invalid root has rows or columns.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : FiveToneCodeTable::kCodes;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : FiveToneCodeTable::kColumns;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) {
            return {};
        }
        switch (role) {
            // Each cell's text is formatted by the table from code, column and language; every
            // cell is centred.
            case Qt::DisplayRole: return fromUtf8(m_table.cellText(index.row(), index.column(), m_language));
            case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
            default: return {};
        }
    }
    // Horizontal captions come from the table's header list. Every other request falls to the base
    // class, which numbers sections from 1.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < FiveToneCodeTable::kColumns) {
            return fromUtf8(FiveToneCodeTable::header(m_language)[static_cast<std::size_t>(section)]);
        }
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // Cells are never editable through the model. The dialog edits them with its own
        // CellEditor and drop-down, then commits into m_table.
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    /** The table changed under the grid: a row, or all of it. */
    void rowChanged(int code) { emit dataChanged(index(code, 0), index(code, FiveToneCodeTable::kColumns - 1)); }
    // Used after m_table is replaced wholesale, so the grid drops everything it had cached.
    void reload() {
        beginResetModel();
        endResetModel();
    }

private:
    FiveToneCodeTable& m_table;
    Language m_language;
};

// gridHooks() runs in the initialiser list. Its lambdas only capture this, so the editors they
// call need to exist only once events arrive.
FiveToneDialog::FiveToneDialog(const Configuration& configuration, const TextContext& context, Prompter& prompter,
                               QWidget* parent)
    : QDialog(parent),
      m_config(configuration),
      m_context(context),
      m_prompter(prompter),
      m_selfId(new QLineEdit(this)),
      m_selfIdLabel(new QLabel(this)),
      m_sideTone(new QCheckBox(this)),
      m_panel(new QTextEdit(this)),
      m_infoFrame(new QGroupBox(this)),
      m_infoId(new QLineEdit(this)),
      m_infoName(new QLineEdit(this)),
      m_infoIdLabel(new QLabel(this)),
      m_infoNameLabel(new QLabel(this)),
      m_botFrame(new QGroupBox(this)),
      m_eotFrame(new QGroupBox(this)),
      m_bot(new QLineEdit(this)),
      m_eot(new QLineEdit(this)),
      m_botLabel(new QLabel(this)),
      m_eotLabel(new QLabel(this)),
      m_botSpecial(new QPushButton(this)),
      m_eotSpecial(new QPushButton(this)),
      m_model(new FiveToneCodeModel(m_table, context.language(), this)),
      m_grid(new GridView(gridHooks(), this)),
      m_textEditor(new CellEditor(m_grid, QStringLiteral("codeEditor"),
                                  {.commit =
                                       [this](const QModelIndex& cell, const QString& text) {
                                           // The name column commits a name. Any other text cell
                                           // commits an encode ID, which the table evaluates
                                           // against the self ID currently typed. The whole row is
                                           // then repainted.
                                           if (cell.column() == FiveToneCodeTable::kNameColumn) {
                                               m_table.commitName(cell.row(), text.toStdString());
                                           } else {
                                               m_table.commitEncodeId(cell.row(), text.toStdString(), selfId());
                                           }
                                           m_model->rowChanged(cell.row());
                                       },
                                   .afterEnter = [this](const QModelIndex&) { moveToNextCell(); }})),
      m_dropDown(new QComboBox(m_grid->viewport())),
      m_codeSpecial(new QPushButton(this)),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
    setObjectName(QStringLiteral("fiveToneDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Eighteen label and combo pairs, named from the position tables and each buddied to its
    // combo.
    for (int i = 0; i < kLists; ++i) {
        auto* label = new QLabel(this);
        auto* combo = new QComboBox(this);
        label->setObjectName(QLatin1String(kLabelNames[static_cast<std::size_t>(i)]));
        combo->setObjectName(QLatin1String(kListNames[static_cast<std::size_t>(i)]));
        combo->setMaxVisibleItems(16);
        // The focus-in this enables is what saves the information group on display, in
        // eventFilter.
        combo->installEventFilter(this);  // a list taking the focus writes the information group shown
        label->setBuddy(combo);
        m_labels[static_cast<std::size_t>(i)] = label;
        m_lists[static_cast<std::size_t>(i)] = combo;
    }
    m_selfId->setObjectName(QStringLiteral("selfIdField"));
    // The self ID takes the keys acceptSelfIdKey allows, up to kSelfIdLength.
    filterCharacters(m_selfId, FiveToneSettings::acceptSelfIdKey, static_cast<int>(FiveToneSettings::kSelfIdLength));
    m_selfIdLabel->setBuddy(m_selfId);
    m_sideTone->setObjectName(QStringLiteral("sideToneBox"));
    m_panel->setObjectName(QStringLiteral("standardReferencePanel"));
    m_panel->setReadOnly(true);
    // The panel only shows the reference for a standard, so it stays out of the focus chain.
    m_panel->setFocusPolicy(Qt::NoFocus);
    m_infoFrame->setObjectName(QStringLiteral("infoGroup"));
    m_infoId->setObjectName(QStringLiteral("infoIdField"));
    filterCharacters(m_infoId, FiveToneInfoGroup::acceptIdKey, static_cast<int>(FiveToneInfoGroup::kIdDigits));
    m_infoIdLabel->setBuddy(m_infoId);
    m_infoName->setObjectName(QStringLiteral("infoNameField"));
    filterCharacters(m_infoName, FiveToneInfoGroup::acceptNameKey, static_cast<int>(FiveToneInfoGroup::kNameLength));
    m_infoNameLabel->setBuddy(m_infoName);
    m_botFrame->setObjectName(QStringLiteral("botGroup"));
    m_eotFrame->setObjectName(QStringLiteral("eotGroup"));
    m_bot->setObjectName(QStringLiteral("botCodeField"));
    m_eot->setObjectName(QStringLiteral("eotCodeField"));
    for (QLineEdit* code : {m_bot, m_eot}) {
        filterCharacters(code, FiveToneSettings::acceptCodeKey, static_cast<int>(FiveToneSettings::kCodeDigits));
    }
    m_botLabel->setBuddy(m_bot);
    m_eotLabel->setBuddy(m_eot);
    m_botSpecial->setObjectName(QStringLiteral("botSpecialCallButton"));
    m_eotSpecial->setObjectName(QStringLiteral("eotSpecialCallButton"));
    m_codeSpecial->setObjectName(QStringLiteral("codeSpecialCallButton"));
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    // These five fields get the focus handling in eventFilter: select all on entry, and
    // normalisation or writing into the image on leaving.
    for (QLineEdit* field : {m_selfId, m_infoId, m_infoName, m_bot, m_eot}) {
        field->installEventFilter(this);
    }

    m_grid->setObjectName(QStringLiteral("codeTable"));
    m_grid->setModel(m_model);
    // The grid is prepared for cell editors and shown as a numbered table before any editor is
    // opened on it.
    m_grid->setUpForCellEditors();
    m_grid->setUpAsNumberedTable();
    // Slot 0 filters the encode-ID column and slot 1 the name column; beginCellEdit picks by name
    // ? 1 : 0.
    m_editorFilters = {
        new CharacterFilter(
            [](char c) { return FiveToneCodeTable::acceptEditorKey(FiveToneCodeTable::kEncodeIdColumn, c); },
            static_cast<int>(FiveToneCodeTable::editorMaxLength(FiveToneCodeTable::kEncodeIdColumn)), this),
        new CharacterFilter(
            [](char c) { return FiveToneCodeTable::acceptEditorKey(FiveToneCodeTable::kNameColumn, c); },
            static_cast<int>(FiveToneCodeTable::editorMaxLength(FiveToneCodeTable::kNameColumn)), m_textEditor)};
    m_dropDown->setObjectName(QStringLiteral("codeListEditor"));
    // Hidden until beginCellEdit. As a child of the grid's viewport it can take visualRect
    // coordinates directly.
    m_dropDown->hide();

    buildLayout();

    // The decoding, BOT and EOT standard lists all drive the one panel, so it shows whichever
    // standard changed last.
    for (const int standardList : {kDecodeStandard, kBotStandard, kEotStandard}) {
        connect(list(standardList), &QComboBox::currentIndexChanged, this, [this](int index) { showStandard(index); });
    }
    // The drop-down drives the panel only while it edits the standard column of the code table.
    connect(m_dropDown, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_dropDownEditing && m_editedCell.column() == FiveToneCodeTable::kStandardColumn) {
            showStandard(index);
        }
    });
    // m_loaded is false while loading, so selecting the group there saves nothing. Otherwise the
    // group still in m_group is written to the image before m_group moves on and the new group is
    // read. An index of -1 is ignored.
    connect(list(kGroupSelector), &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_loaded && index != m_group && index >= 0) {
            saveInfoData();  // the group still on display, when the list changed without taking the focus
            m_group = index;
            loadInfoData();
        }
    });
    // activated, not currentIndexChanged: only the user's choice runs optionChosen, not the index
    // that loadInfoData sets.
    connect(list(kOption), &QComboBox::activated, this, [this](int index) { optionChosen(index); });
    connect(m_botSpecial, &QPushButton::clicked, this, [this] { openBotEotSpecial(FiveToneSpecialCall::kBot); });
    connect(m_eotSpecial, &QPushButton::clicked, this, [this] { openBotEotSpecial(FiveToneSpecialCall::kEot); });
    connect(m_codeSpecial, &QPushButton::clicked, this, &FiveToneDialog::openCodeSpecial);
    // A refused self ID keeps the dialog open with nothing written. Open cell editors are
    // committed before saveData, so their text reaches the table.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (selfIdRefused()) {
            return;
        }
        transferFocusFiveTone();
        saveData();
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    refreshFiveTone();
    EnterMovesFocus(this);
    m_dropDown->installEventFilter(this);
    m_selfId->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Layout, filling and loading

void FiveToneDialog::buildLayout() {
    auto* general = new QGridLayout;
    general->setHorizontalSpacing(10);
    general->setVerticalSpacing(5);
    general->addWidget(m_selfIdLabel, 0, 0);
    general->addWidget(m_selfId, 0, 1);
    int row = 1;
    for (const int index : kGeneralLists) {
        general->addWidget(m_labels[static_cast<std::size_t>(index)], row, 0);
        general->addWidget(list(index), row, 1);
        ++row;
    }
    general->addWidget(m_sideTone, row++, 1);
    general->setRowStretch(row, 1);

    // Wide enough for the sample line plus 30 pixels.
    const int panelWidth = m_panel->fontMetrics().horizontalAdvance(QStringLiteral("REPEAT TONE E  ")) + 30;
    m_panel->setFixedWidth(panelWidth);

    auto* info = new QGridLayout(m_infoFrame);
    info->setHorizontalSpacing(10);
    // Three of the rows take their labels from m_labels, the same labels made in the constructor
    // loop.
    const std::array<std::pair<QLabel*, QWidget*>, 5> infoRows{{{m_labels[kGroupSelector], list(kGroupSelector)},
                                                                {m_labels[kOption], list(kOption)},
                                                                {m_labels[kInfoResponse], list(kInfoResponse)},
                                                                {m_infoIdLabel, m_infoId},
                                                                {m_infoNameLabel, m_infoName}}};
    for (std::size_t i = 0; i < infoRows.size(); ++i) {
        info->addWidget(infoRows[i].first, static_cast<int>(i), 0);
        info->addWidget(infoRows[i].second, static_cast<int>(i), 1);
    }
    info->setRowStretch(static_cast<int>(infoRows.size()), 1);

    // Lays out one PTT frame: standard, tone length, code and its special-call button. The code
    // field gets room for 24 'D' glyphs plus 12 pixels.
    const auto pttFrame = [this](QGroupBox* frame, int standard, int length, QLabel* codeLabel, QLineEdit* code,
                                 QPushButton* special) {
        auto* grid = new QGridLayout(frame);
        grid->setHorizontalSpacing(10);
        grid->addWidget(m_labels[static_cast<std::size_t>(standard)], 0, 0);
        grid->addWidget(list(standard), 0, 1);
        grid->addWidget(m_labels[static_cast<std::size_t>(length)], 1, 0);
        grid->addWidget(list(length), 1, 1);
        grid->addWidget(codeLabel, 2, 0);
        grid->addWidget(code, 2, 1);
        grid->addWidget(special, 3, 1, Qt::AlignRight);
        grid->setVerticalSpacing(4);
        code->setMinimumWidth(code->fontMetrics().horizontalAdvance(QLatin1Char('D')) * 24 + 12);
    };
    pttFrame(m_botFrame, kBotStandard, kBotToneLength, m_botLabel, m_bot, m_botSpecial);
    pttFrame(m_eotFrame, kEotStandard, kEotToneLength, m_eotLabel, m_eot, m_eotSpecial);

    // Two bands: the settings, the panel and the information groups; below them the code table
    // beside the BOT and EOT codes. Kept narrow enough for a 1280-pixel screen.
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addLayout(general);
    top->addWidget(m_panel);
    top->addWidget(m_infoFrame, 1);

    auto* codes = new QVBoxLayout;
    codes->addWidget(m_grid);
    auto* codeButtons = new QHBoxLayout;
    codeButtons->addStretch(1);
    codeButtons->addWidget(m_codeSpecial);
    codes->addLayout(codeButtons);
    codes->addStretch(1);
    auto* ptt = new QVBoxLayout;
    ptt->addWidget(m_botFrame);
    ptt->addWidget(m_eotFrame);
    ptt->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(12);
    bottom->addLayout(codes);
    bottom->addLayout(ptt, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    layout->addSpacing(4);
    layout->addLayout(buttonRow({m_ok, m_cancel}));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab order follows the screen: self ID and general lists, side tone, the information group,
    // BOT, EOT, the grid and the buttons.
    QList<QWidget*> order{m_selfId};
    for (const int index : kGeneralLists) {
        order << list(index);
    }
    order << m_sideTone << list(kGroupSelector) << list(kOption) << list(kInfoResponse) << m_infoId << m_infoName
          << list(kBotStandard) << list(kBotToneLength) << m_bot << m_botSpecial << list(kEotStandard)
          << list(kEotToneLength) << m_eot << m_eotSpecial << m_grid << m_codeSpecial << m_ok << m_cancel;
    chainTabOrder(order);
}

// The group goes back to 0 before loading, because loadFiveToneData selects and loads m_group.
// showStandard(0) only fills the panel until the loaded standard replaces it.
void FiveToneDialog::refreshFiveTone() {
    m_group = 0;
    fillFiveToneLists();
    showStandard(0);
    loadFiveToneData();
}

void FiveToneDialog::fillFiveToneLists() {
    const Language language = m_context.language();
    setWindowTitle(QStringLiteral("5 Tone"));
    m_selfIdLabel->setText(uiText(TextId::SelfId, language));
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        m_labels[i]->setText(uiText(kLabelTexts[i], language));
    }
    m_infoIdLabel->setText(uiText(TextId::InformationId, language));
    m_infoNameLabel->setText(uiText(TextId::FunctionName, language));
    m_botLabel->setText(uiText(TextId::EncodeId, language));
    m_eotLabel->setText(uiText(TextId::EncodeId, language));
    for (QPushButton* special : {m_codeSpecial, m_botSpecial, m_eotSpecial}) {
        special->setText(uiText(TextId::SpecialCall, language));
    }
    m_sideTone->setText(uiText(TextId::SideTone, language));
    m_ok->setText(uiText(TextId::Ok, language));
    m_cancel->setText(uiText(TextId::Cancel, language));
    m_infoFrame->setTitle(uiText(TextId::InformationCodeFunction, language));
    m_botFrame->setTitle(uiText(TextId::PttIdStarting, language));
    m_eotFrame->setTitle(uiText(TextId::PttIdEnding, language));

    // The standard names fill three lists, the tone lengths three, and the delay list fills
    // pretime, time lapse and first delay.
    const auto standards = FiveToneStandardNames();
    const auto lengths = ToneLengthList();
    const auto delays = FiveToneSettings::delayList();
    fillList(list(kDecodeStandard), standards);
    fillList(list(kDecodeResponse), FiveToneSettings::responseList(language));
    fillList(list(kDecodeToneLength), lengths);
    fillList(list(kPretime), delays);
    fillList(list(kAutoReset), FiveToneSettings::autoResetTimeList(m_context.locale()));
    fillList(list(kTimeLapse), delays);
    fillList(list(kPause), FiveToneSettings::pauseTimeList(language));
    fillList(list(kFirstDelay), delays);
    fillList(list(kStopCode), FiveToneSettings::stopCodeList(language));
    fillList(list(kStopTime), FiveToneSettings::stopTimeList());
    fillList(list(kGroupSelector), FiveToneInfoGroup::groupList());
    fillList(list(kOption), FiveToneInfoGroup::optionList(language));
    // Filled for the squelch-off option only so the list has entries. applyOptionRule refills it
    // for the option actually loaded.
    fillList(list(kInfoResponse), FiveToneInfoGroup::responseList(FiveToneInfoGroup::kSquelchOff, language));
    fillList(list(kDecodeTime), FiveToneSettings::decodeTimeList());
    fillList(list(kBotStandard), standards);
    fillList(list(kBotToneLength), lengths);
    fillList(list(kEotStandard), standards);
    fillList(list(kEotToneLength), lengths);
    // The column widths come from the table's constants, so fitting does not depend on the list
    // contents.
    fitGrid();
}

void FiveToneDialog::loadFiveToneData() {
    // Clearing m_loaded keeps the group-change handler and the combos' focus-in from saving while
    // the widgets are being set.
    m_loaded = false;
    const FiveToneSettings s = FiveToneSettings::decode(m_config.image());
    m_selfId->setText(fromUtf8(s.selfId));
    list(kDecodeStandard)->setCurrentIndex(s.decodeStandard);
    list(kDecodeResponse)->setCurrentIndex(s.decodeResponse);
    list(kDecodeToneLength)->setCurrentIndex(s.decodeToneLength);
    list(kPretime)->setCurrentIndex(s.pretime);
    list(kAutoReset)->setCurrentIndex(s.autoResetTime);
    list(kTimeLapse)->setCurrentIndex(s.timeLapse);
    list(kPause)->setCurrentIndex(s.pauseTime);
    list(kFirstDelay)->setCurrentIndex(s.firstDelay);
    list(kStopCode)->setCurrentIndex(s.stopCode);
    list(kStopTime)->setCurrentIndex(s.stopTime);
    // Set before loadInfoData, which reads from the image the group in m_group.
    list(kGroupSelector)->setCurrentIndex(m_group);
    loadInfoData();
    list(kDecodeTime)->setCurrentIndex(s.decodeTime);
    m_sideTone->setChecked(s.sideTone);
    list(kBotStandard)->setCurrentIndex(s.bot.standard);
    list(kBotToneLength)->setCurrentIndex(s.bot.toneLength);
    m_bot->setText(fromUtf8(s.bot.code));
    list(kEotStandard)->setCurrentIndex(s.eot.standard);
    list(kEotToneLength)->setCurrentIndex(s.eot.toneLength);
    m_eot->setText(fromUtf8(s.eot.code));
    showStandard(s.loadedPanelStandard());
    // The table is decoded with the self ID from the image, then the model resets so the grid
    // re-reads every cell.
    m_table = FiveToneCodeTable::decode(m_config.image(), s.selfId);
    m_model->reload();
    // Editing starts at code 0 in the special-call column.
    m_grid->setCurrentIndex(m_model->index(0, FiveToneCodeTable::kSpecialCallColumn));
    // Baseline for leaveSelfId, which compares the typed ID with this one.
    m_idBeforeEdit = m_selfId->text();
    m_loaded = true;
}

FiveToneSettings FiveToneDialog::collect() const {
    // An empty list reports index -1; it is saved as 0.
    const auto chosen = [this](int index) { return std::max(0, list(index)->currentIndex()); };
    FiveToneSettings s;
    s.decodeStandard = chosen(kDecodeStandard);
    s.decodeResponse = chosen(kDecodeResponse);
    s.decodeToneLength = chosen(kDecodeToneLength);
    s.pretime = chosen(kPretime);
    s.autoResetTime = chosen(kAutoReset);
    s.timeLapse = chosen(kTimeLapse);
    s.pauseTime = chosen(kPause);
    s.firstDelay = chosen(kFirstDelay);
    s.stopCode = chosen(kStopCode);
    s.stopTime = chosen(kStopTime);
    s.decodeTime = chosen(kDecodeTime);
    s.sideTone = m_sideTone->isChecked();
    s.selfId = m_selfId->text().toStdString();
    s.bot = {chosen(kBotStandard), chosen(kBotToneLength), m_bot->text().toStdString()};
    s.eot = {chosen(kEotStandard), chosen(kEotToneLength), m_eot->text().toStdString()};
    return s;
}

// setPlainText replaces the formatting, so the centring is merged over the whole document
// afterwards each time.
void FiveToneDialog::showStandard(int standard) {
    m_panel->setPlainText(panelText(standard, m_context.language()));
    QTextCursor cursor(m_panel->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centred);
}

// ---------------------------------------------------------------------------------------------
// Self ID, BOT and EOT

std::string FiveToneDialog::selfId() const { return m_selfId->text().toStdString(); }

// FiveToneSettings::leaveSelfId gets the typed and the earlier ID and may rewrite the BOT and EOT
// codes, so both fields are refreshed. An invalid ID is reported only after the focus has settled.
// m_idBeforeEdit is renewed on the next entry, not here.
void FiveToneDialog::leaveSelfId() {
    FiveToneSettings s = collect();
    const bool valid = s.leaveSelfId(m_selfId->text().toStdString(), m_idBeforeEdit.toStdString());
    m_bot->setText(fromUtf8(s.bot.code));
    m_eot->setText(fromUtf8(s.eot.code));
    if (!valid) {
        checkSelfIdLater();
    }
}

// A zero-length single shot runs after the current focus event, so focusWidget() is already the
// widget the user moved to.
void FiveToneDialog::checkSelfIdLater() {
    // After the focus has moved: OK reports a wrong ID itself and Cancel must still close.
    QTimer::singleShot(0, this, [this] {
        QWidget* focus = focusWidget();
        if (isVisible() && focus != m_ok && focus != m_cancel && selfIdRefused()) {
            m_selfId->setFocus(Qt::OtherFocusReason);
        }
    });
}

// Returns true after warning that the ID should have 5 digits; a valid ID passes with no message.
bool FiveToneDialog::selfIdRefused() {
    if (FiveToneSettings::selfIdValid(selfId())) {
        return false;
    }
    const Language language = m_context.language();
    m_prompter.ask(this, Message{uiText(TextId::IdLengthShouldBe5, language), uiText(TextId::Caution, language),
                                 MessageIcon::Warning, MessageButtons::Ok});
    return true;
}

// The target picks the field; the composed code is normalised by leaveCode, as on leaving that
// field.
void FiveToneDialog::openBotEotSpecial(int target) {
    BotEotCallDialog special(target, m_selfId->text(), m_context.language(), m_prompter, this);
    if (m_prompter.runDialog(special) != QDialog::Accepted) {
        return;
    }
    QLineEdit* field = target == FiveToneSpecialCall::kBot ? m_bot : m_eot;
    field->setText(fromUtf8(FiveToneSettings::leaveCode(special.code().toStdString())));
}

// ---------------------------------------------------------------------------------------------
// Information groups

int FiveToneDialog::currentGroup() const { return std::max(0, list(kGroupSelector)->currentIndex()); }

// The response entries depend on the option list's current index. The response is selected after
// the refill, then the rule enables or disables the response list and the name.
void FiveToneDialog::applyOptionRule(const FiveToneInfoGroup::OptionRule& rule, int response) {
    const Language language = m_context.language();
    fillList(list(kInfoResponse), FiveToneInfoGroup::responseList(list(kOption)->currentIndex(), language));
    list(kInfoResponse)->setCurrentIndex(response);
    list(kInfoResponse)->setEnabled(rule.responseEnabled);
    m_infoName->setEnabled(rule.nameEnabled);
}

// Reads group m_group from the image, not from the widgets. The option is set first because the
// response list is refilled for it.
void FiveToneDialog::loadInfoData() {
    const FiveToneInfoGroup group = FiveToneInfoGroup::load(m_config.image(), m_group);
    list(kOption)->setCurrentIndex(group.option);
    applyOptionRule(FiveToneInfoGroup::optionRule(group.option), group.response);
    m_infoId->setText(fromUtf8(group.id));
    // The name is taken byte for byte as Latin-1, with its length given explicitly.
    m_infoName->setText(QString::fromLatin1(group.name.data(), static_cast<qsizetype>(group.name.size())));
}

// Writes the widgets into group m_group of the image. Callers set m_group to the group on display
// first.
void FiveToneDialog::saveInfoData() {
    FiveToneInfoGroup group;
    group.option = std::max(0, list(kOption)->currentIndex());
    group.response = std::max(0, list(kInfoResponse)->currentIndex());
    group.id = m_infoId->text().toStdString();
    group.name = m_infoName->text().toLatin1().toStdString();
    group.encode(m_config.image(), m_group);
}

// Gathers the group as shown, lets chooseOption write the new option into the image (it may change
// the name and response), then applies the new option's rule and shows the resulting name.
void FiveToneDialog::optionChosen(int option) {
    FiveToneInfoGroup group;
    group.option = std::max(0, list(kOption)->currentIndex());
    group.response = std::max(0, list(kInfoResponse)->currentIndex());
    group.id = m_infoId->text().toStdString();
    group.name = m_infoName->text().toLatin1().toStdString();
    group.chooseOption(m_config.image(), m_group, option);
    applyOptionRule(FiveToneInfoGroup::optionRule(option), group.response);
    m_infoName->setText(QString::fromLatin1(group.name.data(), static_cast<qsizetype>(group.name.size())));
}

// ---------------------------------------------------------------------------------------------
// The code table

GridHooks FiveToneDialog::gridHooks() {
    // Typing and clicks may open editors, scrolling commits the open editors first, and a resize
    // moves them onto their cells again.
    return {.keyPressed = [this](QKeyEvent* event) { return gridKey(event); },
            .mouseReleased = [this](QMouseEvent* event) { gridMouseReleased(event); },
            .aboutToScroll = [this] { transferFocusFiveTone(); },
            .resized = [this] { placeEditors(); }};
}

// Widths and row height go from twips to pixels. kVisibleCodes (12) sets the height to 12 rows,
// and 8 is passed along with them.
void FiveToneDialog::fitGrid() {
    std::array<int, FiveToneCodeTable::kColumns> widths{};
    for (std::size_t column = 0; column < widths.size(); ++column) {
        widths[column] = FiveToneCodeTable::kColumnWidths[column] / kTwipsPerPixel;
    }
    m_grid->fitToColumns(widths, 8, kVisibleCodes, FiveToneCodeTable::kRowHeight / kTwipsPerPixel);
}

// If the table asks for a reset on this cell, the user must confirm. OK resets the code's special
// call and repaints its row, and Cancel refuses the edit.
bool FiveToneDialog::resetAllowed(int code, int column) {
    if (!m_table.asksReset(code, column)) {
        return true;
    }
    const Answer answer = m_prompter.ask(
        this, Message{fromUtf8(FiveToneCodeTable::resetQuestion(m_context.language())),
                      QString::fromLatin1(kProductTitle), MessageIcon::Critical, MessageButtons::OkCancel});
    if (answer != Answer::Ok) {
        return false;
    }
    m_table.resetSpecialCall(code);
    m_model->rowChanged(code);
    return true;
}

// Returns true when the grid must not handle the key itself. Keys with Control, Alt or Meta are
// left to the grid and shortcuts.
bool FiveToneDialog::gridKey(QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    const char typed = typedCharacter(event, OtherText::Refused);
    if (typed == 0 || typed == '\x1b') {
        return false;  // movement keys are the grid's; Escape closes the dialog
    }
    const QModelIndex current = m_grid->currentIndex();
    // With no current cell the key is swallowed.
    if (!current.isValid()) {
        return true;
    }
    const int code = current.row();
    if (!resetAllowed(code, current.column())) {
        return true;
    }
    // The table may redirect the edit to another column of the same code, and the current cell
    // moves there first.
    const int column = m_table.editColumn(code, current.column());
    m_grid->setCurrentIndex(m_model->index(code, column));
    // An empty string opens the editor empty; otherwise its first character starts the editor.
    if (const auto opened = FiveToneCodeTable::keyOpensEditor(column, typed)) {
        beginCellEdit(opened->empty() ? std::nullopt : std::optional<char>(opened->front()));
    }
    return true;  // never a search by typing
}

// Only a release on the cell that is already current opens an editor, so the first click selects
// and a second one edits. The reset question is asked for any button, but only the left button
// opens an editor.
void FiveToneDialog::gridMouseReleased(QMouseEvent* event) {
    const QModelIndex hit = m_grid->indexAt(event->position().toPoint());
    if (!hit.isValid() || hit != m_grid->currentIndex()) {
        return;
    }
    if (!resetAllowed(hit.row(), hit.column()) || event->button() != Qt::LeftButton) {
        return;
    }
    const int column = m_table.editColumn(hit.row(), hit.column());
    m_grid->setCurrentIndex(m_model->index(hit.row(), column));
    beginCellEdit();
}

// One editor at a time: an open text editor or drop-down blocks a second. Text columns open the
// CellEditor with their filter. Drop-down columns fill the combo, select the cell's entry and lay
// it over the cell.
void FiveToneDialog::beginCellEdit(std::optional<char> first) {
    const QModelIndex cell = m_grid->currentIndex();
    if (m_textEditor->isOpen() || m_dropDownEditing || !cell.isValid()) {
        return;
    }
    const auto editor = FiveToneCodeTable::editorOf(cell.column());
    if (editor == FiveToneCodeTable::Editor::kNone) {
        return;
    }
    if (editor == FiveToneCodeTable::Editor::kText) {
        const bool name = cell.column() == FiveToneCodeTable::kNameColumn;
        m_textEditor->open(cell, m_editorFilters[name ? 1 : 0], first);
        return;
    }
    m_grid->scrollTo(cell);  // before editing starts: a scroll later ends the edit
    m_editedCell = cell;
    m_dropDownEditing = true;
    fillList(m_dropDown, FiveToneCodeTable::dropDownList(cell.column()));
    m_dropDown->setCurrentIndex(m_table.dropDownEntry(cell.row(), cell.column()));
    if (cell.column() == FiveToneCodeTable::kStandardColumn) {
        showStandard(m_dropDown->currentIndex());
    }
    placeEditors();
    m_dropDown->show();
    m_dropDown->raise();
    m_dropDown->setFocus();
}

// The text editor places itself. The drop-down follows the edited cell's rectangle, both in
// viewport coordinates.
void FiveToneDialog::placeEditors() {
    m_textEditor->place();
    if (m_dropDownEditing) {
        m_dropDown->setGeometry(m_grid->visualRect(m_editedCell));
    }
}

// The flag is cleared first, so the focus-out caused by hiding or refocusing cannot commit a
// second time.
void FiveToneDialog::closeDropDown(bool commit) {
    if (!m_dropDownEditing) {
        return;
    }
    m_dropDownEditing = false;
    if (commit && m_editedCell.isValid()) {
        m_table.commitDropDown(m_editedCell.row(), m_editedCell.column(), m_dropDown->currentIndex());
        m_model->rowChanged(m_editedCell.row());
    }
    if (m_dropDown->hasFocus()) {
        m_grid->setFocus();
    }
    m_dropDown->hide();
}

// nextCell works with 1-based rows, so the row goes in plus 1 and comes out minus 1; from code 4
// it receives row 5.
void FiveToneDialog::moveToNextCell() {
    const QModelIndex current = m_grid->currentIndex();
    const FiveToneGridCell next = FiveToneCodeTable::nextCell({current.row() + 1, current.column()});
    m_grid->setCurrentIndex(m_model->index(next.row - 1, next.column));
}

// Commits whichever editor is open. The grid takes the focus back only if one was open and the
// dialog is still shown.
void FiveToneDialog::transferFocusFiveTone() {
    const bool open = m_textEditor->isOpen() || m_dropDownEditing;
    m_textEditor->close(true);
    closeDropDown(true);
    if (open && isVisible()) {
        m_grid->setFocus();
    }
}

// Enter and Escape are handled only while the popup list is closed; with it open they go to the
// combo. Enter commits and moves down a code, and Escape drops the choice.
bool FiveToneDialog::dropDownKey(QKeyEvent* event) {
    if (isEnter(event) && !m_dropDown->view()->isVisible()) {
        closeDropDown(true);
        m_grid->setFocus();
        moveToNextCell();
        return true;
    }
    if (event->key() == Qt::Key_Escape && !m_dropDown->view()->isVisible()) {
        closeDropDown(false);
        m_grid->setFocus();
        return true;
    }
    return false;
}

// Editors are committed first. The grid row goes to the sub-dialog 1-based, and with no current
// row it becomes 1. Only the code it reports as chosen is repainted.
void FiveToneDialog::openCodeSpecial() {
    transferFocusFiveTone();
    const int gridRow = std::max(0, m_grid->currentIndex().row()) + 1;
    CodeCallDialog special(m_table, gridRow, m_context.language(), m_prompter, this);
    if (m_prompter.runDialog(special) == QDialog::Accepted) {
        m_model->rowChanged(special.chosenCode());
    }
}

// ---------------------------------------------------------------------------------------------
// Events and saving

bool FiveToneDialog::eventFilter(QObject* watched, QEvent* event) {
    // The drop-down gets its keys and focus-out handled here. For other widgets only focus changes
    // that ignoredFocusChange lets through are acted on, and every event still reaches the base
    // filter.
    const QEvent::Type type = event->type();
    if (watched == m_dropDown) {
        if (type == QEvent::KeyPress) {
            return dropDownKey(static_cast<QKeyEvent*>(event));
        }
        if (type == QEvent::FocusOut && !ignoredFocusChange(event)) {
            closeDropDown(true);
        }
        return QDialog::eventFilter(watched, event);
    }
    if ((type != QEvent::FocusIn && type != QEvent::FocusOut) || ignoredFocusChange(event)) {
        return QDialog::eventFilter(watched, event);
    }
    const bool in = type == QEvent::FocusIn;
    // Any list taking the focus writes the information group on display, once loading has
    // finished.
    if (qobject_cast<QComboBox*>(watched) != nullptr) {
        if (in && m_loaded) {
            m_group = currentGroup();
            saveInfoData();
        }
    } else if (watched == m_selfId) {
        if (in) {
            m_idBeforeEdit = m_selfId->text();
            selectAllOnFocus(m_selfId);
        } else {
            leaveSelfId();
        }
    } else if (auto* field = qobject_cast<QLineEdit*>(watched)) {
        if (in) {
            selectAllOnFocus(field);
        } else if (field == m_bot || field == m_eot) {
            field->setText(fromUtf8(FiveToneSettings::leaveCode(field->text().toStdString())));
        } else if (field == m_infoId) {
            // The ID and name are written straight into the image for group m_group as the field
            // is left.
            FiveToneInfoGroup group;
            group.leaveId(m_config.image(), m_group, field->text().toStdString());
        } else if (field == m_infoName) {
            FiveToneInfoGroup group;
            group.leaveName(m_config.image(), m_group, field->text().toLatin1().toStdString());
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The group on display is written before the settings. The table is encoded last, with the self ID
// from the settings.
void FiveToneDialog::saveData() {
    const FiveToneSettings s = collect();
    m_group = currentGroup();
    saveInfoData();
    s.encode(m_config.image());
    m_table.encode(m_config.image(), s.selfId);
}

}  // namespace vm
