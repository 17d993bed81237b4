// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include "Configuration.h"

namespace vm {

namespace {

// Upper bound, in UTF-8 bytes, on any value read returns.
constexpr qsizetype kMaxValueBytes = 1024;

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

// An explicit path wins over VMPROG_SETTINGS, and both win over the native per-user store under
// the organisation and application names.
AppSettings::AppSettings(const QString& overridePath) {
    QString path = overridePath;
    if (path.isEmpty()) {
        path = qEnvironmentVariable(kOverrideVariable);
    }
    if (path.isEmpty()) {
        m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                 QStringLiteral("Velmar"), QStringLiteral("vmprog"));
        m_dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    } else {
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
        const QFileInfo ini(path);
        // For /x/test.ini this gives /x/test-data; completeBaseName drops only the last suffix, so
        // a.b.ini gives a.b-data.
        m_dataFolder = ini.absoluteDir().filePath(ini.completeBaseName() + QStringLiteral("-data"));
    }
}

AppSettings::~AppSettings() = default;

QString AppSettings::read(const QString& name) const {
    // When several spellings exist, the first key listed wins.
    for (const QString& key : m_settings->childKeys()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            QString value = m_settings->value(key).toString();
            // Everything from the first null character on is dropped; a value without one is kept
            // whole.
            value.truncate(value.indexOf(QChar(u'\0')) >= 0 ? value.indexOf(QChar(u'\0')) : value.size());
            QByteArray bytes = value.toUtf8();
            if (bytes.size() > kMaxValueBytes) {
                // Cut before a character that does not fit whole: half of one would read back as
                // a replacement character, longer than the bytes it replaced.
                qsizetype cut = kMaxValueBytes;
                // Steps back over UTF-8 continuation bytes (10xxxxxx): if a three-byte character
                // starts at byte 1023, bytes[1024] is a continuation, cut drops to 1023, and the
                // kept 1023 bytes end before that character.
                while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0U) == 0x80U) {
                    --cut;
                }
                value = QString::fromUtf8(bytes.left(cut));
            }
            return value;
        }
    }
    // An absent name yields empty text, which each typed accessor turns into its default.
    return {};
}

void AppSettings::write(const QString& name, const QString& value) {
    // A value stored already, under this very spelling, is not written again: each write is a
    // locked rewrite of the file, synced to disk, and the program writes its settings on every exit.
    // The file is read again first, so a value another instance stored since is seen.
    m_settings->sync();
    // stored is set only when the exact spelling already holds this value; any other spelling
    // forces a rewrite so it can be removed.
    bool stored = false;
    bool otherSpelling = false;
    for (const QString& key : m_settings->childKeys()) {
        if (key == name) {
            stored = m_settings->value(key).toString() == value;
        } else if (key.compare(name, Qt::CaseInsensitive) == 0) {
            otherSpelling = true;
        }
    }
    if (stored && !otherSpelling) {
        return;
    }
    // Removes every other case spelling, so afterwards only the exact name holds the value.
    for (const QString& key : m_settings->childKeys()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0 && key != name) {
            m_settings->remove(key);
        }
    }
    m_settings->setValue(name, value);
    m_settings->sync();  // a failure is ignored: the program carries on with its defaults
}

std::uint8_t AppSettings::model() const { return ParseStoredModelCode(read(QStringLiteral("Model")).toStdString()); }

void AppSettings::setModel(std::uint8_t modelCode) { write(QStringLiteral("Model"), QString::number(modelCode)); }

void AppSettings::setLanguage(Language language) {
    // Stores the enum's numeric value.
    write(QStringLiteral("language"), QString::number(static_cast<int>(language)));
}

// Empty or absent text counts as on; only "0", after trimming spaces, turns it off.
bool AppSettings::verifyWrites() const { return read(QStringLiteral("VerifyWrites")).trimmed() != QLatin1String("0"); }

void AppSettings::setVerifyWrites(bool on) { write(QStringLiteral("VerifyWrites"), flag(on)); }

bool AppSettings::backupBeforeWrite() const {
    // Trimmed first, so " 1 " also counts as on.
    return read(QStringLiteral("BackupBeforeWrite")).trimmed() == QLatin1String("1");
}

void AppSettings::setBackupBeforeWrite(bool on) { write(QStringLiteral("BackupBeforeWrite"), flag(on)); }

// Not trimmed: only the exact text "1" turns it on.
bool AppSettings::recordLinkTrace() const { return read(QStringLiteral("RecordLinkTrace")) == QLatin1String("1"); }

void AppSettings::setRecordLinkTrace(bool on) { write(QStringLiteral("RecordLinkTrace"), flag(on)); }

QList<int> AppSettings::severalPorts() const {
    QList<int> ports;
    // Each comma-separated piece is trimmed and converted; a piece that is not a number gives 0,
    // and empty text gives a single piece, so a list holding 0.
    for (const QString& number : read(QStringLiteral("SeveralPorts")).split(QLatin1Char(','))) {
        ports.append(number.trimmed().toInt());
    }
    return ports;
}

void AppSettings::setSeveralPorts(const QList<int>& ports) {
    QStringList numbers;
    for (const int port : ports) {
        numbers << QString::number(port);
    }
    // {1, 3, 4} is stored as "1,3,4".
    write(QStringLiteral("SeveralPorts"), numbers.join(QLatin1Char(',')));
}

posix::BackupLimits AppSettings::backupLimits() const {
    posix::BackupLimits limits;
    bool ok = false;
    // ok is false for absent or non-numeric text, and the limit then keeps the value BackupLimits
    // starts with.
    const int days = read(QStringLiteral("BackupMaxAgeDays")).toInt(&ok);
    if (ok && days > 0) {
        limits.maxAgeDays = days;
    }
    const int count = read(QStringLiteral("BackupMaxCount")).toInt(&ok);
    if (ok && count > 0) {
        limits.maxCount = count;
    }
    return limits;
}

QString AppSettings::location() const { return m_settings->fileName(); }

QString AppSettings::dataFolder() const { return m_dataFolder; }

}  // namespace vm
