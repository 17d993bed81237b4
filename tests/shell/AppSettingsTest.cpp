// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "AppSettings.h"

namespace vm {
namespace {

// Writes a settings file holding `contents` into `dir` and gives its path.
QString writeSettingsFile(const QTemporaryDir& dir, const QByteArray& contents) {
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
    return path;
}

// A stored value is cut to 1,024 bytes; the cut never splits a character, so what is read is
// never longer than that and never ends in a replacement character.
TEST(AppSettings, LongValuesAreCutBeforeACharacterThatDoesNotFitWhole) {
    const QByteArray a1023(1023, 'a');
    const QByteArray a1020(1020, 'a');
    struct Case {
        QByteArray stored;  // the INI line's value, as UTF-8
        QByteArray read;
    };
    const Case cases[] = {
        {QByteArray(1024, 'a'), QByteArray(1024, 'a')},
        {QByteArray(1030, 'a'), QByteArray(1024, 'a')},
        {a1023 + "\xC3\xA9", a1023},                                     // a 2-byte character across the cut
        {a1020 + "\xE2\x82\xAC\xE2\x82\xAC", a1020 + "\xE2\x82\xAC"},    // a 3-byte one
        {a1020 + "\xF0\x9F\x93\xBB" + "b", a1020 + "\xF0\x9F\x93\xBB"},  // a 4-byte one that fits exactly
        {a1023.left(1021) + "\xF0\x9F\x93\xBB", a1023.left(1021)},       // one that does not
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = writeSettingsFile(dir, "[General]\nModel=" + c.stored + "\n");

        const QString value = AppSettings(path).read(QStringLiteral("model"));
        EXPECT_EQ(value.toUtf8().toStdString(), c.read.toStdString()) << c.stored.size() << " stored bytes";
        EXPECT_LE(value.toUtf8().size(), 1024);
    }
}

// Writing what is stored already leaves the file alone (the program writes its settings on
// every exit); a new value, or the same value under another spelling of the name, is written.
TEST(AppSettings, WritesTheFileOnlyWhenItsContentsChange) {
    struct Case {
        const char* name;
        QByteArray before;  // the file's [General] lines
        const char* key;
        const char* value;
        bool rewritten;
        QByteArray after;  // a line the file then holds
        QByteArray gone;   // and one it no longer holds
    };
    const Case cases[] = {
        {"same value", "Model=3\n", "Model", "3", false, "Model=3", "Model=4"},
        {"new value", "Model=3\n", "Model", "49", true, "Model=49", "Model=3"},
        {"new name", "Model=3\n", "language", "0", true, "language=0", "language=1"},
        {"other spelling", "Language=0\n", "language", "0", true, "language=0", "Language="},
        {"both spellings", "Language=1\nlanguage=0\n", "language", "0", true, "language=0", "Language="},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = writeSettingsFile(dir, "[General]\n" + c.before);
        QFile file(path);
        // A rewrite replaces the file; a marker left in it survives only if it is not rewritten.
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("; marker\n");
        file.close();

        AppSettings(path).write(QString::fromLatin1(c.key), QString::fromLatin1(c.value));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray contents = file.readAll();
        file.close();
        EXPECT_EQ(!contents.contains("; marker"), c.rewritten) << c.name << ":\n" << contents.toStdString();
        EXPECT_TRUE(contents.contains(c.after)) << c.name << ":\n" << contents.toStdString();
        EXPECT_FALSE(contents.contains(c.gone)) << c.name << ":\n" << contents.toStdString();
        EXPECT_EQ(AppSettings(path).read(QString::fromLatin1(c.key)), QString::fromLatin1(c.value)) << c.name;
    }
}

// Two instances of the program on one settings file: the one that exits last stores its value,
// also when that is the value it read at start-up and the other one stored another meanwhile.
TEST(AppSettings, TheLastWriteWinsWhenAnotherInstanceStoredAValueMeanwhile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    AppSettings settings(path);
    settings.write(QStringLiteral("Model"), QStringLiteral("3"));
    ASSERT_EQ(settings.read(QStringLiteral("Model")), QStringLiteral("3"));
    QFile file(path);  // the other instance, a process of its own
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[General]\nModel=49\n");
    file.close();

    settings.write(QStringLiteral("Model"), QStringLiteral("3"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Model=3"));
}

}  // namespace
}  // namespace vm
