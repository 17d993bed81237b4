// Throughput of the file codec and of the channel-table decode, on the images users meet most:
// a fresh default image and the demo set.
#include <benchmark/benchmark.h>

#include "AppState.h"
#include "ChannelTable.h"
#include "Eliminator.h"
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
        table.RefreshData(state);
        benchmark::DoNotOptimize(table.text(1, vm::kColRx).data());
    }
}

void BM_EncodeChannelRows(benchmark::State& st) {
    vm::AppState state(vm::kModelVM40);
    vm::LoadDemoChannels(state);
    vm::ChannelTable table;
    table.RefreshData(state);
    for (auto _ : st) {
        table.SaveData(state);
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_EncodeDefaultRecord);
BENCHMARK(BM_EncodeDemoRecord);
BENCHMARK(BM_DecodeDefaultRecord);
BENCHMARK(BM_DecodeDemoRecord);
BENCHMARK(BM_DecodeChannelRows);
BENCHMARK(BM_EncodeChannelRows);
