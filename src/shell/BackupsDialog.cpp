// SPDX-License-Identifier: GPL-3.0-or-later

#include "BackupsDialog.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "FileIo.h"
#include "ImageFile.h"
#include "ImageQueries.h"
#include "UiText.h"

namespace vm {

namespace {

// Channels in use, or "?" for a file that is no longer a readable image.
QString channelCount(const std::string& path) {
    // The read is capped at 1 << 20 bytes (1 MiB), and any failure of it gives "?", so one backup
    // that cannot be read does not stop the list from being built.
    const Result<Bytes> bytes = posix::ReadWholeFile(path, std::size_t{1} << 20);
    if (!bytes) {
        return QStringLiteral("?");
    }
    // A file that reads but does not decode as an image also gives "?"; otherwise the cell is the
    // size of the occupied-channel list, so 12 channels in use show as "12".
    const Result<RadioImage> image = DecodeImageFile(bytes.value());
    return image ? QString::number(OccupiedChannels(image.value()).size()) : QStringLiteral("?");
}

}  // namespace

// m_backups is filled in the initializer from store.list(), before the table is sized from it, so
// table row i always stands for m_backups[i], which openChosen relies on.
BackupsDialog::BackupsDialog(const posix::BackupStore& store, Language language, QWidget* parent)
    : QDialog(parent), m_backups(store.list()) {
    setObjectName(QStringLiteral("backupsDialog"));
    setWindowTitle(uiText(TextId::BackupsTitle, language));
    // Four columns (time, model, operation, channels) match the four header labels and the four
    // cells built for each row below.
    m_table = new QTableWidget(static_cast<int>(m_backups.size()), 4, this);
    m_table->setObjectName(QStringLiteral("backupTable"));
    m_table->setHorizontalHeaderLabels({uiText(TextId::BackupTime, language), uiText(TextId::BackupModel, language),
                                        uiText(TextId::BackupOperation, language),
                                        uiText(TextId::BackupChannels, language)});
    // Whole-row, single selection means selectedRows() in openChosen holds at most one row.
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    const QLocale locale;
    for (int row = 0; row < static_cast<int>(m_backups.size()); ++row) {
        const posix::Backup& backup = m_backups[static_cast<std::size_t>(row)];
        // Any operation text other than "read" is shown as a write.
        const QString operation =
            uiText(backup.operation == "read" ? TextId::BackupRead : TextId::BackupWrite, language);
        // backup.when is taken as seconds since the epoch and shown in the default locale's short
        // format.
        const QStringList cells = {locale.toString(QDateTime::fromSecsSinceEpoch(backup.when), QLocale::ShortFormat),
                                   QString::fromStdString(backup.model), operation, channelCount(backup.path)};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // Every cell of a row gets the full path as its tool tip, so hovering any column shows
            // which file the row stands for.
            item->setToolTip(QString::fromStdString(backup.path));
            m_table->setItem(row, column, item);
        }
    }
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Selecting the first row lets Open (and Enter, since Open is the default button) work at
    // once; with no backups nothing is selected and Open is disabled below.
    if (!m_backups.empty()) {
        m_table->selectRow(0);
    }
    // The lambda ignores the clicked cell and goes through the current selection, the same way as
    // Open.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] { openChosen(); });

    m_open = new QPushButton(uiText(TextId::BackupOpen, language), this);
    m_open->setObjectName(QStringLiteral("openButton"));
    m_open->setEnabled(!m_backups.empty());
    m_open->setDefault(true);
    connect(m_open, &QPushButton::clicked, this, &BackupsDialog::openChosen);
    auto* folder = new QPushButton(uiText(TextId::BackupOpenFolder, language), this);
    folder->setObjectName(QStringLiteral("openFolderButton"));
    const QString path = QString::fromStdString(store.folder());
    // The folder path is captured by value, so the slot does not refer to store; mkpath creates
    // the folder first so the file manager is given one that exists even before any backup was
    // made.
    connect(folder, &QPushButton::clicked, this, [path] {
        QDir().mkpath(path);
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    });
    auto* close = new QPushButton(uiText(TextId::BackupClose, language), this);
    close->setObjectName(QStringLiteral("closeButton"));
    // Close rejects, so chosenPath() stays empty for the caller.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(folder);
    buttons->addStretch(1);
    buttons->addWidget(m_open);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
    resize(560, 360);
}

void BackupsDialog::openChosen() {
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return;
    }
    // The selected row indexes m_backups directly; this holds because rows were added in m_backups
    // order and the table is neither sortable nor editable.
    m_chosen = QString::fromStdString(m_backups[static_cast<std::size_t>(rows.front().row())].path);
    // m_chosen is set before accept(), so a caller that sees the dialog accepted finds the path in
    // chosenPath().
    accept();
}

}  // namespace vm
