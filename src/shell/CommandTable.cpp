#include "CommandTable.h"

#include <cstring>
#include <iterator>

#include "ChannelTable.h"
#include "Strings.h"

namespace vm {

const std::vector<MenuSpec>& Menus() {
    static const std::vector<MenuSpec> menus = {
        {MenuId::File, "miFile", TextId::MenuFile},
        {MenuId::Radio, "miProgram", TextId::MenuRadio},
        {MenuId::Edit, "miEdit", TextId::MenuEdit},
        {MenuId::View, "miView", TextId::MenuView},
        {MenuId::Language, "miLanguage", TextId::MenuLanguage},
        {MenuId::Window, "miWindow", TextId::MenuWindow},
        {MenuId::Help, "miHelp", TextId::MenuHelp},
    };
    return menus;
}

const std::vector<CommandSpec>& Commands() {
    using M = MenuId;
    static const std::vector<CommandSpec> commands = {
        {"miNew", M::File, TextId::CommandNew, "new.svg", "Ctrl+N", false, false, 1},
        {"miOpen", M::File, TextId::CommandOpen, "open.svg", "Ctrl+O", false, false, 1},
        {"miSave", M::File, TextId::CommandSave, "save.svg", "Ctrl+S", false, false, 1},
        {"miSave As", M::File, TextId::CommandSaveAs, "save-as.svg", "Ctrl+Shift+S"},
        {"miImportChannels", M::File, TextId::CommandImportChannels, nullptr, nullptr, false, true},
        {"miExportChannels", M::File, TextId::CommandExportChannels, nullptr, nullptr},
        {"miExportText", M::File, TextId::CommandExportText, nullptr, nullptr, false, true},
        {"miImportText", M::File, TextId::CommandImportText, nullptr, nullptr},
        {"miCompare", M::File, TextId::CommandCompare, nullptr, nullptr},
        {"miCompareRadio", M::File, TextId::CommandCompareRadio, nullptr, nullptr},
        {"miPrint", M::File, TextId::CommandPrint, nullptr, "Ctrl+P", false, true},
        {"miPrintPreview", M::File, TextId::CommandPrintPreview, nullptr, nullptr},
        {"miExportReport", M::File, TextId::CommandExportReport, nullptr, nullptr},
        {"miExit", M::File, TextId::CommandExit, "exit.svg", "Ctrl+Q", false, true},

        {"miRead", M::Radio, TextId::CommandRead, "read.svg", "Ctrl+R", false, false, 2},
        {"miWrite", M::Radio, TextId::CommandWrite, "write.svg", "Ctrl+W", false, false, 2},
        {"miWriteSeveral", M::Radio, TextId::CommandWriteSeveral, nullptr, nullptr},
        {"miVerifyWrites", M::Radio, TextId::CommandVerifyWrites, nullptr, nullptr, true},
        {"miBackupBeforeWrite", M::Radio, TextId::CommandBackupBeforeWrite, nullptr, nullptr, true},
        {"miBackups", M::Radio, TextId::CommandBackups, nullptr, nullptr},
        {"miLinkTrace", M::Radio, TextId::CommandLinkTrace, nullptr, nullptr, true},
        {"miEmb", M::Radio, TextId::CommandEmbeddedMessage, "embedded.svg", nullptr, false, true},
        {"miRadio Information", M::Radio, TextId::CommandRadioInformation, "radio-info.svg", nullptr},
        {"miCommunication Port", M::Radio, TextId::CommandCommunicationPort, "port.svg", nullptr, false, true},
        {"miTestConnection", M::Radio, TextId::CommandTestConnection, nullptr, nullptr},

        {"miUndo", M::Edit, TextId::CommandUndo, "undo.svg", "Ctrl+Z", false, false, 6},
        {"miRedo", M::Edit, TextId::CommandRedo, "redo.svg", "Ctrl+Y", false, false, 6},
        {"miModel Information", M::Edit, TextId::CommandModelInformation, "model.svg", nullptr, false, true},
        {"miIni", M::Edit, TextId::CommandDemoData, "demo.svg", nullptr},
        {"miChannel Information", M::Edit, TextId::CommandChannelInformation, "channels.svg", nullptr, false, true, 3},
        {"miChannel Edit", M::Edit, TextId::CommandChannelEdit, "channel-edit.svg", "Ctrl+E"},
        {"miFunction Setting", M::Edit, TextId::CommandFunctionSetup, "functions.svg", nullptr, false, true, 3},
        {"miKey Setting", M::Edit, TextId::CommandKeyLock, "keys.svg", nullptr},
        {"miCH Scan", M::Edit, TextId::CommandScan, "scan.svg", nullptr, false, false, 3},
        {"miEmergency Information", M::Edit, TextId::CommandEmergency, "emergency.svg", nullptr, false, false, 3},
        {"miDTMF", M::Edit, TextId::CommandDtmf, "dtmf.svg", nullptr, false, true, 4},
        {"mi2Tone", M::Edit, TextId::CommandTwoTone, "two-tone.svg", nullptr, false, false, 4},
        {"mi5Tone", M::Edit, TextId::CommandFiveTone, "five-tone.svg", nullptr, false, false, 4},
        {"miNote", M::Edit, TextId::CommandNote, "note.svg", nullptr, false, false, 4},

        {"miTreeView", M::View, TextId::CommandNavigationTree, nullptr, nullptr, true},
        {"miToolBar", M::View, TextId::CommandToolBar, nullptr, nullptr, true},
        {"miStatusBar", M::View, TextId::CommandStatusBar, nullptr, nullptr, true},

        {"miEnglish", M::Language, TextId::CommandEnglish, nullptr, nullptr, true},
        {"miChinese", M::Language, TextId::CommandChinese, nullptr, nullptr, true},

        {"miCascade", M::Window, TextId::CommandCascade, nullptr, nullptr},
        {"miTileH", M::Window, TextId::CommandTileHorizontally, nullptr, nullptr},
        {"miTileV", M::Window, TextId::CommandTileVertically, nullptr, nullptr},
        {"miArrange", M::Window, TextId::CommandArrangeIcons, nullptr, nullptr},
        {"miCloseAll", M::Window, TextId::CommandCloseAll, nullptr, nullptr, false, true},

        {"mihelptop", M::Help, TextId::CommandHelpTopics, "help.svg", "F1", false, false, 5},
        {"miAbout", M::Help, TextId::CommandAbout, "about.svg", nullptr, false, true},
    };
    return commands;
}

std::string StepName(const EditStep& step, int language) {
    auto with = [](std::string text, const std::string& value) {
        const std::size_t at = text.find("%1");
        return at == std::string::npos ? text : text.replace(at, 2, value);
    };
    switch (step.kind) {
        case EditKind::GridCell: {
            static constexpr TextId kColumns[] = {
                TextId::StepColumnRx,     TextId::StepColumnTx,      TextId::StepColumnName,
                TextId::StepColumnStep,   TextId::StepColumnSpacing, TextId::StepColumnPower,
                TextId::StepColumnRxTone, TextId::StepColumnTxTone,  TextId::StepColumnSignalling};
            const bool known = step.column >= 1 && step.column <= static_cast<int>(std::size(kColumns));
            std::string text = with(Text(TextId::StepGridCell, language), RowLabel(step.row));
            const std::size_t at = text.find("%2");
            return text.replace(at, 2, known ? Text(kColumns[step.column - 1], language) : std::string());
        }
        case EditKind::ChannelEdit: return with(Text(TextId::StepChannelEdit, language), RowLabel(step.row));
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
    }
    return {};
}

std::string HistoryCaption(bool redo, const EditStep* step, int language) {
    if (step == nullptr) {
        return Text(redo ? TextId::CommandRedo : TextId::CommandUndo, language);
    }
    std::string text = Text(redo ? TextId::RedoWhat : TextId::UndoWhat, language);
    return text.replace(text.find("%1"), 2, StepName(*step, language));
}

const CommandSpec* FindCommand(const char* key) {
    for (const CommandSpec& command : Commands()) {
        if (std::strcmp(command.key, key) == 0) {
            return &command;
        }
    }
    return nullptr;
}

std::string CommandToolTip(std::string_view caption) {
    std::string tip;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const char c = caption[i];
        if (c == '(' && i + 3 < caption.size() && caption[i + 1] == '&' && caption[i + 3] == ')') {
            i += 3;  // "(&X)": the mnemonic of a caption in Chinese
            continue;
        }
        if (c == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                tip += '&';
                ++i;
            }
            continue;
        }
        tip += c;
    }
    if (tip.size() >= 3 && tip.compare(tip.size() - 3, 3, "...") == 0) {
        tip.resize(tip.size() - 3);
    }
    return tip;
}

char CommandMnemonic(std::string_view caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') {
            continue;
        }
        if (caption[i + 1] == '&') {
            ++i;  // an escaped ampersand
            continue;
        }
        const char c = caption[i + 1];
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return 0;
}

}  // namespace vm
