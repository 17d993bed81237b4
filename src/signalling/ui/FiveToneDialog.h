// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QPersistentModelIndex>
#include <QString>
#include <array>
#include <optional>
#include <string>

#include "Configuration.h"
#include "TextContext.h"

#include "FiveToneCodeTable.h"
#include "FiveToneInfoGroup.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPushButton;
class QTextEdit;

namespace vm {

class CellEditor;
class CharacterFilter;
class FiveToneCodeModel;
class GridView;
class Prompter;
struct FiveToneSettings;
struct GridHooks;

/**
 * The 5-tone dialog: the self ID, decoder timing and response, the BOT and EOT codes with their
 * special calls, the tone reference panel, the eight information groups and the table of 100
 * encode codes. It edits a copy of the configuration (the information groups are written into
 * the copy while the dialog is open): OK saves every field into it for the caller to take, and
 * nothing survives a Cancel.
 */
class FiveToneDialog : public QDialog {
    Q_OBJECT
public:
    FiveToneDialog(const Configuration& configuration, const TextContext& context, Prompter& prompter,
                   QWidget* parent = nullptr);

    /** The configuration as edited; after OK it holds the dialog's changes. */
    const Configuration& configuration() const { return m_config; }

    /** Commits an in-place edit of the code table that is still open. */
    void transferFocusFiveTone();
    /** Writes every field into the image. */
    void saveData();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kLists = 18;

    QComboBox* list(int index) const { return m_lists[static_cast<std::size_t>(index)]; }

    void buildLayout();
    void refreshFiveTone();
    void fillFiveToneLists();
    void loadFiveToneData();
    FiveToneSettings collect() const;
    void showStandard(int standard);

    // Self ID and the BOT/EOT fields.
    void leaveSelfId();
    void checkSelfIdLater();
    bool selfIdRefused();
    void openBotEotSpecial(int target);

    // Information groups.
    void loadInfoData();
    void saveInfoData();
    void applyOptionRule(const FiveToneInfoGroup::OptionRule& rule, int response);
    void optionChosen(int option);
    int currentGroup() const;

    // Code table.
    GridHooks gridHooks();
    void fitGrid();
    bool gridKey(QKeyEvent* event);
    void gridMouseReleased(QMouseEvent* event);
    bool resetAllowed(int code, int column);
    void beginCellEdit(std::optional<char> first = std::nullopt);
    void placeEditors();
    void closeDropDown(bool commit);
    bool dropDownKey(QKeyEvent* event);
    void moveToNextCell();
    void openCodeSpecial();
    std::string selfId() const;

    Configuration m_config;
    TextContext m_context;
    Prompter& m_prompter;
    FiveToneCodeTable m_table;
    int m_group = 0;
    bool m_loaded = false;
    QString m_idBeforeEdit;

    std::array<QComboBox*, kLists> m_lists{};
    std::array<QLabel*, kLists> m_labels{};
    QLineEdit* m_selfId;
    QLabel* m_selfIdLabel;
    QCheckBox* m_sideTone;
    QTextEdit* m_panel;
    QGroupBox* m_infoFrame;
    QLineEdit* m_infoId;
    QLineEdit* m_infoName;
    QLabel* m_infoIdLabel;
    QLabel* m_infoNameLabel;
    QGroupBox* m_botFrame;
    QGroupBox* m_eotFrame;
    QLineEdit* m_bot;
    QLineEdit* m_eot;
    QLabel* m_botLabel;
    QLabel* m_eotLabel;
    QPushButton* m_botSpecial;
    QPushButton* m_eotSpecial;
    FiveToneCodeModel* m_model;
    GridView* m_grid;
    CellEditor* m_textEditor;
    QComboBox* m_dropDown;
    std::array<CharacterFilter*, 2> m_editorFilters{};  // Encode ID, name
    QPersistentModelIndex m_editedCell;
    bool m_dropDownEditing = false;
    QPushButton* m_codeSpecial;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

}  // namespace vm
