// Throughput of the file codec and of the channel-table decode, on the images users meet most:
// a fresh default image and the demo set.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>

#include <string>
#include <variant>

#include "AppState.h"
#include "ChannelCsv.h"
#include "ChannelTable.h"
#include "ConfigText.h"
#include "Eliminator.h"
#include "FullImage.h"
#include "ImageFile.h"

namespace {

vm::Bytes recordOf(bool demo) {
    vm::AppState state(vm::kModelVM40);
    if (demo) {
        vm::LoadDemoChannels(state);
    }
    return vm::BuildRecord(state.image().bytes());
}

void encodeRecord(benchmark::State& st, bool demo) {
    const vm::Bytes record = recordOf(demo);
    for (auto _ : st) {
        benchmark::DoNotOptimize(vm::Encode(record));
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * record.size()));
}

void decodeRecord(benchmark::State& st, bool demo) {
    const vm::Bytes file = vm::Encode(recordOf(demo));
    for (auto _ : st) {
        benchmark::DoNotOptimize(vm::Decode(file));
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * vm::kImageRecordSize));
}

void BM_EncodeDefaultRecord(benchmark::State& st) { encodeRecord(st, false); }
void BM_EncodeDemoRecord(benchmark::State& st) { encodeRecord(st, true); }
void BM_DecodeDefaultRecord(benchmark::State& st) { decodeRecord(st, false); }
void BM_DecodeDemoRecord(benchmark::State& st) { decodeRecord(st, true); }

// All 203 rows decoded into their nine texts, as the channel window does on every refresh.
void BM_DecodeChannelRows(benchmark::State& st) {
    vm::AppState state(vm::kModelVM40);
    vm::LoadDemoChannels(state);
    vm::ChannelTable table;
    for (auto _ : st) {
        table.refreshData(state);
        benchmark::DoNotOptimize(table.text(1, vm::kColRx).data());
    }
}

void BM_EncodeChannelRows(benchmark::State& st) {
    vm::AppState state(vm::kModelVM40);
    vm::LoadDemoChannels(state);
    vm::ChannelTable table;
    table.refreshData(state);
    for (auto _ : st) {
        table.saveData(state);
        benchmark::ClobberMemory();
    }
}

// Encode over inputs far beyond one record, to show how its cost grows with the input: varied
// bytes (no pass pays) and sparse data (one value dominates, so several passes shrink it).
vm::Bytes largeInput(std::size_t size, bool sparse) {
    vm::Bytes data(size);
    std::uint32_t x = 2463534242U;  // xorshift: the same data in every run
    for (std::uint8_t& b : data) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = sparse && x % 16 != 0 ? std::uint8_t{0} : static_cast<std::uint8_t>(x >> 24);
    }
    return data;
}

void encodeLarge(benchmark::State& st, bool sparse) {
    const vm::Bytes data = largeInput(static_cast<std::size_t>(st.range(0)), sparse);
    for (auto _ : st) {
        benchmark::DoNotOptimize(vm::Encode(data));
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * st.range(0));
}

// The text forms of a configuration with all 200 channels in use, both ways.
vm::AppState fullState() {
    vm::AppState state(vm::kModelVM50);
    if (const std::string failure = vm::bench::FillEveryChannel(state); !failure.empty()) {
        throw std::runtime_error(failure);
    }
    return state;
}

void BM_CsvExportFullImage(benchmark::State& st) {
    const vm::AppState state = fullState();
    for (auto _ : st) {
        benchmark::DoNotOptimize(vm::WriteChannelCsv(state));
    }
}

void BM_CsvImportFullImage(benchmark::State& st) {
    const vm::AppState source = fullState();
    const std::string csv = vm::WriteChannelCsv(source);
    for (auto _ : st) {
        vm::AppState state(vm::kModelVM50);
        const vm::CsvImport list = vm::ReadChannelCsv(csv, state);
        vm::ApplyChannelCsv(list.accepted, state);
        benchmark::DoNotOptimize(state.image().bytes().data());
    }
}

void BM_YamlExportFullImage(benchmark::State& st) {
    const vm::AppState state = fullState();
    for (auto _ : st) {
        benchmark::DoNotOptimize(vm::ExportConfigText(state.image()));
    }
}

void BM_YamlImportFullImage(benchmark::State& st) {
    const std::string text = vm::ExportConfigText(fullState().image());
    for (auto _ : st) {
        auto imported = vm::ImportConfigText(text);
        if (!std::holds_alternative<vm::RadioImage>(imported)) {
            st.SkipWithError("the exported text does not import");
            return;
        }
        benchmark::DoNotOptimize(imported);
    }
}

void BM_EncodeVariedBytes(benchmark::State& st) { encodeLarge(st, false); }
void BM_EncodeSparseBytes(benchmark::State& st) { encodeLarge(st, true); }

}  // namespace

BENCHMARK(BM_EncodeDefaultRecord);
BENCHMARK(BM_EncodeDemoRecord);
BENCHMARK(BM_DecodeDefaultRecord);
BENCHMARK(BM_DecodeDemoRecord);
BENCHMARK(BM_DecodeChannelRows);
BENCHMARK(BM_EncodeChannelRows);
BENCHMARK(BM_CsvExportFullImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CsvImportFullImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_YamlExportFullImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_YamlImportFullImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeVariedBytes)->Arg(16 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeSparseBytes)->Arg(16 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
