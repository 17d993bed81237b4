// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

#include "BackupStore.h"
#include "Language.h"

class QSettings;

namespace vm {

/**
 * The program's stored settings, one typed accessor each with its default. Value names match
 * whatever their case, as the program always wrote "language" but older stores hold "Language".
 */
class AppSettings {
public:
    /** Environment variable naming an INI file to use instead of the user's settings. */
    static constexpr const char* kOverrideVariable = "VMPROG_SETTINGS";

    /**
     * Opens the settings: the INI file at overridePath when given, else the one named by
     * VMPROG_SETTINGS, else the user's own settings of the program.
     */
    explicit AppSettings(const QString& overridePath = {});
    ~AppSettings();
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    /** The model the program starts with ("Model"); the VM50 when nothing valid is stored. */
    std::uint8_t model() const;
    void setModel(std::uint8_t modelCode);
    /** The language the program last ran in ("language"). The program starts in English. */
    void setLanguage(Language language);
    /** Radio > Verify After Writing ("VerifyWrites"); on unless "0" is stored. */
    bool verifyWrites() const;
    void setVerifyWrites(bool on);
    /** Radio > Back Up the Radio Before Writing ("BackupBeforeWrite"); off unless "1" is stored. */
    bool backupBeforeWrite() const;
    void setBackupBeforeWrite(bool on);
    /** Radio > Record Link Trace ("RecordLinkTrace"); off unless "1" is stored. */
    bool recordLinkTrace() const;
    void setRecordLinkTrace(bool on);
    /** The ports last chosen for Write to Several Radios ("SeveralPorts", "1,3,4"). */
    QList<int> severalPorts() const;
    void setSeveralPorts(const QList<int>& ports);
    /**
     * How long and how many backups are kept ("BackupMaxAgeDays", "BackupMaxCount"); anything
     * but a positive number keeps the default.
     */
    posix::BackupLimits backupLimits() const;

    /** The stored text of a value (any case of its name), at most 1,024 bytes; "" when absent. */
    QString read(const QString& name) const;
    /** Stores a value under exactly this name, replacing any other spelling of it. */
    void write(const QString& name, const QString& value);
    /** Where the values live (a file path), for messages and tests. */
    QString location() const;
    /**
     * The folder for the program's own files (the recovery files): the user's data folder, or,
     * with settings in a given INI file, a folder beside that file named after it with "-data".
     */
    QString dataFolder() const;

private:
    std::unique_ptr<QSettings> m_settings;
    QString m_dataFolder;
};

}  // namespace vm
