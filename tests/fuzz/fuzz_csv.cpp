// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target for the CSV channel import. Byte 0 picks the model, language and number
// format of the state imported into (FuzzSupport.h); the rest is the file.
//
// Whatever is imported must export to a list that imports, without a rejected row, to the same
// image. A note on the way back is allowed: a TX whose offset has a 10 Hz digit cannot be
// stored exactly, so its text comes back off the raster and is snapped again. Every record the
// splitter yields must come back from its own quoted form.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ChannelCsv.h"
#include "FuzzSupport.h"

namespace {

using vm::fuzz::require;
constexpr const char* kTarget = "fuzz_csv";

void checkSplitter(std::string_view text, char separator) {
    for (const vm::CsvRecord& record : vm::ParseCsvRecords(text, separator)) {
        require(record.line >= 1, kTarget, "a record on line 0");
        if (record.unclosedQuote || (record.fields.size() == 1 && record.fields[0].empty())) {
            continue;  // an unclosed quote is not a record to rebuild; a blank line is skipped
        }
        std::string line;
        for (std::size_t i = 0; i < record.fields.size(); ++i) {
            line += (i == 0 ? "" : std::string(1, separator)) + vm::QuoteCsvField(record.fields[i], separator);
        }
        const auto again = vm::ParseCsvRecords(line + "\r\n", separator);
        require(again.size() == 1 && again[0].fields == record.fields && !again[0].unclosedQuote, kTarget,
                "a record does not come back from its quoted fields");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    checkSplitter(text, ',');
    checkSplitter(text, ';');

    vm::fuzz::FuzzState state = vm::fuzz::stateFromByte(data[0]);
    const vm::RadioImage before = state.image();
    const vm::CsvImport read = vm::ReadChannelCsv(text, state.config, state.text);
    require(state.image() == before, kTarget, "reading a list changed the image");
    if (read.fileError) {
        require(read.accepted.empty() && read.rejected.empty(), kTarget, "rows beside a file error");
        return 0;
    }
    for (const vm::CsvChannel& channel : read.accepted) {
        require(channel.location >= 0 && channel.location < 200, kTarget, "a location outside 0-199");
    }
    vm::ApplyChannelCsv(read.accepted, state.config, state.text);

    vm::fuzz::FuzzState fresh{vm::Configuration(state.modelCode()), state.text};
    const vm::CsvImport again =
        vm::ReadChannelCsv(vm::WriteChannelCsv(state.config, state.text), fresh.config, fresh.text);
    require(!again.fileError && again.rejected.empty(), kTarget, "an exported list does not import");
    vm::ApplyChannelCsv(again.accepted, fresh.config, fresh.text);
    require(fresh.image() == state.image(), kTarget, "an exported list imports to another image");
    return 0;
}
