// SPDX-License-Identifier: GPL-3.0-or-later

// The floor the desktop program's start-up is measured against: the least a Qt Widgets program
// does to show a grid like the channel grid (203 rows of short texts in 11 columns, in a main
// window of the same size) and exit once it is painted on the screen, the same way
// `vmprog --quit-when-shown` does.
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>

#include "FirstPaintWatch.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    constexpr int kRows = 203;
    constexpr int kColumns = 11;
    QMainWindow window;
    auto* table = new QTableWidget(kRows, kColumns, &window);
    for (int column = 0; column < kColumns; ++column) {
        table->setHorizontalHeaderItem(column, new QTableWidgetItem(QStringLiteral("Column %1").arg(column + 1)));
    }
    for (int row = 0; row < kRows; ++row) {
        table->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        table->setItem(
            row, 1,
            new QTableWidgetItem(QStringLiteral("%1.%2").arg(400 + row).arg(row % 8 * 125, 4, 10, QLatin1Char('0'))));
        for (int column = 2; column < kColumns; ++column) {
            table->setItem(row, column, new QTableWidgetItem(QStringLiteral("T%1").arg((row + column) % 50)));
        }
    }
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);  // as the channel grid
    window.setCentralWidget(table);
    // The size vmprog gives its main window: three quarters of the screen's height, 4:3.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const int height = screen->geometry().height() * 3 / 4;
        window.resize(height / 3 * 4 + 46, height);
    }
    vm::FirstPaintWatch shown(window);
    QObject::connect(&shown, &vm::FirstPaintWatch::painted, &window,
                     [&window] { QTimer::singleShot(0, &window, &QWidget::close); });
    window.show();
    return QApplication::exec();
}
