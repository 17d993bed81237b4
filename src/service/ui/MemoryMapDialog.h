// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <array>
#include <cstdint>

#include "RadioImage.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPushButton;
class QTableView;

namespace vm {

class GridView;
struct GridHooks;

/**
 * The memory map's working copy of the image as a table: model row k is image row k (0-1023),
 * model column c is byte k x 16 + c, shown as two upper-case hexadecimal digits. The headers
 * carry the row number (0-3FF) and the column number (0-F) in hexadecimal.
 */
class MemoryMapModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MemoryMapModel(const RadioImage& image, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    std::uint8_t byteAt(const QModelIndex& index) const;
    void setByteAt(const QModelIndex& index, std::uint8_t value);
    /**
     * Writes the bytes the user changed into the image. Only those: a map left open beside the
     * grid must not take back what the grid changed meanwhile.
     */
    void store(RadioImage& image) const;

private:
    std::array<std::uint8_t, kImageSize> m_bytes;
    std::array<std::uint8_t, kImageSize> m_opened;  // the bytes as the map was opened on them
};

/**
 * The memory map: a hexadecimal editor over a copy of the whole radio image. Bytes are
 * overwritten in place with the byte editor; after OK the caller takes the bytes changed in the
 * copy (model()->store) as one edit, Cancel drops it. The caller chooses modal (exec) or modeless
 * (show).
 */
class MemoryMapDialog : public QDialog {
    Q_OBJECT
public:
    explicit MemoryMapDialog(const RadioImage& image, QWidget* parent = nullptr);
    ~MemoryMapDialog() override;

    QTableView* grid() const;
    MemoryMapModel* model() const { return m_model; }
    QLineEdit* editor() const { return m_editor; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitColumns();
    void showCurrentCell();
    GridHooks gridHooks();
    bool gridKey(QKeyEvent* event);
    void gridMouseReleased(QMouseEvent* event);
    void openEditor(QChar first = QChar());
    void placeEditor();
    bool editorKey(QKeyEvent* event);
    /** Closes an open editor, storing its text (commit) or keeping the cell as it was. */
    void closeEditor(bool commit);
    void moveAfterEnter();
    void onOk();

    MemoryMapModel* m_model;
    GridView* m_grid;
    QLineEdit* m_editor;
    QLabel* m_address;
    QLabel* m_value;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPersistentModelIndex m_editedCell;
    bool m_editing = false;
};

}  // namespace vm
