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

QString storedValue(const QString& file, const QString& name) {
    QSettings ini(file, QSettings::IniFormat);
    return ini.value(name).toString();
}

TEST_F(ShellTest, StartsWithoutSettingsOnTheVm50) {
    MainWindow& w = start();
    EXPECT_EQ(state.modelCode(), 49);
    EXPECT_EQ(w.caption(), "Velmar VM40&VM50   [Velmar VM50: RX(400-489.995MHz) TX(400-489.995MHz)]");
    EXPECT_TRUE(w.windowTitle().endsWith(w.caption()));
    EXPECT_TRUE(w.windowTitle().startsWith("Untitled"));
    EXPECT_EQ(w.statusPanel(4)->text(), "Velmar VM50");
    EXPECT_EQ(w.statusPanel(3)->text(), "COM1");
    EXPECT_EQ(w.treeView()->node("Root")->text(0), "Velmar VM50");
    EXPECT_EQ(state.image(), DefaultImage(49, kDefaultPowerOnPassword));
    EXPECT_FALSE(state.isImageModified());
    EXPECT_EQ(state.values().viewFlags, 7);
    EXPECT_EQ(state.values().openWindowFlags, 1);
    EXPECT_EQ(state.editing().gridRows, 204);
    EXPECT_EQ(state.editing().gridColumns, 11);

    ASSERT_NE(w.channelWindow(), nullptr);
    QMdiSubWindow* sub = w.channelSubWindow();
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(w.channelWindow()->model()->rowCount(), 203);
    EXPECT_EQ(w.channelWindow()->model()->index(202, 0).data().toString(), "VFO");
    EXPECT_EQ(w.channelWindow()->model()->index(202, 1).data().toString(), "435.00000");
    EXPECT_TRUE(w.action("miEnglish")->isChecked());
    EXPECT_FALSE(w.action("miChinese")->isChecked());
}

TEST_F(ShellTest, StoredModelIsValidated) {
    const std::pair<const char*, int> cases[] = {{"3", 3}, {"12", 49}, {"60", 49}, {"0x31", 0}, {"55", 55}};
    for (auto [stored, code] : cases) {
        SCOPED_TRACE(stored);
        start({{"Model", stored}});
        EXPECT_EQ(state.modelCode(), code);
        window.reset();
    }
    start({{"Model", "3"}});
    EXPECT_EQ(window->caption(), "Velmar VM40&VM50   [Velmar VM40: RX(136-173.9975MHz) TX(136-173.9975MHz)]");
    EXPECT_EQ(window->statusPanel(4)->text(), "Velmar VM40");
}

TEST_F(ShellTest, StoredLanguageIsReadButTheProgramStartsInEnglish) {
    MainWindow& w = start({{"Language", "1"}, {"Model", "3"}});
    EXPECT_EQ(state.language(), English);
    EXPECT_EQ(w.menuBar()->actions().first()->text(), "&File");
    w.close();
    EXPECT_EQ(storedValue(settingsPath(), "language"), "0");
    EXPECT_EQ(storedValue(settingsPath(), "Model"), "3");
    QSettings ini(settingsPath(), QSettings::IniFormat);
    EXPECT_EQ(ini.childKeys(), (QStringList{"Model", "language"}));  // the old spelling is gone
}

TEST_F(ShellTest, ExitWritesTheSwitchedLanguage) {
    MainWindow& w = start();
    w.dispatch("miChinese");
    w.dispatch("miExit");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(storedValue(settingsPath(), "language"), "1");
    EXPECT_EQ(storedValue(settingsPath(), "Model"), "49");
}

TEST_F(ShellTest, LanguageSwitchRetitlesEverything) {
    MainWindow& w = start({{"Model", "3"}});
    w.dispatch("miIni");
    ChannelWindow* channel = w.channelWindow();
    channel->table().setText(40, kColRx, "146.00000");  // a grid edit the checkpoint stores
    state.image().setByte(0x3F00, 0x55);

    w.dispatch("miChinese");
    EXPECT_EQ(state.language(), Chinese);
    EXPECT_FALSE(state.isImageModified());  // the switch ran the checkpoint
    EXPECT_EQ(state.image().byte(0x2000 + 32 * 39), 0x01);
    EXPECT_EQ(state.tones().name(0), "无");
    EXPECT_TRUE(w.action("miChinese")->isChecked());
    EXPECT_FALSE(w.action("miEnglish")->isChecked());
    EXPECT_EQ(w.menuBar()->actions().first()->text(), "文件(&F)");
    EXPECT_EQ(w.action("miNew")->text(), "新建(&N)");
    EXPECT_EQ(w.treeView()->node("Item1")->text(0), "信道信息");
    EXPECT_EQ(w.treeView()->node("Item3")->text(0), "DTMF");
    EXPECT_EQ(w.treeView()->node("Item6")->text(0), "信道扫描信息");
    EXPECT_EQ(channel->model()->headerData(1, Qt::Horizontal).toString(), "接收频率");
    EXPECT_EQ(channel->model()->index(0, 7).data().toString(), "无");
    EXPECT_EQ(channel->model()->index(0, 6).data().toString(), "高");

    w.dispatch("miChinese");  // already Chinese: nothing at all
    EXPECT_EQ(state.language(), Chinese);
    w.dispatch("miEnglish");
    EXPECT_EQ(state.tones().name(0), "None");
    EXPECT_EQ(w.treeView()->node("Item1")->text(0), "CH Information");
    EXPECT_EQ(channel->model()->index(0, 7).data().toString(), "None");
}

TEST_F(ShellTest, EnglishWhileEnglishDoesNothing) {
    MainWindow& w = start();
    state.image().setByte(0x3F00, 0x55);
    w.channelWindow()->table().setText(5, kColRx, "400.00000");
    w.dispatch("miEnglish");
    EXPECT_TRUE(state.isImageModified());                                // no checkpoint
    EXPECT_EQ(w.channelWindow()->table().text(5, kColRx), "400.00000");  // no refresh
}

TEST_F(ShellTest, ViewCommandsToggleThePanes) {
    MainWindow& w = start();
    struct Case {
        const char* key;
        int bit;
        QWidget* pane;
    };
    const Case cases[] = {
        {"miStatusBar", 4, w.statusBar()}, {"miToolBar", 2, w.toolBar()}, {"miTreeView", 1, w.treeDock()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        w.dispatch(c.key);
        EXPECT_FALSE(c.pane->isVisible());
        EXPECT_FALSE(w.action(c.key)->isChecked());
        EXPECT_EQ(state.values().viewFlags & c.bit, 0);
        w.dispatch(c.key);
        EXPECT_TRUE(c.pane->isVisible());
        EXPECT_TRUE(w.action(c.key)->isChecked());
        EXPECT_EQ(state.values().viewFlags, 7);
    }
    // the tree's own close box clears the flag and the check mark
    w.treeDock()->close();
    EXPECT_EQ(state.values().viewFlags, 6);
    EXPECT_FALSE(w.action("miTreeView")->isChecked());
    w.dispatch("miTreeView");
    EXPECT_TRUE(w.treeDock()->isVisible());
}

TEST_F(ShellTest, CloseAllStoresTheGridAndChannelInformationReloadsIt) {
    MainWindow& w = start({{"Model", "3"}});
    w.channelWindow()->table().setChannelRx(state, 1, "145.5");
    w.dispatch("miCloseAll");
    EXPECT_EQ(w.channelWindow(), nullptr);
    EXPECT_EQ(state.values().openWindowFlags, 0);
    EXPECT_EQ(state.image().byte(0x2001), 0x45);
    EXPECT_EQ(state.image().byte(0x2002), 0x50);

    w.dispatch("miChannel Information");
    ASSERT_NE(w.channelWindow(), nullptr);
    EXPECT_EQ(state.values().openWindowFlags, 1);
    EXPECT_EQ(w.channelWindow()->table().text(1, kColRx), "145.50000");
}

TEST_F(ShellTest, TreeClicksOpenTheirEditors) {
    MainWindow& w = start();
    QTreeWidget* tree = w.treeView()->tree();
    auto click = [&](const char* key) {
        QTreeWidgetItem* item = w.treeView()->node(key);
        const QRect rect = tree->visualItemRect(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    };
    w.dispatch("miCloseAll");
    click("Root");
    EXPECT_EQ(w.channelWindow(), nullptr);  // the root opens nothing
    click("Item1");
    ASSERT_NE(w.channelWindow(), nullptr);
    // every editor has its node, enabled
    for (const char* key : {"Item2", "Item3", "Item4", "Item5", "Item6", "Item8"}) {
        EXPECT_FALSE(w.treeView()->node(key)->isDisabled()) << key;
    }
}

// Alt and a letter must reach one item: every item of a menu has its own mnemonic, in both languages.
TEST(CommandTable, EveryMenuItemHasAMnemonicOfItsOwn) {
    for (const int language : {English, Chinese}) {
        std::set<char> titles;
        for (const MenuSpec& menu : Menus()) {
            const char title = CommandMnemonic(Text(menu.caption, language));
            EXPECT_NE(title, 0) << menu.objectName;
            EXPECT_TRUE(titles.insert(title).second) << menu.objectName << " in language " << language;
            std::set<char> items;
            for (const CommandSpec& command : Commands()) {
                if (command.menu != menu.id) {
                    continue;
                }
                const char mnemonic = CommandMnemonic(Text(command.caption, language));
                EXPECT_NE(mnemonic, 0) << command.key;
                EXPECT_TRUE(items.insert(mnemonic).second)
                    << command.key << " repeats '" << mnemonic << "' in language " << language;
            }
        }
    }
}

TEST(CommandTable, ToolTipsCarryNoMnemonic) {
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
    EXPECT_EQ(CommandMnemonic("Tom && Jerry"), 0);
}

TEST_F(ShellTest, ToolTipsFollowTheLanguageWithoutMnemonics) {
    MainWindow& w = start();
    w.dispatch("miChinese");
    EXPECT_EQ(w.action("miOpen")->toolTip(), QStringLiteral("打开"));
    for (const CommandSpec& command : Commands()) {
        const QString tip = w.action(command.key)->toolTip();
        EXPECT_FALSE(tip.contains(QLatin1Char('&')) || tip.contains(QRegularExpression(QStringLiteral("\\(.\\)$"))))
            << command.key << ": " << tip.toStdString();
    }
}

TEST_F(ShellTest, EnterAndSpaceOnATreeNodeOpenItAsAClickDoes) {
    MainWindow& w = start();
    QTreeWidget* tree = w.treeView()->tree();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        prompter.dialogsRun.clear();
        w.dispatch("miCloseAll");
        tree->setFocus();
        w.treeView()->selectKey("Root");
        QTest::keyClick(tree, key);
        EXPECT_EQ(w.channelWindow(), nullptr);  // the root opens nothing
        EXPECT_TRUE(prompter.dialogsRun.empty());

        w.treeView()->selectKey("Item1");
        QTest::keyClick(tree, key);
        EXPECT_NE(w.channelWindow(), nullptr);

        tree->setFocus();
        w.treeView()->selectKey("Item3");
        QTest::keyClick(tree, key);
        EXPECT_EQ(prompter.dialogsRun, (std::vector<QString>{"dtmfDialog"}));
    }
}

TEST_F(ShellTest, TreePaneShowsEveryNodeTextInBothLanguages) {
    for (const char* model : {"3", "49"}) {
        MainWindow& w = start({{"Model", model}});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QTreeWidget* tree = w.treeView()->tree();
        for (const char* language : {"miChinese", "miEnglish"}) {
            w.dispatch(language);
            QApplication::processEvents();
            // Each node: where it starts (after its indentation), its icon, the gaps beside the
            // icon and the text, all within the room the pane gives the tree.
            for (const char* key : {"Root", "Item1", "Item2", "Item3", "Item4", "Item5", "Item6", "Item8"}) {
                QTreeWidgetItem* node = w.treeView()->node(key);
                const int needed = tree->visualItemRect(node).left() + tree->iconSize().width() + 8 +
                                   tree->fontMetrics().horizontalAdvance(node->text(0));
                EXPECT_LE(needed, tree->viewport()->width()) << model << " " << language << " " << key;
            }
        }
        window.reset();
    }
}

TEST_F(ShellTest, CascadeAndTilingLeaveAFramedMovableResizableChannelWindow) {
    MainWindow& w = start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* area = w.findChild<QMdiArea*>("windowArea");
    w.dispatch("miCascade");
    QApplication::processEvents();
    QMdiSubWindow* sub = w.channelSubWindow();
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_FALSE(sub->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(sub->windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_GE(sub->width(), std::min(480, area->viewport()->width()));
    EXPECT_GE(sub->height(), std::min(320, area->viewport()->height()));

    // Dragging the title bar moves it; dragging the lower right corner makes it larger.
    auto drag = [&](QPoint from, QPoint by) {
        QWidget* target = sub;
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
    sub->resize(sub->width() - 60, sub->height() - 60);
    const QRect before = sub->geometry();
    const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    drag(QPoint(before.width() / 3, title / 2), QPoint(30, 20));
    EXPECT_EQ(sub->pos(), before.topLeft() + QPoint(30, 20));
    const QSize moved = sub->size();
    drag(QPoint(sub->width() - 2, sub->height() - 2), QPoint(25, 15));
    EXPECT_EQ(sub->size(), moved + QSize(25, 15));

    // The channel command fills the area with it again, without a frame.
    w.dispatch("miChannel Information");
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_TRUE(sub->windowFlags().testFlag(Qt::FramelessWindowHint));

    // Tiled, it has its frame as well, and fills the area.
    for (const char* tile : {"miTileH", "miTileV"}) {
        w.dispatch(tile);
        QApplication::processEvents();
        EXPECT_FALSE(sub->windowFlags().testFlag(Qt::FramelessWindowHint)) << tile;
        EXPECT_TRUE(sub->windowFlags().testFlag(Qt::WindowTitleHint)) << tile;
        EXPECT_EQ(sub->geometry(), area->viewport()->rect()) << tile;
        w.dispatch("miChannel Information");
    }
}

TEST_F(ShellTest, CommandTableCarriesEveryKey) {
    MainWindow& w = start();
    const char* keys[] = {"miNew",
                          "miOpen",
                          "miSave",
                          "miSave As",
                          "miExit",
                          "miModel Information",
                          "miDTMF",
                          "mi2Tone",
                          "mi5Tone",
                          "miKey Setting",
                          "miCH Scan",
                          "miFunction Setting",
                          "miEmergency Information",
                          "miNote",
                          "mihelptop",
                          "miIni",
                          "miChannel Information",
                          "miChannel Edit",
                          "miEmb",
                          "miRead",
                          "miWrite",
                          "miTreeView",
                          "miToolBar",
                          "miStatusBar",
                          "miCascade",
                          "miTileH",
                          "miTileV",
                          "miArrange",
                          "miCloseAll",
                          "miAbout",
                          "miCommunication Port",
                          "miChinese",
                          "miEnglish",
                          "miRadio Information"};
    for (const char* key : keys) {
        QAction* action = w.action(key);
        ASSERT_NE(action, nullptr) << key;
        EXPECT_EQ(action->objectName(), key);
        EXPECT_EQ(w.findChild<QAction*>(key), action);
        EXPECT_NE(FindCommand(key), nullptr);
    }
    EXPECT_EQ(w.action("miNew")->shortcut(), QKeySequence(QKeySequence::New));
    EXPECT_EQ(w.action("miOpen")->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(w.action("miSave")->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_FALSE(w.action("miNew")->icon().isNull());
    EXPECT_FALSE(w.toolBar()->actions().isEmpty());
    // any unknown key does nothing
    w.dispatch("miNoSuchCommand");
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(ShellTest, HelpOpensTheFilesTopicOfTheLanguage) {
    MainWindow& w = start();
    w.dispatch("mihelptop");
    ASSERT_NE(w.helpWindow(), nullptr);
    EXPECT_TRUE(w.helpWindow()->isVisible());
    EXPECT_EQ(w.helpWindow()->browser()->source().toString(), "qrc:/help/en/Files.htm");
    EXPECT_FALSE(w.helpWindow()->browser()->toPlainText().isEmpty());
    w.dispatch("miChinese");
    w.dispatch("mihelptop");
    EXPECT_EQ(w.helpWindow()->browser()->source().toString(), "qrc:/help/zh/Files.htm");
    EXPECT_FALSE(w.helpWindow()->browser()->toPlainText().isEmpty());
}

TEST_F(ShellTest, CommaLocaleShowsCommasInCaptionAndGrid) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    MainWindow& w = start({{"Model", "3"}});
    QLocale::setDefault(previous);
    w.dispatch("miIni");
    EXPECT_EQ(w.caption(), "Velmar VM40&VM50   [Velmar VM40: RX(136-173,9975MHz) TX(136-173,9975MHz)]");
    EXPECT_EQ(w.channelWindow()->table().text(1, kColRx), "145,10000");
    EXPECT_EQ(w.channelWindow()->table().text(3, kColRxTone), "67,0");
}

TEST(ChannelCaption, FollowsTheRowLabel) {
    EXPECT_EQ(ChannelWindow::captionFor(13, English), "Channel Information(CH.12)");
    EXPECT_EQ(ChannelWindow::captionFor(1, English), "Channel Information(CH.0)");
    EXPECT_EQ(ChannelWindow::captionFor(203, English), "Channel Information(CH.  VFO)");
    EXPECT_EQ(ChannelWindow::captionFor(201, Chinese), "信道信息(信道  PA)");
}

}  // namespace
}  // namespace vm::test
