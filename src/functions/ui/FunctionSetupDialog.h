// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <array>

#include "Configuration.h"
#include "TextContext.h"

#include "OptionSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vm {

/**
 * The function setup dialog: the radio's general settings (display, squelch, backlight,
 * timers, inhibit switches, power-on text and password). It loads from the image when it
 * opens and writes back only on OK.
 */
class FunctionSetupDialog : public QDialog {
    Q_OBJECT
public:
    FunctionSetupDialog(const Configuration& configuration, const TextContext& context, QWidget* parent = nullptr);

    /** The configuration as edited; after OK it holds the dialog's changes. */
    const Configuration& configuration() const { return m_config; }

    /** Captions and lists for the current language, then every field from the image. */
    void refreshFunctions();
    /** Writes every field into the image. */
    void saveData();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kListCount = 15;
    static constexpr int kBoxCount = 5;
    static constexpr int kLabelCount = 16;  // a run of texts, then the backlight lamp's

    void buildLayout();
    void fillCaptions();
    void loadFields(const OptionSettings& settings);
    OptionSettings fields() const;
    void applyDisplayRule(int displayMode);
    void showPassword(bool shown);
    bool textKey(QLineEdit* field, QKeyEvent* event);

    QComboBox* list(int index) const { return m_lists[static_cast<std::size_t>(index)]; }
    QCheckBox* box(int index) const { return m_boxes[static_cast<std::size_t>(index)]; }
    QLabel* label(int index) const { return m_labels[static_cast<std::size_t>(index)]; }

    Configuration m_config;
    TextContext m_context;
    QLineEdit* m_startingText;
    QLineEdit* m_password;
    std::array<QComboBox*, kListCount> m_lists{};
    std::array<QCheckBox*, kBoxCount> m_boxes{};
    std::array<QLabel*, kLabelCount> m_labels{};
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

}  // namespace vm
