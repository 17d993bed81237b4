// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

#include "ChannelCsv.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace vm {

/**
 * The preview of a channel-list import: the rows that would be taken (location, name, frequency,
 * what was changed) and those that cannot be (line, reason), with their counts. It changes
 * nothing itself: "Import" accepts, Cancel rejects, and the caller acts on the answer.
 */
class CsvImportDialog : public QDialog {
    Q_OBJECT
public:
    CsvImportDialog(const CsvImport& import, const Configuration& config, const TextContext& context,
                    QWidget* parent = nullptr);

private:
    QLabel* m_acceptedCount;
    QTableWidget* m_accepted;
    QLabel* m_rejectedCount;
    QTableWidget* m_rejected;
    QLabel* m_fileNotes;
    QPushButton* m_import;
    QPushButton* m_cancel;
};

}  // namespace vm
