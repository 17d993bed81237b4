// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractTableModel>
#include <array>
#include <optional>

#include "ChannelText.h"

namespace vm {

class Document;

/**
 * The channel grid as a Qt model over the document's image. Model column c is grid column c
 * (0 the row label, 1-9 the row texts, 10 the ">>" button column); model row i is grid row
 * i + 1, the heading row being the horizontal header. A row's texts are formatted from its
 * record when first shown and kept until the row is reloaded; the model never writes.
 */
class ChannelTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 11;
    static constexpr int kMoreColumn = 10;

    explicit ChannelTableModel(const Document& document, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /** The text grid row 1-203 shows in column 1-9. */
    const std::string& text(int row, int column) const;
    /** True for a row that shows no channel. */
    bool isEmptyRow(int row) const { return text(row, kColRx).empty(); }

    /** Tells the views that the headings follow the document's language again. */
    void refreshHeadings();
    /** Forgets every row's texts: the image, its model or the text context may be new. */
    void reload();
    /** Forgets the texts of one grid row (1-203), read again from the image when next shown. */
    void reloadRow(int row);
    /** The same for grid rows first-last. */
    void reloadRows(int first, int last);

    /** The heading of a grid column in a language. */
    static QString heading(int column, Language language);
    /** The entries of the fixed list editor for grid column 4, 5, 6 or 9. */
    static QStringList listFor(int column, Language language);

private:
    const RowTexts& rowTexts(int row) const;

    const Document& m_document;
    mutable std::array<std::optional<RowTexts>, kChannelRows> m_rows;
};

}  // namespace vm
