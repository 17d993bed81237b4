#include "ChannelTableModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "GridRules.h"
#include "UiText.h"

namespace vm {

namespace {

const QColor kShade(254, 252, 248);
const QColor kHeadingColour(19, 58, 149);

}  // namespace

ChannelTableModel::ChannelTableModel(ChannelTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table) {}

int ChannelTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kChannelRows; }

int ChannelTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant ChannelTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const int row = index.row() + 1;
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            if (column == 0) {
                return QString::fromStdString(RowLabel(row));
            }
            if (column == kMoreColumn) {
                return QStringLiteral(">>");
            }
            return QString::fromStdString(m_table.text(row, column));
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignCenter);
        case Qt::ForegroundRole: return column == 0 ? QVariant(QBrush(Qt::blue)) : QVariant();
        case Qt::BackgroundRole:
            if (column >= 1 && row % 2 == 0) {
                return QBrush(kShade);
            }
            return QBrush(Qt::white);
        default: return {};
    }
}

QVariant ChannelTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole: return heading(section, m_language);
        case Qt::ForegroundRole: return QBrush(kHeadingColour);
        case Qt::FontRole: {
            QFont font;
            font.setPointSize(10);
            return font;
        }
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignCenter);
        default: return {};
    }
}

QString ChannelTableModel::heading(int column, int language) {
    return QString::fromStdString(ChannelColumnHeading(column, language));
}

void ChannelTableModel::setLanguage(int language) {
    m_language = language;
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

QStringList ChannelTableModel::listFor(int column, int language) {
    QStringList entries;
    for (const std::string& entry : FixedListEntries(column, language)) {
        entries << QString::fromStdString(entry);
    }
    return entries;
}

void ChannelTableModel::reloadRow(int row) { reloadRows(row, row); }

void ChannelTableModel::reloadRows(int first, int last) {
    emit dataChanged(index(first - 1, 0), index(last - 1, kColumns - 1), {Qt::DisplayRole});
}

void ChannelTableModel::reload() {
    emit dataChanged(index(0, 0), index(kChannelRows - 1, kColumns - 1), {Qt::DisplayRole});
}

}  // namespace vm
