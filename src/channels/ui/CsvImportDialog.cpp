// SPDX-License-Identifier: GPL-3.0-or-later

#include "CsvImportDialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ButtonRow.h"
#include "ChannelText.h"
#include "UiText.h"

namespace vm {

namespace {

// Makes a table with no rows and one column per heading. The user can select whole rows but cannot
// edit cells, and the last column stretches to fill the width.
QTableWidget* makeTable(const QString& name, const QStringList& headings, QWidget* parent) {
    auto* table = new QTableWidget(0, static_cast<int>(headings.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headings);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Appends one row after the last and puts cells[i] in column i, each with the same text as its
// tooltip; cells is expected to hold one entry per heading.
void addRow(QTableWidget* table, const QStringList& cells) {
    const int row = table->rowCount();
    table->insertRow(row);
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        item->setToolTip(cells[column]);  // notes can be longer than the column
        table->setItem(row, column, item);
    }
}

// Turns each message into text of the given language and joins them with "; "; no messages give an
// empty string.
QString joined(const std::vector<CsvMessage>& messages, Language language) {
    QStringList texts;
    for (const CsvMessage& message : messages) {
        texts << QString::fromStdString(CsvMessageText(message, language));
    }
    return texts.join(QStringLiteral("; "));
}

}  // namespace

// The headings and button captions are taken in the context's language while the members are
// built, so both tables exist before the rows are added below.
CsvImportDialog::CsvImportDialog(const CsvImport& import, const Configuration& config, const TextContext& context,
                                 QWidget* parent)
    : QDialog(parent),
      m_acceptedCount(new QLabel(this)),
      m_accepted(
          makeTable(QStringLiteral("acceptedTable"),
                    {uiText(TextId::CsvLocation, context.language()), uiText(TextId::CsvName, context.language()),
                     uiText(TextId::CsvFrequency, context.language()), uiText(TextId::CsvNotes, context.language())},
                    this)),
      m_rejectedCount(new QLabel(this)),
      m_rejected(makeTable(QStringLiteral("rejectedTable"),
                           {uiText(TextId::CsvLine, context.language()), uiText(TextId::CsvReason, context.language())},
                           this)),
      m_fileNotes(new QLabel(this)),
      m_import(new QPushButton(uiText(TextId::Import, context.language()), this)),
      m_cancel(new QPushButton(uiText(TextId::Cancel, context.language()), this)) {
    const Language language = context.language();
    const ChannelText text(config, context);
    setObjectName(QStringLiteral("csvImportDialog"));
    setWindowTitle(uiText(TextId::CsvImportTitle, language));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Adds one accepted row per channel, in import order. Each row holds its location number, its
    // name trimmed of surrounding spaces, the frequency in channel.rx as ChannelText formats it
    // for config, and its notes joined.
    for (const CsvChannel& channel : import.accepted) {
        addRow(m_accepted,
               {QString::number(channel.location),
                QString::fromStdString(ChannelText::name(channel.channel.name)).trimmed(),
                QString::fromStdString(text.frequency(channel.channel.rx)), joined(channel.notes, language)});
    }
    for (const CsvRejectedRow& row : import.rejected) {
        addRow(m_rejected, {QString::number(row.line), QString::fromStdString(CsvMessageText(row.reason, language))});
    }
    m_acceptedCount->setObjectName(QStringLiteral("acceptedCountLabel"));
    // QString::arg fills the lowest-numbered placeholder of the translated text with the count, so
    // an empty list still shows a count of 0.
    m_acceptedCount->setText(uiText(TextId::CsvAcceptedCount, language).arg(import.accepted.size()));
    m_rejectedCount->setObjectName(QStringLiteral("rejectedCountLabel"));
    m_rejectedCount->setText(uiText(TextId::CsvRejectedCount, language).arg(import.rejected.size()));
    m_fileNotes->setObjectName(QStringLiteral("fileNotesLabel"));
    m_fileNotes->setWordWrap(true);
    m_fileNotes->setText(uiText(TextId::CsvFileNotes, language).arg(joined(import.fileNotes, language)));
    // The notes label is hidden when the file gave no notes, though its text is still set.
    m_fileNotes->setVisible(!import.fileNotes.empty());
    // Runs after the rows are in, so the widths fit their content.
    for (QTableWidget* table : {m_accepted, m_rejected}) {
        table->resizeColumnsToContents();
    }
    // The rejected table is hidden when nothing was rejected, while its count label stays visible.
    m_rejected->setVisible(!import.rejected.empty());

    m_import->setObjectName(QStringLiteral("importButton"));
    // With nothing accepted, Import stays disabled and the dialog cannot be accepted through it.
    // Otherwise it is the default button and takes Enter.
    m_import->setEnabled(!import.accepted.empty());
    m_import->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_import, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fileNotes);
    layout->addWidget(m_acceptedCount);
    // Extra height is shared 3 to 1 between the accepted and the rejected table.
    layout->addWidget(m_accepted, 3);
    layout->addWidget(m_rejectedCount);
    layout->addWidget(m_rejected, 1);
    layout->addLayout(buttonRow({m_import, m_cancel}));
    resize(720, 480);
}

}  // namespace vm
