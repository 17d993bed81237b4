#pragma once

#include <QDialog>
#include <array>

#include "KeySettings.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QPushButton;

namespace vm {

class AppState;

/**
 * The key dialog: which keys the radio's key lock covers, six panel keys and two microphone
 * key groups, one box each. OK writes the key-lock byte; Cancel leaves it.
 */
class KeyLockDialog : public QDialog {
    Q_OBJECT
public:
    explicit KeyLockDialog(AppState& state, QWidget* parent = nullptr);

    /** Sets the captions for the language, then ticks the boxes from the image. */
    void refreshKeys();
    /** Writes the boxes into the image. */
    void saveData();

private:
    AppState& m_state;
    QGroupBox* m_panel;
    QGroupBox* m_hand;
    QGridLayout* m_panelGrid = nullptr;
    QGridLayout* m_handGrid = nullptr;
    std::array<QCheckBox*, KeySettings::kKeyCount> m_keys{};
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

}  // namespace vm
