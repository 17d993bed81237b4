#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "BackupStore.h"
#include "ChannelWindow.h"
#include "CloneMachine.h"
#include "Document.h"
#include "HelpWindow.h"
#include "PortCatalog.h"

class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QToolBar;
class QTranslator;

namespace vm {

class CloneDialog;

class RecoveryStore;
struct LinkTraceFile;

class AppSettings;
class AppState;
class Prompter;
class NavigationTree;

/**
 * The main window: command bar, navigation tree, the channel window as its MDI child and the
 * status bar. Constructing it runs the program's start-up; closing it writes the settings.
 * Every command goes through dispatch(key).
 */
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(AppState& state, Prompter& prompter, AppSettings& settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    /** Runs a command by its key ("miNew", "miSave As", ...): endGridEdit, checkpoint, action. */
    void dispatch(const QString& key);
    /**
     * Makes a command available: its action is enabled and dispatch runs `action`, after
     * commitPendingEdits when `checkpoint` is set.
     */
    void registerCommand(const QString& key, bool checkpoint, std::function<void()> action);
    /** True when dispatch would act on the key. */
    bool hasCommand(const QString& key) const;

    /**
     * Re-applies language and view flags to every window: the document announces the refresh
     * and each window (the tree, the grid, this window's command bar, status panels and caption)
     * does its part.
     */
    void refreshAll();
    /** Commits an open cell editor of the channel grid. */
    void endGridEdit();
    /** Stores the channel grid into the image and commits the image. */
    void commitPendingEdits();

    /** Opens a file at start-up exactly as Open does, without asking about changes. */
    bool openFile(const QString& path);
    /**
     * Offers the unsaved work that an earlier run left in a recovery file (newest first);
     * true when the user took one, which is then the current, unsaved image.
     */
    bool offerRecovery();
    /** Writes the image to this program's recovery file when it holds unsaved work. */
    void writeRecovery();
    /** A serial device given on the command line: it becomes COM1. */
    void setPortOverride(const QString& path);
    /** Several serial devices: they become COM1, COM2, ... in this order. */
    void setPortOverrides(const QStringList& paths) { m_ports.setOverrides(paths); }
    const PortCatalog& ports() const { return m_ports; }

    /** The open configuration every window of the program works on. */
    Document& document() { return m_document; }

    /** The caption text (model and band) the window title carries. */
    QString caption() const { return m_caption; }
    QAction* action(const QString& key) const;
    ChannelWindow* channelWindow() const { return m_channel; }
    QMdiSubWindow* channelSubWindow() const;
    NavigationTree* treeView() const { return m_tree; }
    QDockWidget* treeDock() const { return m_treeDock; }
    QToolBar* toolBar() const { return m_toolBar; }
    QProgressBar* progressBar() const { return m_progress; }
    QLabel* statusPanel(int number) const { return m_panels[number - 1]; }
    HelpWindow* helpWindow() const { return m_help; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Handler {
        bool checkpoint;
        std::function<void()> action;
    };

    void buildCommandBar();
    void buildTree();
    void buildStatusBar();
    void registerShellCommands();
    void startUp();
    void applyViewFlags();
    void applyLanguageToCommandBar();
    void fitTreePane();
    /** This window's part of every refresh: check marks, views, tree nodes, port and caption. */
    void refreshOwnFace();
    void updateCaption();
    void updateHistoryCommands();
    void updateClock();
    void toggleViewFlag(int bit);
    void switchLanguage(int language);
    void showChannelWindow();
    void closeChannelWindow();
    void cascadeChildren();
    void tileChildren(Qt::Orientation orientation);
    void onTreeClicked(int position);
    void setModelName();
    void showModelDialog();
    void showAbout();
    void showHelp();
    void transferWithRadio(CloneDirection direction);
    void readEmbeddedInformation();
    /** The identification rows of the image; `title` says whether they came from the radio just now. */
    void showRadioInformation(const QString& title);
    void choosePort();
    /** Radio > Write to Several Radios: the ports, then the image into every radio at once. */
    void writeSeveral();
    /** File > Import from Text: the configuration a YAML text describes replaces the current one. */
    void importText();
    /**
     * Runs a clone window made by the caller: its trace file (with Record Link Trace on), its
     * progress on the status bar, and the message when the port cannot be opened.
     */
    void runClone(CloneDialog& window, const QString& traceKind);
    /** File > Compare With Radio: the radio is read (into an image of its own) and compared. */
    void compareWithRadio();
    /** The file name a report is headed with. */
    QString reportFileName() const;
    /** Radio > Test Connection on the chosen port. */
    void testConnection();
    /**
     * With Record Link Trace on, a new trace file "<time>_<kind>.txt" in the traces folder (a
     * warning when it cannot be made); otherwise, or then, nullptr.
     */
    std::shared_ptr<LinkTraceFile> openLinkTrace(const QString& kind);
    /** Saves a backup of the image; a failure is told to the user and gives false. */
    bool keepBackup(const RadioImage& image, posix::BackupKind kind);
    void pruneBackups();
    void showBackups();
    /** Open's question about unsaved changes; false when the command is to stop. */
    bool confirmDiscard();

    /** Stores the channel grid into the image (the first half of commitPendingEdits). */
    void storeGrid();

    // file commands
    void newFile();
    void chooseAndOpenFile();
    bool save();  ///< true when the file was written
    void saveAs();
    bool writeImageFile();
    bool readImageFile(const QString& path);

    AppState& m_state;
    Prompter& m_prompter;
    AppSettings& m_settings;
    Document m_document;
    std::unique_ptr<RecoveryStore> m_recovery;
    std::unique_ptr<posix::BackupStore> m_backups;
    std::optional<std::pair<RadioImage, QString>> m_recoveryWritten;  // what the recovery file holds
    QString m_caption;

    QMdiArea* m_mdi = nullptr;
    QPointer<ChannelWindow> m_channel;
    QDockWidget* m_treeDock = nullptr;
    NavigationTree* m_tree = nullptr;
    int m_treeLabelsWidth = 0;  // the widest node text of the languages shown so far
    QToolBar* m_toolBar = nullptr;
    QLabel* m_panels[4] = {};
    QProgressBar* m_progress = nullptr;
    QPointer<HelpWindow> m_help;
    QTranslator* m_qtTranslator = nullptr;
    PortCatalog m_ports;
    bool m_verifyWrites = true;        // Radio > Verify After Writing, stored as "VerifyWrites"
    bool m_backupBeforeWrite = false;  // Radio > Back Up the Radio Before Writing, "BackupBeforeWrite"

    std::map<QString, QAction*> m_actions;
    std::map<QString, QMenu*> m_menus;
    std::map<QString, Handler> m_handlers;
};

}  // namespace vm
