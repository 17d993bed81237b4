#include "Application.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "AboutDialog.h"
#include "ActivationRepaintFilter.h"
#include "AppIcon.h"
#include "AppSettings.h"
#include "AppState.h"
#include "Bands.h"
#include "CallListDialog.h"
#include "ChannelCsv.h"
#include "ChannelEditDialog.h"
#include "ChannelRecord.h"
#include "ChannelTable.h"
#include "ChannelWindow.h"
#include "CommunicationNote.h"
#include "CompareDialog.h"
#include "ConfigTextCommands.h"
#include "CsvImportDialog.h"
#include "DtmfDialog.h"
#include "DtmfSpecialCallDialog.h"
#include "EmergencyDialog.h"
#include "FirstPaintWatch.h"
#include "FiveToneDialog.h"
#include "FiveToneSpecialCallDialog.h"
#include "FunctionSetupDialog.h"
#include "GridView.h"
#include "KeyLockDialog.h"
#include "MainWindow.h"
#include "MemoryMap.h"
#include "MemoryMapDialog.h"
#include "ModelDialog.h"
#include "OptionSettings.h"
#include "PortDialog.h"
#include "Prompter.h"
#include "RadioInfoWindow.h"
#include "ScanDialog.h"
#include "Strings.h"
#include "TwoToneDialog.h"
#include "VmVersion.h"
#include "WriteSeveralDialog.h"

namespace vm {

namespace {

bool hasArgument(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0 || std::strncmp(argv[i], name, std::strlen(name)) == 0) {
            return true;
        }
    }
    return false;
}

// --help and --version only print, so they must work without a display too: in a terminal, over
// ssh, in a package check. The value of an option that takes one is skipped ("--settings -v").
bool onlyPrints(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--") {
            return false;
        }
        if (word == "--settings" || word == "--screenshot" || word == "--port") {
            ++i;
        } else if (word == "-h" || word == "-?" || word == "--help" || word == "--help-all" || word == "-v" ||
                   word == "--version") {
            return true;
        }
    }
    return false;
}

bool saveGrab(QWidget& widget, const QString& path) {
    widget.show();
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
    const bool ok = widget.grab().save(path, "PNG");
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "cannot write", qPrintable(path));
    return ok;
}

// The top of the report's first page, as it prints.
bool saveReportPage(const Document& document, const QString& path) {
    QTextDocument report;
    report.setHtml(ReportHtml(document, QStringLiteral("fleet.tw")));
    report.setTextWidth(1100);
    QImage page(1100, 720, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    report.drawContents(&painter, QRectF(0, 0, 1100, 720));
    painter.end();
    const bool ok = page.save(path, "PNG");
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "cannot write", qPrintable(path));
    return ok;
}

// The main window with four channel rows selected and the grid's row menu open over them.
bool saveRowMenu(MainWindow& window, const QString& path) {
    ChannelWindow* channels = window.channelWindow();
    if (channels == nullptr) {
        return true;
    }
    auto* grid = static_cast<GridView*>(channels->grid());
    QAbstractItemModel* model = grid->model();
    grid->selectRows(2, 5, model->index(5, kColName));
    const QPoint at = grid->visualRect(model->index(4, kColName)).center();
    channels->openRowMenu(grid->viewport()->mapToGlobal(at));
    QMenu* menu = channels->rowMenu();
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
    QPixmap shot = window.grab();
    QPainter painter(&shot);
    painter.drawPixmap(window.mapFromGlobal(menu->pos()), menu->grab());
    painter.end();
    menu->hide();
    grid->setCurrentIndex(model->index(0, kColRx));  // the selection goes again
    const bool ok = shot.save(path, "PNG");
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "cannot write", qPrintable(path));
    return ok;
}

// vmprog-sim beside the program, or where the build tree puts it.
QString simulatorProgram() {
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate :
         {here.filePath(QStringLiteral("vmprog-sim")), here.filePath(QStringLiteral("../sim/vmprog-sim"))}) {
        if (QFileInfo(candidate).isExecutable()) {
            return QDir::cleanPath(candidate);
        }
    }
    return {};
}

// The several-radios window at the end of a run against simulators: two radios written and
// verified, one of another band.
bool saveSeveralRadios(const AppState& state, Prompter& prompter, QWidget* parent, const QString& path) {
    const QString program = simulatorProgram();
    if (program.isEmpty()) {
        std::fprintf(stderr, "skipped %s: vmprog-sim not found\n", qPrintable(path));
        return true;
    }
    const std::uint8_t otherBand = state.modelCode() == kModelVM40 ? kModelVM50 : kModelVM40;
    std::vector<std::unique_ptr<QProcess>> sims;
    QList<WriteSeveralDialog::Port> ports;
    for (const std::uint8_t model : {state.modelCode(), state.modelCode(), otherBand}) {
        auto sim = std::make_unique<QProcess>();
        sim->start(program, {QStringLiteral("--quiet"), QStringLiteral("--no-pacing"), QStringLiteral("--model"),
                             QString::number(model)});
        // The simulator's first line is its device.
        while (sim->waitForReadyRead(5000) && !sim->canReadLine()) {
        }
        const QString device = QString::fromLocal8Bit(sim->readLine()).trimmed();
        if (device.isEmpty()) {
            std::fprintf(stderr, "cannot write %s: vmprog-sim did not start\n", qPrintable(path));
            return false;
        }
        ports.append({static_cast<int>(ports.size()) + 1, device});
        sims.push_back(std::move(sim));
    }
    WriteSeveralDialog window(state.image(), state.modelCode(), ports, true, state.language(), prompter, parent);
    QEventLoop loop;
    QObject::connect(&window, &WriteSeveralDialog::runFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    window.show();
    loop.exec();
    const bool ok = !window.running() && saveGrab(window, path);
    for (const auto& sim : sims) {
        sim->terminate();
        sim->waitForFinished(5000);
    }
    return ok;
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

int TakeScreenshots(const QString& dir) {
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "vmprog: cannot create %s\n", qPrintable(dir));
        return 1;
    }
    // Pictures never touch the user's settings: a throw-away store starts on the VM40.
    QTemporaryDir scratch;
    AppSettings settings(scratch.filePath(QStringLiteral("settings.ini")));
    settings.write(QStringLiteral("Model"), QStringLiteral("3"));
    AppState state;
    QtPrompter prompter;
    MainWindow window(state, prompter, settings);
    window.resize(1280, 800);
    window.dispatch(QStringLiteral("miIni"));
    // One grid edit, so that the Edit menu's picture names what Undo takes back.
    Document& document = window.document();
    document.editRows(13, 13, [](ChannelTable& table, AppState& edited) { table.setChannelRx(edited, 13, "146.52"); });
    document.storeRow(13);
    document.recordStep({EditKind::GridCell, 13, kColRx});

    bool ok = true;
    for (const char* language : {"en", "zh"}) {
        if (std::strcmp(language, "zh") == 0) {
            window.dispatch(QStringLiteral("miChinese"));
        }
        const QString suffix = QLatin1Char('-') + QLatin1String(language) + QStringLiteral(".png");
        ok = saveGrab(window, QDir(dir).filePath(QStringLiteral("main") + suffix)) && ok;
        ok = saveRowMenu(window, QDir(dir).filePath(QStringLiteral("rows") + suffix)) && ok;
        if (auto* edit = window.findChild<QMenu*>(QStringLiteral("miEdit"))) {
            edit->popup(window.mapToGlobal(QPoint(0, 0)));
            ok = saveGrab(*edit, QDir(dir).filePath(QStringLiteral("edit-menu") + suffix)) && ok;
            edit->hide();
        }
        ModelDialog model(window.document(), prompter, &window);
        ok = saveGrab(model, QDir(dir).filePath(QStringLiteral("model") + suffix)) && ok;
        AboutDialog about(state.language(), &window);
        ok = saveGrab(about, QDir(dir).filePath(QStringLiteral("about") + suffix)) && ok;
        FunctionSetupDialog options(state, &window);
        ok = saveGrab(options, QDir(dir).filePath(QStringLiteral("functions") + suffix)) && ok;
        KeyLockDialog keys(state, &window);
        ok = saveGrab(keys, QDir(dir).filePath(QStringLiteral("key-lock") + suffix)) && ok;
        ScanDialog scan(state, &window);
        ok = saveGrab(scan, QDir(dir).filePath(QStringLiteral("scan") + suffix)) && ok;
        EmergencyDialog emergency(state, &window);
        ok = saveGrab(emergency, QDir(dir).filePath(QStringLiteral("emergency") + suffix)) && ok;
        DtmfDialog dtmf(state, prompter, &window);
        ok = saveGrab(dtmf, QDir(dir).filePath(QStringLiteral("dtmf") + suffix)) && ok;
        DtmfSpecialCallDialog special(QStringLiteral("001"), state.language(), &window);
        ok = saveGrab(special, QDir(dir).filePath(QStringLiteral("special-call") + suffix)) && ok;
        TwoToneDialog twoTone(state, &window);
        ok = saveGrab(twoTone, QDir(dir).filePath(QStringLiteral("two-tone") + suffix)) && ok;
        twoTone.findChild<QTabWidget*>(QStringLiteral("tabs"))->setCurrentIndex(1);
        ok = saveGrab(twoTone, QDir(dir).filePath(QStringLiteral("two-tone-dec") + suffix)) && ok;
        {
            FiveToneDialog fiveTone(state, prompter, &window);
            ok = saveGrab(fiveTone, QDir(dir).filePath(QStringLiteral("five-tone") + suffix)) && ok;
        }  // closed before the next picture: it gives the image back its committed contents
        {
            // A few entries for the picture; closing the dialog takes them back.
            CommunicationNote note = CommunicationNote::decode(state.image());
            note.entries[0] = {"10001", "BASE"};
            note.entries[1] = {"10002", "CAR2"};
            note.entries[2] = {"20010", "DEPOT"};
            note.encode(state.image());
            CallListDialog notes(state, prompter, &window);
            ok = saveGrab(notes, QDir(dir).filePath(QStringLiteral("note") + suffix)) && ok;
        }
        BotEotCallDialog botCall(FiveToneSpecialCall::kBot, QStringLiteral("12345"), state.language(), prompter,
                                 &window);
        ok = saveGrab(botCall, QDir(dir).filePath(QStringLiteral("five-tone-special") + suffix)) && ok;
        FiveToneCodeTable table;
        CodeCallDialog codeCall(table, 1, state.language(), prompter, &window);
        ok = saveGrab(codeCall, QDir(dir).filePath(QStringLiteral("five-tone-special-code") + suffix)) && ok;
        {
            // A list as another program writes it: a few changes and a row that cannot be taken.
            const CsvImport import = ReadChannelCsv(
                "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,Power,"
                "URCALL\n"
                "40,REPEATER,145.290000,-,0.600000,Tone,100.0,88.5,023,NN,FM,High,\n"
                "41,SIMPLEX,146.520000,,0.000000,TSQL,88.5,123.0,023,NN,NFM,5.0W,\n"
                "42,DCS,146.553000,,0.000000,DTCS,88.5,88.5,754,NR,FM,Mid,\n"
                "43,AIR,121.500000,,0.000000,,88.5,88.5,023,NN,AM,High,\n"
                "44,WX,162.550000,off,0.000000,Tone,69.4,88.5,023,NN,FM,Low,\n",
                state);
            CsvImportDialog preview(import, state.language(), &window);
            ok = saveGrab(preview, QDir(dir).filePath(QStringLiteral("csv-import") + suffix)) && ok;
        }
        state.editing().currentRow = 3;  // a demo channel with a tone
        ChannelEditDialog edit(window.document(), prompter, &window);
        ok = saveGrab(edit, QDir(dir).filePath(QStringLiteral("edit") + suffix)) && ok;
    }
    for (int language : {English, Chinese}) {
        state.setLanguage(language);
        const QString suffix = language == English ? QStringLiteral("-en.png") : QStringLiteral("-zh.png");
        RadioImage identified = state.image();
        const std::string date = "2026-11-28";
        std::copy(date.begin(), date.end(), mem::FieldBytes(identified, mem::kProductionDate).begin());
        RadioInfoWindow information(identified, language, &window);
        ok = saveGrab(information, QDir(dir).filePath(QStringLiteral("radio-info") + suffix)) && ok;
        PortDialog ports(window.ports().devicePath(1).isEmpty() ? 3 : 1, window.ports(), language, &window);
        ok = saveGrab(ports, QDir(dir).filePath(QStringLiteral("port") + suffix)) && ok;
        ok = saveSeveralRadios(state, prompter, &window, QDir(dir).filePath(QStringLiteral("several") + suffix)) && ok;
        {
            // The configuration against a copy with a few changes, as Compare With shows it.
            RadioImage other = state.image();
            MutableChannelView(ChannelRecord(other, 3)).set(mem::rec::kPower, 2);
            EncodeChannelName(ChannelRecord(other, 5), "GATE");
            StoreEmptyRow(other, 8);
            OptionSettings options = OptionSettings::decode(other);
            options.beep = 1 - options.beep;
            options.startingText = "FLEET 2";
            options.encode(other);
            CompareDialog compare(state.image(), other, QStringLiteral("fleet-2027.tw"), language, &window);
            ok = saveGrab(compare, QDir(dir).filePath(QStringLiteral("compare") + suffix)) && ok;
        }
        ok = saveReportPage(window.document(), QDir(dir).filePath(QStringLiteral("report") + suffix)) && ok;
    }
    MemoryMapDialog map(window.document(), &window);
    const int firstChannelRow = static_cast<int>(mem::kMemoryChannelRecords.address / kImageRowSize);
    map.grid()->setCurrentIndex(map.grid()->model()->index(firstChannelRow, 3));
    ok = saveGrab(map, QDir(dir).filePath(QStringLiteral("memory-map.png"))) && ok;
    window.hide();
    return ok ? 0 : 1;
}

int RunVmprog(int argc, char** argv) {
    // Screenshots, help and version need no display: render offscreen unless a platform was chosen.
    if ((hasArgument(argc, argv, "--screenshot") || onlyPrints(argc, argv)) &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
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
    const QCommandLineOption screenshotOption(
        QStringLiteral("screenshot"), QStringLiteral("Render the windows into PNG files in this folder and exit."),
        QStringLiteral("folder"));
    const QCommandLineOption portOption(
        QStringLiteral("port"),
        QStringLiteral("Serial device of the clone cable; it becomes COM1 (e.g. the simulator's)."),
        QStringLiteral("device"));
    const QCommandLineOption quitOption(QStringLiteral("quit-when-shown"),
                                        QStringLiteral("Exit once the main window is painted on the screen (timing)."));
    parser.addOptions({settingsOption, screenshotOption, portOption, quitOption});
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("An image file (.tw) to open."),
                                 QStringLiteral("[file.tw]"));
    parser.process(app);

    if (parser.isSet(screenshotOption)) {
        return TakeScreenshots(parser.value(screenshotOption));
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "vmprog: give at most one file to open\n");
        return 2;
    }

    AppSettings settings(parser.value(settingsOption));
    AppState state;
    QtPrompter prompter;
    MainWindow window(state, prompter, settings);
    if (noSessionBus) {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");  // Qt has asked while the window was built
    }
    if (parser.isSet(portOption)) {
        window.setPortOverride(parser.value(portOption));
    }
    std::unique_ptr<FirstPaintWatch> shown;
    if (parser.isSet(quitOption)) {
        shown = std::make_unique<FirstPaintWatch>(window);
    }
    window.show();
    // Work left unsaved by an earlier run comes first; taken, it is not replaced by the file.
    const bool restored = window.offerRecovery();
    if (!files.isEmpty() && !restored) {
        window.openFile(files.front());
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
