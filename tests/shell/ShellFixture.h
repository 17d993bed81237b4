#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <map>
#include <memory>

#include "AppSettings.h"
#include "AppState.h"
#include "ImageFile.h"
#include "MainWindow.h"
#include "ScriptedPrompter.h"
#include "Strings.h"

namespace vm::test {

/** A main window started on a throw-away settings file, with a scripted prompter. */
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    void TearDown() override {
        if (window) {
            window->hide();
        }
        window.reset();
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString settingsPath() const { return path(QStringLiteral("settings.ini")); }

    /** Stores the given values, then starts the program on them. */
    MainWindow& start(const std::map<QString, QString>& stored = {}) {
        {
            QSettings ini(settingsPath(), QSettings::IniFormat);
            for (const auto& [name, value] : stored) {
                ini.setValue(name, value);
            }
        }
        settings = std::make_unique<AppSettings>(settingsPath());
        window = std::make_unique<MainWindow>(state, prompter, *settings);
        window->show();
        return *window;
    }

    /** Starts as start() does, in an active window of a fixed size, so that shortcuts reach it. */
    void startActive(const std::map<QString, QString>& stored = {}) {
        start(stored);
        window->resize(1200, 800);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void writeFile(const QString& name, const Bytes& bytes) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }

    Bytes readFile(const QString& name) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        return Bytes(data.begin(), data.end());
    }

    AppState state;
    ScriptedPrompter prompter;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<MainWindow> window;

private:
    QTemporaryDir m_dir;
};

}  // namespace vm::test
