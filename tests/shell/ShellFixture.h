// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <functional>
#include <map>
#include <memory>

#include "AppSettings.h"
#include "ChannelTableModel.h"
#include "Configuration.h"
#include "Document.h"
#include "FileCommands.h"
#include "ImageFile.h"
#include "MainWindow.h"
#include "RadioCommands.h"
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
        window = std::make_unique<MainWindow>(prompter, *settings);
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

    /** The open configuration, as the windows see it. */
    Document& document() { return window->document(); }
    const RadioImage& image() { return window->document().image(); }
    /** A change to the image made as one edit, as the memory map makes it. */
    void editImage(const std::function<void(RadioImage&)>& change) {
        document().edit({EditKind::MemoryMap},
                        [&change](Configuration& configuration) { change(configuration.image()); });
    }

    /** The text grid cell (row 1-203, column 1-9) shows. */
    QString gridText(int row, int column) const {
        return window->channelWindow()->model()->index(row - 1, column).data().toString();
    }
    /** Opens the grid's editor on a frequency or name cell by typing `text` into it, not yet committed. */
    void startTyping(int row, int column, const QString& text) {
        ChannelWindow* channels = window->channelWindow();
        channels->setCurrentCell(row, column);
        QTest::keyClicks(channels->grid(), text.left(1));  // the first key opens the editor
        QTest::keyClicks(channels->textEditor(), text.mid(1));
    }
    /** Types `text` into a frequency or name cell and commits it with Enter, as a user does. */
    void typeIntoCell(int row, int column, const QString& text) {
        startTyping(row, column, text);
        QTest::keyClick(window->channelWindow()->textEditor(), Qt::Key_Return);
    }

    ScriptedPrompter prompter;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<MainWindow> window;

private:
    QTemporaryDir m_dir;
};

}  // namespace vm::test
