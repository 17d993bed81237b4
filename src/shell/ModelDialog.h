// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <cstdint>

#include "Language.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vm {

class Prompter;

/**
 * The model dialog: chooses between the VM40 and the VM50. A change of model is confirmed
 * first, as it clears every channel; after OK, modelCode() is the model to take (the one it was
 * built with when nothing changed).
 */
class ModelDialog : public QDialog {
    Q_OBJECT
public:
    ModelDialog(std::uint8_t modelCode, Language language, Prompter& prompter, QWidget* parent = nullptr);

    /** The model the user chose and confirmed. */
    std::uint8_t modelCode() const { return m_modelCode; }

    /** Sets the texts for the language, fills both lists and remembers the model code. */
    void refreshFace();
    /** Selects the VM50 in both lists for model code 49, otherwise the VM40. */
    void refreshData();

    QComboBox* modelList() const { return m_model; }
    QComboBox* bandList() const { return m_band; }

private:
    void followModel();
    void onOk();

    std::uint8_t m_modelCode;
    Language m_language;
    Prompter& m_prompter;
    std::uint8_t m_openedWith = 0;
    QLabel* m_modelLabel;
    QLabel* m_bandLabel;
    QComboBox* m_model;
    QComboBox* m_band;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

}  // namespace vm
