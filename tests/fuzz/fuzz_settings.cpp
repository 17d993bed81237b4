// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target for the stored settings: the input is the INI file the program is pointed
// at (VMPROG_SETTINGS or --settings). Every value the program reads must come back without a
// NUL and at most 1,024 bytes long, the "Model" value must stand for a model code the program
// knows, and a value written back must read back the same from a new store.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "AppSettings.h"

namespace {

constexpr const char* kNames[] = {"Model",           "language",     "VerifyWrites",     "BackupBeforeWrite",
                                  "RecordLinkTrace", "SeveralPorts", "BackupMaxAgeDays", "BackupMaxCount"};

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz_settings: %s\n", what);
        std::abort();
    }
}

bool knownModelCode(std::uint8_t code) {
    return code <= 7 || (code >= 16 && code <= 23) || (code >= 32 && code <= 39) || (code >= 48 && code <= 57);
}

QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

/** A new file name for every run: QSettings keeps files it has read, by name, in the process. */
QString freshPath() {
    static unsigned long counter = 0;
    return scratch().filePath(QStringLiteral("settings-%1.ini").arg(++counter));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    require(scratch().isValid(), "no scratch folder");
    const QString path = freshPath();
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly), "cannot write the INI file");
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const QString copyPath = freshPath();
    {
        vm::AppSettings settings(path);
        vm::AppSettings copy(copyPath);
        for (const char* name : kNames) {
            const QString key = QString::fromLatin1(name);
            const QString value = settings.read(key);
            require(!value.contains(QChar(u'\0')), "a value with a NUL");
            require(value.toUtf8().size() <= 1024, "a value longer than 1,024 bytes");
            copy.write(key, value);
        }
        const std::uint8_t model = vm::ParseStoredModelCode(settings.read(QStringLiteral("model")).toStdString());
        require(knownModelCode(model), "a stored model that is no model code");
        for (const QString& number : settings.read(QStringLiteral("SeveralPorts")).split(QLatin1Char(','))) {
            (void)number.trimmed().toInt();
        }
        vm::AppSettings reopened(copyPath);
        for (const char* name : kNames) {
            const QString key = QString::fromLatin1(name);
            require(reopened.read(key) == settings.read(key), "a value written back reads back otherwise");
        }
    }
    QFile::remove(path);
    QFile::remove(copyPath);
    return 0;
}
