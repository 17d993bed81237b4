// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

#include "Configuration.h"

class QWidget;

namespace vm {

class AppSettings;
class Document;
class Prompter;
class RecoveryStore;

/**
 * The File commands on the open configuration: New, Open, Save, Save As, Import from Text,
 * opening a kept backup, and the recovery file that keeps unsaved work across a crash or an
 * exit without saving. Every question goes through the prompter; every replacement of the
 * configuration goes through the document.
 */
class FileCommands : public QObject {
    Q_OBJECT
public:
    FileCommands(Document& document, Prompter& prompter, const AppSettings& settings, QWidget* window);
    ~FileCommands() override;

    /** File > New: asks, then the default configuration of the current model, untitled. */
    void newFile();
    /** File > Open: asks about unsaved work, then a file the user chooses. */
    void chooseAndOpen();
    /** Opens a file as Open does, without asking about unsaved work (the command line). */
    bool openFile(const QString& path);
    /** File > Save: to the configuration's file, or asks for one. True when the file was written. */
    bool save();
    /** File > Save As: asks for a file and writes the configuration there. */
    void saveAs();
    /** File > Import from Text: asks about unsaved work, then the configuration a text describes. */
    void importText();
    /** Opens a kept backup as an untitled configuration (a save never overwrites the backup). */
    void openBackup(const QString& path);

    /**
     * The question before work is replaced: "save it now?" with Yes, No and Cancel when the
     * configuration holds unsaved work. False when the command is to stop (Cancel, or a save
     * that did not happen).
     */
    bool confirmDiscard();

    /** The name the title and a report give the configuration: its file's name, or what it is. */
    QString displayName() const;

    /**
     * Offers the unsaved work that an earlier run left in a recovery file (newest first); true
     * when the user took one, which is then the configuration, unsaved.
     */
    bool offerRecovery();
    /** Writes the configuration to this program's recovery file when it holds unsaved work. */
    void writeRecovery();
    /** At exit: unsaved work goes to the recovery file, otherwise the file goes. */
    void keepOrDiscardRecovery();

private:
    bool readImageFile(const QString& path, std::optional<Configuration>& loaded);
    bool writeImageFile(const QString& path);

    Document& m_document;
    Prompter& m_prompter;
    QWidget* m_window;
    std::unique_ptr<RecoveryStore> m_recovery;
    std::optional<std::pair<RadioImage, QString>> m_recoveryWritten;  // what the recovery file holds
};

}  // namespace vm
