// libFuzzer target for the clipboard paste into the channel grid: the tab-separated text and
// the raw channel clip. Byte 0 picks the state (FuzzSupport.h; bit 4 loads the demo channels
// first), byte 1 the form (bit 0: clip) and byte 2 and 3 the target row (1-203) and the row
// limit (0-7, 0 for none); the rest is what the clipboard holds.
//
// A paste may change the records and bitmap bits of the rows it reports, and nothing else;
// a refused paste changes nothing. A text paste leaves the grid showing what a fresh load of
// the image shows for the rows it wrote; a clip paste writes each row's bytes as the clip
// holds them.
//
// Extra option, handled before libFuzzer sees the arguments:
//   fuzz_paste -write_seeds=DIR   writes copies of demo rows, as text and as clips, into DIR and exits.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ChannelRecord.h"
#include "ChannelTable.h"
#include "FrequencyCodec.h"
#include "FuzzSupport.h"
#include "RowOperations.h"

namespace {

using vm::fuzz::require;
constexpr const char* kTarget = "fuzz_paste";

/** `before` with the records and bitmap bits of rows first..first+count-1 taken from `after`. */
vm::RadioImage withRowsOf(const vm::RadioImage& before, const vm::RadioImage& after, int first, int count) {
    vm::RadioImage expected = before;
    for (int row = first; row < first + count && row <= vm::kChannelRows; ++row) {
        const auto from = vm::ChannelRecord(after, row);
        std::copy(from.begin(), from.end(), vm::ChannelRecord(expected, row).begin());
        if (vm::HasBitmapBits(row - 1)) {
            for (const vm::mem::Field& bitmap : {vm::mem::kEmptyChannelBitmap, vm::mem::kScanSkipBitmap}) {
                vm::SetBitmapBit(expected, bitmap, row - 1, vm::BitmapBit(after, bitmap, row - 1));
            }
        }
    }
    return expected;
}

std::string withoutTrailingBlanks(std::string text, int column) {
    if (column == vm::kColName) {
        text.erase(text.find_last_not_of(' ') + 1);
    }
    return text;
}

void pasteText(vm::AppState& state, std::string_view text, vm::PasteTarget target) {
    vm::ChannelTable table;
    table.refreshData(state);
    const vm::RadioImage before = state.image();
    const vm::Result<vm::PasteReport> result = vm::PasteRowsText(table, state, text, target);
    if (!result) {
        require(state.image() == before, kTarget, "a refused text paste changed the image");
        return;
    }
    const vm::PasteReport& report = result.value();
    require(report.rows >= 0 && report.dropped >= 0, kTarget, "a negative row count");
    require(state.image() == withRowsOf(before, state.image(), report.first, report.rows), kTarget,
            "a text paste changed rows it does not report");
    vm::AppState reloadedState = state;
    vm::ChannelTable reloaded;
    reloaded.refreshData(reloadedState);
    for (int i = 0; i < report.rows; ++i) {
        const int row = report.first + i;
        const bool bad = std::any_of(report.badLines.begin(), report.badLines.end(),
                                     [i](const vm::BadLine& line) { return line.line == i + 1; });
        // A TX is stored as its offset from RX without the 10 Hz digit, so a TX whose offset has
        // one reads back 10 Hz away from what was typed, in the grid as well as here.
        const long long offset = vm::FrequencyUnits(table.text(row, vm::kColRx), state.locale()) -
                                 vm::FrequencyUnits(table.text(row, vm::kColTx), state.locale());
        const bool txExact = offset % 10 == 0;
        for (int column = vm::kColRx; column <= vm::kColSignalling && !bad; ++column) {
            if (column == vm::kColTx && !txExact) {
                continue;
            }
            // A name is stored padded with blanks, as a typed one is; the grid keeps what was typed.
            const std::string shown = withoutTrailingBlanks(table.text(row, column), column);
            const std::string held = withoutTrailingBlanks(reloaded.text(row, column), column);
            if (shown != held) {
                std::fprintf(stderr, "row %d column %d: grid \"%s\", image \"%s\"\n", row, column, shown.c_str(),
                             held.c_str());
            }
            require(shown == held, kTarget, "after a text paste the grid shows other text than the image holds");
        }
    }
}

void pasteClip(vm::AppState& state, std::span<const std::uint8_t> clip, vm::PasteTarget target) {
    const vm::RadioImage before = state.image();
    const vm::Result<vm::PasteReport> result = vm::PasteRowsClip(state.image(), state.modelCode(), clip, target);
    if (!result) {
        require(state.image() == before, kTarget, "a refused clip paste changed the image");
        return;
    }
    const vm::PasteReport& report = result.value();
    require(state.image() == withRowsOf(before, state.image(), report.first, report.rows), kTarget,
            "a clip paste changed rows it does not report");
    constexpr std::size_t kHeader = 8;
    constexpr std::size_t kRow = vm::kChannelRecordSize + 1;
    for (int i = 0; i < report.rows; ++i) {
        const int row = report.first + i;
        const auto bytes = clip.subspan(kHeader + static_cast<std::size_t>(i) * kRow, kRow);
        const auto record = vm::ChannelRecord(std::as_const(state).image(), row);
        require(std::equal(record.begin(), record.end(), bytes.begin()), kTarget, "a pasted record differs");
        if (vm::HasBitmapBits(row - 1)) {
            require(vm::BitmapBit(state.image(), vm::mem::kEmptyChannelBitmap, row - 1) == ((bytes.back() & 1) != 0) &&
                        vm::BitmapBit(state.image(), vm::mem::kScanSkipBitmap, row - 1) == ((bytes.back() & 2) != 0),
                    kTarget, "pasted bitmap bits differ");
        }
    }
    vm::ChannelTable table;
    table.refreshData(state);  // whatever the clip held, the grid must load it
}

int writeSeeds(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    vm::AppState vm50 = vm::fuzz::stateFromByte(0);
    vm::LoadDemoChannels(vm50);
    vm::AppState vm40 = vm::fuzz::stateFromByte(1);
    vm::LoadDemoChannels(vm40);
    vm::ChannelTable table;
    table.refreshData(vm50);
    const std::vector<int> rows = {1, 2, 3, 4};
    const std::string text = vm::CopyRowsText(table, rows);
    const vm::Bytes clip = vm::CopyRowsClip(vm50.image(), vm50.modelCode(), rows);
    const vm::Bytes otherBand = vm::CopyRowsClip(vm40.image(), vm40.modelCode(), rows);
    struct Seed {
        const char* name;
        std::vector<std::uint8_t> head;
        std::vector<std::uint8_t> body;
    };
    const Seed seeds[] = {
        {"text-into-demo", {0x10, 0, 20, 0}, {text.begin(), text.end()}},
        {"text-into-empty-limited", {0x00, 0, 0, 2}, {text.begin(), text.end()}},
        {"text-locale-into-pb", {0x08, 0, 201, 0}, {'4', '3', '5', ',', '5',  '\t', '\t', '\t', '\t', '\t',
                                                    'H', 'i', 'g', 'h', '\t', '6',  '7',  ',',  '0',  '\t',
                                                    'N', 'o', 'n', 'e', '\t', 'O',  'f',  'f',  '\r', '\n'}},
        {"clip-into-demo", {0x10, 1, 197, 0}, clip},
        {"clip-into-vfo", {0x00, 1, 202, 0}, {clip.begin(), clip.begin() + 8 + 33}},
        {"clip-of-another-band", {0x00, 1, 0, 0}, otherBand},
    };
    for (const Seed& seed : seeds) {
        std::ofstream out(dir / seed.name, std::ios::binary);
        std::vector<std::uint8_t> bytes = seed.head;
        bytes.insert(bytes.end(), seed.body.begin(), seed.body.end());
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            return 1;
        }
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    vm::fuzz::writeSeedsIfAsked(*argc, *argv, writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    vm::AppState state = vm::fuzz::stateFromByte(data[0]);
    if ((data[0] & 0x10) != 0) {
        vm::LoadDemoChannels(state);
    }
    const vm::PasteTarget target{1 + data[2] % vm::kChannelRows, data[3] % 8};
    const std::span<const std::uint8_t> payload(data + 4, size - 4);
    if ((data[1] & 1) == 0) {
        pasteText(state, std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size()), target);
    } else {
        pasteClip(state, payload, target);
    }
    return 0;
}
