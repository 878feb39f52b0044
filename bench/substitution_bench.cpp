// SubstituteStrings on texts of 1 KB, 10 KB and 100 KB that are dense with
// %name% references, through a whole file set (main, resource and included
// script, each with its own Strings section). The time per byte should stay
// flat across the sizes: substitution is one pass per file, and each
// reference costs a key lookup, not a scan of the text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "schema/setupschema.h"
#include "script/infwalkinfo.h"
#include "tests/script/testhost.h"

namespace {

const int kNames = 64;

std::string StringsSection(const char* prefix, int first, int count)
{
    std::string text = "[Strings]\n";
    for (int i = first; i < first + count; ++i)
        text += std::string(prefix) + std::to_string(i) + "=\"value number " + std::to_string(i) +
                "\"\n";
    return text;
}

void Write(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// A text of about size bytes: words and references, some to names that no
// file defines (they stay as written).
std::string Text(size_t size)
{
    std::string text;
    for (int i = 0; text.size() < size; ++i) {
        text += "word ";
        text += i % 5 == 4 ? "%Undefined" + std::to_string(i % 7) + "%"
                           : "%Name" + std::to_string(i % kNames) + "%";
        text += " 100%% ";
    }
    text.resize(size);
    return text;
}

class FileSet {
public:
    FileSet()
    {
        char pattern[] = "/tmp/substbench_XXXXXX";
        dir_ = mkdtemp(pattern);
        // Names 0 to 63 spread over the three files.
        Write(dir_ + "/SETUP.OIF", "[Main]\nInclude=INC.OIF\nDefPanelSection=P\n\n[P]\nA=1\n\n" +
                                       StringsSection("Name", 0, 24));
        Write(dir_ + "/RES.OIF", StringsSection("Name", 24, 20));
        Write(dir_ + "/INC.OIF", StringsSection("Name", 44, 20));
        host_.basePath = dir_;
        if (!script_.OpenInfFile("SETUP.OIF", "RES.OIF", "", &host_))
            std::abort();
    }
    ~FileSet()
    {
        for (const char* name : {"/SETUP.OIF", "/RES.OIF", "/INC.OIF"})
            std::remove((dir_ + name).c_str());
        rmdir(dir_.c_str());
    }
    CInfWalkInfo& Script() { return script_; }

private:
    std::string dir_;
    CSetupSchema schema_;  // outlives the script
    scripttest::TestHost host_{&schema_};
    CInfWalkInfo script_;
};

void BM_SubstituteStrings(benchmark::State& state)
{
    FileSet files;
    const std::string text = Text(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::string work = text;
        files.Script().SubstituteStrings(work);
        benchmark::DoNotOptimize(work.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_SubstituteStrings)
    ->Arg(1 << 10)
    ->Arg(10 << 10)
    ->Arg(100 << 10)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
