// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ChannelText.h"
#include "EditHistory.h"
#include "RowOperations.h"
#include "Strings.h"

class QAction;
class QComboBox;
class QContextMenuEvent;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QMouseEvent;
class QTableView;

namespace vm {

class Configuration;
class ChannelTableModel;
class GridView;
struct GridHooks;
class Document;
class Prompter;
class ToneCombo;

/**
 * The channel window: the grid of all 203 channel rows with its three in-place editors (a text
 * field, an editable tone list and a list of fixed choices). Its model formats the rows of the
 * document's image as they are shown; every committed cell goes into the image at once, as one
 * edit of the document. The grid follows the document: it reloads on a refresh of the whole
 * image and shows again the rows that any edit, undo and redo change.
 */
class ChannelWindow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption)
public:
    ChannelWindow(Document& document, Prompter& prompter, QWidget* parent = nullptr);
    ~ChannelWindow() override;

    /** Sets headings and caption for the current language, then reloads every row from the image. */
    void refreshChannel();
    /** Shows every row again as the image holds it. */
    void refreshData();
    /** Commits whichever in-place editor is open and gives the grid the focus. */
    void endGridEdit();
    /** Commits the text editor (frequencies and names). */
    void commitTextEditor();
    /** Commits drop-down editor 0 (tones) or 1 (the fixed lists), if it is open. */
    void commitListEditor(int index);
    /** Commits an open cell editor, then edits the current row in the channel edit dialog (modal). */
    void openEditDialog();
    /** Shows one grid row (1-203) again as the image holds it. */
    void refreshRow(int row);

    /**
     * The window's caption for the current row. It is the window title only while the window
     * stands alone: inside the main window's MDI area a title would be merged into the main
     * window's own.
     */
    QString caption() const { return m_caption; }
    /** The caption for a grid row, e.g. "Channel Information(CH.12)". */
    static QString captionFor(int row, Language language);

    QTableView* grid() const;
    ChannelTableModel* model() const { return m_model; }
    QLineEdit* textEditor() const { return m_text; }
    ToneCombo* toneEditor() const { return m_tone; }
    QComboBox* listEditor() const { return m_list; }
    /** The grid row (1-203) and column (0-10) of the current cell. */
    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int column);

    // Row operations. Each commits an open cell editor first and changes the image as one edit of
    // the document. Only memory rows take part, except as the target of a paste.

    /** The grid rows (1-203) selected whole, else the current row. */
    QList<int> selectedRows() const;
    /** Puts the selected memory rows on the clipboard: their texts and their raw records. */
    void copyRows();
    /** Copies the selected memory rows, then deletes their channels. */
    void cutRows();
    /** Pastes the clipboard's rows over the selected rows or from the current row on. */
    void pasteRows();
    /** Deletes the channels of the selected memory rows, as clearing their RX cell does. */
    void deleteRows();
    /** Inserts an empty row at the first selected memory row; refused while channel 199 is in use. */
    void insertRow();
    /** Moves the selected block of memory rows one row up or down. */
    void moveRows(bool up);
    /** Sorts the selected memory rows. */
    void sortRows(SortKey key);
    /** Opens the context menu of row operations at a screen position, offering what applies. */
    void openRowMenu(const QPoint& globalPos);
    /** The grid's context menu of row operations. */
    QMenu* rowMenu() const { return m_rowMenu; }

signals:
    /** Right button released over the grid with Shift, Ctrl and Alt held. */
    void memoryMapRequested();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateCaption();
    void rowsChanged(int first, int last);
    void fitColumns();
    GridHooks gridHooks();
    bool gridKey(QKeyEvent* event);
    void gridMouseReleased(QMouseEvent* event);
    void openEditor(QChar first = QChar());
    bool textEditorKey(QKeyEvent* event);
    void moveAfterEnter();
    void warnOutOfRange();
    void placeOver(QWidget* editor);
    bool anyEditorOpen() const;
    void buildRowActions();
    void titleRowActions();
    bool rowShortcut(QKeyEvent* event);
    void showRowMenu(QContextMenuEvent* event);
    std::vector<int> selectedMemoryRows() const;
    void removeRows(EditKind kind);
    static EditStep rowStep(EditKind kind, int first, int count);
    static void nameStep(EditStep& step, const Result<PasteReport>& result);
    void tellPasteProblems(const PasteReport& report);
    void tellCaution(const QString& text);

    Document& m_document;
    Prompter& m_prompter;
    ChannelTableModel* m_model;
    GridView* m_grid;
    QLineEdit* m_text;
    ToneCombo* m_tone;
    QComboBox* m_list;
    QMenu* m_rowMenu;
    std::vector<std::pair<QAction*, TextId>> m_rowActions;
    QString m_caption;
    QString m_listTextAtFocus;
    int m_editRow = 1;  // the row of the open cell editor
    bool m_committing = false;
};

}  // namespace vm
