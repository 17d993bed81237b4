#pragma once

#include <QDialog>
#include <QString>
#include <array>

#include "DtmfDigits.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vm {

class AppState;
class Prompter;
struct DtmfSettings;

/**
 * The DTMF dialog: ANI, tone timing, the self ID, the separator and group characters, the
 * decode response, the PTT IDs, the kill and stun codes, the side tone and the sixteen autodial
 * memories. OK writes every field into the image; Cancel writes nothing. The memory the user
 * last left is remembered in the program's values, so the special call fills it even after the
 * dialog was closed and opened again.
 */
class DtmfDialog : public QDialog {
    Q_OBJECT
public:
    DtmfDialog(AppState& state, Prompter& prompter, QWidget* parent = nullptr);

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

    AppState& m_state;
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
