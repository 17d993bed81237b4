/*
 * Shows the channel table as a read-only grid that fills the window, with one cell selectable at a
 * time and column widths given in twips, each widened to fit its heading. The window owns the
 * ChannelTable working copy, and its ChannelTableModel reads from that copy. RefreshData pulls
 * every row from the shared AppState into the table and reloads the model, while SaveData writes
 * the table back. The current cell is mirrored into AppState's editing position, with a 1-based
 * row, and into the window caption. Bit 0 of openWindowFlags is set while the window is open and
 * is cleared on close, after the rows are saved.
 */
#include "frmChannel.h"

#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include "AppState.h"
#include "ChannelTableModel.h"
#include "Strings.h"

namespace vm {

namespace {

// Column widths in twips (1/15 of a pixel at 96 dpi), as the grid was laid out.
constexpr int kWidthsTwips[ChannelTableModel::kColumns] = {750,  1250, 1250, 1250, 900, 1100,
                                                           1100, 1450, 1450, 1050, 1100};
constexpr int kHeadingHeightTwips = 500;

// Integer division truncates, so 750 twips give 50 pixels and the 500-twip heading gives 33.
int pixels(int twips) { return twips / 15; }

}  // namespace

// m_model is handed m_table during initialisation. This works because m_table is declared before
// m_model in the class, so it is already constructed. RefreshChannel at the end fits the columns
// again for the state's language and loads the rows.
frmChannel::frmChannel(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_model(new ChannelTableModel(m_table, this)), m_grid(new QTableView(this)) {
    setObjectName(QStringLiteral("frmChannel"));
    m_grid->setObjectName(QStringLiteral("ChannelGrid"));
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setWordWrap(false);
    m_grid->horizontalHeader()->setMinimumHeight(pixels(kHeadingHeightTwips));
    m_grid->horizontalHeader()->setHighlightSections(false);
    fitColumns();
    // Row height is the font's line height plus 6 pixels of padding.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);  // the grid fills the whole window

    m_state.values().openWindowFlags |= 1;
    // The grid starts on row 0, column 1, and the editing position is set to match in 1-based rows
    // (row 1, column 1). The currentChanged handler is connected only afterwards, so it does not
    // run for this first move.
    m_grid->setCurrentIndex(m_model->index(0, 1));
    m_state.editing().currentColumn = 1;
    m_state.editing().currentRow = 1;
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) {
                    m_state.editing().currentColumn = static_cast<std::uint8_t>(current.column());
                    // The editing state keeps rows 1-based, as currentRow does; both values are
                    // narrowed to 8 bits.
                    m_state.editing().currentRow = static_cast<std::uint8_t>(current.row() + 1);
                    updateCaption();
                }
            });
    RefreshChannel();
}

frmChannel::~frmChannel() = default;

void frmChannel::fitColumns() {
    // The laid-out widths, widened where a heading of the current language needs more room.
    const QFontMetrics metrics(m_model->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>());
    for (int column = 0; column < ChannelTableModel::kColumns; ++column) {
        const QString heading = m_model->headerData(column, Qt::Horizontal).toString();
        m_grid->setColumnWidth(column, std::max(pixels(kWidthsTwips[column]), metrics.horizontalAdvance(heading) + 14));
    }
}

void frmChannel::RefreshChannel() {
    // The language goes to the model first, so that fitColumns measures the new headings and the
    // caption uses them.
    m_model->setLanguage(m_state.language());
    fitColumns();
    updateCaption();
    RefreshData();
}

void frmChannel::RefreshData() {
    m_table.RefreshData(m_state);
    m_model->reload();
}

void frmChannel::SaveData() {
    EndGridEdit();
    m_table.SaveData(m_state);
}

void frmChannel::EndGridEdit() {
    // The grid has no in-place editors yet, so there is nothing pending to commit.
}

int frmChannel::currentRow() const {
    const QModelIndex current = m_grid->currentIndex();
    // Gives 1 when no cell is current.
    return current.isValid() ? current.row() + 1 : 1;
}

QString frmChannel::captionFor(int row, int language) {
    QString label;
    // Rows 1 to kMemoryChannels show their zero-based channel number, so row 13 shows 12. Other
    // rows show RowLabel after two spaces.
    if (row >= 1 && row <= kMemoryChannels) {
        label = QString::number(row - 1);
    } else {
        label = QStringLiteral("  ") + QString::fromStdString(RowLabel(row));
    }
    return QString::fromStdString(Text(1100, language)) + QLatin1Char('(') +
           QString::fromStdString(Text(1120, language)) + label + QLatin1Char(')');
}

void frmChannel::updateCaption() { setWindowTitle(captionFor(currentRow(), m_state.language())); }

void frmChannel::closeEvent(QCloseEvent* event) {
    SaveData();
    // Clears only bit 0, the one the constructor set; ~1U narrowed to 8 bits leaves the other
    // seven flags as they were.
    m_state.values().openWindowFlags &= static_cast<std::uint8_t>(~1U);
    event->accept();
}

}  // namespace vm
