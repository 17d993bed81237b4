// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QApplication>

namespace {

QtMessageHandler g_standardHandler = nullptr;

// The offscreen platform reports every window feature it lacks; those lines only hide real output.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.startsWith(QLatin1String("This plugin does not support")) && g_standardHandler) {
        g_standardHandler(type, context, message);
    }
}

}  // namespace

// Widget tests share one application object, rendered offscreen unless VM_TEST_QPA_PLATFORM
// names another platform (scripts/xvfb-run.sh runs them on a private X server with it).
int main(int argc, char** argv) {
    g_standardHandler = qInstallMessageHandler(quietHandler);
    const QByteArray platform = qgetenv("VM_TEST_QPA_PLATFORM");
    if (!platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", platform);
    } else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qunsetenv("VMPROG_SETTINGS");  // never the developer's own settings
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
