#include "CommandTable.h"

#include <cstring>

namespace vm {

const std::vector<MenuSpec>& Menus() {
    static const std::vector<MenuSpec> menus = {
        {MenuId::File, "miFile", "&File", "文件(&F)"},
        {MenuId::Radio, "miProgram", "&Radio", "写频(&R)"},
        {MenuId::Edit, "miEdit", "&Edit", "编辑(&E)"},
        {MenuId::View, "miView", "&View", "查看(&V)"},
        {MenuId::Language, "miLanguage", "&Language", "语言(&L)"},
        {MenuId::Window, "miWindow", "&Window", "窗口(&W)"},
        {MenuId::Help, "miHelp", "&Help", "帮助(&H)"},
    };
    return menus;
}

const std::vector<CommandSpec>& Commands() {
    using M = MenuId;
    static const std::vector<CommandSpec> commands = {
        {"miNew", M::File, "&New", "新建(&N)", "new.svg", "Ctrl+N", false, false, 1},
        {"miOpen", M::File, "&Open...", "打开(&O)...", "open.svg", "Ctrl+O", false, false, 1},
        {"miSave", M::File, "&Save", "保存(&S)", "save.svg", "Ctrl+S", false, false, 1},
        {"miSave As", M::File, "Save &As...", "另存为(&A)...", "save-as.svg", "Ctrl+Shift+S"},
        {"miExit", M::File, "E&xit", "退出(&X)", "exit.svg", "Ctrl+Q", false, true},

        {"miRead", M::Radio, "&Read from Radio...", "从对讲机读取数据(&R)...", "read.svg", "Ctrl+R", false, false, 2},
        {"miWrite", M::Radio, "&Write to Radio...", "向对讲机写入数据(&W)...", "write.svg", "Ctrl+W", false, false, 2},
        {"miEmb", M::Radio, "&Embedded Message...", "嵌入信息(&E)...", "embedded.svg", nullptr, false, true},
        {"miRadio Information", M::Radio, "Radio &Information...", "对讲机信息(&I)...", "radio-info.svg", nullptr},
        {"miCommunication Port", M::Radio, "&Communication Port...", "通信端口(&C)...", "port.svg", nullptr, false, true},

        {"miModel Information", M::Edit, "&Model Information...", "机型信息(&M)...", "model.svg", nullptr},
        {"miIni", M::Edit, "&Demo Data", "演示数据(&D)", "demo.svg", nullptr},
        {"miChannel Information", M::Edit, "&Channel Information", "信道信息(&C)", "channels.svg", nullptr, false, true, 3},
        {"miChannel Edit", M::Edit, "Channel &Edit...", "信道编辑(&E)...", "channel-edit.svg", "Ctrl+E"},
        {"miFunction Setting", M::Edit, "&Function Setup...", "整机功能设置(&F)...", "functions.svg", nullptr, false, true, 3},
        {"miKey Setting", M::Edit, "&Key Lock...", "按键锁定(&K)...", "keys.svg", nullptr},
        {"miCH Scan", M::Edit, "&Scan...", "信道扫描信息(&S)...", "scan.svg", nullptr, false, false, 3},
        {"miEmergency Information", M::Edit, "Emer&gency...", "紧急报警信息(&G)...", "emergency.svg", nullptr, false, false, 3},
        {"miDTMF", M::Edit, "&DTMF...", "&DTMF...", "dtmf.svg", nullptr, false, true, 4},
        {"mi2Tone", M::Edit, "&2Tone...", "&2Tone...", "two-tone.svg", nullptr, false, false, 4},
        {"mi5Tone", M::Edit, "&5Tone...", "&5Tone...", "five-tone.svg", nullptr, false, false, 4},
        {"miNote", M::Edit, "Communication &Note...", "通信簿(&N)...", "note.svg", nullptr, false, false, 4},

        {"miTreeView", M::View, "&Navigation Tree", "导航树(&N)", nullptr, nullptr, true},
        {"miToolBar", M::View, "&Tool Bar", "工具栏(&T)", nullptr, nullptr, true},
        {"miStatusBar", M::View, "&Status Bar", "状态栏(&S)", nullptr, nullptr, true},

        {"miEnglish", M::Language, "&English", "&English", nullptr, nullptr, true},
        {"miChinese", M::Language, "&Chinese (中文)", "中文(&C)", nullptr, nullptr, true},

        {"miCascade", M::Window, "&Cascade", "层叠(&C)", nullptr, nullptr},
        {"miTileH", M::Window, "Tile &Horizontally", "水平平铺(&H)", nullptr, nullptr},
        {"miTileV", M::Window, "Tile &Vertically", "垂直平铺(&V)", nullptr, nullptr},
        {"miArrange", M::Window, "&Arrange Icons", "排列图标(&A)", nullptr, nullptr},
        {"miCloseAll", M::Window, "C&lose All", "全部关闭(&L)", nullptr, nullptr, false, true},

        {"mihelptop", M::Help, "&Help Topics", "帮助主题(&H)", "help.svg", "F1", false, false, 5},
        {"miAbout", M::Help, "&About...", "关于(&A)...", "about.svg", nullptr, false, true},
    };
    return commands;
}

const CommandSpec* FindCommand(const char* key) {
    for (const CommandSpec& command : Commands()) {
        if (std::strcmp(command.key, key) == 0) {
            return &command;
        }
    }
    return nullptr;
}

}  // namespace vm
