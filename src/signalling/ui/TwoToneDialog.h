// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QPersistentModelIndex>
#include <array>
#include <optional>

#include "Configuration.h"
#include "TextContext.h"

#include "TwoToneSettings.h"

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPushButton;
class QTabWidget;
class QTableView;

namespace vm {

class CellEditor;
class CharacterFilter;
class TwoToneCodeModel;
class GridView;
struct GridHooks;

/**
 * The 2-tone dialog: on the "Enc" tab the tone durations, gap and auto-reset times, the side
 * tone and the table of 32 encode codes (edited in place with the code editor); on the "Dec"
 * tab the decode format, the decode response and the tone frequencies A-D. OK writes image row
 * 0x0300, the empty-code bitmap and the code records; Cancel leaves the image as it was.
 */
class TwoToneDialog : public QDialog {
    Q_OBJECT
public:
    TwoToneDialog(const Configuration& configuration, const TextContext& context, QWidget* parent = nullptr);

    /** The configuration as edited; after OK it holds the dialog's changes. */
    const Configuration& configuration() const { return m_config; }
    ~TwoToneDialog() override;

    /** Sets the captions, fills the lists and loads every field from the image. */
    void refreshTwoTone();
    /** Commits an open cell edit, holds A-D to their range and writes every field into the image. */
    void saveData();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kLists = 7;
    static constexpr int kFrequencies = 4;

    QComboBox* list(int index) const { return m_lists[static_cast<std::size_t>(index)]; }
    QLineEdit* frequency(int letter) const { return m_frequencies[static_cast<std::size_t>(letter)]; }

    QWidget* buildEncodePage();
    QWidget* buildDecodePage();
    void fillFace();
    void loadFields();
    void fitGrid();
    void applyFormatRule();
    /** Shows a frequency field's text as the tone it stands for, held to 288.0-3116.0 Hz. */
    void settleFrequency(int letter);

    GridHooks gridHooks();
    /** Opens the editor over the current cell (or column 1 of an empty code), empty but `first`. */
    void openEditor(std::optional<char> first = std::nullopt);
    void moveAfterEnter();

    Configuration m_config;
    TextContext m_context;
    TwoToneSettings m_settings;
    QTabWidget* m_tabs;
    std::array<QLabel*, kLists> m_labels{};
    std::array<QComboBox*, kLists> m_lists{};
    QCheckBox* m_sideTone;
    std::array<QLabel*, kFrequencies> m_frequencyLabels{};
    std::array<QLineEdit*, kFrequencies> m_frequencies{};
    TwoToneCodeModel* m_model;
    GridView* m_grid;
    CellEditor* m_editor;
    CharacterFilter* m_toneFilter;
    CharacterFilter* m_nameFilter;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

}  // namespace vm
