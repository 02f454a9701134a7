#include "cli/DecodeRun.h"

#include "cli/ByteStats.h"
#include "cli/ChunkedReading.h"
#include "cli/EscapedText.h"
#include "cli/InputSequence.h"
#include "cli/Output.h"
#include "cli/PageBuffer.h"
#include "cli/PieceDecoding.h"
#include "cli/TableLoading.h"
#include "cli/TextCharset.h"
#include "table/Utf8Table.h"

namespace {

// What the decoded text is written in: UTF-8 with --utf8; to a terminal, where someone reads it,
// the locale's character set; otherwise the table's bytes as they are.
std::optional<SubstitutionTable> WrittenCharacters(const CommandLine& line, const Output& output)
{
    if (line.utf8)
        return Windows1251Utf8Table();
    if (output.IsTerminal() && !TextCharset::Locale().isWindows1251())
        return TextCharset::Locale().characters();
    return std::nullopt;
}

Result<void> WriteDecoded(const CommandLine& line, const SubstitutionTable& table, Output& output)
{
    InputSequence inputs(line.inputs);
    const std::size_t threads = line.threads > 0 ? line.threads : UsableProcessors();
    // One thread reads what stays in the cache best; several read larger pieces, which they
    // hand on less often.
    const std::size_t pieceBytes =
        threads > 1 && !line.bufferSizeGiven ? CommandLine::DefaultPieceSize : line.bufferSize;
    const PieceDecoding settings{line.width, WrittenCharacters(line, output), threads, pieceBytes};
    return DecodeInPieces(inputs, table, settings,
                          [&](std::string_view bytes) { return output.Write(bytes); });
}

Result<void> WriteStats(const CommandLine& line, const SubstitutionTable& table,
                        std::span<char> buffer, Output& output)
{
    // Each input is a text of its own: no pair of neighbours runs from one into the next.
    ByteStatistics statistics;
    for (const std::optional<std::string>& input : line.inputs) {
        Result<void> result = ReadInChunks(input, buffer, [&](std::string_view chunk) {
            statistics.Add(chunk);
            return Result<void>();
        });
        if (!result.ok())
            return result;
        statistics.EndText();
    }
    const SubstitutionTable escaped = EscapeEntries(table);
    return output.Write(
        FormatByteStats(statistics, InCharset(escaped, TextCharset::ForReports(line.utf8))));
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

    // Every byte, 0 included, decodes through its own entry: the way back (--encode) and a
    // guessed table that gives byte 0 a letter rely on it.
    const Result<void> result =
        line.action == CommandLine::Action::Stats
            ? WriteStats(line, table.value(), PageBuffer(line.bufferSize).span(), output)
            : WriteDecoded(line, table.value(), output);
    return result.ok() ? output.Commit() : result;
}
