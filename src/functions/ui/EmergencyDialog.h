// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <array>

#include "Configuration.h"
#include "TextContext.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vm {

/**
 * The emergency dialog: alarm type, emergency identity, alarm and send/receive durations,
 * the channel and the cycle, all from image row 0x03A0. OK writes them back and accepts;
 * Cancel leaves the image alone.
 */
class EmergencyDialog : public QDialog {
    Q_OBJECT
public:
    EmergencyDialog(const Configuration& configuration, const TextContext& context, QWidget* parent = nullptr);

    /** The configuration as edited; after OK it holds the dialog's changes. */
    const Configuration& configuration() const { return m_config; }

    /** Writes the fields into the image. */
    void saveData();

private:
    enum List {
        kAlarmType = 0,
        kIdentityType = 1,
        kIdentity = 2,
        kAlarmTime = 3,
        kFirstDuration = 4,
        kSecondDuration = 5,
        kChannelUsed = 6,
        kChannel = 7,
        kCycle = 8,
    };

    void buildLayout();
    void fillFace();
    void loadFields();
    void alarmTypeRule();
    void identityTypeRule();
    QComboBox* list(int index) const { return m_lists[static_cast<std::size_t>(index)]; }

    Configuration m_config;
    TextContext m_context;
    std::array<QComboBox*, 9> m_lists{};
    std::array<QLabel*, 9> m_labels{};
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

}  // namespace vm
