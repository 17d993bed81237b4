#pragma once

#include <QAbstractTableModel>

#include "ChannelTable.h"

namespace vm {

/**
 * The channel grid as a Qt model over a ChannelTable. Model column c is grid column c
 * (0 the row label, 1-9 the row texts, 10 the ">>" button column); model row i is grid row
 * i + 1, the heading row being the horizontal header.
 */
class ChannelTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 11;
    static constexpr int kMoreColumn = 10;

    explicit ChannelTableModel(ChannelTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /** Switches the heading texts to a language. */
    void setLanguage(int language);
    /** Tells the views that every text may have changed (after refreshData). */
    void reload();
    /** Tells the views that the texts of one grid row (1-203) may have changed. */
    void reloadRow(int row);
    /** The same for grid rows first-last. */
    void reloadRows(int first, int last);

    /** The heading of a grid column in a language. */
    static QString heading(int column, int language);
    /** The entries of the fixed list editor for grid column 4, 5, 6 or 9. */
    static QStringList listFor(int column, int language);

private:
    ChannelTable& m_table;
    int m_language = 0;
};

}  // namespace vm
