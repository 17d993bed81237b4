#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace vm {

/**
 * The program's two stored values, "Model" and "language". Value names match whatever their
 * case, as the program always wrote "language" but older stores hold "Language".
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
