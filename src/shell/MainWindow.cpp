// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDockWidget>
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

#include "AboutDialog.h"
#include "AppIcon.h"
#include "AppSettings.h"
#include "CallListDialog.h"
#include "ChannelCsvCommands.h"
#include "ConfigTextCommands.h"
#include "DtmfDialog.h"
#include "EmergencyDialog.h"
#include "FileCommands.h"
#include "FiveToneDialog.h"
#include "FunctionSetupDialog.h"
#include "KeyLockDialog.h"
#include "KeysAndFocus.h"
#include "MemoryMapDialog.h"
#include "ModelDialog.h"
#include "Prompter.h"
#include "RadioCommands.h"
#include "ScanDialog.h"
#include "TwoToneDialog.h"
#include "UiText.h"

namespace vm {

namespace {

// Sizes are kept in twips, 15 to a pixel here. The tree's minimum of 2900 twips gives 2900 / 15 =
// 193 pixels with integer division, and the extra width of 700 twips gives 46.
constexpr int kTwipsPerPixel = 15;
constexpr int kTreeWidthTwips = 2900;
constexpr int kExtraWidthTwips = 700;
// The channel window fills the area without a frame; cascaded it is an ordinary child window
// with a title bar that can be moved and sized.
constexpr Qt::WindowFlags kFramelessChild = Qt::SubWindow | Qt::FramelessWindowHint;
// CustomizeWindowHint shows only the hints named with it, so a framed child has a title bar with
// minimise and maximise buttons but no close button.
constexpr Qt::WindowFlags kFramedChild =
    Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint;
// How often unsaved work is written to the recovery file while it is pending.
constexpr int kRecoveryIntervalMs = 2 * 60 * 1000;

// The dock of the navigation tree; its own close box is reported so the view flags follow.
class BandDock : public QDockWidget {
public:
    using QDockWidget::QDockWidget;
    // Set by buildTree; if it is empty, nothing is called.
    std::function<void()> onUserClose;

protected:
    // Runs only for a close event, which the dock's close box sends. Hiding the dock through
    // setVisible(false) sends no close event, so applyViewFlags never comes back here.
    void closeEvent(QCloseEvent* event) override {
        QDockWidget::closeEvent(event);
        // A close that the base class refused leaves the view flag as it was.
        if (event->isAccepted() && onUserClose) {
            onUserClose();
        }
    }
};

// Runs a command that takes the keyboard focus for itself (Save does), then gives the focus
// back to the widget that had it, so the grid answers the arrow keys again.
void keepingFocus(const std::function<void()>& command) {
    // A QPointer becomes null if the command deletes the widget, so the test below never touches a
    // deleted widget.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    command();
    // The focus goes back only to a widget that is still shown and enabled; otherwise it stays
    // where the command left it.
    if (focused && focused->isVisible() && focused->isEnabled()) {
        focused->setFocus(Qt::OtherFocusReason);
    }
}

// The system locale's decimal point and group separator, each as a string.
NumberLocale numberLocaleOf(const QLocale& locale) {
    return NumberLocale{locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}

}  // namespace

// The document is built first, as a member, with the settings' model and English. The file
// commands are created before the radio commands, which take them by reference. The progress
// callback uses m_progress, which buildStatusBar creates a few lines below.
MainWindow::MainWindow(Prompter& prompter, AppSettings& settings, QWidget* parent)
    : QMainWindow(parent),
      m_prompter(prompter),
      m_settings(settings),
      // The program starts in English, with the model it last ran with.
      m_document(Configuration(settings.model()), TextContext(Language::English, numberLocaleOf(QLocale()))) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowIcon(AppIcon(QStringLiteral("tree-root")));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("windowArea"));
    setCentralWidget(m_mdi);
    m_files = new FileCommands(m_document, m_prompter, m_settings, this);
    m_radio = new RadioCommands(m_document, m_session, *m_files, m_prompter, m_settings, this);
    m_radio->setProgressView([this](int value, int maximum) {
        m_progress->setMaximum(maximum);
        m_progress->setValue(value);
    });
    // The actions must exist before the register calls enable them, and m_treeDock must exist
    // before applyLanguageToCommandBar and fitTreePane use it. That is why the building comes
    // first.
    buildCommandBar();
    buildTree();
    buildStatusBar();
    registerFileCommands();
    registerEditCommands();
    registerRadioCommands();
    registerWindowCommands();
    // A language change retitles the menus and actions, then widens the tree pane if the new
    // labels need it.
    connect(&m_document, &Document::languageChanged, this, &MainWindow::applyLanguageToCommandBar);
    connect(&m_document, &Document::languageChanged, this, &MainWindow::fitTreePane);
    connect(&m_document, &Document::modelChanged, this, &MainWindow::setModelName);
    connect(&m_document, &Document::imageReplaced, this, &MainWindow::refreshOwnFace);
    connect(&m_document, &Document::historyChanged, this, [this] {
        updateHistoryCommands();
        updateCaption();
    });

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Three quarters of the screen's height, with a 4:3 width plus the extra pixels. For a
        // 1080-pixel-high screen: height 810, width 810 / 3 * 4 + 46 = 1126.
        const int height = screen->geometry().height() * 3 / 4;
        resize(height / 3 * 4 + kExtraWidthTwips / kTwipsPerPixel, height);
    }
    // These slots run once by hand so the window shows the starting document before any signal has
    // fired.
    applyLanguageToCommandBar();
    setModelName();
    refreshOwnFace();
    showChannelWindow();
    m_radio->pruneBackups();
    // Every two minutes the window asks for a recovery write. writeRecovery skips the write when
    // nothing is unsaved or the file already holds the same image and name.
    auto* recoveryTimer = new QTimer(this);
    connect(recoveryTimer, &QTimer::timeout, m_files, &FileCommands::writeRecovery);
    recoveryTimer->start(kRecoveryIntervalMs);
}

MainWindow::~MainWindow() {
    // m_document is a member and is destroyed only after this body has run, so the channel window,
    // which shows it, goes first.
    delete m_channel;  // it shows the document: gone before the document is
}

// ---------------------------------------------------------------------------------------------
// Building the window

void MainWindow::buildCommandBar() {
    // One empty-titled menu for each table entry, found later by its id. Titles are given by
    // applyLanguageToCommandBar.
    for (const MenuEntry& entry : Menus()) {
        QMenu* menu = menuBar()->addMenu(QString());
        menu->setObjectName(QString::fromLatin1(entry.objectName));
        m_menus[entry.id] = menu;
    }
    m_toolBar = addToolBar(QString());
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setMovable(false);

    // Tool bar groups: a separator goes between neighbouring tool bar actions whose groups differ,
    // and group 0 means the command is in a menu only. For example, groups 1, 1, 2 put a separator
    // before the third button.
    int lastGroup = 0;
    for (const CommandEntry& entry : Commands()) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(entry.objectName));
        action->setCheckable(entry.checkable);
        // An action stays disabled until registerCommand gives it a handler, so a command with no
        // handler can never be chosen.
        action->setEnabled(false);  // until a handler is registered
        if (entry.icon != nullptr) {
            action->setIcon(AppIcon(QString::fromLatin1(entry.icon)));
        }
        if (entry.shortcut != nullptr) {
            action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
        }
        const Command command = entry.command;
        // Menu, tool bar, shortcut and tree clicks all go through dispatch with the command
        // captured by value.
        connect(action, &QAction::triggered, this, [this, command] { dispatch(command); });
        // at() throws for a menu id that has no menu, instead of quietly making one.
        QMenu* menu = m_menus.at(entry.menu);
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
        m_actions[command] = action;
    }
}

void MainWindow::buildTree() {
    // The dock can be closed and moved between the left and right areas, but it cannot float.
    auto* dock = new BandDock(this);
    dock->setObjectName(QStringLiteral("treeDock"));
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // The close box only updates the flag and the menu check; the dock has already hidden itself.
    dock->onUserClose = [this] {
        m_session.showTree = false;
        action(Command::NavigationTree)->setChecked(false);
    };
    m_tree = new NavigationTree(m_document, dock);
    dock->setWidget(m_tree);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    m_treeDock = dock;
    // The pane is sized before its first click can arrive.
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
    // Panel order is fixed: 0 date, 1 time, 2 port, 3 model. Other methods write to m_panels by
    // these indexes.
    const char* names[] = {"datePanel", "timePanel", "portPanel", "modelPanel"};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(area);
        panel->setObjectName(QString::fromLatin1(names[i]));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        // The date, time and port panels are at least 110 pixels and the model panel at least 150.
        // Only the model panel stretches.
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
    // The clock is refreshed every second and filled at once, so the panels are never empty.
    clock->start(1000);
    updateClock();
}

// ---------------------------------------------------------------------------------------------
// The commands

void MainWindow::registerFileCommands() {
    // The lambdas hold a reference to the file commands. They are a child of this window and live
    // as long as these handlers.
    FileCommands& files = *m_files;
    registerCommand(Command::New, [&files] { files.newFile(); });
    registerCommand(Command::Open, [&files] { files.chooseAndOpen(); });
    // The main window takes the focus while the save runs. keepingFocus then gives it back to the
    // widget that had it, such as the grid.
    registerCommand(Command::Save, [this] {
        keepingFocus([this] {
            setFocus();
            m_files->save();
        });
    });
    registerCommand(Command::SaveAs, [&files] { files.saveAs(); });
    // The import changes nothing before its preview is accepted.
    registerCommand(Command::ImportChannels, [this] { ImportChannels(this, m_document, m_prompter); });
    registerCommand(Command::ExportChannels, [this] { ExportChannels(this, m_document, m_prompter); });
    registerCommand(Command::ExportText, [this] { ExportConfigTextFile(this, m_document, m_prompter); });
    registerCommand(Command::ImportText, [&files] { files.importText(); });
    registerCommand(Command::Compare, [this] { CompareWithFile(this, m_document, m_prompter); });
    registerCommand(Command::CompareRadio, [this] { m_radio->compareWithRadio(); });
    registerCommand(Command::Print, [this] { PrintReport(this, m_document, m_prompter, m_files->displayName()); });
    registerCommand(Command::PrintPreview,
                    [this] { PreviewReport(this, m_document, m_prompter, m_files->displayName()); });
    registerCommand(Command::ExportReport,
                    [this] { ExportReport(this, m_document, m_prompter, m_files->displayName()); });
    // Exit just closes the window, so the settings and recovery work in closeEvent happen here
    // too.
    registerCommand(Command::Exit, [this] { close(); });
}

// Each dialog is built from the configuration and text context, any extra arguments, then this
// window as parent. Only OK copies the dialog's whole configuration back, as one undoable edit of
// the given kind. Cancel changes nothing, and both end with the Channels node selected.
template <class Dialog, class... Extra>
void MainWindow::editWith(EditKind kind, Extra&&... extra) {
    Dialog dialog(m_document.configuration(), m_document.text(), std::forward<Extra>(extra)..., this);
    if (m_prompter.runDialog(dialog) == QDialog::Accepted) {
        m_document.edit({kind}, [&dialog](Configuration& configuration) { configuration = dialog.configuration(); });
    }
    m_tree->selectNode(TreeNode::Channels);  // the tree gives the channel node back its selection
}

void MainWindow::registerEditCommands() {
    registerCommand(Command::Undo, [this] { m_document.undo(); });
    registerCommand(Command::Redo, [this] { m_document.redo(); });
    // Redo gets two shortcuts, replacing any single one from the command table.
    action(Command::Redo)
        ->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    registerCommand(Command::ModelInformation, [this] { showModelDialog(); });
    registerCommand(Command::DemoData, [this] { loadDemoData(); });
    registerCommand(Command::ChannelInformation, [this] { showChannelWindow(); });
    // Editing a channel first opens the channel window if it is closed, so m_channel is set before
    // it is used.
    registerCommand(Command::ChannelEdit, [this] {
        if (!m_channel) {
            showChannelWindow();
        }
        m_channel->openEditDialog();
    });
    registerCommand(Command::FunctionSetup, [this] { editWith<FunctionSetupDialog>(EditKind::FunctionSetup); });
    registerCommand(Command::KeyLock, [this] { editWith<KeyLockDialog>(EditKind::KeyLock); });
    registerCommand(Command::Scan, [this] { editWith<ScanDialog>(EditKind::Scan); });
    registerCommand(Command::Emergency, [this] { editWith<EmergencyDialog>(EditKind::Emergency); });
    registerCommand(Command::Dtmf,
                    [this] { editWith<DtmfDialog>(EditKind::Dtmf, m_prompter, m_session.lastDtmfMemory); });
    registerCommand(Command::TwoTone, [this] { editWith<TwoToneDialog>(EditKind::TwoTone); });
    registerCommand(Command::FiveTone, [this] { editWith<FiveToneDialog>(EditKind::FiveTone, m_prompter); });
    registerCommand(Command::CallList,
                    [this] { editWith<CallListDialog>(EditKind::Note, m_prompter, m_session.noteFileName); });
}

void MainWindow::registerRadioCommands() {
    RadioCommands& radio = *m_radio;
    registerCommand(Command::Read, [&radio] { radio.transfer(CloneDirection::Read); });
    registerCommand(Command::Write, [&radio] { radio.transfer(CloneDirection::Write); });
    registerCommand(Command::WriteSeveral, [&radio] { radio.writeSeveral(); });
    registerCommand(Command::EmbeddedMessage, [&radio] { radio.readEmbeddedInformation(); });
    registerCommand(Command::RadioInformation, [&radio] { radio.showRadioInformation(); });
    registerCommand(Command::CommunicationPort, [this] {
        m_radio->choosePort();
        // After choosing, the port panel shows "COM" and the session's port number, for example
        // COM3.
        m_panels[2]->setText(QStringLiteral("COM") + QString::number(m_session.serialPort));
    });
    registerCommand(Command::TestConnection, [&radio] { radio.testConnection(); });
    registerCommand(Command::Backups, [&radio] { radio.showBackups(); });
    // The action is checkable, so Qt has already flipped its check when this runs; the handler
    // passes on that new state.
    registerCommand(Command::LinkTrace,
                    [this] { m_radio->setRecordLinkTrace(action(Command::LinkTrace)->isChecked()); });
    // Toggles the radio's own setting and sets the check from what the radio reports, so the menu
    // cannot drift from the setting.
    registerCommand(Command::VerifyWrites, [this] {
        m_radio->setVerifyWrites(!m_radio->verifyWrites());
        action(Command::VerifyWrites)->setChecked(m_radio->verifyWrites());
    });
    registerCommand(Command::BackupBeforeWrite, [this] {
        m_radio->setBackupBeforeWrite(!m_radio->backupBeforeWrite());
        action(Command::BackupBeforeWrite)->setChecked(m_radio->backupBeforeWrite());
    });
    // The three checks start from the radio commands' current settings.
    action(Command::LinkTrace)->setChecked(m_radio->recordLinkTrace());
    action(Command::VerifyWrites)->setChecked(m_radio->verifyWrites());
    action(Command::BackupBeforeWrite)->setChecked(m_radio->backupBeforeWrite());
}

void MainWindow::registerWindowCommands() {
    // Each view command flips its session flag, and applyViewFlags then updates both the check and
    // the visibility.
    registerCommand(Command::NavigationTree, [this] {
        m_session.showTree = !m_session.showTree;
        applyViewFlags();
    });
    registerCommand(Command::ToolBar, [this] {
        m_session.showToolBar = !m_session.showToolBar;
        applyViewFlags();
    });
    registerCommand(Command::StatusBar, [this] {
        m_session.showStatusBar = !m_session.showStatusBar;
        applyViewFlags();
    });
    registerCommand(Command::Chinese, [this] { switchLanguage(Language::Chinese); });
    registerCommand(Command::English, [this] { switchLanguage(Language::English); });
    registerCommand(Command::Cascade, [this] { cascadeChildren(); });
    registerCommand(Command::TileHorizontally, [this] { tileChildren(Qt::Horizontal); });
    registerCommand(Command::TileVertically, [this] { tileChildren(Qt::Vertical); });
    registerCommand(Command::ArrangeIcons, [this] { arrangeIcons(); });
    // Close All closes the channel window, the only child this window makes.
    registerCommand(Command::CloseAll, [this] { closeChannelWindow(); });
    registerCommand(Command::HelpTopics, [this] { showHelp(); });
    registerCommand(Command::About, [this] { showAbout(); });
}

// Registering again replaces the earlier handler; either way the command's action becomes enabled.
void MainWindow::registerCommand(Command command, std::function<void()> run) {
    m_handlers[command] = std::move(run);
    if (QAction* a = action(command)) {
        a->setEnabled(true);
    }
}

bool MainWindow::hasCommand(Command command) const { return m_handlers.count(command) != 0; }

QAction* MainWindow::action(Command command) const {
    auto it = m_actions.find(command);
    return it == m_actions.end() ? nullptr : it->second;
}

// Any edit in the grid is ended before a command runs. A command without a handler does nothing.
void MainWindow::dispatch(Command command) {
    endGridEdit();
    auto it = m_handlers.find(command);
    if (it == m_handlers.end()) {
        return;
    }
    // The copy keeps the function alive even if it replaces or removes its own entry while
    // running.
    const std::function<void()> run = it->second;  // the command may register or replace handlers
    run();
}

void MainWindow::endGridEdit() {
    if (m_channel) {
        m_channel->endGridEdit();
    }
}

void MainWindow::onTreeClicked(TreeNode node) {
    // A node without a command is ignored; the others run exactly as their menu command would.
    if (const std::optional<Command> command = NavigationTree::commandFor(node)) {
        dispatch(*command);  // as the menu command
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only mouse presses on the progress bar are examined. For a service click, the memory map
    // runs modally, and OK puts its bytes into the document. The press is consumed whether or not
    // the map was accepted; other presses go on as normal.
    if (watched == m_progress && event->type() == QEvent::MouseButtonPress) {
        if (isServiceClick(static_cast<QMouseEvent*>(event))) {
            MemoryMapDialog map(m_document.image(), this);
            if (m_prompter.runDialog(map) == QDialog::Accepted) {
                takeMemoryMap(map);
            }
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The model and language are saved at every close, so the next start uses them.
    m_settings.setModel(m_document.modelCode());
    m_settings.setLanguage(m_document.language());
    // Exit asks nothing; unsaved work goes to the recovery file for the next start to offer.
    endGridEdit();
    m_files->keepOrDiscardRecovery();
    if (m_help) {
        m_help->close();
    }
    // Closing is never refused.
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// Following the document

void MainWindow::refreshOwnFace() {
    // Runs when the image is replaced. The language checks, view flags, history commands, tree
    // nodes, port panel and caption are all refreshed from the document and session.
    const Language language = m_document.language();
    action(Command::English)->setChecked(language == Language::English);
    action(Command::Chinese)->setChecked(language == Language::Chinese);
    applyViewFlags();
    updateHistoryCommands();
    for (const TreeNode node : {TreeNode::Channels, TreeNode::Functions, TreeNode::Dtmf, TreeNode::TwoTone,
                                TreeNode::FiveTone, TreeNode::Scan, TreeNode::CallList}) {
        const std::optional<Command> command = NavigationTree::commandFor(node);
        // A tree node is disabled when it has no command or its command has no handler.
        m_tree->node(node)->setDisabled(!command || !hasCommand(*command));
    }
    m_panels[2]->setText(QStringLiteral("COM") + QString::number(m_session.serialPort));
    updateCaption();
}

void MainWindow::applyLanguageToCommandBar() {
    const Language language = m_document.language();
    for (const MenuEntry& entry : Menus()) {
        m_menus.at(entry.id)->setTitle(uiText(entry.caption, language));
    }
    for (const CommandEntry& entry : Commands()) {
        QAction* a = action(entry.command);
        a->setText(uiText(entry.caption, language));
        // Each tool tip is made from the action's caption in the current language.
        a->setToolTip(QString::fromStdString(CommandToolTip(a->text().toStdString())));
    }
    m_toolBar->setWindowTitle(uiText(TextId::ToolBarTitle, language));
    m_treeDock->setWindowTitle(uiText(TextId::NavigationTitle, language));
}

void MainWindow::fitTreePane() {
    // Wide enough for the longest node text of every language shown so far, so no label is cut
    // short. A language is measured when it is first shown: Chinese text loads the CJK fonts,
    // which an English start-up does not need.
    const int needed = std::max(kTreeWidthTwips / kTwipsPerPixel, m_tree->widthForLabels(m_document.language()));
    if (needed > m_treeLabelsWidth) {
        m_treeLabelsWidth = needed;
        // A visible pane that is already wide enough is left at the width the user gave it.
        if (!m_treeDock->isVisible() || m_treeDock->width() < needed) {  // a pane made wider stays so
            resizeDocks({m_treeDock}, {needed}, Qt::Horizontal);
        }
    }
}

void MainWindow::applyViewFlags() {
    action(Command::NavigationTree)->setChecked(m_session.showTree);
    action(Command::ToolBar)->setChecked(m_session.showToolBar);
    action(Command::StatusBar)->setChecked(m_session.showStatusBar);
    m_treeDock->setVisible(m_session.showTree);
    m_toolBar->setVisible(m_session.showToolBar);
    statusBar()->setVisible(m_session.showStatusBar);
}

void MainWindow::setModelName() {
    // The tree names the model in its root itself.
    m_panels[3]->setText(QString::fromStdString(ModelName(m_document.modelCode())));
}

void MainWindow::updateCaption() {
    m_caption =
        QString::fromStdString(MainCaption(m_document.modelCode(), m_document.limits(), m_document.text().locale()));
    // Unsaved changes show as "*" after the name.
    const QString modified = m_document.isModified() ? QStringLiteral("*") : QString();
    // For example, a file "band.tw" with unsaved changes is titled "band.tw* - " followed by the
    // model caption.
    setWindowTitle(m_files->displayName() + modified + QStringLiteral(" - ") + m_caption);
}

void MainWindow::updateHistoryCommands() {
    const Language language = m_document.language();
    const EditHistory& history = m_document.history();
    // Runs twice, first Undo and then Redo. The step is null when there is nothing to undo or
    // redo, and the caption, tool tip and enabled state follow from it.
    for (const bool redo : {false, true}) {
        QAction* command = action(redo ? Command::Redo : Command::Undo);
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
    // The time in the long format, cut at the first space. This drops whatever follows the time in
    // that format, such as a zone name.
    m_panels[1]->setText(locale.toString(QTime::currentTime(), QLocale::LongFormat).section(QLatin1Char(' '), 0, 0));
}

void MainWindow::switchLanguage(Language language) {
    // Choosing the language already in use does nothing.
    if (m_document.language() == language) {
        return;
    }
    if (language == Language::Chinese) {
        // The Qt translation is loaded on the first switch to Chinese. If loading fails, the
        // pointer is null again, so a later switch tries again.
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
        // Going back to English removes the translator but keeps it, so the next switch to Chinese
        // reuses it without loading again.
        QCoreApplication::removeTranslator(m_qtTranslator);
    }
    m_document.setLanguage(language);  // every window follows; the tone table's "None" too
}

// ---------------------------------------------------------------------------------------------
// Windows

QMdiSubWindow* MainWindow::channelSubWindow() const {
    // A linear search through the area's children; it returns nullptr when no child holds the
    // channel window.
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        if (sub->widget() == m_channel) {
            return sub;
        }
    }
    return nullptr;
}

void MainWindow::showChannelWindow() {
    // A channel window is created only when none exists; otherwise the existing one is brought
    // back and shown.
    if (!m_channel) {
        // Loading it reads the image. Made inside the MDI area, it never has a title for the
        // area to merge into the main window's caption.
        auto* channel = new ChannelWindow(m_document, m_prompter, m_mdi);
        // This memory map is modeless and deletes itself when closed, unlike the modal one opened
        // from the progress bar.
        connect(channel, &ChannelWindow::memoryMapRequested, this, [this] {
            // The service editor stays open beside the grid; it changes the image only on OK.
            auto* map = new MemoryMapDialog(m_document.image(), this);
            map->setAttribute(Qt::WA_DeleteOnClose);
            connect(map, &QDialog::accepted, this, [this, map] { takeMemoryMap(*map); });
            map->show();
        });
        // The sub-window deletes itself when closed, and the channel window inside it goes with
        // it.
        QMdiSubWindow* sub = m_mdi->addSubWindow(channel, kFramelessChild);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        m_channel = channel;
    }
    QMdiSubWindow* sub = channelSubWindow();
    // After a cascade or tile the child is framed, so it gets the frameless flags back before it
    // is maximised.
    if (sub->windowFlags() != kFramelessChild) {
        sub->setWindowFlags(kFramelessChild);  // back from a cascade: filling the area again
    }
    sub->showMaximized();
    m_mdi->setActiveSubWindow(sub);
    sub->raise();
}

void MainWindow::closeChannelWindow() {
    if (m_channel) {
        m_channel->endGridEdit();
        // The grid edit is ended before the sub-window closes, and the channel window is then
        // deleted at once.
        channelSubWindow()->close();
        delete m_channel;  // unloaded now, not at the next event loop pass
    }
}

void MainWindow::cascadeChildren() {
    // The area's own cascade sizes a frameless child from its size hint, which leaves a box that
    // can be neither moved nor sized. Each child gets its frame and three quarters of the area.
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
    const QRect area = m_mdi->viewport()->rect();
    const int step = m_mdi->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_mdi);
    // Three quarters of the area, but at least 480 × 320 and never larger than the area. For
    // example, an area of 1000 × 600 gives 750 × 450, and one of 500 × 300 gives 480 × 300.
    const QSize size(std::min(area.width(), std::max(area.width() * 3 / 4, 480)),
                     std::min(area.height(), std::max(area.height() * 3 / 4, 320)));
    // Each child is moved down and right by one title bar height from the one before.
    int offset = 0;
    for (QMdiSubWindow* sub : windows) {
        sub->setWindowFlags(kFramedChild);
        sub->showNormal();
        sub->setGeometry(QRect(QPoint(offset, offset), size));
        sub->show();
        offset += step;
    }
    if (!windows.isEmpty()) {
        // The last child, on top of the cascade, becomes the active one.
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
    // Horizontal tiling stacks rows and vertical tiling sets columns, each an equal share of the
    // area. For example, 3 windows in a 600-pixel height get 200 each, at y = 0, 200 and 400;
    // pixels left over by the division stay unused.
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

void MainWindow::arrangeIcons() {
    // Minimised children (a cascaded or tiled window has a minimise button) line up along the
    // bottom edge of the area, left to right.
    const QRect area = m_mdi->viewport()->rect();
    // Minimised children are lined up along the bottom edge, each starting where the one before
    // ended; other children do not move.
    int x = 0;
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        if (sub->isMinimized()) {
            sub->move(x, area.height() - sub->height());
            x += sub->width();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Dialogs

void MainWindow::showModelDialog() {
    ModelDialog dialog(m_document.modelCode(), m_document.language(), m_prompter, this);
    // Only OK with a different model replaces the configuration, with that model's default, as one
    // undoable edit.
    if (m_prompter.runDialog(dialog) == QDialog::Accepted && dialog.modelCode() != m_document.modelCode()) {
        // Another model starts from its default image; every window follows the new band.
        m_document.edit({EditKind::ModelChange},
                        [&dialog](Configuration& configuration) { configuration = Configuration(dialog.modelCode()); });
    }
    m_tree->selectNode(TreeNode::Channels);
}

// One undoable edit: the map's model stores its bytes into the configuration's image.
void MainWindow::takeMemoryMap(const MemoryMapDialog& map) {
    // The bytes changed in the map, as one edit: the grid shows the rows it changed.
    m_document.edit({EditKind::MemoryMap},
                    [&map](Configuration& configuration) { map.model()->store(configuration.image()); });
}

// Demo data for the current model replaces the whole configuration, as one undoable edit.
void MainWindow::loadDemoData() {
    m_document.edit({EditKind::DemoData},
                    [](Configuration& configuration) { configuration = DemoConfiguration(configuration.modelCode()); });
}

void MainWindow::showAbout() {
    AboutDialog about(m_document.language(), this);
    m_prompter.runDialog(about);
}

void MainWindow::showHelp() {
    // The help window is made on first use. Each time, it opens the "Files.htm" topic in the
    // current language and is raised above other windows.
    if (!m_help) {
        m_help = new HelpWindow(this);
        m_help->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_help->showTopic(m_document.language(), QStringLiteral("Files.htm"));
    m_help->show();
    m_help->raise();
}

}  // namespace vm
