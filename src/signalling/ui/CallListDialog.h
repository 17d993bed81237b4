// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <optional>

#include "Configuration.h"
#include "TextContext.h"

#include "CommunicationNote.h"

class QKeyEvent;
class QMouseEvent;
class QPushButton;

namespace vm {

class CellEditor;
class CharacterFilter;
class GridView;
class NoteModel;
class Prompter;
struct GridHooks;

/**
 * The communication note: the radio's call list of 128 CALL IDs and names, edited in place,
 * exported to and imported from ".note" files. It edits a copy of the configuration: OK writes the
 * list into the copy for the caller to take, Cancel drops it, an import included. The name of
 * the last exported file is the caller's, so the next export offers it again.
 */
class CallListDialog : public QDialog {
    Q_OBJECT
public:
    CallListDialog(const Configuration& configuration, const TextContext& context, Prompter& prompter,
                   QString& noteFileName, QWidget* parent = nullptr);

    /** The configuration as edited; after OK it holds the dialog's changes. */
    const Configuration& configuration() const { return m_config; }

    /** Sets the captions and loads the grid from the image. */
    void refreshNote();
    /** Writes the grid into the image. */
    void saveData();
    /** Commits an open cell editor. */
    void transferFocus();

private:
    void exportNote();
    void importNote();
    void fitGrid();

    GridHooks gridHooks();
    void openEditor(std::optional<char> first = std::nullopt);

    Configuration m_config;
    TextContext m_context;
    QString& m_noteFileName;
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
