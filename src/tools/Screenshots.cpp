// SPDX-License-Identifier: GPL-3.0-or-later

// Renders the main window, its menus and every dialog into PNG files, for the README and the
// help pages: vmprog-screenshots FOLDER. A tool of the build, not part of the program.

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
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
#include <vector>

#include "AboutDialog.h"
#include "AppIcon.h"
#include "AppSettings.h"
#include "CallListDialog.h"
#include "ChannelCsv.h"
#include "ChannelEditDialog.h"
#include "ChannelRecord.h"
#include "ChannelRows.h"
#include "CommunicationNote.h"
#include "CompareDialog.h"
#include "ConfigTextCommands.h"
#include "CsvImportDialog.h"
#include "DtmfDialog.h"
#include "DtmfSpecialCallDialog.h"
#include "EmergencyDialog.h"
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
#include "RadioCommands.h"
#include "RadioInfoWindow.h"
#include "ScanDialog.h"
#include "TwoToneDialog.h"
#include "WriteSeveralDialog.h"

namespace vm {

namespace {

// Shows the widget and lets five rounds of pending events run, so layout and first paints are done
// before the grab. It reports "wrote" on stdout or "cannot write" on stderr. The result goes back
// to the caller, which folds it into its overall outcome.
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
    // The layout width matches the image width, so text wraps as on a page. The 720-pixel height
    // keeps only the top of the report, because drawContents clips to that rectangle.
    QTextDocument report;
    report.setHtml(ReportHtml(document, QStringLiteral("fleet.tw")));
    report.setTextWidth(1100);
    QImage page(1100, 720, QImage::Format_RGB32);
    // A fresh RGB32 image holds undefined pixels; white gives the page background behind the
    // report's HTML.
    page.fill(Qt::white);
    QPainter painter(&page);
    report.drawContents(&painter, QRectF(0, 0, 1100, 720));
    // The painter must release the image before it is saved.
    painter.end();
    const bool ok = page.save(path, "PNG");
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "cannot write", qPrintable(path));
    return ok;
}

// The main window with four channel rows selected and the grid's row menu open over them.
bool saveRowMenu(MainWindow& window, const QString& path) {
    ChannelWindow* channels = window.channelWindow();
    // Without a channel window there is nothing to picture; returning true keeps a missing shot
    // from failing the whole run.
    if (channels == nullptr) {
        return true;
    }
    auto* grid = static_cast<GridView*>(channels->grid());
    QAbstractItemModel* model = grid->model();
    // Rows 2 to 5 are the four rows selected, with row 5's name cell passed as the current cell.
    grid->selectRows(2, 5, model->index(5, kColName));
    // The menu opens over the centre of row 4's name cell, which lies inside the selection.
    const QPoint at = grid->visualRect(model->index(4, kColName)).center();
    channels->openRowMenu(grid->viewport()->mapToGlobal(at));
    QMenu* menu = channels->rowMenu();
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
    // The row menu is a popup window of its own, so window.grab() leaves it out. The menu's own
    // grab is painted onto the shot at its global position mapped into window coordinates.
    QPixmap shot = window.grab();
    QPainter painter(&shot);
    painter.drawPixmap(window.mapFromGlobal(menu->pos()), menu->grab());
    painter.end();
    menu->hide();
    // Row 0 becomes current, so later pictures of the main window do not carry the four-row
    // selection.
    grid->setCurrentIndex(model->index(0, kColRx));  // the selection goes again
    const bool ok = shot.save(path, "PNG");
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "cannot write", qPrintable(path));
    return ok;
}

// vmprog-sim beside the program, or where the build tree puts it.
QString simulatorProgram() {
    // The program's own folder is tried first, then ../sim beside it. The first executable
    // candidate wins; with neither, the result is an empty string.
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
bool saveSeveralRadios(const Document& document, Prompter& prompter, QWidget* parent, const QString& path) {
    const QString program = simulatorProgram();
    // A missing simulator skips this picture with a note and still returns true, so a build
    // without vmprog-sim does not fail the run.
    if (program.isEmpty()) {
        std::fprintf(stderr, "skipped %s: vmprog-sim not found\n", qPrintable(path));
        return true;
    }
    // The third radio takes the model the document does not use: VM50 when the document is a VM40,
    // and VM40 otherwise.
    const std::uint8_t otherBand = document.modelCode() == kModelVM40 ? kModelVM50 : kModelVM40;
    std::vector<std::unique_ptr<QProcess>> sims;
    QList<WriteSeveralDialog::Port> ports;
    // Three simulators start: two of the document's model and one of the other band, in that
    // order.
    for (const std::uint8_t model : {document.modelCode(), document.modelCode(), otherBand}) {
        auto sim = std::make_unique<QProcess>();
        sim->start(program, {QStringLiteral("--quiet"), QStringLiteral("--no-pacing"), QStringLiteral("--model"),
                             QString::number(model)});
        // The simulator's first line is its device.
        while (sim->waitForReadyRead(5000) && !sim->canReadLine()) {
        }
        // An empty line means no readable line came before a 5-second wait ran out. The run stops
        // there with false.
        const QString device = QString::fromLocal8Bit(sim->readLine()).trimmed();
        if (device.isEmpty()) {
            std::fprintf(stderr, "cannot write %s: vmprog-sim did not start\n", qPrintable(path));
            return false;
        }
        // Ports are numbered 1, 2, 3 in the order their simulators started.
        ports.append({static_cast<int>(ports.size()) + 1, device});
        sims.push_back(std::move(sim));
    }
    WriteSeveralDialog window(document.image(), document.modelCode(), ports, true, document.language(), prompter,
                              parent);
    QEventLoop loop;
    // The loop ends either when the dialog reports its run finished or after 60 seconds, whichever
    // comes first.
    QObject::connect(&window, &WriteSeveralDialog::runFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    window.show();
    loop.exec();
    // A run still going after the timeout gives false without a grab, because the && stops before
    // saveGrab.
    const bool ok = !window.running() && saveGrab(window, path);
    // Each simulator is asked to terminate and given up to 5 seconds to exit.
    for (const auto& sim : sims) {
        sim->terminate();
        sim->waitForFinished(5000);
    }
    return ok;
}

}  // namespace

// Returns 1 when the folder cannot be made or any picture fails, and 0 otherwise. Skipped pictures
// count as success.
int takeScreenshots(const QString& dir) {
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "vmprog-screenshots: cannot create %s\n", qPrintable(dir));
        return 1;
    }
    // Pictures never touch the user's settings: a throw-away store starts on the VM40.
    QTemporaryDir scratch;
    // The settings file lives in a QTemporaryDir, which is deleted when this function returns.
    AppSettings settings(scratch.filePath(QStringLiteral("settings.ini")));
    settings.write(QStringLiteral("Model"), QStringLiteral("3"));
    QtPrompter prompter;
    MainWindow window(prompter, settings);
    window.resize(1280, 800);
    window.dispatch(Command::DemoData);
    // One grid edit, so that the Edit menu's picture names what Undo takes back.
    Document& document = window.document();
    // The change goes through document.edit as a GridCell edit of row 13's receive column, so it
    // is recorded like an edit made in the grid.
    document.edit({EditKind::GridCell, 13, kColRx}, [&document](Configuration& configuration) {
        EnterRx(configuration, ChannelText(configuration, document.text()), 13, "146.52");
    });

    // Each step is written as save(...) && ok, not ok && save(...), so one failed picture does not
    // short-circuit the pictures after it.
    bool ok = true;
    // English goes first; Chinese is dispatched once and stays for the rest of the run, including
    // the second loop.
    for (const char* code : {"en", "zh"}) {
        if (std::strcmp(code, "zh") == 0) {
            window.dispatch(Command::Chinese);
        }
        // For example, "main" plus this suffix gives "main-en.png" on the first pass.
        const QString suffix = QLatin1Char('-') + QLatin1String(code) + QStringLiteral(".png");
        ok = saveGrab(window, QDir(dir).filePath(QStringLiteral("main") + suffix)) && ok;
        ok = saveRowMenu(window, QDir(dir).filePath(QStringLiteral("rows") + suffix)) && ok;
        // The Edit menu is found by its object name; when no such menu exists its picture is
        // simply skipped.
        if (auto* edit = window.findChild<QMenu*>(QStringLiteral("editMenu"))) {
            // Popping up the menu at the window's top-left corner makes it visible so it can be
            // grabbed on its own.
            edit->popup(window.mapToGlobal(QPoint(0, 0)));
            ok = saveGrab(*edit, QDir(dir).filePath(QStringLiteral("edit-menu") + suffix)) && ok;
            edit->hide();
        }
        // Configuration, text context and language are read again on each pass, after any switch
        // of language.
        const Configuration& config = document.configuration();
        const TextContext& context = document.text();
        const Language language = document.language();
        ModelDialog model(document.modelCode(), language, prompter, &window);
        ok = saveGrab(model, QDir(dir).filePath(QStringLiteral("model") + suffix)) && ok;
        AboutDialog about(language, &window);
        ok = saveGrab(about, QDir(dir).filePath(QStringLiteral("about") + suffix)) && ok;
        FunctionSetupDialog options(config, context, &window);
        ok = saveGrab(options, QDir(dir).filePath(QStringLiteral("functions") + suffix)) && ok;
        KeyLockDialog keys(config, context, &window);
        ok = saveGrab(keys, QDir(dir).filePath(QStringLiteral("key-lock") + suffix)) && ok;
        ScanDialog scan(config, context, &window);
        ok = saveGrab(scan, QDir(dir).filePath(QStringLiteral("scan") + suffix)) && ok;
        EmergencyDialog emergency(config, context, &window);
        ok = saveGrab(emergency, QDir(dir).filePath(QStringLiteral("emergency") + suffix)) && ok;
        int lastMemory = 0;
        DtmfDialog dtmf(config, context, prompter, lastMemory, &window);
        ok = saveGrab(dtmf, QDir(dir).filePath(QStringLiteral("dtmf") + suffix)) && ok;
        DtmfSpecialCallDialog special(QStringLiteral("001"), language, &window);
        ok = saveGrab(special, QDir(dir).filePath(QStringLiteral("special-call") + suffix)) && ok;
        TwoToneDialog twoTone(config, context, &window);
        ok = saveGrab(twoTone, QDir(dir).filePath(QStringLiteral("two-tone") + suffix)) && ok;
        // Index 1 selects the dialog's second tab, saved as the "two-tone-dec" picture.
        twoTone.findChild<QTabWidget*>(QStringLiteral("tabs"))->setCurrentIndex(1);
        ok = saveGrab(twoTone, QDir(dir).filePath(QStringLiteral("two-tone-dec") + suffix)) && ok;
        {
            // The braces destroy each dialog before the next one is built.
            FiveToneDialog fiveTone(config, context, prompter, &window);
            ok = saveGrab(fiveTone, QDir(dir).filePath(QStringLiteral("five-tone") + suffix)) && ok;
        }
        {
            // A few entries for the picture, in the dialog's copy only.
            Configuration withNotes = config;
            // The call list is decoded from the copy's image, three entries are set, and it is
            // encoded back into the same copy.
            CommunicationNote note = CommunicationNote::decode(withNotes.image());
            note.entries[0] = {"10001", "BASE"};
            note.entries[1] = {"10002", "CAR2"};
            note.entries[2] = {"20010", "DEPOT"};
            note.encode(withNotes.image());
            QString noteFile = QStringLiteral("new");
            CallListDialog notes(withNotes, context, prompter, noteFile, &window);
            ok = saveGrab(notes, QDir(dir).filePath(QStringLiteral("note") + suffix)) && ok;
        }
        BotEotCallDialog botCall(FiveToneSpecialCall::kBot, QStringLiteral("12345"), language, prompter, &window);
        ok = saveGrab(botCall, QDir(dir).filePath(QStringLiteral("five-tone-special") + suffix)) && ok;
        FiveToneCodeTable table;
        CodeCallDialog codeCall(table, 1, language, prompter, &window);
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
                config, context);
            CsvImportDialog preview(import, config, context, &window);
            ok = saveGrab(preview, QDir(dir).filePath(QStringLiteral("csv-import") + suffix)) && ok;
        }
        // A demo channel with a tone.
        ChannelEditDialog edit(ChannelEditValue::decode(config, 3), config, context, 3, prompter, &window);
        ok = saveGrab(edit, QDir(dir).filePath(QStringLiteral("edit") + suffix)) && ok;
    }
    // This pass hands the language to each window directly, so both languages are drawn whatever
    // language the main window is in.
    for (Language language : {Language::English, Language::Chinese}) {
        const QString suffix = language == Language::English ? QStringLiteral("-en.png") : QStringLiteral("-zh.png");
        RadioImage identified = document.image();
        const std::string date = "2026-11-28";
        // A copy of the image gets its production-date field filled, so the information window has
        // a value to show.
        std::copy(date.begin(), date.end(), mem::FieldBytes(identified, mem::kProductionDate).begin());
        RadioInfoWindow information(identified, language, &window);
        ok = saveGrab(information, QDir(dir).filePath(QStringLiteral("radio-info") + suffix)) && ok;
        const PortCatalog& catalog = window.radio().ports();
        // Port 1 is chosen when the catalog has a device path for it; otherwise port 3.
        PortDialog ports(catalog.devicePath(1).isEmpty() ? 3 : 1, catalog, language, &window);
        ok = saveGrab(ports, QDir(dir).filePath(QStringLiteral("port") + suffix)) && ok;
        ok = saveSeveralRadios(document, prompter, &window, QDir(dir).filePath(QStringLiteral("several") + suffix)) &&
             ok;
        {
            // The configuration against a copy with a few changes, as Compare With shows it.
            RadioImage other = document.image();
            // The copy differs in five places: channel 3's power, channel 5's name, row 8 stored
            // empty, the beep setting toggled (1 - beep swaps 0 and 1), and the starting text.
            MutableChannelView(ChannelRecord(other, 3)).set(mem::rec::kPower, 2);
            const ChannelName gate = ChannelText::nameBytes("GATE");
            std::copy(gate.begin(), gate.end(), ChannelAt(other, 5).name().begin());
            StoreEmptyRow(other, 8);
            OptionSettings options = OptionSettings::decode(other);
            options.beep = 1 - options.beep;
            options.startingText = "FLEET 2";
            options.encode(other);
            CompareDialog compare(document.image(), other, QStringLiteral("fleet-2027.tw"), language, &window);
            ok = saveGrab(compare, QDir(dir).filePath(QStringLiteral("compare") + suffix)) && ok;
        }
        ok = saveReportPage(window.document(), QDir(dir).filePath(QStringLiteral("report") + suffix)) && ok;
    }
    MemoryMapDialog map(window.document().image(), &window);
    // Integer division by the row size gives the map row holding the first channel record's
    // address.
    const int firstChannelRow = static_cast<int>(mem::kMemoryChannelRecords.address / kImageRowSize);
    map.grid()->setCurrentIndex(map.grid()->model()->index(firstChannelRow, 3));
    // The memory map is saved once, without a language suffix.
    ok = saveGrab(map, QDir(dir).filePath(QStringLiteral("memory-map.png"))) && ok;
    window.hide();
    return ok ? 0 : 1;
}

}  // namespace vm

// The offscreen platform is set before QApplication is built, unless the environment already names
// a platform. A wrong argument count exits with 2.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");  // pictures need no display
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vmprog"));
    QApplication::setWindowIcon(vm::AppIcon(QStringLiteral("tree-root")));
    if (argc != 2) {
        std::fprintf(stderr, "usage: vmprog-screenshots FOLDER\n");
        return 2;
    }
    return vm::takeScreenshots(QString::fromLocal8Bit(argv[1]));
}
