// SPDX-License-Identifier: GPL-3.0-or-later

#include "TwoToneDialog.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <vector>

#include "ButtonRow.h"
#include "CellEditor.h"
#include "CharacterFilter.h"
#include "Configuration.h"
#include "EnterMovesFocus.h"
#include "FillList.h"
#include "GridView.h"
#include "KeysAndFocus.h"
#include "UiText.h"

namespace vm {

namespace {

// Positions of the lists.
constexpr int kFirstDuration = 0;
constexpr int kSecondDuration = 1;
constexpr int kLongDuration = 2;
constexpr int kGap = 3;
constexpr int kAutoReset = 4;
constexpr int kFormat = 5;
constexpr int kResponse = 6;
// Lists 0 to 4 (durations, gap, auto reset) go on the encode tab and lead the tab order. kFormat
// and kResponse go on the decode tab.
constexpr int kEncodeLists = 5;  // the first five on the encode tab, the rest on the decode tab

// Object names by position.
constexpr std::array<const char*, 7> kListNames{
    "firstToneDurationList", "secondToneDurationList", "longToneDurationList", "gapTimeList",
    "autoResetTimeList",     "callFormatList",         "decodeResponseList"};
// Indexed by list position, like kListNames and kLabelTexts.
constexpr std::array<const char*, 7> kLabelNames{
    "firstToneDurationLabel", "secondToneDurationLabel", "longToneDurationLabel", "gapTimeLabel",
    "autoResetTimeLabel",     "callFormatLabel",         "decodeResponseLabel"};

// fillFace sets these texts on each refresh, in the current language.
constexpr std::array<TextId, 7> kLabelTexts{
    TextId::FirstToneDuration, TextId::SecondToneDuration, TextId::LongToneDuration, TextId::GapTime,
    TextId::AutoResetTime,     TextId::TwoToneCallFormat,  TextId::DecodingResponse};

// The most characters a tone field or tone cell takes; for example, "1234.5" uses all six.
constexpr int kToneLength = 6;
constexpr int kVisibleCodes = 14;  // rows of the code table on screen below its header

// Tones take digits and a decimal point; the locale's own separator too, so a tone the field
// shows that way survives an edit of its digits.
CharacterFilter::Rule toneRule(const NumberLocale& locale) {
    // Only a one-character locale separator is added. For a locale whose separator is ',', both
    // ',' and '.' pass. An empty or longer separator leaves '.' as the only one.
    const char separator = locale.decimal.size() == 1 ? locale.decimal.front() : '.';
    return [separator](char c) -> std::optional<char> {
        if ((c >= '0' && c <= '9') || c == '.' || c == separator) {
            return c;
        }
        return std::nullopt;
    };
}

// Names take any printable ASCII character; the filter passes nothing else to the rule.
std::optional<char> nameCharacter(char c) { return c; }

// Converts with QString::fromStdString, which reads the text as UTF-8.
QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The code table

/**
 * The 32 codes of the dialog's settings as a table: row n is code n, the columns are the code
 * number, the two tones and the name, under the header texts. Cells change only by commit().
 */
class TwoToneCodeModel : public QAbstractTableModel {
public:
    // The model reads the dialog's settings and locale by reference and copies nothing. A change
    // to the settings made outside commit() therefore needs reload() before views show it.
    TwoToneCodeModel(TwoToneSettings& settings, const NumberLocale& locale, QObject* parent)
        : QAbstractTableModel(parent), m_settings(settings), m_locale(locale) {}

    // A flat table: any valid parent has no children.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : TwoToneSettings::kCodes;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        // The column count follows the header, which holds four empty texts until setHeader.
        return parent.isValid() ? 0 : static_cast<int>(m_header.size());
    }

    // checkIndex turns away invalid indices and those of other models. Cell text comes from the
    // settings, formatted in the dialog's number locale.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
            return {};
        }
        switch (role) {
            case Qt::DisplayRole: return qs(m_settings.cellText(index.row(), index.column(), m_locale));
            case Qt::TextAlignmentRole: return QVariant::fromValue(alignment(index.column()));
            default: return {};
        }
    }

    // Only the horizontal header is served here; vertical sections and out-of-range sections fall
    // to the base class.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
            return QAbstractTableModel::headerData(section, orientation, role);
        }
        switch (role) {
            case Qt::DisplayRole: return qs(m_header[static_cast<std::size_t>(section)]);
            case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignCenter);
            default: return {};
        }
    }

    // An invalid index gets no flags.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) {
            return Qt::NoItemFlags;
        }
        // Not editable through the view: the dialog lays its own editor over the cell.
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }

    // The name is left-aligned and every other column centred. openEditor uses the same rule, so
    // an editor's text lines up with its cell.
    static Qt::Alignment alignment(int column) {
        return column == TwoToneSettings::kNameColumn ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
    }

    // Called by fillFace on each refresh, so the header texts follow the language.
    void setHeader(std::vector<std::string> header) {
        m_header = std::move(header);
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }

    /** The settings were loaded again: every cell may have changed. */
    void reload() {
        // Nothing in the model itself changes. The reset only makes every view read each cell and
        // the header again.
        beginResetModel();
        endResetModel();
    }

    /** Stores an edited cell; committing an empty first tone changes the whole row. */
    void commit(const QModelIndex& index, const QString& text) {
        // The change is announced across the whole row, because commitCell may change more than
        // the edited cell.
        m_settings.commitCell(index.row(), index.column(), text.toStdString(), m_locale);
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1), {Qt::DisplayRole});
    }

private:
    TwoToneSettings& m_settings;
    const NumberLocale& m_locale;
    // Four entries, matching the code number, two tone and name columns.
    std::vector<std::string> m_header = std::vector<std::string>(4);
};

// ---------------------------------------------------------------------------------------------
// Loading

TwoToneDialog::TwoToneDialog(const Configuration& configuration, const TextContext& context, QWidget* parent)
    : QDialog(parent),
      m_config(configuration),
      m_context(context),
      m_tabs(new QTabWidget(this)),
      m_sideTone(new QCheckBox(this)),
      m_model(new TwoToneCodeModel(m_settings, context.locale(), this)),
      m_grid(new GridView(gridHooks(), this)),
      m_editor(new CellEditor(
          m_grid, QStringLiteral("codeEditor"),
          {.commit = [this](const QModelIndex& cell, const QString& text) { m_model->commit(cell, text); },
           .afterEnter = [this](const QModelIndex&) { moveAfterEnter(); }})),
      m_toneFilter(new CharacterFilter(toneRule(context.locale()), kToneLength, this)),
      m_nameFilter(new CharacterFilter(nameCharacter, static_cast<int>(TwoToneSettings::kNameLength), this)),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
    // The tab pages, labels, lists and button texts are filled later by fillFace; here the widgets
    // only get their object names.
    setObjectName(QStringLiteral("twoToneDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // One label and one list per position. The label is the list's buddy, so its mnemonic moves
    // focus to the list.
    for (int i = 0; i < kLists; ++i) {
        auto* label = new QLabel(this);
        auto* combo = new QComboBox(this);
        label->setObjectName(QLatin1String(kLabelNames[static_cast<std::size_t>(i)]));
        combo->setObjectName(QLatin1String(kListNames[static_cast<std::size_t>(i)]));
        // Each list widens to fit its longest entry.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        combo->setMaxVisibleItems(16);
        label->setBuddy(combo);
        m_labels[static_cast<std::size_t>(i)] = label;
        m_lists[static_cast<std::size_t>(i)] = combo;
    }
    m_sideTone->setObjectName(QStringLiteral("sideToneBox"));
    // Letter 0 gives "frequencyLabelA" and "frequencyFieldA", letter 1 gives the B pair, and so
    // on.
    for (int letter = 0; letter < kFrequencies; ++letter) {
        auto* label = new QLabel(this);
        auto* field = new QLineEdit(this);
        const QChar name = QLatin1Char(static_cast<char>('A' + letter));
        label->setObjectName(QStringLiteral("frequencyLabel") + name);
        field->setObjectName(QStringLiteral("frequencyField") + name);
        label->setBuddy(field);
        // A frequency field takes the same characters and length as a tone cell. The dialog
        // filters its focus events to select the text on entry and settle it on exit.
        filterCharacters(field, toneRule(context.locale()), kToneLength);
        field->installEventFilter(this);
        m_frequencyLabels[static_cast<std::size_t>(letter)] = label;
        m_frequencies[static_cast<std::size_t>(letter)] = field;
    }

    m_grid->setObjectName(QStringLiteral("codeTable"));
    m_grid->setModel(m_model);
    m_grid->setUpForCellEditors();
    m_grid->setUpAsNumberedTable();

    m_ok->setObjectName(QStringLiteral("okButton"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));

    m_tabs->setObjectName(QStringLiteral("tabs"));
    // The tabs start without titles; fillFace sets them.
    m_tabs->addTab(buildEncodePage(), QString());
    m_tabs->addTab(buildDecodePage(), QString());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addSpacing(4);
    layout->addLayout(buttonRow({m_ok, m_cancel}));
    // The dialog takes the fixed size its contents need.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The tab order runs through the encode tab (lists, side tone, code table), then the decode
    // tab (lists, frequencies), then the buttons.
    QList<QWidget*> order(m_lists.begin(), m_lists.begin() + kEncodeLists);
    order << m_sideTone << m_grid << list(kFormat) << list(kResponse);
    order.append(QList<QWidget*>(m_frequencies.begin(), m_frequencies.end()));
    order << m_ok << m_cancel;
    chainTabOrder(order);

    // The format rule follows every change of the format, by mouse, key or while loading.
    connect(list(kFormat), &QComboBox::currentIndexChanged, this, [this] { applyFormatRule(); });
    // OK writes every field into the configuration copy before accepting. Cancel leaves the copy
    // as it was loaded.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        saveData();
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Fills the lists before the fields are loaded, since loading sets the lists' current indices.
    refreshTwoTone();
    EnterMovesFocus(this);
    m_tabs->setCurrentIndex(0);
    list(kFirstDuration)->setFocus();
}

TwoToneDialog::~TwoToneDialog() = default;

// The page has no parent here; addTab takes it over. The stretch row below the side tone keeps the
// form at the top next to the grid.
QWidget* TwoToneDialog::buildEncodePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("encodeTab"));
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(8);
    for (int i = 0; i < kEncodeLists; ++i) {
        form->addWidget(m_labels[static_cast<std::size_t>(i)], i, 0);
        form->addWidget(list(i), i, 1);
    }
    form->addWidget(m_sideTone, kEncodeLists, 0, 1, 2);
    form->setRowStretch(kEncodeLists + 1, 1);

    auto* layout = new QHBoxLayout(page);
    layout->addLayout(form);
    layout->addSpacing(12);
    layout->addWidget(m_grid, 0, Qt::AlignTop);
    return page;
}

// The frequency rows follow the two lists after a small gap. Column 2's stretch keeps the fields
// at their fixed width on the left.
QWidget* TwoToneDialog::buildDecodePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("decodeTab"));
    auto* form = new QGridLayout(page);
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(8);
    int row = 0;
    for (const int i : {kFormat, kResponse}) {
        form->addWidget(m_labels[static_cast<std::size_t>(i)], row, 0);
        form->addWidget(list(i), row, 1, Qt::AlignLeft);
        ++row;
    }
    form->setRowMinimumHeight(row++, 6);  // the frequencies apart from the lists
    const QFontMetrics metrics(font());
    for (int letter = 0; letter < kFrequencies; ++letter) {
        // Every frequency field is wide enough for "00000.0" plus 16 pixels.
        frequency(letter)->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("00000.0")) + 16);
        form->addWidget(m_frequencyLabels[static_cast<std::size_t>(letter)], row, 0);
        form->addWidget(frequency(letter), row, 1, Qt::AlignLeft);
        ++row;
    }
    form->setRowStretch(row, 1);
    form->setColumnStretch(2, 1);
    return page;
}

// An open cell edit is dropped, not committed, because loadFields replaces the settings it would
// go into. fillFace runs first so the lists have entries when loadFields picks them.
void TwoToneDialog::refreshTwoTone() {
    m_editor->close(false);
    fillFace();
    loadFields();
}

void TwoToneDialog::fillFace() {
    const Language language = m_context.language();
    // The same title in every language, so it has no entry in the text table.
    setWindowTitle(QStringLiteral("2 Tone"));
    m_tabs->setTabText(0, uiText(TextId::Enc, language));
    m_tabs->setTabText(1, uiText(TextId::Dec, language));
    for (int i = 0; i < kLists; ++i) {
        m_labels[static_cast<std::size_t>(i)]->setText(uiText(kLabelTexts[static_cast<std::size_t>(i)], language));
    }
    m_sideTone->setText(uiText(TextId::SideTone, language));
    for (int letter = 0; letter < kFrequencies; ++letter) {
        m_frequencyLabels[static_cast<std::size_t>(letter)]->setText(
            qs(TwoToneSettings::frequencyLabel(letter, language)));
    }
    m_ok->setText(uiText(TextId::Ok, language));
    m_cancel->setText(uiText(TextId::Cancel, language));

    const NumberLocale& locale = m_context.locale();
    // The three tone durations share one list.
    const std::vector<std::string> durations = TwoToneSettings::durationList(locale);
    for (const int i : {kFirstDuration, kSecondDuration, kLongDuration}) {
        fillList(list(i), durations);
    }
    fillList(list(kGap), TwoToneSettings::gapList());
    fillList(list(kAutoReset), TwoToneSettings::autoResetList(locale));
    fillList(list(kFormat), TwoToneSettings::formatList());
    fillList(list(kResponse), TwoToneSettings::responseList(language));

    m_model->setHeader(TwoToneSettings::codeTableHeader(language));
    fitGrid();
}

// Each column is sized from sample contents: two digits for the code number, "0000.0" for each
// tone, seven 'M's for the name. Every sample gets padding of two spaces plus 8 pixels; for
// example, with a 4-pixel space, 16 pixels.
void TwoToneDialog::fitGrid() {
    m_grid->ensurePolished();  // the font the columns are measured in
    const QFontMetrics metrics(m_grid->font());
    const int padding = 2 * metrics.horizontalAdvance(QLatin1Char(' ')) + 8;
    const std::array<int, 4> contents{metrics.horizontalAdvance(QStringLiteral("00")) + padding,
                                      metrics.horizontalAdvance(QStringLiteral("0000.0")) + padding,
                                      metrics.horizontalAdvance(QStringLiteral("0000.0")) + padding,
                                      metrics.horizontalAdvance(QStringLiteral("MMMMMMM")) + padding};
    m_grid->fitToColumns(contents, 8, kVisibleCodes);
}

void TwoToneDialog::loadFields() {
    // The settings are decoded afresh from the configuration's image, so earlier unsaved edits are
    // gone.
    m_settings = TwoToneSettings::decode(m_config.image());
    list(kFirstDuration)->setCurrentIndex(m_settings.firstDuration);
    list(kSecondDuration)->setCurrentIndex(m_settings.secondDuration);
    list(kLongDuration)->setCurrentIndex(m_settings.longDuration);
    list(kGap)->setCurrentIndex(m_settings.gap);
    list(kAutoReset)->setCurrentIndex(m_settings.autoReset);
    m_sideTone->setChecked(m_settings.sideTone);
    list(kResponse)->setCurrentIndex(m_settings.response);
    for (int letter = 0; letter < kFrequencies; ++letter) {
        frequency(letter)->setText(qs(
            TwoToneSettings::toneText(m_settings.frequencies[static_cast<std::size_t>(letter)], m_context.locale())));
    }
    // The format is set after the frequencies have their texts. The rule is then applied directly,
    // because setCurrentIndex emits no signal when the index does not change.
    list(kFormat)->setCurrentIndex(m_settings.format);
    applyFormatRule();  // also when the format was already chosen
    // The model is reset after the settings were replaced. The current cell then starts at code
    // 0's first tone.
    m_model->reload();
    m_grid->setCurrentIndex(m_model->index(0, TwoToneSettings::kFirstToneColumn));
}

void TwoToneDialog::applyFormatRule() {
    // An empty list reports -1; it is treated as format 0.
    const int format = std::max(0, list(kFormat)->currentIndex());
    for (int letter = 0; letter < kFrequencies; ++letter) {
        frequency(letter)->setEnabled(TwoToneSettings::frequencyEnabled(format, letter));
    }
}

// The text is turned into a tone and back, so the field shows the tone the way the settings will
// hold it. It is written only when that differs from what the field shows.
void TwoToneDialog::settleFrequency(int letter) {
    QLineEdit* field = frequency(letter);
    const NumberLocale& locale = m_context.locale();
    const QString settled =
        qs(TwoToneSettings::toneText(TwoToneSettings::toneFromText(field->text().toStdString(), locale), locale));
    if (field->text() != settled) {
        field->setText(settled);
    }
}

// ---------------------------------------------------------------------------------------------
// Keys and mouse on the code table

GridHooks TwoToneDialog::gridHooks() {
    // The hooks are built during construction, before m_editor exists. The lambdas read m_editor
    // only when they run.
    return cellEditingHooks([this](std::optional<char> first) { openEditor(first); }, [this] { return m_editor; });
}

// ---------------------------------------------------------------------------------------------
// The in-place editor

void TwoToneDialog::openEditor(std::optional<char> first) {
    // Opens nothing while an edit is open or no cell is current. editColumn picks the column to
    // edit for this code and the current column, or none; the code number column gives none.
    const QModelIndex current = m_grid->currentIndex();
    if (m_editor->isOpen() || !current.isValid()) {
        return;
    }
    const int code = current.row();
    const std::optional<int> column = m_settings.editColumn(code, current.column());
    if (!column) {
        return;  // the code number
    }
    // The name column takes the name filter; every other column takes the tone filter.
    const bool name = *column == TwoToneSettings::kNameColumn;
    m_editor->lineEdit()->setAlignment(TwoToneCodeModel::alignment(*column));
    m_editor->open(m_model->index(code, *column), name ? m_nameFilter : m_toneFilter, first);
}

// Enter moves right. Past the name column it goes to the next code's first tone, and from the last
// code it wraps to code 0.
void TwoToneDialog::moveAfterEnter() {
    const QModelIndex current = m_grid->currentIndex();
    int row = current.row();
    int column = current.column() + 1;
    if (column > TwoToneSettings::kNameColumn) {
        row = (row + 1) % TwoToneSettings::kCodes;
        column = TwoToneSettings::kFirstToneColumn;
    }
    m_grid->setCurrentIndex(m_model->index(row, column));
}

// Only the frequency fields are handled. The letter is the field's position in m_frequencies, so
// the third field settles tone C.
bool TwoToneDialog::eventFilter(QObject* watched, QEvent* event) {
    const bool focus = event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
    const auto found = std::find(m_frequencies.begin(), m_frequencies.end(), watched);
    if (focus && found != m_frequencies.end() && !ignoredFocusChange(event)) {
        if (event->type() == QEvent::FocusIn) {
            selectAllOnFocus(*found);
        } else {
            settleFrequency(static_cast<int>(found - m_frequencies.begin()));
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Saving

void TwoToneDialog::saveData() {
    // An open cell edit is committed first, so its text reaches the settings. A list with no
    // choice saves as 0. Each frequency is settled before it is read, then all the settings are
    // encoded into the configuration's image.
    m_editor->close(true);
    const auto chosen = [this](int index) { return std::max(0, list(index)->currentIndex()); };
    m_settings.firstDuration = chosen(kFirstDuration);
    m_settings.secondDuration = chosen(kSecondDuration);
    m_settings.longDuration = chosen(kLongDuration);
    m_settings.gap = chosen(kGap);
    m_settings.autoReset = chosen(kAutoReset);
    m_settings.format = chosen(kFormat);
    m_settings.response = chosen(kResponse);
    m_settings.sideTone = m_sideTone->isChecked();
    for (int letter = 0; letter < kFrequencies; ++letter) {
        settleFrequency(letter);
        m_settings.frequencies[static_cast<std::size_t>(letter)] =
            TwoToneSettings::toneFromText(frequency(letter)->text().toStdString(), m_context.locale());
    }
    m_settings.encode(m_config.image());
}

}  // namespace vm
