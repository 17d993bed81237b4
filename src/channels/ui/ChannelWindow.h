#pragma once

#include <QList>
#include <QWidget>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ChannelTable.h"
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

class AppState;
class ChannelTableModel;
class GridView;
struct GridHooks;
class Document;
class Prompter;
class ToneCombo;

/**
 * The channel window: the grid of all 203 channel rows with its three in-place editors (a text
 * field, an editable tone list and a list of fixed choices). It shows the document's channel
 * table, which is the working copy of the channels while the window is loaded; saveData writes
 * it into the image. The grid follows the document: it reloads on a refresh of the whole image
 * and shows again the rows that other windows change.
 */
class ChannelWindow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption)
public:
    ChannelWindow(Document& document, Prompter& prompter, QWidget* parent = nullptr);
    ~ChannelWindow() override;

    /** Sets headings and caption for the current language, then reloads every row from the image. */
    void refreshChannel();
    /** Decodes every record into its row. */
    void refreshData();
    /** Commits an open cell editor, then writes every row into the image. */
    void saveData();
    /** Commits whichever in-place editor is open and gives the grid the focus. */
    void endGridEdit();
    /** Commits the text editor (frequencies and names). */
    void commitTextEditor();
    /** Commits drop-down editor 0 (tones) or 1 (the fixed lists), if it is open. */
    void commitListEditor(int index);
    /** Stores the grid, then edits the current row in the channel edit dialog (modal). */
    void openEditDialog();
    /** Repaints one grid row (1-203) after its texts changed. */
    void refreshRow(int row);

    /**
     * The window's caption for the current row. It is the window title only while the window
     * stands alone: inside the main window's MDI area a title would be merged into the main
     * window's own.
     */
    QString caption() const { return m_caption; }
    /** The caption for a grid row, e.g. "Channel Information(CH.12)". */
    static QString captionFor(int row, int language);

    ChannelTable& table() { return m_table; }
    QTableView* grid() const;
    ChannelTableModel* model() const { return m_model; }
    QLineEdit* textEditor() const { return m_text; }
    ToneCombo* toneEditor() const { return m_tone; }
    QComboBox* listEditor() const { return m_list; }
    /** The grid row (1-203) and column (0-10) of the current cell. */
    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int column);

    // Row operations. Each stores the grid first, changes the image through the document and
    // records one undo step. Only memory rows take part, except as the target of a paste.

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
    using RowTexts = std::array<std::string, kRowTextCount>;

    void updateCaption();
    RowTexts rowTexts(int row) const;
    void recordCellStep(int row, int column, const RowTexts& before);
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
    void recordRowStep(EditKind kind, int first, int count);
    void tellPasteProblems(const PasteReport& report);
    void tellCaution(const QString& text);

    Document& m_document;
    AppState& m_state;
    Prompter& m_prompter;
    ChannelTable& m_table;
    ChannelTableModel* m_model;
    GridView* m_grid;
    QLineEdit* m_text;
    ToneCombo* m_tone;
    QComboBox* m_list;
    QMenu* m_rowMenu;
    std::vector<std::pair<QAction*, TextId>> m_rowActions;
    QString m_caption;
    QString m_textBeforeEdit;
    QString m_listTextAtFocus;
    bool m_committing = false;
};

}  // namespace vm
