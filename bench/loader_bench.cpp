// Script loader figures: opening a 1 MB script against the floor of reading
// it and scanning its bytes once; and the lookups of a panel build (every
// key of a 1,000-entry section, 500 sections once each) on a 50 KB and a
// 500 KB script, whose cost per lookup should not depend on the size.
#include <benchmark/benchmark.h>

#include "benchscripts.h"
#include "script/infwalk.h"
#include "system/platform.h"

namespace {

const std::string& OneMegabyteScript()
{
    static const std::string path = benchscripts::WriteTemp(
        "loader_bench_1mb.oif", benchscripts::MakeScript(1 << 20, 1000, nullptr));
    return path;
}

void BM_ReadAndScanFloor(benchmark::State& state)
{
    const std::string& path = OneMegabyteScript();
    for (auto _ : state) {
        std::unique_ptr<char[]> bytes;
        size_t lead, size;
        sys::ReadWholeFileAt(path.c_str(), sys::NoLead, bytes, lead, size);
        size_t lines = 0;
        for (size_t i = 0; i < size; ++i)
            lines += bytes[i] == '\n';
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_ReadAndScanFloor)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State& state)
{
    const std::string& path = OneMegabyteScript();
    for (auto _ : state) {
        CInfWalk walk;
        benchmark::DoNotOptimize(walk.Open(path.c_str(), FALSE));
    }
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

struct Loaded {
    CInfWalk walk;
    int sections = 0;
};

Loaded& ScriptOfSize(size_t bytes)
{
    static Loaded small, large;
    Loaded& l = bytes < 100000 ? small : large;
    if (!l.walk.IsOpen())
        l.walk.OpenFromMemory(benchscripts::MakeScript(bytes, 1000, &l.sections), FALSE);
    return l;
}

// Every key of the 1,000-entry section fetched by FindKey, as a panel build does.
void BM_FindEveryKey(benchmark::State& state)
{
    Loaded& l = ScriptOfSize(static_cast<size_t>(state.range(0)) * 1024);
    std::vector<std::string> keys;
    for (int i = 0; i < 1000; ++i)
        keys.push_back("K" + std::to_string(i));
    std::string field;
    for (auto _ : state) {
        for (const std::string& key : keys) {
            l.walk.FindKey("Big", key.c_str());
            l.walk.GetField(1, field);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetLabel(std::to_string(state.range(0)) + " KB script");
}
BENCHMARK(BM_FindEveryKey)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// 500 different sections looked up once each.
void BM_FindSections(benchmark::State& state)
{
    Loaded& l = ScriptOfSize(static_cast<size_t>(state.range(0)) * 1024);
    std::vector<std::string> names;
    int step = l.sections / 500 > 0 ? l.sections / 500 : 1;
    for (int i = 0; i < 500; ++i)
        names.push_back("SECTION" + std::to_string((i * step) % l.sections));
    for (auto _ : state) {
        for (const std::string& name : names)
            benchmark::DoNotOptimize(l.walk.FindKey(name.c_str(), "Message"));
    }
    state.SetItemsProcessed(state.iterations() * 500);
    state.SetLabel(std::to_string(state.range(0)) + " KB script, " + std::to_string(l.sections) +
                   " sections");
}
BENCHMARK(BM_FindSections)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
