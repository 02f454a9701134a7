#include "cli/TableLoading.h"

#include "cli/ErrorMessage.h"
#include "source/FileBytes.h"
#include "table/CharsetFile.h"
#include "table/Presets.h"
#include "table/Utf8Reading.h"

#include <limits>

Result<LoadedTable> LoadTable(const std::optional<std::string>& charsetPath)
{
    LoadedTable loaded;
    ApplyPreset(loaded.table, PresetType::Plain);
    if (!charsetPath)
        return loaded;

    const Result<std::string> file =
        ReadWholeFile(*charsetPath, std::numeric_limits<std::size_t>::max(), AcceptedFiles::Any);
    if (!file.ok())
        return Named(file.error(), charsetPath, "standard input");
    ReadCharset(file.value(), loaded.table);
    // Read as Windows-1251 all the same: the file format says so, and a guess could be wrong.
    if (LooksLikeUtf8(file.value()))
        loaded.warnings.push_back(QuotedName(charsetPath, "standard input") +
                                  " looks like UTF-8, but a charset file is read as Windows-1251");
    return loaded;
}
