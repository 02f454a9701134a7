// The way back and the table files: encoding a 64 MiB text back into bytes through each bench
// table, beside decoding the same bytes; reading and writing a 256-line .tbl. Encoding is
// reported in MiB/s of bytes given back (the 64 MiB the text was decoded from), the .tbl in MiB/s
// of the file and in tables per second.

#include "BenchTexts.h"

#include "table/CodePages.h"
#include "table/Decoding.h"
#include "table/Encoding.h"
#include "table/TblFile.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr std::size_t TextBytes = 64 * 1024 * 1024;

const std::string& Source()
{
    static const std::string text = GenerateBenchText(TextBytes);
    return text;
}

void SetProcessed(benchmark::State& state, std::size_t bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_Decode(benchmark::State& state, const SubstitutionTable& table)
{
    const std::string& source = Source();
    for (auto _ : state) {
        std::string out = Decode(source, table);
        benchmark::DoNotOptimize(out.data());
    }
    SetProcessed(state, source.size());
}

void BM_Encode(benchmark::State& state, const SubstitutionTable& table)
{
    const std::string& source = Source();
    const std::string text = Decode(source, table);
    const TableEncoder encoder(table);
    std::string out;
    out.reserve(source.size());
    for (auto _ : state) {
        out.clear();
        if (encoder.Encode(text, out)) {
            state.SkipWithError("the decoded text does not encode");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    // Where several bytes share an entry, or an entry is empty, other bytes come back; they
    // still decode to the same text.
    if (Decode(out, table) != text)
        state.SkipWithError("what is encoded does not decode to the text");
    state.counters["same bytes"] = out == source ? 1 : 0;
    state.counters["in/out"] =
        static_cast<double>(text.size()) / static_cast<double>(source.size());
    SetProcessed(state, source.size());
}

// A KOI8-R table: Cyrillic letters in UTF-8 and the {XX} stand-ins, the .tbl a user starts from.
const SubstitutionTable& TblTable()
{
    static const SubstitutionTable table = CodePageTable(CodePage::Koi8R);
    return table;
}

void BM_WriteTbl(benchmark::State& state)
{
    std::size_t size = 0;
    for (auto _ : state) {
        std::string file = WriteTbl(TblTable());
        size = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.SetItemsProcessed(state.iterations());
    SetProcessed(state, size);
}

void BM_ReadTbl(benchmark::State& state)
{
    const std::string file = WriteTbl(TblTable());
    for (auto _ : state) {
        SubstitutionTable table;
        TblReading reading = ReadTbl(file, table);
        benchmark::DoNotOptimize(reading);
        benchmark::DoNotOptimize(table);
    }
    state.SetItemsProcessed(state.iterations());
    SetProcessed(state, file.size());
}

void RegisterAll()
{
    static const std::vector<BenchTable> tables = BenchTables();
    for (const BenchTable& t : tables) {
        // UTF-8 output is decoded only; its entries share first bytes and are read back through
        // the UTF-8 input of --encode --utf8 instead.
        if (t.name == "utf8")
            continue;
        benchmark::RegisterBenchmark(("Decode/" + t.name).c_str(), BM_Decode, t.table)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("Encode/" + t.name).c_str(), BM_Encode, t.table)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("WriteTbl/koi8-r", BM_WriteTbl)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ReadTbl/koi8-r", BM_ReadTbl)->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Source(); // generated before any timing
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
