// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModelDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "ButtonRow.h"
#include "Configuration.h"
#include "EnterMovesFocus.h"
#include "Prompter.h"
#include "UiText.h"

namespace vm {

ModelDialog::ModelDialog(std::uint8_t modelCode, Language language, Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      m_modelCode(modelCode),
      m_language(language),
      m_prompter(prompter),
      m_modelLabel(new QLabel(this)),
      m_bandLabel(new QLabel(this)),
      m_model(new QComboBox(this)),
      m_band(new QComboBox(this)),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
    setObjectName(QStringLiteral("modelDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_modelLabel->setObjectName(QStringLiteral("modelLabel"));
    m_bandLabel->setObjectName(QStringLiteral("bandLabel"));
    m_model->setObjectName(QStringLiteral("modelList"));
    m_band->setObjectName(QStringLiteral("bandList"));
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_band->setEnabled(false);  // the band follows the model
    m_ok->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(m_modelLabel, 0, 0);
    grid->addWidget(m_model, 0, 1);
    grid->addWidget(m_bandLabel, 1, 0);
    grid->addWidget(m_band, 1, 1);
    grid->setColumnStretch(1, 1);
    QHBoxLayout* buttons = buttonRow({m_ok, m_cancel});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(m_model, &QComboBox::activated, this, [this] { followModel(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { onOk(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // refreshFace must run before refreshData: it clears and refills both lists, which would drop
    // any selection made earlier.
    refreshFace();
    refreshData();
    setMinimumWidth(420);
    // Enter in the list moves on to the next field, as in every other dialog; OK is pressed by
    // Enter on the button itself, or by a click.
    EnterMovesFocus(this);
}

void ModelDialog::refreshFace() {
    const Language language = m_language;
    setWindowTitle(uiText(TextId::ModelInformation, language));
    m_modelLabel->setText(uiText(TextId::Model, language));
    m_bandLabel->setText(uiText(TextId::ModelBand, language));
    m_ok->setText(uiText(TextId::Ok, language));
    m_cancel->setText(uiText(TextId::Cancel, language));
    m_model->clear();
    m_model->addItems({QStringLiteral("Velmar VM40"), QStringLiteral("Velmar VM50")});
    m_band->clear();
    m_band->addItems({QStringLiteral("RX(136-173.99750MHz) TX(136-173.99750MHz)"),
                      QStringLiteral("RX(400-489.9950MHz) TX(400-489.9950MHz)")});
    // The code the dialog opened with is kept apart from m_modelCode, so onOk can tell a real
    // change of model from a repeat of the current one.
    m_openedWith = m_modelCode;
}

// Both lists hold their entries in the same order, so one position selects the matching model and
// band; any code other than kModelVM50 shows position 0.
void ModelDialog::refreshData() {
    const int position = m_modelCode == kModelVM50 ? 1 : 0;
    m_model->setCurrentIndex(position);
    m_band->setCurrentIndex(position);
}

// The band list is disabled and only mirrors the model: model position 1 selects band 1, and
// position 0 selects band 0.
void ModelDialog::followModel() { m_band->setCurrentIndex(m_model->currentIndex() != 0 ? 1 : 0); }

void ModelDialog::onOk() {
    // Position 1 maps to kModelVM50; any other position, including -1 when nothing is selected,
    // maps to kModelVM40.
    const std::uint8_t chosen = m_model->currentIndex() == 1 ? kModelVM50 : kModelVM40;
    // Choosing the model already open asks nothing and leaves m_modelCode as it was.
    if (chosen != m_openedWith) {
        const Message question{uiText(TextId::FrequencyWillBeCleared, m_language), uiText(TextId::Warning, m_language),
                               MessageIcon::Warning, MessageButtons::OkCancel, Answer::Cancel};
        // Only an Ok answer takes the new model; Cancel, the default answer, keeps the opened
        // code.
        if (m_prompter.ask(this, question) == Answer::Ok) {
            m_modelCode = chosen;
        }
    }
    // The dialog closes as accepted whether or not the change was confirmed, so the caller reads
    // the resulting code rather than relying on the accept/reject result.
    accept();
}

}  // namespace vm
