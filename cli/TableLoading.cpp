#include "cli/TableLoading.h"

#include "cli/ErrorMessage.h"
#include "cli/Warning.h"
#include "source/FileBytes.h"
#include "table/CharsetFile.h"
#include "table/Presets.h"
#include "table/TblFile.h"
#include "table/Utf8Reading.h"

namespace {

// A file can be at fault on millions of lines; the first ones show what is wrong with it.
constexpr std::size_t MaxTblProblemsListed = 20;
// The first problems of a file are among the first ones of their faults, which a reading keeps.
static_assert(MaxTblProblemsListed <= TblProblems::KeptPerFault);

} // namespace

Result<GivenTable> LoadGivenTable(std::optional<CodePage> start,
                                  const std::optional<std::string>& tablePath)
{
    GivenTable given;
    if (start)
        given.table = CodePageTable(*start);
    else
        ApplyPreset(given.table, PresetType::Plain);
    if (!tablePath)
        return given;

    // The window's limit, and pipes and devices too (`-c <(cmd)`).
    const Result<std::string> file =
        ReadWholeFile(*tablePath, MaxTableFileBytes, AcceptedFiles::Any);
    const std::string name = QuotedName(tablePath, "standard input");
    if (!file.ok())
        return Named(file.error(), tablePath, "standard input");
    if (IsTblPath(*tablePath)) {
        const TblReading reading = ReadTbl(file.value(), given.table);
        const std::vector<TblProblem>& kept = reading.problems.kept();
        for (std::size_t i = 0; i < kept.size() && i < MaxTblProblemsListed; ++i)
            PrintWarning(name + ", " + DescribeTblProblem(kept[i]));
        if (reading.problems.total() > MaxTblProblemsListed)
            PrintWarning(name + ", ... and " +
                         std::to_string(reading.problems.total() - MaxTblProblemsListed) + " more");
        given.written = reading.written;
        return given;
    }
    given.written = ReadCharset(file.value(), given.table);
    // Read as Windows-1251 all the same: the file format says so, and a guess could be wrong.
    if (LooksLikeUtf8(file.value()))
        PrintWarning(name + " looks like UTF-8, but a charset file is read as Windows-1251");
    return given;
}

Result<SubstitutionTable> LoadTable(std::optional<CodePage> start,
                                    const std::optional<std::string>& tablePath)
{
    Result<GivenTable> given = LoadGivenTable(start, tablePath);
    if (!given.ok())
        return given.error();
    return std::move(given.value().table);
}
