// The time of one guess, in the process (the models loaded once before): a scrambled Russian
// text, random bytes, and every byte value over and over in a random order, the inputs that read
// as no language at all. run-benchmarks also times the whole command from outside.
#include "analysis/TableGuesser.h"
#include "bench/GuessPieces.h"
#include "table/Presets.h"

#include <benchmark/benchmark.h>

#include <numeric>

namespace {

void TimeGuess(benchmark::State& state, const std::string& raw)
{
    GuessSettings settings;
    ApplyPreset(settings.start, PresetType::Plain);
    const std::string_view view = raw;
    GuessTable({&view, 1}, settings); // loads the models
    for (auto _ : state)
        benchmark::DoNotOptimize(GuessTable({&view, 1}, settings));
}

void GuessScrambledRussian(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    TimeGuess(state,
              Scramble(ProsePieces(ModelDirText("held-out/ru-literature.txt"), size, 1).front(),
                       SeededPermutation(Scrambling::AllBytes, 7)));
}

void GuessRandomBytes(benchmark::State& state)
{
    std::string raw(static_cast<std::size_t>(state.range(0)), '\0');
    std::uint64_t seed = 11;
    for (char& c : raw)
        c = static_cast<char>(SeededPermutation(Scrambling::AllBytes, ++seed)[0]);
    TimeGuess(state, raw);
}

void GuessEveryByteValue(benchmark::State& state)
{
    std::string raw;
    for (std::uint64_t round = 0; raw.size() < static_cast<std::size_t>(state.range(0)); ++round) {
        for (const std::uint8_t b : SeededPermutation(Scrambling::AllBytes, round))
            raw += static_cast<char>(b);
    }
    raw.resize(static_cast<std::size_t>(state.range(0)));
    TimeGuess(state, raw);
}

BENCHMARK(GuessScrambledRussian)
    ->Arg(1024)
    ->Arg(8192)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(GuessRandomBytes)
    ->Arg(500)
    ->Arg(1024)
    ->Arg(8192)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(GuessEveryByteValue)
    ->Arg(500)
    ->Arg(1024)
    ->Arg(8192)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
