// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "EditHistory.h"
#include "Language.h"
#include "TextId.h"

namespace vm {

/** The menus of the command bar, in menu-bar order. */
enum class MenuId { File, Radio, Edit, View, Language, Window, Help };

struct MenuEntry {
    MenuId id;
    const char* objectName;
    TextId caption;
};

/** Every command of the menu bar and the tool bar. */
enum class Command {
    New,
    Open,
    Save,
    SaveAs,
    ImportChannels,
    ExportChannels,
    ExportText,
    ImportText,
    Compare,
    CompareRadio,
    Print,
    PrintPreview,
    ExportReport,
    Exit,
    Read,
    Write,
    WriteSeveral,
    VerifyWrites,
    BackupBeforeWrite,
    Backups,
    LinkTrace,
    EmbeddedMessage,
    RadioInformation,
    CommunicationPort,
    TestConnection,
    Undo,
    Redo,
    ModelInformation,
    DemoData,
    ChannelInformation,
    ChannelEdit,
    FunctionSetup,
    KeyLock,
    Scan,
    Emergency,
    Dtmf,
    TwoTone,
    FiveTone,
    CallList,
    NavigationTree,
    ToolBar,
    StatusBar,
    English,
    Chinese,
    Cascade,
    TileHorizontally,
    TileVertically,
    ArrangeIcons,
    CloseAll,
    HelpTopics,
    About,
};

/** One command of the menu bar and tool bar. */
struct CommandEntry {
    Command command;
    const char* objectName;  ///< the action's object name
    MenuId menu;
    TextId caption;
    const char* icon = nullptr;      ///< name in :/icons, or nullptr
    const char* shortcut = nullptr;  ///< portable key sequence text, or nullptr
    bool checkable = false;
    bool separatorBefore = false;  ///< a separator precedes it in its menu
    int toolBarGroup = 0;          ///< 0: not on the tool bar; groups are separated
};

/** The menus, in order. */
const std::vector<MenuEntry>& Menus();

/** Every command, in menu order. */
const std::vector<CommandEntry>& Commands();

/** The entry of a command. */
const CommandEntry& EntryOf(Command command);

/** The command whose action has this object name, or nullptr. */
const CommandEntry* FindCommand(std::string_view objectName);

/** What a step did, as the Undo and Redo captions name it ("channel 12 RX frequency", "Scan settings"). */
std::string StepName(const EditStep& step, Language language);

/** The caption of Undo (Redo when `redo`) for the step it would take: "&Undo channel 12 RX frequency", or "&Undo". */
std::string HistoryCaption(bool redo, const EditStep* step, Language language);

/**
 * A caption as a tool tip shows it: without its mnemonic ("&Open..." and "打开(&O)..." give "Open"
 * and "打开"), an escaped "&&" kept as "&", and without the trailing "...".
 */
std::string CommandToolTip(std::string_view caption);

/** The mnemonic letter of a caption in upper case ("Save &As..." gives 'A'), 0 when it has none. */
char CommandMnemonic(std::string_view caption);

}  // namespace vm
