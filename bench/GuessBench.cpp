// The time of one guess of a scrambled Russian text, in the process (the model loaded once
// before). run-benchmarks also times the whole command from outside.
#include "analysis/TableGuesser.h"
#include "bench/GuessPieces.h"
#include "table/Presets.h"

#include <benchmark/benchmark.h>

namespace {

void GuessScrambledRussian(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    const std::string raw = Scramble(ProsePieces(ModelDirText("held-out-ru.txt"), size, 1).front(),
                                     SeededPermutation(Scrambling::AllBytes, 7));
    GuessSettings settings;
    ApplyPreset(settings.start, PresetType::Plain);
    const std::string_view view = raw;
    GuessTable({&view, 1}, settings); // loads the models
    for (auto _ : state)
        benchmark::DoNotOptimize(GuessTable({&view, 1}, settings));
}
BENCHMARK(GuessScrambledRussian)
    ->Arg(1024)
    ->Arg(8192)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
