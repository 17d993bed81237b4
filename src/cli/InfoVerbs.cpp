#include "AppState.h"
#include "ChannelTable.h"
#include "Cli.h"
#include "Verbs.h"

namespace vm::cli {

namespace {

std::string hexByte(std::uint8_t value) {
    const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[value >> 4] + digits[value & 0x0F];
}

int show(VerbContext& context, const CommandLine& line, bool info) {
    auto loaded = context.readImageFile(line.inputs.front());
    if (auto* status = std::get_if<int>(&loaded)) {
        return *status;
    }
    AppState state;
    state.adoptImage(std::get<RadioImage>(loaded));
    ChannelTable table;
    table.refreshData(state);
    std::ostream& out = context.out();
    if (info) {
        out << "model: " << hexByte(state.modelCode()) << '\n'
            << "model name: " << ModelName(state.modelCode()) << '\n'
            << "caption: " << MainCaption(state.modelCode(), state.limits(), state.locale()) << '\n'
            << "channels: " << table.programmedChannels() << '\n';
        return kExitOk;
    }
    for (int row = 1; row <= kChannelRows; ++row) {
        out << RowLabel(row);
        for (int column = 1; column <= kRowTextCount; ++column) {
            out << '\t' << escapeField(table.text(row, column));
        }
        out << '\n';
    }
    return kExitOk;
}

}  // namespace

int runInfo(VerbContext& context, const CommandLine& line) { return show(context, line, true); }

int runChannels(VerbContext& context, const CommandLine& line) { return show(context, line, false); }

}  // namespace vm::cli
