#pragma once

#include <QWidget>

#include "ChannelTable.h"

class QTableView;

namespace vm {

class AppState;
class ChannelTableModel;

/**
 * The channel window: the grid of all 203 channel rows. While it is loaded its table is the
 * working copy of the channels; SaveData writes it into the image.
 */
class frmChannel : public QWidget {
    Q_OBJECT
public:
    explicit frmChannel(AppState& state, QWidget* parent = nullptr);
    ~frmChannel() override;

    /** Sets headings and caption for the current language, then reloads every row from the image. */
    void RefreshChannel();
    /** Decodes every record into its row. */
    void RefreshData();
    /** Commits an open cell editor, then writes every row into the image. */
    void SaveData();
    /** Commits an open cell editor and gives the grid the focus. */
    void EndGridEdit();

    /** The caption for a grid row, e.g. "Channel Information(CH.12)". */
    static QString captionFor(int row, int language);

    ChannelTable& table() { return m_table; }
    QTableView* grid() const { return m_grid; }
    ChannelTableModel* model() const { return m_model; }
    /** The grid row (1-203) of the current cell. */
    int currentRow() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void updateCaption();
    void fitColumns();

    AppState& m_state;
    ChannelTable m_table;
    ChannelTableModel* m_model;
    QTableView* m_grid;
};

}  // namespace vm
