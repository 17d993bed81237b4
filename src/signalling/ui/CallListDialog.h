#pragma once

#include <QDialog>
#include <optional>

#include "CommunicationNote.h"

class QKeyEvent;
class QMouseEvent;
class QPushButton;

namespace vm {

class AppState;
class CellEditor;
class CharacterFilter;
class GridView;
class NoteModel;
class Prompter;
struct GridHooks;

/**
 * The communication note: the radio's call list of 128 CALL IDs and names, edited in place,
 * exported to and imported from ".note" files. OK writes the list and commits the image; closing
 * in any way gives the image back its committed contents, so Cancel also takes back an import.
 */
class CallListDialog : public QDialog {
    Q_OBJECT
public:
    CallListDialog(AppState& state, Prompter& prompter, QWidget* parent = nullptr);
    ~CallListDialog() override;

    /** Sets the captions and loads the grid from the image. */
    void refreshNote();
    /** Writes the grid into the image. */
    void saveData();
    /** Commits an open cell editor. */
    void transferFocus();

    void done(int result) override;

private:
    void exportNote();
    void importNote();
    void fitGrid();

    GridHooks gridHooks();
    void openEditor(std::optional<char> first = std::nullopt);

    AppState& m_state;
    Prompter& m_prompter;
    CommunicationNote m_note;
    NoteModel* m_model;
    GridView* m_grid;
    CellEditor* m_editor;
    CharacterFilter* m_callIdFilter;
    CharacterFilter* m_nameFilter;
    QPushButton* m_import;
    QPushButton* m_export;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

}  // namespace vm
