#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "AppSettings.h"

namespace vm {
namespace {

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
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nModel=" + c.stored + "\n");
        file.close();

        const QString value = AppSettings(path).read(QStringLiteral("model"));
        EXPECT_EQ(value.toUtf8().toStdString(), c.read.toStdString()) << c.stored.size() << " stored bytes";
        EXPECT_LE(value.toUtf8().size(), 1024);
    }
}

}  // namespace
}  // namespace vm
