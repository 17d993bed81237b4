// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "BackupStore.h"
#include "Language.h"

class QPushButton;
class QTableWidget;

namespace vm {

/**
 * Radio → Backups: the images kept of every read from and write to a radio, newest first, with
 * their time, model, operation and channel count. Open closes the list with the chosen backup
 * (the main window opens it); Open Folder shows the folder in the desktop's file manager.
 */
class BackupsDialog : public QDialog {
    Q_OBJECT
public:
    BackupsDialog(const posix::BackupStore& store, Language language, QWidget* parent = nullptr);

    /** The backup chosen with Open (after the dialog was accepted), else empty. */
    QString chosenPath() const { return m_chosen; }
    QTableWidget* table() const { return m_table; }

private:
    void openChosen();

    std::vector<posix::Backup> m_backups;
    QTableWidget* m_table;
    QPushButton* m_open;
    QString m_chosen;
};

}  // namespace vm
