// SPDX-License-Identifier: GPL-3.0-or-later

#include "ChannelRows.h"
#include "ChannelText.h"
#include "Cli.h"
#include "Configuration.h"
#include "Verbs.h"

namespace vm::cli {

namespace {

// The high and low nibbles each index the digit table. For example, 60 gives "0x3C".
std::string hexByte(std::uint8_t value) {
    const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[value >> 4] + digits[value & 0x0F];
}

// With info true, four summary lines are printed. Otherwise one line per channel row is printed,
// with its label followed by tab-separated cells, each passed through escapeField.
int show(VerbContext& context, const CommandLine& line, bool info) {
    auto loaded = context.readImageFile(line.inputs.front());
    if (auto* status = std::get_if<int>(&loaded)) {
        return *status;
    }
    const Configuration configuration = Configuration::fromImage(std::get<RadioImage>(loaded));
    const TextContext textContext;
    const ChannelText text(configuration, textContext);
    std::ostream& out = context.out();
    if (info) {
        out << "model: " << hexByte(configuration.modelCode()) << '\n'
            << "model name: " << ModelName(configuration.modelCode()) << '\n'
            << "caption: " << MainCaption(configuration.modelCode(), configuration.limits(), textContext.locale())
            << '\n'
            << "channels: " << ProgrammedChannels(configuration) << '\n';
        return kExitOk;
    }
    // Rows are numbered from 1 through kChannelRows inclusive.
    for (int row = 1; row <= kChannelRows; ++row) {
        out << RowLabel(row);
        for (const std::string& cell : RowTextsOf(configuration, text, row)) {
            out << '\t' << escapeField(cell);
        }
        out << '\n';
    }
    return kExitOk;
}

}  // namespace

int runInfo(VerbContext& context, const CommandLine& line) { return show(context, line, true); }

int runChannels(VerbContext& context, const CommandLine& line) { return show(context, line, false); }

}  // namespace vm::cli
