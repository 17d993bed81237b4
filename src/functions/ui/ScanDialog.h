// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <array>

#include "Configuration.h"
#include "TextContext.h"

#include "ScanSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace vm {

/**
 * The scan dialog: scan switch, priority-channel mode and channels, revert channel, look-back
 * and resume times, scanning tone. OK writes image row 0x03B0; Cancel leaves it.
 */
class ScanDialog : public QDialog {
    Q_OBJECT
public:
    ScanDialog(const Configuration& configuration, const TextContext& context, QWidget* parent = nullptr);

    /** The configuration as edited; after OK it holds the dialog's changes. */
    const Configuration& configuration() const { return m_config; }

    /** Sets the captions, fills the lists and loads the fields from the image. */
    void refreshScan();
    /** Writes the fields into the image. */
    void saveData();

private:
    static constexpr int kLists = 9;

    QComboBox* list(int index) const { return m_lists[static_cast<std::size_t>(index)]; }
    void fillLists();
    void loadFields();
    void applyScanRule();
    void applyPriorityModeRule(int mode);
    void showRevertList();
    static void selectChannel(QComboBox* list, std::optional<int> channel);
    static std::optional<int> chosenChannel(const QComboBox* list);

    Configuration m_config;
    TextContext m_context;
    ScanSettings m_settings;  // the mode and revert choice the priority-mode rule works from
    std::array<QLabel*, kLists> m_labels{};
    std::array<QComboBox*, kLists> m_lists{};
    QCheckBox* m_tone;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

}  // namespace vm
