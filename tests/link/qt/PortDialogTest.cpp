// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QSet>
#include <QtTest/QTest>

#include "PortCatalog.h"
#include "PortDialog.h"
#include "PtyDevice.h"
#include "Strings.h"

namespace vm {
namespace {

const QString kMissing = QStringLiteral("/dev/does-not-exist");

QRadioButton* option(const QDialog& dialog, int port) {
    return dialog.findChild<QRadioButton*>(QStringLiteral("portOption%1").arg(port));
}

QLabel* device(const QDialog& dialog, int port) {
    return dialog.findChild<QLabel*>(QStringLiteral("deviceLabel%1").arg(port));
}

TEST(PortCatalog, NumbersOverrideThenUsbThenOthersEachByPath) {
    PortCatalog catalog({{"/dev/ttyS10", "", false},
                         {"/dev/ttyUSB1", "FT232R USB UART", true},
                         {"/dev/ttyS2", "", false},
                         {"/dev/ttyACM0", "", true},
                         {"/dev/ttyUSB0", "", true}});
    const QStringList order = {"/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyS2", "/dev/ttyS10"};
    for (int number = 1; number <= 5; ++number) {
        EXPECT_EQ(catalog.devicePath(number), order[number - 1]) << number;
    }
    for (int number : {0, 6, 20, 21}) {
        EXPECT_EQ(catalog.devicePath(number), "") << number;
    }
    EXPECT_EQ(catalog.label(2), "COM2 (/dev/ttyUSB0)");
    EXPECT_EQ(catalog.label(6), "COM6");
    EXPECT_EQ(catalog.description(3), "FT232R USB UART");

    // A detected device given explicitly moves to COM1 and is not listed twice.
    catalog.setOverride("/dev/ttyS10");
    const QStringList overridden = {"/dev/ttyS10", "/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyS2", ""};
    for (int number = 1; number <= 6; ++number) {
        EXPECT_EQ(catalog.devicePath(number), overridden[number - 1]) << number;
    }
    // An unknown device pushes the others down; a bare name is a device in /dev.
    catalog.setOverride("ttyXR7");
    EXPECT_EQ(catalog.label(1), "COM1 (/dev/ttyXR7)");
    EXPECT_EQ(catalog.devicePath(6), "/dev/ttyS10");
    catalog.setOverride("");
    EXPECT_EQ(catalog.devicePath(1), "/dev/ttyACM0");

    // Several explicit devices take COM1, COM2... in their order; a detected one is not listed twice.
    catalog.setOverrides({"ttyXR7", "/dev/ttyUSB1", "ttyXR7"});
    const QStringList several = {
        "/dev/ttyXR7", "/dev/ttyUSB1", "/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyS2", "/dev/ttyS10", ""};
    for (int number = 1; number <= 7; ++number) {
        EXPECT_EQ(catalog.devicePath(number), several[number - 1]) << number;
    }
}

// Asking the system for its devices is slow, so the main window's catalog asks only when a
// port is first wanted, once, and an explicit device given before that still comes first.
TEST(PortCatalog, DetectsOnceWhenAPortIsFirstAskedFor) {
    int detections = 0;
    PortCatalog catalog([&detections] {
        ++detections;
        return QList<SerialPortEntry>{{"/dev/ttyS0", "", false}, {"/dev/ttyUSB0", "", true}};
    });
    catalog.setOverride("ttyXR7");
    EXPECT_EQ(detections, 0);
    EXPECT_EQ(catalog.devicePath(1), "/dev/ttyXR7");
    EXPECT_EQ(detections, 1);
    EXPECT_EQ(catalog.label(2), "COM2 (/dev/ttyUSB0)");
    EXPECT_EQ(catalog.devicePath(3), "/dev/ttyS0");
    catalog.setOverride("");
    EXPECT_EQ(catalog.devicePath(1), "/dev/ttyUSB0");
    EXPECT_EQ(detections, 1);
}

TEST(PortCatalog, CanOpenOnlyAnExistingFreeDeviceAndLeavesItClosed) {
    test::PtyDevice pty;
    ASSERT_FALSE(pty.path().isEmpty());
    EXPECT_TRUE(PortCatalog::canOpen(pty.path()));
    EXPECT_TRUE(PortCatalog::canOpen(pty.path()));  // the first test did not keep it
    EXPECT_FALSE(PortCatalog::canOpen(kMissing));
    EXPECT_FALSE(PortCatalog::canOpen(""));

    QSerialPort holder(pty.path());
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    EXPECT_FALSE(PortCatalog::canOpen(pty.path()));
}

TEST(PortDialog, EnablesOpenableDevicesAndKeepsTheCurrentPortSelected) {
    test::PtyDevice first;
    test::PtyDevice second;
    ASSERT_FALSE(first.path().isEmpty() || second.path().isEmpty());
    // COM1 the missing adapter, COM2 and COM3 the pseudo-terminals in path order.
    PortCatalog catalog({{first.path(), "", false}, {second.path(), "", false}, {kMissing, "", true}});
    const QString com2 = catalog.devicePath(2);
    const QString com3 = catalog.devicePath(3);
    ASSERT_EQ(QSet<QString>({com2, com3}), QSet<QString>({first.path(), second.path()}));

    PortDialog dialog(5, catalog, Language::English);
    EXPECT_EQ(dialog.windowTitle(), "Communication Port");
    for (int port = 1; port <= 20; ++port) {
        QRadioButton* o = option(dialog, port);
        ASSERT_TRUE(o) << port;
        EXPECT_EQ(o->text(), QStringLiteral("COM%1").arg(port));
        EXPECT_EQ(o->isEnabled(), port == 2 || port == 3) << port;
        EXPECT_EQ(o->isChecked(), port == 5) << port;  // COM5 has no device but is the current port
    }
    // Each option names its device, so the cable is found at a glance.
    EXPECT_EQ(device(dialog, 1)->toolTip(), kMissing);
    EXPECT_EQ(device(dialog, 2)->text(), com2);
    EXPECT_TRUE(option(dialog, 3)->toolTip().contains(com3));
    EXPECT_EQ(device(dialog, 5)->text(), "");
    EXPECT_EQ(dialog.selectedPort(), 5);

    dialog.show();
    QTest::mouseClick(device(dialog, 3), Qt::LeftButton);  // the device line picks its option
    EXPECT_TRUE(option(dialog, 3)->isChecked());
    QTest::mouseClick(device(dialog, 1), Qt::LeftButton);  // a disabled one does not
    EXPECT_TRUE(option(dialog, 3)->isChecked());
    QTest::mouseClick(option(dialog, 2), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedPort(), 2);
}

TEST(PortDialog, OverrideIsComOneAndTextsFollowTheLanguage) {
    test::PtyDevice cable;
    test::PtyDevice other;
    ASSERT_FALSE(cable.path().isEmpty() || other.path().isEmpty());
    PortCatalog catalog({{other.path(), "", true}});
    catalog.setOverride(cable.path());

    PortDialog dialog(1, catalog, Language::Chinese);
    EXPECT_EQ(dialog.windowTitle(), "通信端口");
    EXPECT_EQ(dialog.findChild<QPushButton*>("okButton")->text(), "确定");
    EXPECT_EQ(dialog.findChild<QPushButton*>("cancelButton")->text(), "取消");
    EXPECT_EQ(device(dialog, 1)->text(), cable.path());
    EXPECT_EQ(device(dialog, 2)->text(), other.path());
    EXPECT_TRUE(option(dialog, 1)->isEnabled());
    EXPECT_TRUE(option(dialog, 1)->isChecked());
    EXPECT_FALSE(option(dialog, 3)->isEnabled());

    dialog.show();
    QTest::mouseClick(option(dialog, 2), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace vm
