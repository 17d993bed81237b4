// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandTable.h"

#include <iterator>
#include <stdexcept>

#include "ChannelColumns.h"
#include "Strings.h"

namespace vm {

// A function-local static is built once, on the first call, and lives until the program ends, so
// callers may keep references and pointers into it.
const std::vector<MenuEntry>& Menus() {
    // The order of these entries is the menu-bar order, the same as the order of MenuId.
    static const std::vector<MenuEntry> menus = {
        {MenuId::File, "fileMenu", TextId::MenuFile},
        {MenuId::Radio, "radioMenu", TextId::MenuRadio},
        {MenuId::Edit, "editMenu", TextId::MenuEdit},
        {MenuId::View, "viewMenu", TextId::MenuView},
        {MenuId::Language, "languageMenu", TextId::MenuLanguage},
        {MenuId::Window, "windowMenu", TextId::MenuWindow},
        {MenuId::Help, "helpMenu", TextId::MenuHelp},
    };
    return menus;
}

const std::vector<CommandEntry>& Commands() {
    using C = Command;
    using M = MenuId;
    // Entries appear in the order of the items within each menu. Fields left out take
    // CommandEntry's defaults: no icon, no shortcut, not checkable, no separator before it, and
    // toolBarGroup 0, which keeps it off the tool bar. The tool-bar groups used here are numbered
    // 1 to 6, and commands that share a number are grouped together. Because EntryOf and
    // FindCommand scan this table linearly, a duplicate command or object name would be hidden
    // behind its first entry.
    static const std::vector<CommandEntry> commands = {
        {.command = C::New,
         .objectName = "new",
         .menu = M::File,
         .caption = TextId::CommandNew,
         .icon = "new",
         .shortcut = "Ctrl+N",
         .toolBarGroup = 1},
        {.command = C::Open,
         .objectName = "open",
         .menu = M::File,
         .caption = TextId::CommandOpen,
         .icon = "open",
         .shortcut = "Ctrl+O",
         .toolBarGroup = 1},
        {.command = C::Save,
         .objectName = "save",
         .menu = M::File,
         .caption = TextId::CommandSave,
         .icon = "save",
         .shortcut = "Ctrl+S",
         .toolBarGroup = 1},
        {.command = C::SaveAs,
         .objectName = "saveAs",
         .menu = M::File,
         .caption = TextId::CommandSaveAs,
         .icon = "save-as",
         .shortcut = "Ctrl+Shift+S"},
        {.command = C::ImportChannels,
         .objectName = "importChannels",
         .menu = M::File,
         .caption = TextId::CommandImportChannels,
         .separatorBefore = true},
        {.command = C::ExportChannels,
         .objectName = "exportChannels",
         .menu = M::File,
         .caption = TextId::CommandExportChannels},
        {.command = C::ExportText,
         .objectName = "exportText",
         .menu = M::File,
         .caption = TextId::CommandExportText,
         .separatorBefore = true},
        {.command = C::ImportText, .objectName = "importText", .menu = M::File, .caption = TextId::CommandImportText},
        {.command = C::Compare, .objectName = "compare", .menu = M::File, .caption = TextId::CommandCompare},
        {.command = C::CompareRadio,
         .objectName = "compareWithRadio",
         .menu = M::File,
         .caption = TextId::CommandCompareRadio},
        {.command = C::Print,
         .objectName = "print",
         .menu = M::File,
         .caption = TextId::CommandPrint,
         .shortcut = "Ctrl+P",
         .separatorBefore = true},
        {.command = C::PrintPreview,
         .objectName = "printPreview",
         .menu = M::File,
         .caption = TextId::CommandPrintPreview},
        {.command = C::ExportReport,
         .objectName = "exportReport",
         .menu = M::File,
         .caption = TextId::CommandExportReport},
        {.command = C::Exit,
         .objectName = "exit",
         .menu = M::File,
         .caption = TextId::CommandExit,
         .icon = "exit",
         .shortcut = "Ctrl+Q",
         .separatorBefore = true},
        {.command = C::Read,
         .objectName = "read",
         .menu = M::Radio,
         .caption = TextId::CommandRead,
         .icon = "read",
         .shortcut = "Ctrl+R",
         .toolBarGroup = 2},
        {.command = C::Write,
         .objectName = "write",
         .menu = M::Radio,
         .caption = TextId::CommandWrite,
         .icon = "write",
         .shortcut = "Ctrl+W",
         .toolBarGroup = 2},
        {.command = C::WriteSeveral,
         .objectName = "writeSeveral",
         .menu = M::Radio,
         .caption = TextId::CommandWriteSeveral},
        {.command = C::VerifyWrites,
         .objectName = "verifyWrites",
         .menu = M::Radio,
         .caption = TextId::CommandVerifyWrites,
         .checkable = true},
        {.command = C::BackupBeforeWrite,
         .objectName = "backupBeforeWrite",
         .menu = M::Radio,
         .caption = TextId::CommandBackupBeforeWrite,
         .checkable = true},
        {.command = C::Backups, .objectName = "backups", .menu = M::Radio, .caption = TextId::CommandBackups},
        {.command = C::LinkTrace,
         .objectName = "linkTrace",
         .menu = M::Radio,
         .caption = TextId::CommandLinkTrace,
         .checkable = true},
        {.command = C::EmbeddedMessage,
         .objectName = "embeddedMessage",
         .menu = M::Radio,
         .caption = TextId::CommandEmbeddedMessage,
         .icon = "embedded",
         .separatorBefore = true},
        {.command = C::RadioInformation,
         .objectName = "radioInformation",
         .menu = M::Radio,
         .caption = TextId::CommandRadioInformation,
         .icon = "radio-info"},
        {.command = C::CommunicationPort,
         .objectName = "communicationPort",
         .menu = M::Radio,
         .caption = TextId::CommandCommunicationPort,
         .icon = "port",
         .separatorBefore = true},
        {.command = C::TestConnection,
         .objectName = "testConnection",
         .menu = M::Radio,
         .caption = TextId::CommandTestConnection},
        {.command = C::Undo,
         .objectName = "undo",
         .menu = M::Edit,
         .caption = TextId::CommandUndo,
         .icon = "undo",
         .shortcut = "Ctrl+Z",
         .toolBarGroup = 6},
        {.command = C::Redo,
         .objectName = "redo",
         .menu = M::Edit,
         .caption = TextId::CommandRedo,
         .icon = "redo",
         .shortcut = "Ctrl+Y",
         .toolBarGroup = 6},
        {.command = C::ModelInformation,
         .objectName = "modelInformation",
         .menu = M::Edit,
         .caption = TextId::CommandModelInformation,
         .icon = "model",
         .separatorBefore = true},
        {.command = C::DemoData,
         .objectName = "demoData",
         .menu = M::Edit,
         .caption = TextId::CommandDemoData,
         .icon = "demo"},
        {.command = C::ChannelInformation,
         .objectName = "channelInformation",
         .menu = M::Edit,
         .caption = TextId::CommandChannelInformation,
         .icon = "channels",
         .separatorBefore = true,
         .toolBarGroup = 3},
        {.command = C::ChannelEdit,
         .objectName = "channelEdit",
         .menu = M::Edit,
         .caption = TextId::CommandChannelEdit,
         .icon = "channel-edit",
         .shortcut = "Ctrl+E"},
        {.command = C::FunctionSetup,
         .objectName = "functionSetup",
         .menu = M::Edit,
         .caption = TextId::CommandFunctionSetup,
         .icon = "functions",
         .separatorBefore = true,
         .toolBarGroup = 3},
        {.command = C::KeyLock,
         .objectName = "keyLock",
         .menu = M::Edit,
         .caption = TextId::CommandKeyLock,
         .icon = "keys"},
        {.command = C::Scan,
         .objectName = "scan",
         .menu = M::Edit,
         .caption = TextId::CommandScan,
         .icon = "scan",
         .toolBarGroup = 3},
        {.command = C::Emergency,
         .objectName = "emergency",
         .menu = M::Edit,
         .caption = TextId::CommandEmergency,
         .icon = "emergency",
         .toolBarGroup = 3},
        {.command = C::Dtmf,
         .objectName = "dtmf",
         .menu = M::Edit,
         .caption = TextId::CommandDtmf,
         .icon = "dtmf",
         .separatorBefore = true,
         .toolBarGroup = 4},
        {.command = C::TwoTone,
         .objectName = "twoTone",
         .menu = M::Edit,
         .caption = TextId::CommandTwoTone,
         .icon = "two-tone",
         .toolBarGroup = 4},
        {.command = C::FiveTone,
         .objectName = "fiveTone",
         .menu = M::Edit,
         .caption = TextId::CommandFiveTone,
         .icon = "five-tone",
         .toolBarGroup = 4},
        {.command = C::CallList,
         .objectName = "callList",
         .menu = M::Edit,
         .caption = TextId::CommandNote,
         .icon = "note",
         .toolBarGroup = 4},
        {.command = C::NavigationTree,
         .objectName = "navigationTree",
         .menu = M::View,
         .caption = TextId::CommandNavigationTree,
         .checkable = true},
        {.command = C::ToolBar,
         .objectName = "toolBar",
         .menu = M::View,
         .caption = TextId::CommandToolBar,
         .checkable = true},
        {.command = C::StatusBar,
         .objectName = "statusBar",
         .menu = M::View,
         .caption = TextId::CommandStatusBar,
         .checkable = true},
        {.command = C::English,
         .objectName = "english",
         .menu = M::Language,
         .caption = TextId::CommandEnglish,
         .checkable = true},
        {.command = C::Chinese,
         .objectName = "chinese",
         .menu = M::Language,
         .caption = TextId::CommandChinese,
         .checkable = true},
        {.command = C::Cascade, .objectName = "cascade", .menu = M::Window, .caption = TextId::CommandCascade},
        {.command = C::TileHorizontally,
         .objectName = "tileHorizontally",
         .menu = M::Window,
         .caption = TextId::CommandTileHorizontally},
        {.command = C::TileVertically,
         .objectName = "tileVertically",
         .menu = M::Window,
         .caption = TextId::CommandTileVertically},
        {.command = C::ArrangeIcons,
         .objectName = "arrangeIcons",
         .menu = M::Window,
         .caption = TextId::CommandArrangeIcons},
        {.command = C::CloseAll,
         .objectName = "closeAll",
         .menu = M::Window,
         .caption = TextId::CommandCloseAll,
         .separatorBefore = true},
        {.command = C::HelpTopics,
         .objectName = "helpTopics",
         .menu = M::Help,
         .caption = TextId::CommandHelpTopics,
         .icon = "help",
         .shortcut = "F1",
         .toolBarGroup = 5},
        {.command = C::About,
         .objectName = "about",
         .menu = M::Help,
         .caption = TextId::CommandAbout,
         .icon = "about",
         .separatorBefore = true},
    };
    // The same vector is returned on every call, so pointers handed out by FindCommand stay valid.
    return commands;
}

// This is a linear search over Commands(). Each Command enumerator currently has a row, so the
// throw is reached only if a command is added to the enum without also adding a table entry.
const CommandEntry& EntryOf(Command command) {
    for (const CommandEntry& entry : Commands()) {
        if (entry.command == command) {
            return entry;
        }
    }
    throw std::out_of_range("command without an entry");
}

// The comparison is an exact, case-sensitive match of the string_view against each entry's C
// string; an object name that is not in the table, such as one belonging to a menu, gives nullptr.
const CommandEntry* FindCommand(std::string_view objectName) {
    for (const CommandEntry& entry : Commands()) {
        if (objectName == entry.objectName) {
            return &entry;
        }
    }
    return nullptr;
}

std::string StepName(const EditStep& step, Language language) {
    // Only the first "%1" is replaced, and text without it comes back unchanged.
    auto with = [](std::string text, const std::string& value) {
        const std::size_t at = text.find("%1");
        return at == std::string::npos ? text : text.replace(at, 2, value);
    };
    switch (step.kind) {
        case EditKind::GridCell: {
            // The grid column number maps to column - 1 here: column 1 is RX and column 9 is
            // signalling.
            static constexpr TextId kColumns[] = {
                TextId::StepColumnRx,     TextId::StepColumnTx,      TextId::StepColumnName,
                TextId::StepColumnStep,   TextId::StepColumnSpacing, TextId::StepColumnPower,
                TextId::StepColumnRxTone, TextId::StepColumnTxTone,  TextId::StepColumnSignalling};
            // std::size(kColumns) is 9, so only columns 1 to 9 are known; 0 or anything above 9
            // gives no column text.
            const bool known = step.column >= 1 && step.column <= static_cast<int>(std::size(kColumns));
            // %1 takes the row label and %2 the column text. For example, a template "channel %1
            // %2" with a row label "12" and an RX text "RX frequency" becomes "channel 12 RX
            // frequency".
            std::string text = with(Text(TextId::StepGridCell, language), RowLabel(step.row));
            const std::size_t at = text.find("%2");
            // An unknown column replaces %2 with nothing, leaving only the row part of the name.
            return text.replace(at, 2, known ? Text(kColumns[step.column - 1], language) : std::string());
        }
        // A channel edit names only its row, as a whole channel was edited.
        case EditKind::ChannelEdit: return with(Text(TextId::StepChannelEdit, language), RowLabel(step.row));
        // The remaining kinds each map to one fixed text with no placeholder to fill.
        case EditKind::FunctionSetup: return Text(TextId::StepFunctionSetup, language);
        case EditKind::KeyLock: return Text(TextId::StepKeyLock, language);
        case EditKind::Scan: return Text(TextId::StepScan, language);
        case EditKind::Emergency: return Text(TextId::StepEmergency, language);
        case EditKind::Dtmf: return Text(TextId::StepDtmf, language);
        case EditKind::TwoTone: return Text(TextId::StepTwoTone, language);
        case EditKind::FiveTone: return Text(TextId::StepFiveTone, language);
        case EditKind::Note: return Text(TextId::StepNote, language);
        case EditKind::MemoryMap: return Text(TextId::StepMemoryMap, language);
        case EditKind::DemoData: return Text(TextId::StepDemoData, language);
        case EditKind::ModelChange: return Text(TextId::StepModelChange, language);
        case EditKind::EmbeddedMessage: return Text(TextId::StepEmbeddedMessage, language);
        case EditKind::Paste: return Text(TextId::StepPaste, language);
        case EditKind::Cut: return Text(TextId::StepCut, language);
        case EditKind::DeleteRows: return Text(TextId::StepDeleteRows, language);
        case EditKind::InsertRow: return Text(TextId::StepInsertRow, language);
        case EditKind::MoveUp: return Text(TextId::StepMoveUp, language);
        case EditKind::MoveDown: return Text(TextId::StepMoveDown, language);
        case EditKind::SortByFrequency: return Text(TextId::StepSortByFrequency, language);
        case EditKind::SortByName: return Text(TextId::StepSortByName, language);
        case EditKind::CsvImport: return Text(TextId::StepCsvImport, language);
        case EditKind::RadioRead: return Text(TextId::StepRadioRead, language);
        case EditKind::TextImport: return Text(TextId::StepTextImport, language);
    }
    // Reached only when step.kind matches none of the cases above, giving an empty name.
    return {};
}

std::string HistoryCaption(bool redo, const EditStep* step, Language language) {
    // With no step to take, the caption is the plain command text, e.g. "&Undo".
    if (step == nullptr) {
        return Text(redo ? TextId::CommandRedo : TextId::CommandUndo, language);
    }
    std::string text = Text(redo ? TextId::RedoWhat : TextId::UndoWhat, language);
    // For example, an UndoWhat text "&Undo %1" and a step named "Scan settings" give "&Undo Scan
    // settings".
    return text.replace(text.find("%1"), 2, StepName(*step, language));
}

std::string CommandToolTip(std::string_view caption) {
    std::string tip;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const char c = caption[i];
        // "(&X)" is four characters. Adding 3 to i, plus the loop's own ++i, skips all four. This
        // check comes before the '&' case so the brackets go too: "打开(&O)..." becomes "打开..." and
        // then "打开".
        if (c == '(' && i + 3 < caption.size() && caption[i + 1] == '&' && caption[i + 3] == ')') {
            i += 3;  // "(&X)": the mnemonic of a caption in Chinese
            continue;
        }
        // A single '&' is the mnemonic marker and is dropped, as is a trailing one. A doubled "&&"
        // is kept as one '&' and both characters are consumed, so the second is not read as a
        // marker.
        if (c == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                tip += '&';
                ++i;
            }
            continue;
        }
        tip += c;
    }
    // Only a final "..." is cut, so "Save &As..." ends as "Save As".
    if (tip.size() >= 3 && tip.compare(tip.size() - 3, 3, "...") == 0) {
        tip.resize(tip.size() - 3);
    }
    return tip;
}

char CommandMnemonic(std::string_view caption) {
    // The bound i + 1 < size skips a '&' in the last position, since no letter follows it; such a
    // caption yields 0.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') {
            continue;
        }
        if (caption[i + 1] == '&') {
            // The escaped pair is skipped whole, so "A&&B" has no mnemonic and gives 0.
            ++i;  // an escaped ampersand
            continue;
        }
        const char c = caption[i + 1];
        // Only ASCII lower-case letters are raised: "&open" gives 'O', while digits and other
        // bytes come back unchanged.
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return 0;
}

}  // namespace vm
