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

MaybeFailure WriteDecoded(const CommandLine& line, const SubstitutionTable& table,
                          std::span<char> buffer, Output& output)
{
    DecodePipeline decoder(table, line.width, line.utf8);
    std::string out;
    for (const std::optional<std::string>& input : line.inputs) {
        MaybeFailure failure = ReadInChunks(input, buffer, [&](std::string_view chunk) {
            out.clear();
            decoder.Feed(chunk, out);
            return output.Write(out);
        });
        if (failure)
            return failure;
        // Each input ends its own last piece, so the width count starts afresh with the next.
        out.clear();
        decoder.Finish(out);
        if ((failure = output.Write(out)))
            return failure;
    }
    return std::nullopt;
}

MaybeFailure WriteStats(const CommandLine& line, const SubstitutionTable& table,
                        std::span<char> buffer, Output& output)
{
    ByteCounter counter;
    for (const std::optional<std::string>& input : line.inputs) {
        MaybeFailure failure = ReadInChunks(input, buffer, [&](std::string_view chunk) {
            counter.Add(chunk);
            return MaybeFailure();
        });
        if (failure)
            return failure;
    }
    const SubstitutionTable escaped = EscapeEntries(table);
    return output.Write(
        FormatByteStats(counter.counts(), line.utf8 ? ConvertToUtf8(escaped) : escaped));
}

} // namespace

MaybeFailure RunDecoder(const CommandLine& line)
{
    const TableResult table = LoadTable(line.charsetPath);
    if (table.failure)
        return table.failure;
    Output output;
    if (MaybeFailure failure = output.Open(line.outputPath))
        return failure;

    const PageBuffer buffer(line.bufferSize);
    const MaybeFailure failure = line.action == CommandLine::Action::Stats
                                     ? WriteStats(line, table.table, buffer.span(), output)
                                     : WriteDecoded(line, table.table, buffer.span(), output);
    return failure ? failure : output.Commit();
}
