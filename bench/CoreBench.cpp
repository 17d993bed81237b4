// SPDX-License-Identifier: GPL-3.0-or-later

// Throughput of the file codec and of the channel rows' decode, on the images users meet most:
// a fresh default image and the demo set.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>

#include <string>
#include <variant>

#include "ChannelColumns.h"
#include "ChannelCsv.h"
#include "ChannelRows.h"
#include "ConfigText.h"
#include "Eliminator.h"
#include "FullImage.h"
#include "ImageFile.h"

namespace {

vm::Bytes recordOf(bool demo) {
    const vm::Configuration config = demo ? vm::DemoConfiguration(vm::kModelVM40) : vm::Configuration(vm::kModelVM40);
    return vm::BuildRecord(config.image().bytes());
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

// All 203 rows decoded into their nine texts, as the channel window's model does when every row
// is shown after a refresh.
void BM_DecodeChannelRows(benchmark::State& st) {
    const vm::Configuration config = vm::DemoConfiguration(vm::kModelVM40);
    const vm::TextContext context;
    const vm::ChannelText text(config, context);
    for (auto _ : st) {
        for (int row = 1; row <= vm::kChannelRows; ++row) {
            benchmark::DoNotOptimize(vm::RowTextsOf(config, text, row).data());
        }
    }
}

// All 203 rows stored again from their values, as many committed cells as there are rows.
void BM_EncodeChannelRows(benchmark::State& st) {
    vm::Configuration config = vm::DemoConfiguration(vm::kModelVM40);
    for (auto _ : st) {
        for (int row = 1; row <= vm::kChannelRows; ++row) {
            vm::StoreRow(config, row, vm::RowChannel(config, row));
        }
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
vm::Configuration fullState() {
    vm::Configuration config(vm::kModelVM50);
    if (const std::string failure = vm::bench::FillEveryChannel(config); !failure.empty()) {
        throw std::runtime_error(failure);
    }
    return config;
}

void BM_CsvExportFullImage(benchmark::State& st) {
    const vm::Configuration state = fullState();
    const vm::TextContext context;
    for (auto _ : st) {
        benchmark::DoNotOptimize(vm::WriteChannelCsv(state, context));
    }
}

void BM_CsvImportFullImage(benchmark::State& st) {
    const vm::TextContext context;
    const std::string csv = vm::WriteChannelCsv(fullState(), context);
    for (auto _ : st) {
        vm::Configuration state(vm::kModelVM50);
        const vm::CsvImport list = vm::ReadChannelCsv(csv, state, context);
        vm::ApplyChannelCsv(list.accepted, state, context);
        benchmark::DoNotOptimize(state.image().bytes().data());
    }
}

void BM_YamlExportFullImage(benchmark::State& st) {
    const vm::Configuration state = fullState();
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
