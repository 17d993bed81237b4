// SPDX-License-Identifier: GPL-3.0-or-later

#include "ChannelTableModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "ChannelRows.h"
#include "Document.h"
#include "GridRules.h"
#include "UiText.h"

namespace vm {

namespace {

// Shows the document's channel rows as a table, building each row's cell texts from the
// configuration and text settings on first request and keeping them in m_rows until a reload
// clears them. Column 0 holds the row label, kMoreColumn a fixed ">>", and every other column a
// cached row text. The reload methods clear the cache and then emit dataChanged so views ask
// again.
const QColor kShade(254, 252, 248);
const QColor kHeadingColour(19, 58, 149);

}  // namespace

ChannelTableModel::ChannelTableModel(const Document& document, QObject* parent)
    : QAbstractTableModel(parent), m_document(document) {}

const RowTexts& ChannelTableModel::rowTexts(int row) const {
    // Rows here count from 1, so row 1 uses slot 0; a cleared slot is rebuilt here on the next
    // read.
    std::optional<RowTexts>& texts = m_rows.at(static_cast<std::size_t>(row - 1));
    if (!texts) {
        texts = RowTextsOf(m_document.configuration(), ChannelText(m_document.configuration(), m_document.text()), row);
    }
    return *texts;
}

const std::string& ChannelTableModel::text(int row, int column) const {
    // Columns outside 1..kRowTextCount get a static empty string, so the returned reference
    // outlives the call.
    if (column < 1 || column > kRowTextCount) {
        static const std::string none;
        return none;
    }
    return rowTexts(row)[static_cast<std::size_t>(column - 1)];
}

int ChannelTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kChannelRows; }

int ChannelTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant ChannelTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    // The model's 0-based row becomes the 1-based row that the labels, texts and shading use.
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
            return QString::fromStdString(text(row, column));
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignCenter);
        case Qt::ForegroundRole: return column == 0 ? QVariant(QBrush(Qt::blue)) : QVariant();
        case Qt::BackgroundRole:
            // Even 1-based rows are shaded: model row 1 is row 2, so it is shaded. Column 0 stays
            // white on every row.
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
        case Qt::DisplayRole: return heading(section, m_document.language());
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

QString ChannelTableModel::heading(int column, Language language) {
    return QString::fromStdString(ChannelColumnHeading(column, language));
}

// Headings depend only on the language, so one signal over all columns is enough to refresh them.
void ChannelTableModel::refreshHeadings() { emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1); }

QStringList ChannelTableModel::listFor(int column, Language language) {
    QStringList entries;
    for (const std::string& entry : FixedListEntries(column, language)) {
        entries << QString::fromStdString(entry);
    }
    return entries;
}

void ChannelTableModel::reloadRow(int row) { reloadRows(row, row); }

// first and last are 1-based and inclusive; index() takes them minus one. Only DisplayRole is
// named as changed.
void ChannelTableModel::reloadRows(int first, int last) {
    for (int row = first; row <= last; ++row) {
        m_rows.at(static_cast<std::size_t>(row - 1)).reset();
    }
    emit dataChanged(index(first - 1, 0), index(last - 1, kColumns - 1), {Qt::DisplayRole});
}

void ChannelTableModel::reload() {
    for (auto& texts : m_rows) {
        texts.reset();
    }
    emit dataChanged(index(0, 0), index(kChannelRows - 1, kColumns - 1), {Qt::DisplayRole});
}

}  // namespace vm
