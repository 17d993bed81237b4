#pragma once

#include <QDialog>
#include <cstdint>

class QComboBox;
class QLabel;
class QPushButton;

namespace vm {

class AppState;
class Document;
class Prompter;

/**
 * The model dialog: chooses between the VM40 and the VM50. A confirmed change of model
 * replaces the image by the new model's default image, and the document announces it to every
 * window.
 */
class ModelDialog : public QDialog {
    Q_OBJECT
public:
    ModelDialog(Document& document, Prompter& prompter, QWidget* parent = nullptr);

    /** Sets the texts for the language, fills both lists and remembers the model code. */
    void refreshFace();
    /** Selects the VM50 in both lists for model code 49, otherwise the VM40. */
    void refreshData();

    QComboBox* modelList() const { return m_model; }
    QComboBox* bandList() const { return m_band; }

private:
    void followModel();
    void onOk();

    Document& m_document;
    AppState& m_state;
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
