// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

#include "ChannelWindow.h"
#include "CommandTable.h"
#include "Document.h"
#include "HelpWindow.h"
#include "Language.h"
#include "NavigationTree.h"
#include "Session.h"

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

class AppSettings;
class FileCommands;
class MemoryMapDialog;
class Prompter;
class RadioCommands;

/**
 * The main window: the frame around the open configuration. It holds the document, builds the
 * command bar from the command table, the navigation tree, the channel window as its MDI child
 * and the status bar, and runs every command through dispatch(). The File and Radio commands
 * live in controllers of their own; the editors' dialogs are value editors whose result the
 * window hands to the document as one edit. Constructing it runs the program's start-up;
 * closing it writes the settings.
 */
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Prompter& prompter, AppSettings& settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    /** Runs a command: an open cell editor of the grid is committed first. */
    void dispatch(Command command);
    /** Makes a command available: its action is enabled and dispatch runs `action`. */
    void registerCommand(Command command, std::function<void()> action);
    /** True when dispatch would act on the command. */
    bool hasCommand(Command command) const;
    QAction* action(Command command) const;

    /** Commits an open cell editor of the channel grid. */
    void endGridEdit();

    /** The open configuration every window of the program works on. */
    Document& document() { return m_document; }
    const Document& document() const { return m_document; }
    /** What this run remembers beside the configuration: the port, the bars shown. */
    Session& session() { return m_session; }
    FileCommands& files() { return *m_files; }
    RadioCommands& radio() { return *m_radio; }

    /** The caption text (model and band) the window title carries. */
    QString caption() const { return m_caption; }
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
    void buildCommandBar();
    void buildTree();
    void buildStatusBar();
    void registerFileCommands();
    void registerEditCommands();
    void registerRadioCommands();
    void registerWindowCommands();
    void applyViewFlags();
    void applyLanguageToCommandBar();
    void fitTreePane();
    /** This window's part of every refresh: check marks, views, tree nodes, port and caption. */
    void refreshOwnFace();
    void updateCaption();
    void updateHistoryCommands();
    void updateClock();
    void switchLanguage(Language language);
    void showChannelWindow();
    void closeChannelWindow();
    void cascadeChildren();
    void tileChildren(Qt::Orientation orientation);
    void arrangeIcons();
    void onTreeClicked(TreeNode node);
    void setModelName();
    void showModelDialog();
    void showAbout();
    void showHelp();
    void loadDemoData();
    void takeMemoryMap(const MemoryMapDialog& map);
    /** Opens an editor's dialog on a copy of the configuration; what it hands back at OK is one edit. */
    template <class Dialog, class... Extra>
    void editWith(EditKind kind, Extra&&... extra);

    Prompter& m_prompter;
    AppSettings& m_settings;
    Document m_document;
    Session m_session;
    FileCommands* m_files = nullptr;
    RadioCommands* m_radio = nullptr;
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

    std::map<Command, QAction*> m_actions;
    std::map<MenuId, QMenu*> m_menus;
    std::map<Command, std::function<void()>> m_handlers;
};

}  // namespace vm
