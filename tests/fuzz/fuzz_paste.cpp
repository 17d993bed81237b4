// SPDX-License-Identifier: GPL-3.0-or-later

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

#include "ChannelColumns.h"
#include "ChannelRecord.h"
#include "ChannelRows.h"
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

// The RX cell of each line of a pasted text, as the paste reads it: lines end in "\n" or "\r\n",
// cells are separated by tabs, blanks around the RX are not part of it.
std::vector<std::string> rxCells(std::string_view text) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        std::string_view rx = line.substr(0, line.find('\t'));
        const std::size_t first = rx.find_first_not_of(' ');
        rx = first == std::string_view::npos ? std::string_view()
                                             : rx.substr(first, rx.find_last_not_of(' ') - first + 1);
        cells.emplace_back(rx);
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return cells;
}

void pasteText(vm::fuzz::FuzzState& state, std::string_view text, vm::PasteTarget target) {
    const vm::RadioImage before = state.image();
    const vm::Result<vm::PasteReport> result = vm::PasteRowsText(state.config, state.text, text, target);
    if (!result) {
        require(state.image() == before, kTarget, "a refused text paste changed the image");
        return;
    }
    const vm::PasteReport& report = result.value();
    require(report.rows >= 0 && report.dropped >= 0, kTarget, "a negative row count");
    require(state.image() == withRowsOf(before, state.image(), report.first, report.rows), kTarget,
            "a text paste changed rows it does not report");
    const std::vector<std::string> rx = rxCells(text);
    const vm::ChannelText shown(state.config, state.text);
    for (int i = 0; i < report.rows; ++i) {
        const int row = report.first + i;
        const bool bad = std::any_of(report.badLines.begin(), report.badLines.end(),
                                     [i](const vm::BadLine& line) { return line.line == i + 1; });
        const bool given = static_cast<std::size_t>(i) < rx.size() && !rx[static_cast<std::size_t>(i)].empty();
        const std::optional<vm::Channel> channel = vm::RowChannel(state.config, row);
        // A good line with an RX leaves a channel the grid shows (in the band, readable digits); a
        // line without one deletes it.
        require(bad || given == channel.has_value(), kTarget, "a pasted line and its row disagree on the channel");
        (void)shown.row(channel);  // whatever the paste wrote, the grid can show it
    }
}

void pasteClip(vm::fuzz::FuzzState& state, std::span<const std::uint8_t> clip, vm::PasteTarget target) {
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
    const vm::ChannelText shown(state.config, state.text);
    for (int row = 1; row <= vm::kChannelRows; ++row) {
        (void)vm::RowTextsOf(state.config, shown, row);  // whatever the clip held, the grid must show it
    }
}

int writeSeeds(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    vm::fuzz::FuzzState vm50 = vm::fuzz::stateFromByte(0);
    vm50.loadDemo();
    vm::fuzz::FuzzState vm40 = vm::fuzz::stateFromByte(1);
    vm40.loadDemo();
    const std::vector<int> rows = {1, 2, 3, 4};
    const std::string text = vm::CopyRowsText(vm50.config, vm::ChannelText(vm50.config, vm50.text), rows);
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
    vm::fuzz::FuzzState state = vm::fuzz::stateFromByte(data[0]);
    if ((data[0] & 0x10) != 0) {
        state.loadDemo();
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
