#include "cli/TableLoading.h"

#include "cli/ErrorMessage.h"
#include "source/FileBytes.h"
#include "table/CharsetFile.h"
#include "table/Presets.h"

#include <limits>

Result<SubstitutionTable> LoadTable(const std::optional<std::string>& charsetPath)
{
    SubstitutionTable table;
    ApplyPreset(table, PresetType::Plain);
    if (!charsetPath)
        return table;

    const Result<std::string> file =
        ReadWholeFile(*charsetPath, std::numeric_limits<std::size_t>::max(), AcceptedFiles::Any);
    if (!file.ok())
        return Named(file.error(), charsetPath, "standard input");
    ReadCharset(file.value(), table);
    return table;
}
