// SPDX-License-Identifier: GPL-3.0-or-later

#include "Application.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string_view>

#include "ActivationRepaintFilter.h"
#include "AppIcon.h"
#include "AppSettings.h"
#include "FileCommands.h"
#include "FirstPaintWatch.h"
#include "MainWindow.h"
#include "Prompter.h"
#include "RadioCommands.h"
#include "VmVersion.h"

namespace vm {

namespace {

// --help and --version only print, so they must work without a display too: in a terminal, over
// ssh, in a package check. The value of an option that takes one is skipped ("--settings -v").
bool onlyPrints(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--") {
            return false;
        }
        if (word == "--settings" || word == "--port") {
            ++i;
        } else if (word == "-h" || word == "-?" || word == "--help" || word == "--help-all" || word == "-v" ||
                   word == "--version") {
            return true;
        }
    }
    return false;
}

// How long --quit-when-shown waits for the main window to be painted on the screen.
constexpr int kShownTimeoutMs = 30000;

// The address given to libdbus when there is no session bus: one it turns down at once.
constexpr char kNoBusAddress[] = "disabled:";

}  // namespace

bool SessionBusAvailable() {
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) {
        return true;
    }
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat bus {};
    return !runtime.isEmpty() && ::stat((runtime + "/bus").constData(), &bus) == 0 && S_ISSOCK(bus.st_mode) &&
           bus.st_uid == ::getuid();
}

int RunVmprog(int argc, char** argv) {
    // Help and version need no display: render offscreen unless a platform was chosen.
    if (onlyPrints(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Without a session bus Qt on a display still asks for one (for a global menu bar, for the
    // accessibility bus), and libdbus answers by forking dbus-launch to start one, in front of
    // the first paint and for nothing. The menu bar stays in the window, as it does anyway
    // without a bus, and libdbus gets an address it turns down at once and keeps that answer;
    // the variable goes again once the window is built, so that programs started from here see
    // the environment they would have seen. Offscreen, Qt asks for no bus.
    const bool noSessionBus = !SessionBusAvailable() && qgetenv("QT_QPA_PLATFORM") != "offscreen";
    if (noSessionBus) {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
        qputenv("DBUS_SESSION_BUS_ADDRESS", kNoBusAddress);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vmprog"));
    QApplication::setOrganizationName(QStringLiteral("Velmar"));
    QApplication::setApplicationVersion(QStringLiteral(VMPROG_VERSION));
    QApplication::setWindowIcon(AppIcon(QStringLiteral("tree-root")));
    app.installEventFilter(new ActivationRepaintFilter(&app));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("VM40/VM50 radio programming software"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"),
        QStringLiteral("Keep the settings in this INI file instead of the user's (also: %1).")
            .arg(QString::fromLatin1(AppSettings::kOverrideVariable)),
        QStringLiteral("file"));
    const QCommandLineOption portOption(
        QStringLiteral("port"),
        QStringLiteral("Serial device of the clone cable; it becomes COM1 (e.g. the simulator's)."),
        QStringLiteral("device"));
    const QCommandLineOption quitOption(QStringLiteral("quit-when-shown"),
                                        QStringLiteral("Exit once the main window is painted on the screen (timing)."));
    parser.addOptions({settingsOption, portOption, quitOption});
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("An image file (.tw) to open."),
                                 QStringLiteral("[file.tw]"));
    parser.process(app);

    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "vmprog: give at most one file to open\n");
        return 2;
    }

    AppSettings settings(parser.value(settingsOption));
    QtPrompter prompter;
    MainWindow window(prompter, settings);
    if (noSessionBus) {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");  // Qt has asked while the window was built
    }
    if (parser.isSet(portOption)) {
        window.radio().setPortOverride(parser.value(portOption));
    }
    std::unique_ptr<FirstPaintWatch> shown;
    if (parser.isSet(quitOption)) {
        shown = std::make_unique<FirstPaintWatch>(window);
    }
    window.show();
    // Work left unsaved by an earlier run comes first; taken, it is not replaced by the file.
    const bool restored = window.files().offerRecovery();
    if (!files.isEmpty() && !restored) {
        window.files().openFile(files.front());
    }
    if (shown) {
        // It goes once it is on the screen as it is now, the file opened included, and from the
        // event loop, so that closing the last window ends the program.
        const auto quit = [&window] { QTimer::singleShot(0, &window, &QWidget::close); };
        if (shown->isPainted()) {
            window.repaint();  // exposed before the file or the recovered work came in
            QGuiApplication::sync();
            quit();
        } else {
            QObject::connect(shown.get(), &FirstPaintWatch::painted, &window, quit);
            // A window that never reaches the screen (started minimised, say) is a failure to
            // report, not a run to wait on for ever.
            QTimer::singleShot(kShownTimeoutMs, shown.get(), [] {
                std::fprintf(stderr, "vmprog: the main window was not painted on the screen\n");
                QCoreApplication::exit(1);
            });
        }
    }
    return QApplication::exec();
}

}  // namespace vm
