// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <array>

#include "Configuration.h"
#include "TextContext.h"

#include "KeySettings.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QPushButton;

namespace vm {

/**
 * The key dialog: which keys the radio's key lock covers, six panel keys and two microphone
 * key groups, one box each. OK writes the key-lock byte; Cancel leaves it.
 */
class KeyLockDialog : public QDialog {
    Q_OBJECT
public:
    KeyLockDialog(const Configuration& configuration, const TextContext& context, QWidget* parent = nullptr);

    /** The configuration as edited; after OK it holds the dialog's changes. */
    const Configuration& configuration() const { return m_config; }

    /** Sets the captions for the language, then ticks the boxes from the image. */
    void refreshKeys();
    /** Writes the boxes into the image. */
    void saveData();

private:
    Configuration m_config;
    TextContext m_context;
    QGroupBox* m_panel;
    QGroupBox* m_hand;
    QGridLayout* m_panelGrid = nullptr;
    QGridLayout* m_handGrid = nullptr;
    std::array<QCheckBox*, KeySettings::kKeyCount> m_keys{};
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

}  // namespace vm
