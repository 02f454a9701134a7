#include "cli/TableLoading.h"

#include "cli/ChunkedReading.h"
#include "cli/PageBuffer.h"
#include "table/CharsetFile.h"
#include "table/Presets.h"

TableResult LoadTable(const std::optional<std::string>& charsetPath)
{
    TableResult result;
    ApplyPreset(result.table, PresetType::Plain);
    if (!charsetPath)
        return result;

    std::string bytes;
    const PageBuffer buffer(64 * 1024);
    result.failure = ReadInChunks(charsetPath, buffer.span(), [&](std::string_view chunk) {
        bytes += chunk;
        return MaybeFailure();
    });
    if (!result.failure)
        ReadCharset(bytes, result.table);
    return result;
}
