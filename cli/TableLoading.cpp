#include "cli/TableLoading.h"

#include "cli/ErrorMessage.h"
#include "cli/Warning.h"
#include "source/FileBytes.h"
#include "table/CharsetFile.h"
#include "table/Presets.h"
#include "table/TblFile.h"
#include "table/Utf8Reading.h"

#include <limits>

Result<SubstitutionTable> LoadTable(std::optional<CodePage> start,
                                    const std::optional<std::string>& tablePath)
{
    SubstitutionTable table;
    if (start)
        table = CodePageTable(*start);
    else
        ApplyPreset(table, PresetType::Plain);
    if (!tablePath)
        return table;

    const Result<std::string> file =
        ReadWholeFile(*tablePath, std::numeric_limits<std::size_t>::max(), AcceptedFiles::Any);
    const std::string name = QuotedName(tablePath, "standard input");
    if (!file.ok())
        return Named(file.error(), tablePath, "standard input");
    if (IsTblPath(*tablePath)) {
        for (const TblProblem& problem : ReadTbl(file.value(), table).problems)
            PrintWarning(name + ", " + DescribeTblProblem(problem));
        return table;
    }
    ReadCharset(file.value(), table);
    // Read as Windows-1251 all the same: the file format says so, and a guess could be wrong.
    if (LooksLikeUtf8(file.value()))
        PrintWarning(name + " looks like UTF-8, but a charset file is read as Windows-1251");
    return table;
}
