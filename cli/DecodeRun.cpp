#include "cli/DecodeRun.h"

#include "cli/ByteStats.h"
#include "cli/ChunkedReading.h"
#include "cli/DecodePipeline.h"
#include "cli/EscapedText.h"
#include "cli/Output.h"
#include "cli/PageBuffer.h"
#include "cli/TableLoading.h"
#include "table/Utf8Table.h"

namespace {

Result<void> WriteDecoded(const CommandLine& line, const SubstitutionTable& table,
                          std::span<char> buffer, Output& output)
{
    DecodePipeline decoder(table, line.width, line.utf8);
    Result<void> written;
    const StreamDecoder::Sink write = [&](std::string_view bytes) {
        written = output.Write(bytes);
        return written.ok();
    };
    for (const std::optional<std::string>& input : line.inputs) {
        const Result<void> read = ReadInChunks(input, buffer, [&](std::string_view chunk) {
            decoder.Feed(chunk, write);
            return written;
        });
        if (!read.ok())
            return read;
        // Each input ends its own last piece, so the width count starts afresh with the next.
        if (!decoder.Finish(write))
            return written;
    }
    return {};
}

Result<void> WriteStats(const CommandLine& line, const SubstitutionTable& table,
                        std::span<char> buffer, Output& output)
{
    ByteCounter counter;
    for (const std::optional<std::string>& input : line.inputs) {
        Result<void> result = ReadInChunks(input, buffer, [&](std::string_view chunk) {
            counter.Add(chunk);
            return Result<void>();
        });
        if (!result.ok())
            return result;
    }
    const SubstitutionTable escaped = EscapeEntries(table);
    return output.Write(
        FormatByteStats(counter.counts(), line.utf8 ? ConvertToUtf8(escaped) : escaped));
}

} // namespace

Result<void> RunDecoder(const CommandLine& line)
{
    const Result<SubstitutionTable> table = LoadTable(line.codePage, line.charsetPath);
    if (!table.ok())
        return table.error();
    Output output;
    if (Result<void> opened = output.Open(line.outputPath); !opened.ok())
        return opened;

    const PageBuffer buffer(line.bufferSize);
    const Result<void> result = line.action == CommandLine::Action::Stats
                                    ? WriteStats(line, table.value(), buffer.span(), output)
                                    : WriteDecoded(line, table.value(), buffer.span(), output);
    return result.ok() ? output.Commit() : result;
}
