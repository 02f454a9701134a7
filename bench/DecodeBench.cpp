// Decoding a 64 MiB Windows-1251 text in memory: the whole-text functions into a reused buffer
// and into a fresh string, the stream in 128 KiB chunks, each table at width 0 and 80 and with
// each kernel set, against a plain memcpy of the same size. Reported in MiB/s of source text.

#include "BenchTexts.h"

#include "table/ChunkDecoder.h"
#include "table/Decoding.h"
#include "table/DecodingKernels.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

constexpr std::size_t TextBytes = 64 * 1024 * 1024;
constexpr std::size_t StreamChunkBytes = 128 * 1024;

const std::string& Text()
{
    static const std::string text = GenerateBenchText(TextBytes);
    return text;
}

void SetProcessed(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}

void BM_Memcpy(benchmark::State& state)
{
    const std::string& text = Text();
    std::string out(text.size(), '\0');
    for (auto _ : state) {
        std::memcpy(out.data(), text.data(), text.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetProcessed(state);
}

// DecodeAndWrapInto: the kernels and memory, the output buffer kept between runs.
void BM_DecodeInto(benchmark::State& state, const SubstitutionTable& table, std::size_t width,
                   decoding::Kernels kernels)
{
    const std::string& text = Text();
    std::string out;
    for (auto _ : state) {
        decoding::DecodeAndWrapInto(text, table, width, out, kernels);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["out/in"] = static_cast<double>(out.size()) / static_cast<double>(text.size());
    SetProcessed(state);
}

// Decode / DecodeAndWrap as the window calls them: a fresh string each time, page faults and all.
void BM_DecodeFresh(benchmark::State& state, const SubstitutionTable& table, std::size_t width)
{
    const std::string& text = Text();
    for (auto _ : state) {
        std::string out = width == 0 ? Decode(text, table) : DecodeAndWrap(text, table, width);
        benchmark::DoNotOptimize(out.data());
    }
    SetProcessed(state);
}

// The stream decoder in 128 KiB chunks, its output dropped as it is handed over: a command-line
// decoder's work without the reading and writing.
void BM_Stream(benchmark::State& state, const SubstitutionTable& table, std::size_t width,
               decoding::Kernels kernels)
{
    const std::string_view text = Text();
    decoding::OutputBuffer out;
    const decoding::Sink drop = [](std::string_view bytes) {
        benchmark::DoNotOptimize(bytes.data());
        return true;
    };
    for (auto _ : state) {
        decoding::ChunkDecoder decoder(table, width, kernels);
        for (std::size_t at = 0; at < text.size(); at += StreamChunkBytes) {
            out.clear();
            decoder.Feed(text.substr(at, StreamChunkBytes), out, &drop);
            benchmark::DoNotOptimize(out.view().data());
        }
        out.clear();
        decoder.Finish(out);
    }
    SetProcessed(state);
}

void BM_WrapToWidth(benchmark::State& state)
{
    const std::string& text = Text();
    for (auto _ : state) {
        std::string out = WrapToWidth(text, 80);
        benchmark::DoNotOptimize(out.data());
    }
    SetProcessed(state);
}

void RegisterAll()
{
    auto setUp = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    setUp(benchmark::RegisterBenchmark("Memcpy", BM_Memcpy));
    static const std::vector<BenchTable> tables = BenchTables();
    for (decoding::Kernels kernels : decoding::AvailableKernels()) {
        for (const BenchTable& t : tables) {
            for (std::size_t width : {0u, 80u}) {
                const std::string suffix =
                    t.name + "/w" + std::to_string(width) + "/" + decoding::KernelsName(kernels);
                setUp(benchmark::RegisterBenchmark(("DecodeInto/" + suffix).c_str(), BM_DecodeInto,
                                                   t.table, width, kernels));
                setUp(benchmark::RegisterBenchmark(("Stream/" + suffix).c_str(), BM_Stream, t.table,
                                                   width, kernels));
            }
        }
    }
    for (const BenchTable& t : tables) {
        for (std::size_t width : {0u, 80u}) {
            setUp(benchmark::RegisterBenchmark(
                ("DecodeFresh/" + t.name + "/w" + std::to_string(width)).c_str(), BM_DecodeFresh,
                t.table, width));
        }
    }
    setUp(benchmark::RegisterBenchmark("WrapToWidth/w80", BM_WrapToWidth));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Text(); // generated before any timing
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
