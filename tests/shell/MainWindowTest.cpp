// SPDX-License-Identifier: GPL-3.0-or-later

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <set>

#include "ChannelTableModel.h"
#include "CommandTable.h"
#include "NavigationTree.h"
#include "ShellFixture.h"
#include "Strings.h"

namespace vm::test {
namespace {

// Reads one key straight from the INI file the shell writes, so the tests check what really
// reached disk rather than what the window holds in memory.
QString storedValue(const QString& file, const QString& name) {
    QSettings ini(file, QSettings::IniFormat);
    return ini.value(name).toString();
}

// With no stored settings the shell falls back to model code 49, an unmodified default image and
// all three panes shown.
TEST_F(ShellTest, StartsWithoutSettingsOnTheVm50) {
    MainWindow& w = start();
    EXPECT_EQ(document().modelCode(), 49);
    EXPECT_EQ(w.caption(), "Velmar VM40&VM50   [Velmar VM50: RX(400-489.995MHz) TX(400-489.995MHz)]");
    EXPECT_TRUE(w.windowTitle().endsWith(w.caption()));
    EXPECT_TRUE(w.windowTitle().startsWith("Untitled"));
    EXPECT_EQ(w.statusPanel(4)->text(), "Velmar VM50");
    EXPECT_EQ(w.statusPanel(3)->text(), "COM1");
    EXPECT_EQ(w.treeView()->node(TreeNode::Root)->text(0), "Velmar VM50");
    // The image must equal a freshly built default for code 49 with the default power-on password,
    // byte for byte, so start-up must not touch it.
    EXPECT_EQ(image(), DefaultImage(49, kDefaultPowerOnPassword));
    EXPECT_FALSE(document().isModified());
    EXPECT_TRUE(w.session().showTree && w.session().showToolBar && w.session().showStatusBar);

    ASSERT_NE(w.channelWindow(), nullptr);
    QMdiSubWindow* sub = w.channelSubWindow();
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isMaximized());
    // The grid has 203 rows and the last one is the VFO row, here showing the frequency 435.00000.
    EXPECT_EQ(w.channelWindow()->model()->rowCount(), 203);
    EXPECT_EQ(w.channelWindow()->model()->index(202, 0).data().toString(), "VFO");
    EXPECT_EQ(w.channelWindow()->model()->index(202, 1).data().toString(), "435.00000");
    EXPECT_TRUE(w.action(Command::English)->isChecked());
    EXPECT_FALSE(w.action(Command::Chinese)->isChecked());
}

TEST_F(ShellTest, StoredModelIsValidated) {
    // Each pair is a stored text and the model code it must produce: "3" and "55" are kept, "12"
    // and "60" fall back to 49, and "0x31" ends up as code 0.
    const std::pair<const char*, int> cases[] = {{"3", 3}, {"12", 49}, {"60", 49}, {"0x31", 0}, {"55", 55}};
    for (auto [stored, code] : cases) {
        SCOPED_TRACE(stored);
        start({{"Model", stored}});
        EXPECT_EQ(document().modelCode(), code);
        // Resetting the window before the next case makes each stored value go through a fresh
        // start rather than a window already built.
        window.reset();
    }
    start({{"Model", "3"}});
    EXPECT_EQ(window->caption(), "Velmar VM40&VM50   [Velmar VM40: RX(136-173.9975MHz) TX(136-173.9975MHz)]");
    EXPECT_EQ(window->statusPanel(4)->text(), "Velmar VM40");
}

TEST_F(ShellTest, StartsInEnglishWhateverLanguageIsStored) {
    // A stored "1" for the old "Language" key is ignored at start: the window still comes up in
    // English, with its first menu titled "&File".
    MainWindow& w = start({{"Language", "1"}, {"Model", "3"}});
    EXPECT_EQ(document().language(), Language::English);
    EXPECT_EQ(w.menuBar()->actions().first()->text(), "&File");
    w.close();
    // Closing rewrites the language under the lowercase key as "0", so the stored Chinese choice
    // does not survive a start.
    EXPECT_EQ(storedValue(settingsPath(), "language"), "0");
    EXPECT_EQ(storedValue(settingsPath(), "Model"), "3");
    QSettings ini(settingsPath(), QSettings::IniFormat);
    EXPECT_EQ(ini.childKeys(), (QStringList{"Model", "language"}));  // the old spelling is gone
}

TEST_F(ShellTest, ExitWritesTheSwitchedLanguage) {
    MainWindow& w = start();
    // Exit must save the language switched during the session, and the model, even though the run
    // began with no settings file.
    w.dispatch(Command::Chinese);
    w.dispatch(Command::Exit);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(storedValue(settingsPath(), "language"), "1");
    EXPECT_EQ(storedValue(settingsPath(), "Model"), "49");
}

TEST_F(ShellTest, LanguageSwitchRetitlesEverything) {
    MainWindow& w = start({{"Model", "3"}});
    w.dispatch(Command::DemoData);
    ChannelWindow* channel = w.channelWindow();
    // This leaves a cell editor open in row 40; the language switch must commit it, which is why
    // the byte at that row's record start (0x2000 + 32 * 39) changes and the document turns
    // modified.
    startTyping(40, kColRx, "146");  // an open cell editor the command commits first

    w.dispatch(Command::Chinese);
    EXPECT_EQ(document().language(), Language::Chinese);
    EXPECT_TRUE(document().isModified());
    EXPECT_EQ(image().byte(0x2000 + 32 * 39), 0x01);
    EXPECT_EQ(document().text().tones().name(0), "无");
    EXPECT_TRUE(w.action(Command::Chinese)->isChecked());
    EXPECT_FALSE(w.action(Command::English)->isChecked());
    EXPECT_EQ(w.menuBar()->actions().first()->text(), "文件(&F)");
    EXPECT_EQ(w.action(Command::New)->text(), "新建(&N)");
    EXPECT_EQ(w.treeView()->node(TreeNode::Channels)->text(0), "信道信息");
    EXPECT_EQ(w.treeView()->node(TreeNode::Dtmf)->text(0), "DTMF");
    EXPECT_EQ(w.treeView()->node(TreeNode::Scan)->text(0), "信道扫描信息");
    // The header, the tone name and the power text in the grid all switch to Chinese, not just the
    // menus and the tree.
    EXPECT_EQ(channel->model()->headerData(1, Qt::Horizontal).toString(), "接收频率");
    EXPECT_EQ(channel->model()->index(0, 7).data().toString(), "无");
    EXPECT_EQ(channel->model()->index(0, 6).data().toString(), "高");

    w.dispatch(Command::Chinese);  // already Chinese: nothing at all
    EXPECT_EQ(document().language(), Language::Chinese);
    w.dispatch(Command::English);
    EXPECT_EQ(document().text().tones().name(0), "None");
    EXPECT_EQ(w.treeView()->node(TreeNode::Channels)->text(0), "CH Information");
    EXPECT_EQ(channel->model()->index(0, 7).data().toString(), "None");
}

TEST_F(ShellTest, EnglishWhileEnglishDoesNothing) {
    MainWindow& w = start();
    // The edit makes the document modified and adds history steps; the step count taken next
    // proves that English while already English adds no step and resets nothing.
    editImage([&](RadioImage& edited) { edited.setByte(0x3F00, 0x55); });
    const std::size_t steps = document().history().stepCount();
    w.dispatch(Command::English);
    EXPECT_EQ(document().language(), Language::English);
    EXPECT_TRUE(document().isModified());
    EXPECT_EQ(document().history().stepCount(), steps);
    EXPECT_EQ(image().byte(0x3F00), 0x55);
}

TEST_F(ShellTest, ViewCommandsToggleThePanes) {
    MainWindow& w = start();
    struct Case {
        Command key;
        // A pointer to a bool member of Session, so one loop can read whichever flag each case
        // toggles through w.session().*c.shown.
        bool Session::*shown;
        QWidget* pane;
    };
    const Case cases[] = {{Command::StatusBar, &Session::showStatusBar, w.statusBar()},
                          {Command::ToolBar, &Session::showToolBar, w.toolBar()},
                          {Command::NavigationTree, &Session::showTree, w.treeDock()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(EntryOf(c.key).objectName);
        // Each command is dispatched twice: the first hides the pane and clears both the check
        // mark and the session flag, the second restores all three.
        w.dispatch(c.key);
        EXPECT_FALSE(c.pane->isVisible());
        EXPECT_FALSE(w.action(c.key)->isChecked());
        EXPECT_FALSE(w.session().*c.shown);
        w.dispatch(c.key);
        EXPECT_TRUE(c.pane->isVisible());
        EXPECT_TRUE(w.action(c.key)->isChecked());
        EXPECT_TRUE(w.session().*c.shown);
    }
    // the tree's own close box clears the flag and the check mark
    w.treeDock()->close();
    EXPECT_FALSE(w.session().showTree);
    EXPECT_FALSE(w.action(Command::NavigationTree)->isChecked());
    w.dispatch(Command::NavigationTree);
    EXPECT_TRUE(w.treeDock()->isVisible());
}

TEST_F(ShellTest, CloseAllCommitsTheOpenCellAndChannelInformationReloadsIt) {
    MainWindow& w = start({{"Model", "3"}});
    startTyping(1, kColRx, "145.5");
    // CloseAll commits the open "145.5" edit before closing the grid, so the new value reaches the
    // first channel record at 0x2001 and 0x2002.
    w.dispatch(Command::CloseAll);
    EXPECT_EQ(w.channelWindow(), nullptr);
    EXPECT_EQ(image().byte(0x2001), 0x45);
    EXPECT_EQ(image().byte(0x2002), 0x50);

    w.dispatch(Command::ChannelInformation);
    ASSERT_NE(w.channelWindow(), nullptr);
    // The reopened grid is built again from the image, so it shows the committed value in full
    // five-decimal form.
    EXPECT_EQ(gridText(1, kColRx), "145.50000");
}

TEST_F(ShellTest, TreeClicksOpenTheirEditors) {
    MainWindow& w = start();
    QTreeWidget* tree = w.treeView()->tree();
    // Clicks at the centre of the node's visual rectangle in the viewport, the same path a user's
    // mouse click takes.
    auto click = [&](TreeNode key) {
        QTreeWidgetItem* item = w.treeView()->node(key);
        const QRect rect = tree->visualItemRect(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    };
    w.dispatch(Command::CloseAll);
    click(TreeNode::Root);
    EXPECT_EQ(w.channelWindow(), nullptr);  // the root opens nothing
    click(TreeNode::Channels);
    ASSERT_NE(w.channelWindow(), nullptr);
    // every editor has its node, enabled
    for (const TreeNode key : {TreeNode::Functions, TreeNode::Dtmf, TreeNode::TwoTone, TreeNode::FiveTone,
                               TreeNode::Scan, TreeNode::CallList}) {
        // The node key is printed as an int on failure, since TreeNode cannot be streamed
        // directly.
        EXPECT_FALSE(w.treeView()->node(key)->isDisabled()) << static_cast<int>(key);
    }
}

// Alt and a letter must reach one item: every item of a menu has its own mnemonic, in both languages.
TEST(CommandTable, EveryMenuItemHasAMnemonicOfItsOwn) {
    for (const Language language : {Language::English, Language::Chinese}) {
        std::set<char> titles;
        for (const MenuEntry& menu : Menus()) {
            // CommandMnemonic returns 0 when a caption has no mnemonic; menu titles must be unique
            // across the whole menu bar, while item mnemonics only need to be unique inside their
            // own menu.
            const char title = CommandMnemonic(Text(menu.caption, language));
            EXPECT_NE(title, 0) << menu.objectName;
            EXPECT_TRUE(titles.insert(title).second)
                << menu.objectName << " in language " << static_cast<int>(language);
            std::set<char> items;
            for (const CommandEntry& command : Commands()) {
                if (command.menu != menu.id) {
                    continue;
                }
                const char mnemonic = CommandMnemonic(Text(command.caption, language));
                EXPECT_NE(mnemonic, 0) << command.objectName;
                EXPECT_TRUE(items.insert(mnemonic).second)
                    << command.objectName << " repeats '" << mnemonic << "' in language " << static_cast<int>(language);
            }
        }
    }
}

TEST(CommandTable, ToolTipsCarryNoMnemonic) {
    // Each caption is paired with its expected tool tip: a lone '&' is dropped, a Chinese "(&O)"
    // suffix is removed whole, and "&&" becomes a literal '&'.
    const std::pair<const char*, const char*> cases[] = {
        {"&Open...", "Open"},
        {"打开(&O)...", "打开"},
        {"D&TMF...", "DTMF"},
        {"&Chinese (中文)", "Chinese (中文)"},
        {"Tom && Jerry", "Tom & Jerry"},
        {"Plain", "Plain"},
    };
    for (auto [caption, tip] : cases) {
        EXPECT_EQ(CommandToolTip(caption), tip) << caption;
    }
    EXPECT_EQ(CommandMnemonic("Save &As..."), 'A');
    // "&&" is an escaped ampersand, not a mnemonic marker, so the caption yields 0.
    EXPECT_EQ(CommandMnemonic("Tom && Jerry"), 0);
}

TEST_F(ShellTest, ToolTipsFollowTheLanguageWithoutMnemonics) {
    MainWindow& w = start();
    w.dispatch(Command::Chinese);
    EXPECT_EQ(w.action(Command::Open)->toolTip(), QStringLiteral("打开"));
    for (const CommandEntry& command : Commands()) {
        const QString tip = w.action(command.command)->toolTip();
        // The pattern catches a leftover one-character group at the end, such as "(O)" left over
        // from a Chinese caption whose '&' alone was stripped.
        EXPECT_FALSE(tip.contains(QLatin1Char('&')) || tip.contains(QRegularExpression(QStringLiteral("\\(.\\)$"))))
            << command.objectName << ": " << tip.toStdString();
    }
}

TEST_F(ShellTest, EnterAndSpaceOnATreeNodeOpenItAsAClickDoes) {
    MainWindow& w = start();
    QTreeWidget* tree = w.treeView()->tree();
    // Each key starts from closed windows and an empty dialog record, so one key's result cannot
    // leak into the next key's check.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        prompter.dialogsRun.clear();
        w.dispatch(Command::CloseAll);
        tree->setFocus();
        w.treeView()->selectNode(TreeNode::Root);
        QTest::keyClick(tree, key);
        EXPECT_EQ(w.channelWindow(), nullptr);  // the root opens nothing
        EXPECT_TRUE(prompter.dialogsRun.empty());

        w.treeView()->selectNode(TreeNode::Channels);
        QTest::keyClick(tree, key);
        EXPECT_NE(w.channelWindow(), nullptr);

        // Focus is set on the tree again because opening the channel window can take it away from
        // the tree.
        tree->setFocus();
        w.treeView()->selectNode(TreeNode::Dtmf);
        QTest::keyClick(tree, key);
        EXPECT_EQ(prompter.dialogsRun, (std::vector<QString>{"dtmfDialog"}));
    }
}

TEST_F(ShellTest, TreePaneShowsEveryNodeTextInBothLanguages) {
    for (const char* model : {"3", "49"}) {
        MainWindow& w = start({{"Model", model}});
        // Widths are only meaningful once the window is exposed and laid out, and processEvents
        // after each switch lets the new texts be laid out before they are measured.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QTreeWidget* tree = w.treeView()->tree();
        for (const Command language : {Command::Chinese, Command::English}) {
            w.dispatch(language);
            QApplication::processEvents();
            // Each node: where it starts (after its indentation), its icon, the gaps beside the
            // icon and the text, all within the room the pane gives the tree.
            for (const TreeNode key : {TreeNode::Root, TreeNode::Channels, TreeNode::Functions, TreeNode::Dtmf,
                                       TreeNode::TwoTone, TreeNode::FiveTone, TreeNode::Scan, TreeNode::CallList}) {
                QTreeWidgetItem* node = w.treeView()->node(key);
                // For example, a node starting at x = 20 with a 16-pixel icon and 100 pixels of
                // text needs 20 + 16 + 8 + 100 = 144 pixels, which must fit within the viewport
                // width.
                const int needed = tree->visualItemRect(node).left() + tree->iconSize().width() + 8 +
                                   tree->fontMetrics().horizontalAdvance(node->text(0));
                EXPECT_LE(needed, tree->viewport()->width())
                    << model << " " << EntryOf(language).objectName << " " << node->text(0).toStdString();
            }
        }
        // Dropping the window lets the next model start from a fresh window.
        window.reset();
    }
}

TEST_F(ShellTest, CascadeAndTilingLeaveAFramedMovableResizableChannelWindow) {
    MainWindow& w = start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* area = w.findChild<QMdiArea*>("windowArea");
    w.dispatch(Command::Cascade);
    QApplication::processEvents();
    QMdiSubWindow* sub = w.channelSubWindow();
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_FALSE(sub->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(sub->windowFlags().testFlag(Qt::WindowTitleHint));
    // The minimum size is capped by the area's viewport, so a small screen does not fail the
    // check.
    EXPECT_GE(sub->width(), std::min(480, area->viewport()->width()));
    EXPECT_GE(sub->height(), std::min(320, area->viewport()->height()));

    // Dragging the title bar moves it; dragging the lower right corner makes it larger.
    auto drag = [&](QPoint from, QPoint by) {
        QWidget* target = sub;
        // Moves are sent straight to the subwindow with coordinates local to it, while the global
        // position is derived with mapToGlobal as a real mouse event would carry it.
        auto move = [&](QPoint to, Qt::MouseButtons held) {
            QMouseEvent event(QEvent::MouseMove, QPointF(to), target->mapToGlobal(QPointF(to)), Qt::NoButton, held,
                              Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        };
        move(from, Qt::NoButton);  // the pointer arrives first: the window picks move or resize
        QTest::mousePress(target, Qt::LeftButton, {}, from);
        move(from + by, Qt::LeftButton);
        QTest::mouseRelease(target, Qt::LeftButton, {}, from + by);
    };
    // Shrinking first leaves room inside the area, so the 30 by 20 move and the 25 by 15 growth
    // are not clipped at its edges.
    sub->resize(sub->width() - 60, sub->height() - 60);
    const QRect before = sub->geometry();
    // The press lands half the style's title-bar height down and a third of the way across, inside
    // the title bar and away from the buttons at its right end.
    const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    drag(QPoint(before.width() / 3, title / 2), QPoint(30, 20));
    EXPECT_EQ(sub->pos(), before.topLeft() + QPoint(30, 20));
    const QSize moved = sub->size();
    // Two pixels in from the bottom-right corner hits the resize grip rather than the client area.
    drag(QPoint(sub->width() - 2, sub->height() - 2), QPoint(25, 15));
    EXPECT_EQ(sub->size(), moved + QSize(25, 15));

    // The channel command fills the area with it again, without a frame.
    w.dispatch(Command::ChannelInformation);
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_TRUE(sub->windowFlags().testFlag(Qt::FramelessWindowHint));

    // Tiled, it has its frame as well, and fills the area.
    for (const Command tile : {Command::TileHorizontally, Command::TileVertically}) {
        SCOPED_TRACE(EntryOf(tile).objectName);
        w.dispatch(tile);
        QApplication::processEvents();
        EXPECT_FALSE(sub->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(sub->windowFlags().testFlag(Qt::WindowTitleHint));
        // With a single subwindow, either kind of tiling must give it exactly the viewport's
        // rectangle.
        EXPECT_EQ(sub->geometry(), area->viewport()->rect());
        w.dispatch(Command::ChannelInformation);
    }
}

TEST_F(ShellTest, CommandTableCarriesEveryKey) {
    MainWindow& w = start();
    // Every command listed must have an action whose object name matches the table entry, can be
    // found by that name both as a child and through FindCommand, and is handled by the window.
    const Command keys[] = {Command::New,
                            Command::Open,
                            Command::Save,
                            Command::SaveAs,
                            Command::Exit,
                            Command::ModelInformation,
                            Command::Dtmf,
                            Command::TwoTone,
                            Command::FiveTone,
                            Command::KeyLock,
                            Command::Scan,
                            Command::FunctionSetup,
                            Command::Emergency,
                            Command::CallList,
                            Command::HelpTopics,
                            Command::DemoData,
                            Command::ChannelInformation,
                            Command::ChannelEdit,
                            Command::EmbeddedMessage,
                            Command::Read,
                            Command::Write,
                            Command::NavigationTree,
                            Command::ToolBar,
                            Command::StatusBar,
                            Command::Cascade,
                            Command::TileHorizontally,
                            Command::TileVertically,
                            Command::ArrangeIcons,
                            Command::CloseAll,
                            Command::About,
                            Command::CommunicationPort,
                            Command::Chinese,
                            Command::English,
                            Command::RadioInformation};
    for (const Command key : keys) {
        const char* name = EntryOf(key).objectName;
        QAction* action = w.action(key);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->objectName(), name);
        EXPECT_EQ(w.findChild<QAction*>(name), action);
        EXPECT_EQ(FindCommand(name), &EntryOf(key));
        EXPECT_TRUE(w.hasCommand(key)) << name;
    }
    EXPECT_EQ(w.action(Command::New)->shortcut(), QKeySequence(QKeySequence::New));
    EXPECT_EQ(w.action(Command::Open)->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(w.action(Command::Save)->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_FALSE(w.action(Command::New)->icon().isNull());
    EXPECT_FALSE(w.toolBar()->actions().isEmpty());
    EXPECT_EQ(FindCommand("noSuchCommand"), nullptr);
    // Building the window and its actions must not have raised any message box through the
    // prompter.
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(ShellTest, HelpOpensTheFilesTopicOfTheLanguage) {
    MainWindow& w = start();
    w.dispatch(Command::HelpTopics);
    ASSERT_NE(w.helpWindow(), nullptr);
    EXPECT_TRUE(w.helpWindow()->isVisible());
    // Help loads the Files topic from the resources of the current language, and its text must not
    // be empty.
    EXPECT_EQ(w.helpWindow()->browser()->source().toString(), "qrc:/help/en/Files.htm");
    EXPECT_FALSE(w.helpWindow()->browser()->toPlainText().isEmpty());
    w.dispatch(Command::Chinese);
    w.dispatch(Command::HelpTopics);
    EXPECT_EQ(w.helpWindow()->browser()->source().toString(), "qrc:/help/zh/Files.htm");
    EXPECT_FALSE(w.helpWindow()->browser()->toPlainText().isEmpty());
}

TEST_F(ShellTest, CommaLocaleShowsCommasInCaptionAndGrid) {
    // The default locale is captured and restored right after start, so only the window's
    // construction sees German; the commas in the grid after DemoData show that the window keeps
    // the locale it was built with.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    MainWindow& w = start({{"Model", "3"}});
    QLocale::setDefault(previous);
    w.dispatch(Command::DemoData);
    EXPECT_EQ(w.caption(), "Velmar VM40&VM50   [Velmar VM40: RX(136-173,9975MHz) TX(136-173,9975MHz)]");
    EXPECT_EQ(gridText(1, kColRx), "145,10000");
    EXPECT_EQ(gridText(3, kColRxTone), "67,0");
}

TEST(ChannelCaption, FollowsTheRowLabel) {
    // The caption follows the row label, not the row number: row 13 is CH.12 and row 1 is CH.0,
    // while rows 203 and 201 carry the padded labels VFO and PA.
    EXPECT_EQ(ChannelWindow::captionFor(13, Language::English), "Channel Information(CH.12)");
    EXPECT_EQ(ChannelWindow::captionFor(1, Language::English), "Channel Information(CH.0)");
    EXPECT_EQ(ChannelWindow::captionFor(203, Language::English), "Channel Information(CH.  VFO)");
    EXPECT_EQ(ChannelWindow::captionFor(201, Language::Chinese), "信道信息(信道  PA)");
}

}  // namespace
}  // namespace vm::test
