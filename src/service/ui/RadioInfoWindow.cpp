// SPDX-License-Identifier: GPL-3.0-or-later

#include "RadioInfoWindow.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ButtonRow.h"
#include "UiText.h"

namespace vm {

namespace {

// Uses the view's explicit length, so the text needs no terminating null and may hold embedded
// ones.
QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Name stems by field: the field is named stem + "Field", its label stem + "Label".
constexpr std::array<const char*, kRadioInfoFieldCount> kFieldNames{
    "areaCode",     "manufactureCode", "userCode",       "radioType",       "radioBand",
    "serialNumber", "productionDate",  "maintainedDate", "firmwareVersion", "maintainedDescription",
    "dealerCode",   "stockDate",       "sellDate",       "seller"};

// Adds label and field as one row of a label/field grid.
void addRow(QGridLayout* grid, int row, QLabel* label, QWidget* field) {
    // Labels sit in column 0, left-aligned and vertically centred; fields go in column 1, which
    // both grids stretch.
    grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(field, row, 1);
}

}  // namespace

RadioInfoWindow::RadioInfoWindow(const RadioImage& image, Language language, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("radioInfoWindow"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(uiText(TextId::EmbeddedMessage, language));

    // The lines come in field order, so index i names the same field in lines, kFieldNames, labels
    // and m_fields.
    const auto lines = RadioInformation(image, language);
    std::array<QLabel*, kRadioInfoFieldCount> labels{};
    for (int i = 0; i < kRadioInfoFieldCount; ++i) {
        const auto& line = lines[static_cast<std::size_t>(i)];
        QWidget* field = nullptr;
        // Only the maintenance description gets a multi-line box; Tab moves focus out of it
        // instead of typing a tab.
        if (i == kMaintainedDescriptionField) {
            auto* box = new QPlainTextEdit(fromUtf8(line.value), this);
            box->setTabChangesFocus(true);
            // It takes the height the dealer frame leaves, at least three lines.
            box->setMinimumHeight(box->fontMetrics().lineSpacing() * 3 + 12);
            // Expanding takes spare width; the Ignored vertical policy lets the layout shrink the
            // box below its size hint, down to the minimum height set above.
            box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
            field = box;
        } else {
            auto* box = new QLineEdit(fromUtf8(line.value), this);
            box->setCursorPosition(0);  // long band texts show from their start
            field = box;
        }
        // The stem gives both object names: "areaCode" makes "areaCodeField" here and
        // "areaCodeLabel" below.
        field->setObjectName(QStringLiteral("%1Field").arg(QLatin1String(kFieldNames[static_cast<std::size_t>(i)])));
        // Disabled fields cannot be edited, so the window only shows the values.
        field->setEnabled(false);
        auto* label = new QLabel(fromUtf8(line.label), this);
        label->setObjectName(QStringLiteral("%1Label").arg(QLatin1String(kFieldNames[static_cast<std::size_t>(i)])));
        label->setBuddy(field);
        m_fields[static_cast<std::size_t>(i)] = field;
        labels[static_cast<std::size_t>(i)] = label;
    }

    // The band text is the widest content; every single-line field gets room for it.
    const QFontMetrics metrics(font());
    // The sample band text plus 16 pixels of margin; the dealer fields get half of this width.
    const int fieldWidth = metrics.horizontalAdvance(QStringLiteral("RX(136-173.99750MHz) TX(136-173.99750MHz) ")) + 16;

    // Left column: the radio's own data, one labelled row each.
    auto* radioGrid = new QGridLayout;
    radioGrid->setColumnStretch(1, 1);
    // The fields before the maintenance description go on the left, with grid row equal to field
    // index.
    for (int i = 0; i < kMaintainedDescriptionField; ++i) {
        QWidget* field = m_fields[static_cast<std::size_t>(i)];
        addRow(radioGrid, i, labels[static_cast<std::size_t>(i)], field);
        field->setMinimumWidth(fieldWidth);
    }

    // Right column: the service note above the dealer's frame.
    auto* dealerFrame = new QGroupBox(fromUtf8(DealerFrameCaption(language)), this);
    dealerFrame->setObjectName(QStringLiteral("dealerGroup"));
    auto* dealerGrid = new QGridLayout(dealerFrame);
    dealerGrid->setColumnStretch(1, 1);
    // The dealer fields run from kFirstDealerField to the last field, renumbered from grid row 0.
    for (int i = kFirstDealerField; i < kRadioInfoFieldCount; ++i) {
        QWidget* field = m_fields[static_cast<std::size_t>(i)];
        addRow(dealerGrid, i - kFirstDealerField, labels[static_cast<std::size_t>(i)], field);
        field->setMinimumWidth(fieldWidth / 2);
    }
    auto* rightColumn = new QVBoxLayout;
    rightColumn->addWidget(labels[kMaintainedDescriptionField]);
    // Stretch 1 gives the description box the height left in the column once the label and the
    // dealer frame have theirs.
    rightColumn->addWidget(m_fields[kMaintainedDescriptionField], 1);
    rightColumn->addSpacing(6);
    rightColumn->addWidget(dealerFrame);

    auto* columns = new QHBoxLayout;
    // Spare width is shared 3:2 between the radio column and the right column.
    columns->addLayout(radioGrid, 3);
    columns->addSpacing(16);
    columns->addLayout(rightColumn, 2);

    auto* close = new QPushButton(uiText(TextId::Close, language), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setDefault(true);
    // Close accepts the dialog; as the default button it also answers Enter.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    QHBoxLayout* buttons = buttonRow({close});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addSpacing(8);
    layout->addLayout(buttons);
}

}  // namespace vm
