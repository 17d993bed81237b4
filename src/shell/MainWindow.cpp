#include "MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>
#include <QTreeWidget>
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fstream>

#include "AboutDialog.h"
#include "AppIcon.h"
#include "AppSettings.h"
#include "AppState.h"
#include "BackupsDialog.h"
#include "CallListDialog.h"
#include "ChannelCsvCommands.h"
#include "ChannelWindow.h"
#include "CloneDialog.h"
#include "CloneVerify.h"
#include "CommandTable.h"
#include "CompareDialog.h"
#include "ConfigTextCommands.h"
#include "ConnectionTester.h"
#include "DtmfDialog.h"
#include "EmbeddedMessageReader.h"
#include "EmergencyDialog.h"
#include "FileIo.h"
#include "FiveToneDialog.h"
#include "FunctionSetupDialog.h"
#include "HelpWindow.h"
#include "ImageFile.h"
#include "KeyLockDialog.h"
#include "KeysAndFocus.h"
#include "LinkSession.h"
#include "LinkTrace.h"
#include "MemoryMapDialog.h"
#include "ModelDialog.h"
#include "NavigationTree.h"
#include "PortDialog.h"
#include "Prompter.h"
#include "RadioInfoWindow.h"
#include "RecoveryStore.h"
#include "ScanDialog.h"
#include "SeveralPortsDialog.h"
#include "TwoToneDialog.h"
#include "UiText.h"
#include "WriteSeveralDialog.h"

namespace vm {

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kTreeWidthTwips = 2900;
constexpr int kExtraWidthTwips = 700;
constexpr std::uint8_t kViewTree = 1;
constexpr std::uint8_t kViewToolBar = 2;
constexpr std::uint8_t kViewStatusBar = 4;
// The channel window fills the area without a frame; cascaded it is an ordinary child window
// with a title bar that can be moved and sized.
constexpr Qt::WindowFlags kFramelessChild = Qt::SubWindow | Qt::FramelessWindowHint;
constexpr Qt::WindowFlags kFramedChild =
    Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint;
const QString kUntitled = QStringLiteral("Untitled");
const QString kImageFilter = QStringLiteral("tw Files (*.tw)");
// How often unsaved work is written to the recovery file while it is pending.
constexpr int kRecoveryIntervalMs = 2 * 60 * 1000;

// The dock of the navigation tree; its own close box is reported so the view flags follow.
class BandDock : public QDockWidget {
public:
    using QDockWidget::QDockWidget;
    std::function<void()> onUserClose;

protected:
    void closeEvent(QCloseEvent* event) override {
        QDockWidget::closeEvent(event);
        if (event->isAccepted() && onUserClose) {
            onUserClose();
        }
    }
};

// Runs a command that takes the keyboard focus for itself (Save does), then gives the focus
// back to the widget that had it, so the grid answers the arrow keys again.
void keepingFocus(const std::function<void()>& command) {
    const QPointer<QWidget> focused = QApplication::focusWidget();
    command();
    if (focused && focused->isVisible() && focused->isEnabled()) {
        focused->setFocus(Qt::OtherFocusReason);
    }
}

NumberLocale numberLocaleOf(const QLocale& locale) {
    return NumberLocale{locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}

}  // namespace

MainWindow::MainWindow(AppState& state, Prompter& prompter, AppSettings& settings, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_prompter(prompter), m_settings(settings), m_document(state) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowIcon(AppIcon(QStringLiteral("tree-root")));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("windowArea"));
    setCentralWidget(m_mdi);
    m_recovery = std::make_unique<RecoveryStore>(QDir(settings.dataFolder()).filePath(QStringLiteral("recovery")));
    m_backups = std::make_unique<posix::BackupStore>(
        QFile::encodeName(QDir(settings.dataFolder()).filePath(QStringLiteral("backups"))).toStdString());
    buildCommandBar();
    buildTree();
    buildStatusBar();
    registerShellCommands();
    connect(&m_document, &Document::languageChanged, this, &MainWindow::applyLanguageToCommandBar);
    connect(&m_document, &Document::languageChanged, this, &MainWindow::fitTreePane);
    connect(&m_document, &Document::modelChanged, this, &MainWindow::setModelName);
    connect(&m_document, &Document::imageReplaced, this, &MainWindow::refreshOwnFace);
    connect(&m_document, &Document::historyChanged, this, [this] {
        updateHistoryCommands();
        updateCaption();
    });
    startUp();
    pruneBackups();
    auto* recoveryTimer = new QTimer(this);
    connect(recoveryTimer, &QTimer::timeout, this, &MainWindow::writeRecovery);
    recoveryTimer->start(kRecoveryIntervalMs);
}

MainWindow::~MainWindow() {
    delete m_channel;  // it shows the document's table: gone before the document is
}

// ---------------------------------------------------------------------------------------------
// Building the window

void MainWindow::buildCommandBar() {
    for (const MenuSpec& entry : Menus()) {
        QMenu* menu = menuBar()->addMenu(QString());
        menu->setObjectName(QString::fromLatin1(entry.objectName));
        m_menus[menu->objectName()] = menu;
    }
    m_toolBar = addToolBar(QString());
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setMovable(false);

    int lastGroup = 0;
    for (const CommandSpec& entry : Commands()) {
        const QString key = QString::fromLatin1(entry.key);
        auto* action = new QAction(this);
        action->setObjectName(key);
        action->setCheckable(entry.checkable);
        action->setEnabled(false);  // until a handler is registered
        if (entry.icon != nullptr) {
            action->setIcon(AppIcon(QString::fromLatin1(entry.icon).section(QLatin1Char('.'), 0, 0)));
        }
        if (entry.shortcut != nullptr) {
            action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
        }
        connect(action, &QAction::triggered, this, [this, key] { dispatch(key); });
        QMenu* menu = m_menus.at(QString::fromLatin1(Menus()[static_cast<std::size_t>(entry.menu)].objectName));
        if (entry.separatorBefore) {
            menu->addSeparator();
        }
        menu->addAction(action);
        if (entry.toolBarGroup != 0) {
            if (lastGroup != 0 && entry.toolBarGroup != lastGroup) {
                m_toolBar->addSeparator();
            }
            m_toolBar->addAction(action);
            lastGroup = entry.toolBarGroup;
        }
        m_actions[key] = action;
    }
}

void MainWindow::buildTree() {
    auto* dock = new BandDock(this);
    dock->setObjectName(QStringLiteral("treeDock"));
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    dock->onUserClose = [this] {
        m_state.values().viewFlags &= static_cast<std::uint8_t>(~kViewTree);
        action(QStringLiteral("miTreeView"))->setChecked(false);
    };
    m_tree = new NavigationTree(m_document, dock);
    dock->setWidget(m_tree);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    m_treeDock = dock;
    fitTreePane();
    connect(m_tree, &NavigationTree::nodeClicked, this, &MainWindow::onTreeClicked);
}

void MainWindow::buildStatusBar() {
    auto* area = new QWidget(this);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(area);
        panel->setObjectName(QStringList{QStringLiteral("datePanel"), QStringLiteral("timePanel"),
                                         QStringLiteral("portPanel"), QStringLiteral("modelPanel")}
                                 .at(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMinimumWidth(i < 3 ? 110 : 150);
        panel->setAlignment(Qt::AlignCenter);
        row->addWidget(panel, i == 3 ? 1 : 0);
        m_panels[i] = panel;
    }
    column->addLayout(row);
    m_progress = new QProgressBar(area);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(10);
    m_progress->installEventFilter(this);  // the service gesture that opens the memory map
    column->addWidget(m_progress);
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->addPermanentWidget(area, 1);
    statusBar()->setSizeGripEnabled(false);

    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &MainWindow::updateClock);
    clock->start(1000);
    updateClock();
}

void MainWindow::registerShellCommands() {
    registerCommand(QStringLiteral("miNew"), false, [this] { newFile(); });
    registerCommand(QStringLiteral("miOpen"), false, [this] { chooseAndOpenFile(); });
    // Save and Save As run their own checkpoint: it commits only what reached the file.
    registerCommand(QStringLiteral("miSave"), false, [this] { keepingFocus([this] { save(); }); });
    registerCommand(QStringLiteral("miSave As"), false, [this] { saveAs(); });
    // The import changes nothing before its preview is accepted; only then does the grid store its texts.
    registerCommand(QStringLiteral("miImportChannels"), false,
                    [this] { ImportChannels(this, m_document, m_prompter, [this] { storeGrid(); }); });
    registerCommand(QStringLiteral("miExportChannels"), false, [this] {
        storeGrid();  // the list holds what the grid shows
        ExportChannels(this, m_document, m_prompter);
    });
    registerCommand(QStringLiteral("miExportText"), false, [this] {
        storeGrid();
        ExportConfigTextFile(this, m_document, m_prompter);
    });
    registerCommand(QStringLiteral("miImportText"), false, [this] { importText(); });
    registerCommand(QStringLiteral("miCompare"), false, [this] {
        storeGrid();
        CompareWithFile(this, m_document, m_prompter);
    });
    registerCommand(QStringLiteral("miCompareRadio"), false, [this] { compareWithRadio(); });
    registerCommand(QStringLiteral("miPrint"), false, [this] {
        storeGrid();
        PrintReport(this, m_document, m_prompter, reportFileName());
    });
    registerCommand(QStringLiteral("miPrintPreview"), false, [this] {
        storeGrid();
        PreviewReport(this, m_document, m_prompter, reportFileName());
    });
    registerCommand(QStringLiteral("miExportReport"), false, [this] {
        storeGrid();
        ExportReport(this, m_document, m_prompter, reportFileName());
    });
    registerCommand(QStringLiteral("miExit"), true, [this] { close(); });
    registerCommand(QStringLiteral("miModel Information"), true, [this] { showModelDialog(); });
    registerCommand(QStringLiteral("mihelptop"), false, [this] { showHelp(); });
    registerCommand(QStringLiteral("miIni"), false, [this] {
        m_document.loadDemoChannels();
        refreshAll();
        m_document.recordStep({EditKind::DemoData});
    });
    // Undo and redo take no checkpoint: the grid's open editor is committed (a step of its own)
    // and every grid change already reached the image.
    registerCommand(QStringLiteral("miUndo"), false, [this] { m_document.undo(); });
    registerCommand(QStringLiteral("miRedo"), false, [this] { m_document.redo(); });
    action(QStringLiteral("miRedo"))
        ->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    registerCommand(QStringLiteral("miChannel Information"), false, [this] { showChannelWindow(); });
    registerCommand(QStringLiteral("miChannel Edit"), false, [this] {
        if (!m_channel) {
            showChannelWindow();
        }
        m_channel->openEditDialog();
    });
    registerCommand(QStringLiteral("miTreeView"), false, [this] { toggleViewFlag(kViewTree); });
    registerCommand(QStringLiteral("miToolBar"), false, [this] { toggleViewFlag(kViewToolBar); });
    registerCommand(QStringLiteral("miStatusBar"), false, [this] { toggleViewFlag(kViewStatusBar); });
    registerCommand(QStringLiteral("miCascade"), false, [this] { cascadeChildren(); });
    registerCommand(QStringLiteral("miTileH"), false, [this] { tileChildren(Qt::Horizontal); });
    registerCommand(QStringLiteral("miTileV"), false, [this] { tileChildren(Qt::Vertical); });
    registerCommand(QStringLiteral("miArrange"), false, [this] {
        // Only minimised children are arranged; the channel window is never minimised.
    });
    registerCommand(QStringLiteral("miCloseAll"), false, [this] { closeChannelWindow(); });
    registerCommand(QStringLiteral("miAbout"), false, [this] { showAbout(); });
    // The function dialogs edit the image after the checkpoint (on OK, through the state they
    // were given, as an edit of the document) and give the tree back its channel node.
    // A dialog that changed the image on OK leaves one undo step.
    auto functionDialog = [this](EditKind kind, auto make) {
        return [this, kind, make] {
            auto dialog = make();
            m_document.editImage([&](RadioImage&) { m_prompter.runDialog(*dialog); });
            m_document.recordStep({kind});
            m_tree->selectKey(QStringLiteral("Item1"));
        };
    };
    registerCommand(QStringLiteral("miFunction Setting"), true, functionDialog(EditKind::FunctionSetup, [this] {
                        return std::make_unique<FunctionSetupDialog>(m_state, this);
                    }));
    registerCommand(QStringLiteral("miKey Setting"), true, functionDialog(EditKind::KeyLock, [this] {
                        return std::make_unique<KeyLockDialog>(m_state, this);
                    }));
    registerCommand(QStringLiteral("miCH Scan"), true,
                    functionDialog(EditKind::Scan, [this] { return std::make_unique<ScanDialog>(m_state, this); }));
    registerCommand(QStringLiteral("miEmergency Information"), true, functionDialog(EditKind::Emergency, [this] {
                        return std::make_unique<EmergencyDialog>(m_state, this);
                    }));
    registerCommand(QStringLiteral("miDTMF"), true, functionDialog(EditKind::Dtmf, [this] {
                        return std::make_unique<DtmfDialog>(m_state, m_prompter, this);
                    }));
    registerCommand(QStringLiteral("mi2Tone"), true, functionDialog(EditKind::TwoTone, [this] {
                        return std::make_unique<TwoToneDialog>(m_state, this);
                    }));
    registerCommand(QStringLiteral("mi5Tone"), true, functionDialog(EditKind::FiveTone, [this] {
                        return std::make_unique<FiveToneDialog>(m_state, m_prompter, this);
                    }));
    registerCommand(QStringLiteral("miNote"), true, functionDialog(EditKind::Note, [this] {
                        return std::make_unique<CallListDialog>(m_state, m_prompter, this);
                    }));
    registerCommand(QStringLiteral("miRead"), false, [this] { transferWithRadio(CloneDirection::Read); });
    registerCommand(QStringLiteral("miWrite"), true, [this] { transferWithRadio(CloneDirection::Write); });
    registerCommand(QStringLiteral("miWriteSeveral"), true, [this] { writeSeveral(); });
    registerCommand(QStringLiteral("miEmb"), false, [this] { readEmbeddedInformation(); });
    // The same window as after Embedded Message, but showing the configuration, not the radio.
    registerCommand(QStringLiteral("miRadio Information"), false,
                    [this] { showRadioInformation(uiText(TextId::RadioInformationTitle, m_state.language())); });
    registerCommand(QStringLiteral("miCommunication Port"), false, [this] { choosePort(); });
    registerCommand(QStringLiteral("miTestConnection"), false, [this] { testConnection(); });
    registerCommand(QStringLiteral("miBackups"), false, [this] { showBackups(); });
    registerCommand(QStringLiteral("miLinkTrace"), false, [this] {
        m_settings.write(QStringLiteral("RecordLinkTrace"), action(QStringLiteral("miLinkTrace"))->isChecked()
                                                                ? QStringLiteral("1")
                                                                : QStringLiteral("0"));
    });
    registerCommand(QStringLiteral("miVerifyWrites"), false, [this] {
        m_verifyWrites = !m_verifyWrites;
        action(QStringLiteral("miVerifyWrites"))->setChecked(m_verifyWrites);
        m_settings.write(QStringLiteral("VerifyWrites"), m_verifyWrites ? QStringLiteral("1") : QStringLiteral("0"));
    });
    registerCommand(QStringLiteral("miBackupBeforeWrite"), false, [this] {
        m_backupBeforeWrite = !m_backupBeforeWrite;
        action(QStringLiteral("miBackupBeforeWrite"))->setChecked(m_backupBeforeWrite);
        m_settings.write(QStringLiteral("BackupBeforeWrite"),
                         m_backupBeforeWrite ? QStringLiteral("1") : QStringLiteral("0"));
    });
    registerCommand(QStringLiteral("miChinese"), false, [this] { switchLanguage(Chinese); });
    registerCommand(QStringLiteral("miEnglish"), false, [this] { switchLanguage(English); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_progress && event->type() == QEvent::MouseButtonPress) {
        if (isServiceClick(static_cast<QMouseEvent*>(event))) {
            MemoryMapDialog map(m_document, this);
            m_prompter.runDialog(map);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Start-up and shut-down

void MainWindow::startUp() {
    m_state.setModelCode(ParseStoredModelCode(m_settings.read(QStringLiteral("Model")).toStdString()));
    (void)m_settings.read(QStringLiteral("Language"));  // read, but the program starts in English
    m_verifyWrites = m_settings.read(QStringLiteral("VerifyWrites")).trimmed() != QLatin1String("0");
    action(QStringLiteral("miVerifyWrites"))->setChecked(m_verifyWrites);
    m_backupBeforeWrite = m_settings.read(QStringLiteral("BackupBeforeWrite")).trimmed() == QLatin1String("1");
    action(QStringLiteral("miBackupBeforeWrite"))->setChecked(m_backupBeforeWrite);
    m_document.setLanguage(English);
    AppValues& values = m_state.values();
    values.serialPort = 1;
    action(QStringLiteral("miLinkTrace"))->setChecked(m_settings.read(QStringLiteral("RecordLinkTrace")) == "1");

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const int height = screen->geometry().height() * 3 / 4;
        resize(height / 3 * 4 + kExtraWidthTwips / kTwipsPerPixel, height);
    }
    values.openWindowFlags = 1;
    values.viewFlags = 7;
    m_state.setLocale(numberLocaleOf(QLocale()));  // builds the tone table
    m_state.editing().gridRows = 204;
    m_state.editing().gridColumns = 11;
    values.currentFileName = kUntitled.toStdString();
    values.noteFileName = "new";
    m_document.buildDefaultImage();
    m_document.applyModelCode();
    refreshAll();         // also sets the caption
    showChannelWindow();  // loads it: refreshChannel
    m_document.resetHistory();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    m_settings.write(QStringLiteral("Model"), QString::number(m_state.modelCode()));
    m_settings.write(QStringLiteral("language"), QString::number(m_state.language()));
    // Exit asks nothing; unsaved work goes to the recovery file for the next start to offer.
    endGridEdit();
    storeGrid();
    if (m_document.isModified()) {
        writeRecovery();
    } else {
        m_recovery->discardOwn();
    }
    if (m_help) {
        m_help->close();
    }
    event->accept();
}

void MainWindow::writeRecovery() {
    const QString fileName = QString::fromStdString(m_state.values().currentFileName);
    if (!m_document.isModified() ||
        (m_recoveryWritten && m_recoveryWritten->first == m_state.image() && m_recoveryWritten->second == fileName)) {
        return;
    }
    if (m_recovery->write(m_state.image(), fileName, QDateTime::currentDateTime())) {
        m_recoveryWritten = std::make_pair(m_state.image(), fileName);
    }  // a failed write keeps the older copy; the next interval tries again
}

bool MainWindow::offerRecovery() {
    const int language = m_state.language();
    for (const QString& path : m_recovery->leftOver()) {
        const std::optional<RecoveryStore::Work> work = RecoveryStore::read(path);
        const QString time = work ? QLocale().toString(work->time.toLocalTime(), QLocale::ShortFormat)
                                  : QLocale().toString(QFileInfo(path).lastModified(), QLocale::ShortFormat);
        if (!work) {
            RecoveryStore::discard(path);
            m_prompter.ask(this, Message{uiText(TextId::RecoveryDamaged, language).arg(time),
                                         uiText(TextId::UnsavedWorkTitle, language), MessageIcon::Warning,
                                         MessageButtons::Ok, Answer::Ok});
            continue;
        }
        const Message question{uiText(TextId::RestoreUnsavedWork, language).arg(time),
                               uiText(TextId::UnsavedWorkTitle, language), MessageIcon::Question, MessageButtons::YesNo,
                               Answer::Yes};
        if (m_prompter.ask(this, question) != Answer::Yes) {
            RecoveryStore::discard(path);
            continue;
        }
        endGridEdit();
        m_document.adoptImage(work->image);
        m_state.values().currentFileName =
            work->fileName.isEmpty() ? kUntitled.toStdString() : work->fileName.toStdString();
        refreshAll();
        m_document.resetHistory();
        m_document.markUnsaved();
        writeRecovery();  // the work is this program's now: kept in its own file before the old one goes
        RecoveryStore::discard(path);
        return true;  // any older work stays for the next start
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Dispatch

void MainWindow::registerCommand(const QString& key, bool checkpoint, std::function<void()> action) {
    m_handlers[key] = Handler{checkpoint, std::move(action)};
    if (QAction* a = this->action(key)) {
        a->setEnabled(true);
    }
}

bool MainWindow::hasCommand(const QString& key) const { return m_handlers.count(key) != 0; }

QAction* MainWindow::action(const QString& key) const {
    auto it = m_actions.find(key);
    return it == m_actions.end() ? nullptr : it->second;
}

void MainWindow::dispatch(const QString& key) {
    endGridEdit();
    auto it = m_handlers.find(key);
    if (it == m_handlers.end()) {
        return;
    }
    const Handler handler = it->second;  // the action may register or replace handlers
    if (handler.checkpoint) {
        commitPendingEdits();
    }
    handler.action();
}

void MainWindow::endGridEdit() {
    if (m_channel) {
        m_channel->endGridEdit();
    }
}

void MainWindow::commitPendingEdits() {
    storeGrid();
    m_document.commitImage();
}

void MainWindow::storeGrid() {
    if (m_channel) {
        m_channel->saveData();
    }
}

void MainWindow::onTreeClicked(int position) {
    endGridEdit();
    const QString command = NavigationTree::commandForPosition(position);
    if (!command.isEmpty()) {
        dispatch(command);  // the same checkpoint as the menu command
    }
}

// ---------------------------------------------------------------------------------------------
// Refreshing

void MainWindow::refreshAll() { m_document.refreshAll(); }

void MainWindow::refreshOwnFace() {
    const int language = m_state.language();
    action(QStringLiteral("miEnglish"))->setChecked(language == English);
    action(QStringLiteral("miChinese"))->setChecked(language == Chinese);
    applyViewFlags();
    updateHistoryCommands();
    for (const char* key : {"Item1", "Item2", "Item3", "Item4", "Item5", "Item6", "Item8"}) {
        QTreeWidgetItem* node = m_tree->node(QString::fromLatin1(key));
        const int position = m_tree->tree()->topLevelItem(0)->indexOfChild(node) + 2;
        node->setDisabled(!hasCommand(NavigationTree::commandForPosition(position)));
    }
    m_panels[2]->setText(QStringLiteral("COM") + QString::number(m_state.values().serialPort));
    updateCaption();
}

void MainWindow::applyLanguageToCommandBar() {
    for (const MenuSpec& entry : Menus()) {
        m_menus.at(QString::fromLatin1(entry.objectName))->setTitle(uiText(entry.caption, m_state.language()));
    }
    for (const CommandSpec& entry : Commands()) {
        QAction* a = action(QString::fromLatin1(entry.key));
        a->setText(uiText(entry.caption, m_state.language()));
        a->setToolTip(QString::fromStdString(CommandToolTip(a->text().toStdString())));
    }
    m_toolBar->setWindowTitle(uiText(TextId::ToolBarTitle, m_state.language()));
    m_treeDock->setWindowTitle(uiText(TextId::NavigationTitle, m_state.language()));
}

void MainWindow::fitTreePane() {
    // Wide enough for the longest node text of every language shown so far, so no label is cut
    // short. A language is measured when it is first shown: Chinese text loads the CJK fonts,
    // which an English start-up does not need.
    const int needed = std::max(kTreeWidthTwips / kTwipsPerPixel, m_tree->widthForLabels(m_state.language()));
    if (needed > m_treeLabelsWidth) {
        m_treeLabelsWidth = needed;
        if (!m_treeDock->isVisible() || m_treeDock->width() < needed) {  // a pane made wider stays so
            resizeDocks({m_treeDock}, {needed}, Qt::Horizontal);
        }
    }
}

void MainWindow::applyViewFlags() {
    const std::uint8_t flags = m_state.values().viewFlags;
    action(QStringLiteral("miTreeView"))->setChecked((flags & kViewTree) != 0);
    action(QStringLiteral("miToolBar"))->setChecked((flags & kViewToolBar) != 0);
    action(QStringLiteral("miStatusBar"))->setChecked((flags & kViewStatusBar) != 0);
    m_treeDock->setVisible((flags & kViewTree) != 0);
    m_toolBar->setVisible((flags & kViewToolBar) != 0);
    statusBar()->setVisible((flags & kViewStatusBar) != 0);
}

void MainWindow::toggleViewFlag(int bit) {
    m_state.values().viewFlags ^= static_cast<std::uint8_t>(bit);
    applyViewFlags();
}

void MainWindow::setModelName() {
    // The tree names the model in its root itself.
    m_panels[3]->setText(QString::fromStdString(ModelName(m_state.modelCode())));
}

void MainWindow::updateCaption() {
    std::string& fileName = m_state.values().currentFileName;
    if (!fileName.empty() && fileName.back() == '\\') {
        fileName.pop_back();
    }
    m_caption = QString::fromStdString(MainCaption(m_state.modelCode(), m_state.limits(), m_state.locale()));
    const QString name = QString::fromStdString(fileName);
    // Unsaved changes show as "*" after the file name.
    const QString modified = m_document.isModified() ? QStringLiteral("*") : QString();
    setWindowTitle((name == kUntitled ? name : QFileInfo(name).fileName()) + modified + QStringLiteral(" - ") +
                   m_caption);
}

void MainWindow::updateHistoryCommands() {
    const int language = m_state.language();
    const EditHistory& history = m_document.history();
    for (const bool redo : {false, true}) {
        QAction* command = action(redo ? QStringLiteral("miRedo") : QStringLiteral("miUndo"));
        const bool can = redo ? history.canRedo() : history.canUndo();
        const EditStep* step = can ? &(redo ? history.redoStep() : history.undoStep()) : nullptr;
        command->setText(QString::fromStdString(HistoryCaption(redo, step, language)));
        command->setToolTip(QString::fromStdString(CommandToolTip(command->text().toStdString())));
        command->setEnabled(can);
    }
}

void MainWindow::updateClock() {
    const QLocale locale;
    m_panels[0]->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat));
    m_panels[1]->setText(locale.toString(QTime::currentTime(), QLocale::LongFormat).section(QLatin1Char(' '), 0, 0));
}

void MainWindow::switchLanguage(int language) {
    if (m_state.language() == language) {
        return;
    }
    commitPendingEdits();
    m_document.setLanguage(language);  // the tone table's "None" follows
    if (language == Chinese) {
        if (m_qtTranslator == nullptr) {
            m_qtTranslator = new QTranslator(this);
            if (!m_qtTranslator->load(QStringLiteral("qtbase_zh_CN"),
                                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
                delete m_qtTranslator;  // standard dialogs then stay in English
                m_qtTranslator = nullptr;
            }
        }
        if (m_qtTranslator != nullptr) {
            QCoreApplication::installTranslator(m_qtTranslator);
        }
    } else if (m_qtTranslator != nullptr) {
        QCoreApplication::removeTranslator(m_qtTranslator);
    }
    refreshAll();
}

// ---------------------------------------------------------------------------------------------
// Windows

QMdiSubWindow* MainWindow::channelSubWindow() const {
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        if (sub->widget() == m_channel) {
            return sub;
        }
    }
    return nullptr;
}

void MainWindow::showChannelWindow() {
    if (!m_channel) {
        // Loading it reads the image. Made inside the MDI area, it never has a title for the
        // area to merge into the main window's caption.
        auto* channel = new ChannelWindow(m_document, m_prompter, m_mdi);
        connect(channel, &ChannelWindow::memoryMapRequested, this, [this] {
            // The service editor stays open beside the grid; it changes the image only on OK.
            auto* map = new MemoryMapDialog(m_document, this);
            map->setAttribute(Qt::WA_DeleteOnClose);
            map->show();
        });
        QMdiSubWindow* sub = m_mdi->addSubWindow(channel, kFramelessChild);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        m_channel = channel;
    }
    QMdiSubWindow* sub = channelSubWindow();
    if (sub->windowFlags() != kFramelessChild) {
        sub->setWindowFlags(kFramelessChild);  // back from a cascade: filling the area again
    }
    sub->showMaximized();
    m_mdi->setActiveSubWindow(sub);
    sub->raise();
}

void MainWindow::closeChannelWindow() {
    if (m_channel) {
        m_channel->saveData();
        channelSubWindow()->close();
        delete m_channel;  // unloaded now, not at the next event loop pass
    }
    m_state.values().openWindowFlags = 0;
}

void MainWindow::cascadeChildren() {
    // The area's own cascade sizes a frameless child from its size hint, which leaves a box that
    // can be neither moved nor sized. Each child gets its frame and three quarters of the area.
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
    const QRect area = m_mdi->viewport()->rect();
    const int step = m_mdi->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_mdi);
    const QSize size(std::min(area.width(), std::max(area.width() * 3 / 4, 480)),
                     std::min(area.height(), std::max(area.height() * 3 / 4, 320)));
    int offset = 0;
    for (QMdiSubWindow* sub : windows) {
        sub->setWindowFlags(kFramedChild);
        sub->showNormal();
        sub->setGeometry(QRect(QPoint(offset, offset), size));
        sub->show();
        offset += step;
    }
    if (!windows.isEmpty()) {
        m_mdi->setActiveSubWindow(windows.last());
    }
}

void MainWindow::tileChildren(Qt::Orientation orientation) {
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
    if (windows.isEmpty()) {
        return;
    }
    const QRect area = m_mdi->viewport()->rect();
    const int count = static_cast<int>(windows.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* sub = windows[i];
        sub->setWindowFlags(kFramedChild);  // tiled, a child can be moved and sized, as cascaded
        sub->showNormal();
        if (orientation == Qt::Horizontal) {
            const int h = area.height() / count;
            sub->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / count;
            sub->setGeometry(i * w, 0, w, area.height());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Dialogs

void MainWindow::showModelDialog() {
    ModelDialog dialog(m_document, m_prompter, this);  // a new model is announced by the document
    m_prompter.runDialog(dialog);
    m_document.recordStep({EditKind::ModelChange});
    m_tree->selectKey(QStringLiteral("Item1"));
}

void MainWindow::showAbout() {
    AboutDialog about(m_state.language(), this);
    m_prompter.runDialog(about);
}

void MainWindow::showHelp() {
    if (!m_help) {
        m_help = new HelpWindow(this);
        m_help->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_help->showTopic(m_state.language(), QStringLiteral("Files.htm"));
    m_help->show();
    m_help->raise();
}

// ---------------------------------------------------------------------------------------------
// The radio

void MainWindow::setPortOverride(const QString& path) { m_ports.setOverride(path); }

// A trace file and the trace written to it.
struct LinkTraceFile {
    std::ofstream file;
    std::optional<LinkTrace> trace;
};

void MainWindow::transferWithRadio(CloneDirection direction) {
    const int language = m_state.language();
    const bool reading = direction == CloneDirection::Read;
    const bool verify = !reading && m_verifyWrites;
    const bool backupFirst = !reading && m_backupBeforeWrite;
    const Message question{
        uiText(reading ? TextId::ReadDataFromRadioPrompt : TextId::WriteDataToRadioPrompt, language) +
            QLatin1Char('\n') + uiText(TextId::WishToContinue, language) +
            (verify ? QLatin1Char('\n') + uiText(TextId::VerifyAddsTime, language).arg(CloneReadSeconds())
                    : QString()) +
            (backupFirst ? QLatin1Char('\n') + uiText(TextId::BackupReadAddsTime, language).arg(CloneReadSeconds())
                         : QString()),
        QStringLiteral("Velmar VM40&VM50"), MessageIcon::Question, MessageButtons::OkCancel, Answer::Ok};
    if (m_prompter.ask(this, question) != Answer::Ok) {
        return;
    }
    m_state.values().cloneDirection = reading ? 0 : 1;
    CloneDialog window(m_document, m_prompter, m_ports.devicePath(m_state.values().serialPort), verify, this);
    if (backupFirst) {
        window.setBackupFirst([this](const RadioImage& radio) { return keepBackup(radio, posix::BackupKind::Read); });
    }
    connect(&window, &CloneDialog::readCompleted, this, [this] {
        refreshAll();  // names, grid and caption
        m_document.resetHistory();
        keepBackup(m_state.image(), posix::BackupKind::Read);
    });
    connect(&window, &CloneDialog::writeReachedRadio, this,
            [this] { keepBackup(m_state.image(), posix::BackupKind::Write); });
    runClone(window, reading ? QStringLiteral("read") : QStringLiteral("write"));
}

void MainWindow::runClone(CloneDialog& window, const QString& traceKind) {
    // With Record Link Trace on, the exchange goes to a file of its own in the traces folder.
    const std::shared_ptr<LinkTraceFile> trace = openLinkTrace(traceKind);
    if (trace) {
        window.setTrace(&*trace->trace);
    }
    connect(&window, &CloneDialog::progressChanged, this, [this](int value, int maximum) {
        m_progress->setMaximum(maximum);
        m_progress->setValue(value);
    });
    m_prompter.runDialog(window);
    m_progress->setValue(0);
    if (trace) {
        window.setTrace(nullptr);
    }
    if (window.portFailed()) {
        m_prompter.ask(this, Message{uiText(TextId::CannotOpenPort, m_state.language()), QString(),
                                     MessageIcon::Critical, MessageButtons::Ok, Answer::Ok});
    }
}

void MainWindow::writeSeveral() {
    const int language = m_state.language();
    QList<int> remembered;  // the last choice, "1,3,4"
    for (const QString& number : m_settings.read(QStringLiteral("SeveralPorts")).split(QLatin1Char(','))) {
        remembered.append(number.trimmed().toInt());
    }
    SeveralPortsDialog chooser(m_ports, remembered, language, this);
    if (m_prompter.runDialog(chooser) != QDialog::Accepted || chooser.selectedPorts().isEmpty()) {
        return;
    }
    QStringList numbers;
    QList<WriteSeveralDialog::Port> ports;
    for (const int number : chooser.selectedPorts()) {
        numbers << QString::number(number);
        ports.append({number, m_ports.devicePath(number)});
    }
    m_settings.write(QStringLiteral("SeveralPorts"), numbers.join(QLatin1Char(',')));
    const RadioImage sent = m_state.image();
    WriteSeveralDialog window(sent, m_state.modelCode(), ports, m_verifyWrites, language, m_prompter, this);
    QString failedPath;
    QString error;
    if (action(QStringLiteral("miLinkTrace"))->isChecked() &&
        !window.recordTraces(QDir(m_settings.dataFolder()).filePath(QStringLiteral("traces")), &failedPath, &error)) {
        m_prompter.ask(
            this, Message{uiText(TextId::LinkTraceFailed, language).arg(failedPath, error),
                          QString::fromLatin1(kProductTitle), MessageIcon::Warning, MessageButtons::Ok, Answer::Ok});
    }
    if (m_backupBeforeWrite) {
        window.setBackupFirst([this](const RadioImage& radio) { return keepBackup(radio, posix::BackupKind::Read); });
    }
    connect(&window, &WriteSeveralDialog::writeReachedRadio, this,
            [this, &sent] { keepBackup(sent, posix::BackupKind::Write); });
    m_prompter.runDialog(window);
}

std::shared_ptr<LinkTraceFile> MainWindow::openLinkTrace(const QString& kind) {
    if (!action(QStringLiteral("miLinkTrace"))->isChecked()) {
        return nullptr;
    }
    const QDir folder(QDir(m_settings.dataFolder()).filePath(QStringLiteral("traces")));
    const QString tracePath =
        folder.filePath(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) +
                        QLatin1Char('_') + kind + QStringLiteral(".txt"));
    auto made = std::make_shared<LinkTraceFile>();
    if (folder.mkpath(QStringLiteral("."))) {
        made->file.open(QFile::encodeName(tracePath).toStdString(), std::ios::out | std::ios::trunc);
    }
    if (!made->file) {
        m_prompter.ask(
            this, Message{uiText(TextId::LinkTraceFailed, m_state.language()).arg(tracePath, qt_error_string(errno)),
                          QString::fromLatin1(kProductTitle), MessageIcon::Warning, MessageButtons::Ok, Answer::Ok});
        return nullptr;
    }
    made->trace.emplace(made->file);
    return made;
}

void MainWindow::testConnection() {
    const int port = m_state.values().serialPort;
    auto* test =
        new ConnectionTester(m_state.language(), m_prompter, m_ports.label(port), m_ports.devicePath(port), this);
    const std::shared_ptr<LinkTraceFile> trace = openLinkTrace(QStringLiteral("test-connection"));
    if (trace) {
        test->setTrace(&*trace->trace);
    }
    // The trace file stays open as long as the test that writes to it.
    connect(test, &ConnectionTester::finished, this, [test, trace] { test->deleteLater(); });
    test->start();
}

void MainWindow::readEmbeddedInformation() {
    m_state.values().cloneDirection = 0;
    auto* transfer =
        new EmbeddedMessageReader(m_document, m_prompter, m_ports.devicePath(m_state.values().serialPort), this);
    // The trace file stays open as long as the transfer that writes to it.
    const std::shared_ptr<LinkTraceFile> trace = openLinkTrace(QStringLiteral("embedded"));
    if (trace) {
        transfer->setTrace(&*trace->trace);
    }
    connect(transfer, &EmbeddedMessageReader::finished, this, [this, transfer, trace](bool success) {
        transfer->deleteLater();
        if (success) {
            showRadioInformation(uiText(TextId::EmbeddedMessage, m_state.language()));
        }
    });
    transfer->start();
}

void MainWindow::showRadioInformation(const QString& title) {
    RadioInfoWindow window(m_state.image(), m_state.language(), this);
    window.setWindowTitle(title);
    m_prompter.runDialog(window);
}

bool MainWindow::keepBackup(const RadioImage& image, posix::BackupKind kind) {
    const Result<std::string> saved = m_backups->save(image, kind, std::time(nullptr));
    if (!saved) {
        m_prompter.ask(
            this,
            Message{uiText(TextId::BackupFailed, m_state.language()).arg(QString::fromLocal8Bit(saved.error().message)),
                    QString::fromLatin1(kProductTitle), MessageIcon::Warning, MessageButtons::Ok, Answer::Ok});
    }
    return static_cast<bool>(saved);
}

void MainWindow::pruneBackups() {
    // Limits from the settings ("BackupMaxAgeDays", "BackupMaxCount"); anything but a positive
    // number keeps the default.
    posix::BackupLimits limits;
    bool ok = false;
    const int days = m_settings.read(QStringLiteral("BackupMaxAgeDays")).toInt(&ok);
    if (ok && days > 0) {
        limits.maxAgeDays = days;
    }
    const int count = m_settings.read(QStringLiteral("BackupMaxCount")).toInt(&ok);
    if (ok && count > 0) {
        limits.maxCount = count;
    }
    m_backups->prune(limits, std::time(nullptr));
}

void MainWindow::showBackups() {
    BackupsDialog list(*m_backups, m_state.language(), this);
    if (m_prompter.runDialog(list) != QDialog::Accepted || list.chosenPath().isEmpty() || !confirmDiscard()) {
        return;
    }
    // Opened as a new, untitled configuration: a save never overwrites the backup itself.
    if (readImageFile(list.chosenPath())) {
        m_state.values().currentFileName = kUntitled.toStdString();
        updateCaption();
    }
}

void MainWindow::choosePort() {
    PortDialog dialog(m_state.values().serialPort, m_ports, m_state.language(), this);
    if (m_prompter.runDialog(dialog) == QDialog::Accepted) {
        m_state.values().serialPort = dialog.selectedPort();
    }
    m_panels[2]->setText(QStringLiteral("COM") + QString::number(m_state.values().serialPort));
}

// ---------------------------------------------------------------------------------------------
// Files

void MainWindow::newFile() {
    const int language = m_state.language();
    const Message question{uiText(TextId::AllDataWillBeCleared, language), uiText(TextId::Alert, language),
                           MessageIcon::Warning, MessageButtons::OkCancel, Answer::Cancel};
    if (m_prompter.ask(this, question) == Answer::Cancel) {
        return;
    }
    m_document.buildDefaultImage();
    m_state.values().currentFileName = kUntitled.toStdString();
    refreshAll();
    m_document.resetHistory();
}

bool MainWindow::confirmDiscard() {
    if (m_state.isImageModified()) {
        const Message question{uiText(TextId::FileModifiedSaveNow, m_state.language()), QString(), MessageIcon::Warning,
                               MessageButtons::YesNoCancel, Answer::Yes};
        switch (m_prompter.ask(this, question)) {
            case Answer::Cancel: return false;
            case Answer::Yes:
                // An Open whose save did not happen would lose the changes: it stops there.
                return save();
            default: break;
        }
    }
    return true;
}

void MainWindow::chooseAndOpenFile() {
    if (!confirmDiscard()) {
        return;
    }
    const std::optional<QString> path = m_prompter.chooseOpenFile(
        this, FileRequest{uiText(TextId::OpenTitle, m_state.language()), QString(), kImageFilter, QString()});
    if (!path) {
        return;
    }
    readImageFile(*path);
}

bool MainWindow::openFile(const QString& path) { return readImageFile(path); }

void MainWindow::importText() {
    if (!confirmDiscard()) {
        return;
    }
    const std::optional<RadioImage> image = ReadConfigTextFile(this, m_prompter, m_state.language());
    if (!image) {
        return;  // cancelled, or the problems were shown: nothing changed
    }
    m_document.adoptImage(*image);
    m_state.values().currentFileName = kUntitled.toStdString();
    refreshAll();
    m_document.resetHistory();
    m_document.markUnsaved();  // the configuration is in no image file yet
}

void MainWindow::compareWithRadio() {
    storeGrid();
    const int language = m_state.language();
    const int port = m_state.values().serialPort;
    std::optional<RadioImage> radio;
    {
        m_state.values().cloneDirection = 0;
        CloneDialog window(m_document, m_prompter, m_ports.devicePath(port), false, this);
        window.setReadInto([&radio](const RadioImage& read) { radio = read; });
        runClone(window, QStringLiteral("compare"));
    }
    if (!radio) {
        return;
    }
    keepBackup(*radio, posix::BackupKind::Read);  // every image read from a radio is kept
    CompareDialog window(m_state.image(), *radio, uiText(TextId::CompareRadioName, language).arg(m_ports.label(port)),
                         language, this);
    m_prompter.runDialog(window);
}

QString MainWindow::reportFileName() const {
    return QFileInfo(QString::fromStdString(m_state.values().currentFileName)).fileName();
}

bool MainWindow::readImageFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;  // an unreadable file ends the command without a message
    }
    // No real image file comes near this size; a larger one is refused unread.
    constexpr qint64 kMaxFileSize = qint64{16} << 20;
    const QByteArray bytes = file.size() > kMaxFileSize ? QByteArray(1, '\0') : file.readAll();
    const Result<RadioImage> image = DecodeImageFile(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
    if (!image) {
        const bool corrupt = image.error().kind == static_cast<int>(FileErrorKind::NotDecodable);
        m_prompter.ask(this, Message{uiText(TextId::IncorrectFileType, m_state.language()),
                                     corrupt ? QStringLiteral("Error") : QString::fromLatin1(kProductTitle),
                                     MessageIcon::Critical, MessageButtons::Ok, Answer::Ok});
        return false;
    }
    m_document.adoptImage(image.value());
    m_state.values().currentFileName = QFileInfo(path).absoluteFilePath().toStdString();
    refreshAll();  // tree root, status panel, every window and the caption
    m_document.resetHistory();
    return true;
}

bool MainWindow::save() {
    setFocus();
    endGridEdit();
    storeGrid();
    if (QString::fromStdString(m_state.values().currentFileName) == kUntitled) {
        const std::optional<QString> path = m_prompter.chooseSaveFile(
            this, FileRequest{uiText(TextId::SaveTitle, m_state.language()), kUntitled + QStringLiteral(".tw"),
                              kImageFilter, QStringLiteral("tw")});
        if (!path) {
            return false;
        }
        m_state.values().currentFileName = path->toStdString();
    }
    const bool written = writeImageFile();
    updateCaption();
    return written;
}

void MainWindow::saveAs() {
    endGridEdit();
    storeGrid();
    const QString current = QString::fromStdString(m_state.values().currentFileName);
    const std::optional<QString> path =
        m_prompter.chooseSaveFile(this, FileRequest{uiText(TextId::SaveAsTitle, m_state.language()),
                                                    current == kUntitled ? kUntitled + QStringLiteral(".tw") : current,
                                                    kImageFilter, QStringLiteral("tw")});
    if (!path) {
        return;
    }
    m_state.values().currentFileName = path->toStdString();
    writeImageFile();
    updateCaption();
}

bool MainWindow::writeImageFile() {
    const QString path = QString::fromStdString(m_state.values().currentFileName);
    // Every write, the flush and the rename are checked; on any failure the previous file stays
    // as it was, byte for byte.
    const posix::Status written =
        posix::WriteFileAtomically(QFile::encodeName(path).toStdString(), EncodeImageFile(m_state.image()));
    if (!written) {
        m_prompter.ask(this,
                       Message{QString::fromLocal8Bit(written.error().message), QString::fromLatin1(kProductTitle),
                               MessageIcon::Warning, MessageButtons::Ok, Answer::Ok});
        return false;
    }
    m_document.commitImage();  // only an image that reached its file counts as saved
    m_document.markSaved();
    return true;
}

}  // namespace vm
