// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QString>
#include <array>

#include "Configuration.h"
#include "TextContext.h"

#include "DtmfDigits.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vm {

class Prompter;
struct DtmfSettings;

/**
 * The DTMF dialog: ANI, tone timing, the self ID, the separator and group characters, the
 * decode response, the PTT IDs, the kill and stun codes, the side tone and the sixteen autodial
 * memories. It edits a copy of the configuration: OK writes every field into it for the caller
 * to take; Cancel drops it. The memory the user last left is the caller's, so the special call
 * fills it even after the dialog was closed and opened again.
 */
class DtmfDialog : public QDialog {
    Q_OBJECT
public:
    DtmfDialog(const Configuration& configuration, const TextContext& context, Prompter& prompter, int& lastMemory,
               QWidget* parent = nullptr);

    /** The configuration as edited; after OK it holds the dialog's changes. */
    const Configuration& configuration() const { return m_config; }

    /** Writes every field into the image. */
    void saveData();

    /** Composes a memory's text in the special-call dialog and puts it into the memory last left. */
    void openSpecialCall();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kLists = 11;  // rows of the settings column; position 2 is the self-ID field

    void buildLayout();
    void fillFace();
    void refreshDtmf();
    DtmfSettings collect() const;
    void leaveSelfId();
    QComboBox* list(int index) const { return m_lists[static_cast<std::size_t>(index)]; }

    Configuration m_config;
    TextContext m_context;
    int& m_lastMemory;  // the memory a special call goes into; the caller keeps it between openings
    Prompter& m_prompter;
    std::array<QComboBox*, kLists> m_lists{};  // nullptr at the self ID's position
    std::array<QLabel*, kLists> m_listLabels{};
    QLineEdit* m_selfId;
    QCheckBox* m_sideTone;
    QLineEdit* m_bot;
    QLineEdit* m_eot;
    QLineEdit* m_kill;
    QLineEdit* m_stun;
    std::array<QLabel*, 4> m_codeLabels{};
    std::array<QLineEdit*, kDtmfMemoryCount> m_memories{};
    std::array<QLabel*, kDtmfMemoryCount> m_memoryLabels{};
    QGroupBox* m_memoryGroup;
    QGroupBox* m_codeGroup;
    QLabel* m_hint;
    QPushButton* m_special;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QString m_rememberedId;  // the self ID as it was when the field was entered
};

}  // namespace vm
