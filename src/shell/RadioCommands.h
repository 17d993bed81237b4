// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "BackupStore.h"
#include "CloneMachine.h"
#include "PortCatalog.h"
#include "RadioImage.h"

class QWidget;

namespace vm {

class AppSettings;
class CloneDialog;
class Document;
class FileCommands;
class Prompter;
struct LinkTraceFile;
struct Session;

/**
 * The Radio commands: reading and writing the radio (with the backups, the verifying read and
 * the link traces they bring), writing several radios at once, comparing with the radio, the
 * radio's identification, the port and the connection test. A read is handed to the document as
 * a configuration that came from the radio: untitled, unsaved, and one step Undo takes back.
 */
class RadioCommands : public QObject {
    Q_OBJECT
public:
    RadioCommands(Document& document, Session& session, FileCommands& files, Prompter& prompter, AppSettings& settings,
                  QWidget* window);
    ~RadioCommands() override;

    /** Shows a transfer's progress (the main window's status bar). */
    void setProgressView(std::function<void(int value, int maximum)> show) { m_showProgress = std::move(show); }

    /** Radio > Read and Radio > Write. */
    void transfer(CloneDirection direction);
    /** Radio > Write to Several Radios: the ports, then the configuration into every radio at once. */
    void writeSeveral();
    /** File > Compare With Radio: the radio is read (into an image of its own) and compared. */
    void compareWithRadio();
    /** Radio > Embedded Message: reads the radio's identification rows, then shows them. */
    void readEmbeddedInformation();
    /** Radio > Radio Information: the identification rows of the configuration. */
    void showRadioInformation();
    /** Radio > Communication Port. */
    void choosePort();
    /** Radio > Test Connection on the chosen port. */
    void testConnection();
    /** Radio > Backups: the kept backups; the one chosen opens as an untitled configuration. */
    void showBackups();
    /** Removes the backups past the limits of the settings. */
    void pruneBackups();

    bool verifyWrites() const { return m_verifyWrites; }
    void setVerifyWrites(bool on);
    bool backupBeforeWrite() const { return m_backupBeforeWrite; }
    void setBackupBeforeWrite(bool on);
    bool recordLinkTrace() const { return m_recordLinkTrace; }
    void setRecordLinkTrace(bool on);

    /** A serial device given on the command line: it becomes COM1. */
    void setPortOverride(const QString& path) { m_ports.setOverride(path); }
    /** Several serial devices: they become COM1, COM2, ... in this order. */
    void setPortOverrides(const QStringList& paths) { m_ports.setOverrides(paths); }
    const PortCatalog& ports() const { return m_ports; }

private:
    void runClone(CloneDialog& window, const QString& traceKind);
    std::shared_ptr<LinkTraceFile> openLinkTrace(const QString& kind);
    bool keepBackup(const RadioImage& image, posix::BackupKind kind);
    void showRadioInformation(const RadioImage& image, const QString& title);

    Document& m_document;
    Session& m_session;
    FileCommands& m_files;
    Prompter& m_prompter;
    AppSettings& m_settings;
    QWidget* m_window;
    std::unique_ptr<posix::BackupStore> m_backups;
    PortCatalog m_ports;
    std::function<void(int, int)> m_showProgress;
    bool m_verifyWrites = true;
    bool m_backupBeforeWrite = false;
    bool m_recordLinkTrace = false;
};

}  // namespace vm
