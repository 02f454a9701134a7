#include "cli/AnalysisRun.h"

#include "analysis/CodePageDetection.h"
#include "analysis/Crib.h"
#include "analysis/TableGuesser.h"
#include "cli/ChunkedReading.h"
#include "cli/ErrorMessage.h"
#include "cli/EscapedText.h"
#include "cli/Output.h"
#include "cli/PageBuffer.h"
#include "cli/TableLoading.h"
#include "cli/Warning.h"
#include "source/FileDescriptor.h"
#include "table/CharsetFile.h"
#include "table/TblFile.h"
#include "table/Utf8Reading.h"
#include "table/Utf8Table.h"
#include "table/Windows1251.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

// The matches listed at most; the rest are counted.
constexpr std::size_t ListedMatches = 1000;
// Bytes of decoded text shown on each side of a match.
constexpr std::size_t ContextBytes = 24;

Result<std::vector<std::string>> ReadInputs(const CommandLine& line)
{
    std::vector<std::string> texts;
    const PageBuffer buffer(line.bufferSize);
    for (const std::optional<std::string>& input : line.inputs) {
        std::string text;
        Result<void> read = ReadInChunks(input, buffer.span(), [&](std::string_view chunk) {
            text += chunk;
            return Result<void>();
        });
        if (!read.ok())
            return read.error();
        texts.push_back(std::move(text));
    }
    return texts;
}

std::vector<std::string_view> Views(const std::vector<std::string>& texts)
{
    return {texts.begin(), texts.end()};
}

// The word as Windows-1251: typed in UTF-8 (as terminals send it) it is converted; bytes that
// are not UTF-8 are taken as Windows-1251 already.
Result<std::string> CribBytes(const std::string& typed)
{
    if (!LooksLikeUtf8(typed))
        return typed;
    std::string bytes;
    for (std::string_view rest = typed; !rest.empty();) {
        const auto character = ReadUtf8Character(rest);
        const int byte = character ? UnicodeToWindows1251(character->value) : -1;
        if (byte <= 0)
            return Error{ErrorKind::InvalidArgument, 0,
                         "the word of --crib has a character that Windows-1251 lacks"};
        bytes += static_cast<char>(byte);
        rest.remove_prefix(character->length);
    }
    return bytes;
}

std::string Hex(std::uint8_t byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

// Text in the output's encoding: Windows-1251, or UTF-8 with --utf8.
std::string Shown(const CommandLine& line, std::string_view text)
{
    return line.utf8 ? ConvertWindows1251ToUtf8(text) : std::string(text);
}

// A character as EscapeText shows it, without the quotes.
std::string EscapedCharacter(std::uint8_t character)
{
    const std::string escaped = EscapeText(OneCharText(character));
    return escaped.substr(1, escaped.size() - 2);
}

std::string DescribeMatch(const CommandLine& line, std::string_view text, std::size_t wordLength,
                          const CribMatch& match, const SubstitutionTable& given)
{
    SubstitutionTable table = given;
    for (const CribMatch::Entry& entry : match.entries)
        table.setEntry(entry.byte, OneCharText(entry.character));
    std::string out = std::to_string(match.offset) + "  ";
    for (std::size_t k = 0; k < wordLength; ++k)
        out += Hex(static_cast<std::uint8_t>(text[match.offset + k])) +
               (k + 1 < wordLength ? " " : "");
    out += " ";
    for (const CribMatch::Entry& entry : match.entries)
        out += " " + Hex(entry.byte) + "=" + EscapedCharacter(entry.character);
    const std::size_t from = match.offset >= ContextBytes ? match.offset - ContextBytes : 0;
    const std::size_t to = std::min(text.size(), match.offset + wordLength + ContextBytes);
    std::string decoded;
    for (std::size_t i = from; i < to; ++i)
        decoded += table.entry(static_cast<std::uint8_t>(text[i]));
    out += "  " + EscapeText(decoded);
    if (match.contradicts()) {
        out += "  contradicts";
        for (const std::uint8_t byte : match.contradicted)
            out += " " + Hex(byte);
    }
    return Shown(line, out) + "\n";
}

Result<void> ListCribMatches(const CommandLine& line, const std::vector<std::string>& texts,
                             const std::string& word, const GivenTable& given)
{
    Output output;
    if (Result<void> opened = output.Open(line.outputPath); !opened.ok())
        return opened;
    CribOptions options;
    options.equalSteps = line.analysis.cribSteps;
    std::string report;
    for (std::size_t t = 0; t < texts.size(); ++t) {
        const std::vector<CribMatch> matches =
            FindCribMatches(texts[t], word, given.table, given.written, options);
        if (texts.size() > 1)
            report += QuotedName(line.inputs[t], "standard input") + ":\n";
        for (std::size_t m = 0; m < std::min(matches.size(), ListedMatches); ++m)
            report += DescribeMatch(line, texts[t], word.size(), matches[m], given.table);
        if (matches.size() > ListedMatches)
            report += "... and " + std::to_string(matches.size() - ListedMatches) + " more\n";
        report +=
            std::to_string(matches.size()) + (matches.size() == 1 ? " match" : " matches") + "\n";
    }
    if (Result<void> written = output.Write(report); !written.ok())
        return written;
    return output.Commit();
}

Result<void> Detect(const CommandLine& line, const std::vector<std::string>& texts)
{
    Output output;
    if (Result<void> opened = output.Open(line.outputPath); !opened.ok())
        return opened;
    std::string report;
    for (std::size_t t = 0; t < texts.size(); ++t) {
        const std::string_view text = texts[t];
        const CodePageDetection detection = DetectCodePage({&text, 1});
        if (!detection.error.empty())
            return Error{ErrorKind::InvalidArgument, 0, detection.error};
        // An empty text has no score to show: nothing in it tells one code page from another.
        char score[64] = "an empty text";
        if (!text.empty())
            std::snprintf(score, sizeof score, "%.2f bits per character",
                          detection.bitsPerCharacter);
        report +=
            QuotedName(line.inputs[t], "standard input") + ": " + detection.name + " (" + score;
        if (!detection.alike.empty() && detection.name != "none") {
            report += "; decoded alike by";
            for (std::size_t k = 0; k < detection.alike.size(); ++k)
                report += (k ? ", " : " ") + detection.alike[k];
        }
        report += ")\n";
    }
    if (Result<void> written = output.Write(Shown(line, report)); !written.ok())
        return written;
    return output.Commit();
}

Result<void> PrintSummary(const GuessResult& guess, const GivenTable& given)
{
    int mapped = 0, fixed = 0;
    std::vector<int> unsure;
    for (int b = 0; b < 256; ++b) {
        if (!guess.occurring[b])
            continue;
        if (given.written[b]) {
            ++fixed;
            continue;
        }
        ++mapped;
        unsure.push_back(b);
    }
    std::stable_sort(unsure.begin(), unsure.end(),
                     [&](int a, int b) { return guess.confidence[a] < guess.confidence[b]; });
    std::string summary = "language: " + std::string(LanguageCode(guess.language)) + "\n";
    summary += "found as: " + guess.method + "\n";
    char score[64];
    std::snprintf(score, sizeof score, "%.2f", guess.bitsPerCharacter);
    summary += "score: " + std::string(score) + " bits per character\n";
    summary += "bytes mapped: " + std::to_string(mapped) + " (" + std::to_string(fixed) +
               " given entries kept)\n";
    summary += "least sure:";
    for (std::size_t i = 0; i < std::min<std::size_t>(5, unsure.size()); ++i) {
        const auto byte = static_cast<std::uint8_t>(unsure[i]);
        std::snprintf(score, sizeof score, " %.0f%%", 100 * guess.confidence[byte]);
        summary += " " + Hex(byte) + "=" + EscapedCharacter(guess.table.entry(byte)[0]) + score;
    }
    summary += "\n";
    if (!WriteAll(STDERR_FILENO, ConvertWindows1251ToUtf8(summary)))
        return Error{ErrorKind::WriteFailed, errno, "standard error"};
    return {};
}

Result<void> GuessAndWrite(const CommandLine& line, const std::vector<std::string>& texts,
                           const GivenTable& given)
{
    const std::string& path = *line.analysis.guessTablePath;
    GuessSettings settings;
    settings.start = given.table;
    settings.fixed = given.written;
    settings.seed = line.analysis.seed;
    if (line.analysis.language)
        settings.language = FindLanguage(*line.analysis.language);
    if (line.analysis.cribWord) {
        const Result<std::string> word = CribBytes(*line.analysis.cribWord);
        if (!word.ok())
            return word.error();
        for (const std::string& text : texts) {
            const auto matches = FindCribMatches(text, word.value(), given.table, given.written);
            const std::size_t best = BestCribMatch(text, matches, word.value().size());
            if (best == matches.size())
                continue;
            for (const CribMatch::Entry& entry : matches[best].entries)
                settings.hints.emplace_back(entry.byte, entry.character);
            break;
        }
        if (settings.hints.empty())
            PrintWarning("no match of the crib fits the given entries; guessing without it");
    }
    const std::vector<std::string_view> views = Views(texts);
    const GuessResult guess = GuessTable(views, settings);
    if (!guess.error.empty())
        return Error{ErrorKind::InvalidArgument, 0, guess.error};

    std::string bytes;
    if (IsTblPath(path)) {
        bytes = WriteTbl(guess.table);
    } else {
        if (!FindUnstorableEntries(guess.table).empty())
            return Error{ErrorKind::InvalidArgument, 0,
                         "the guessed table has line breaks a charset file cannot hold; "
                         "write it to a .tbl file instead"};
        bytes = WriteCharset(guess.table);
    }
    if (Result<void> written = WriteOutputFile(path, bytes); !written.ok())
        return written;
    return PrintSummary(guess, given);
}

} // namespace

Result<void> RunAnalysis(const CommandLine& line)
{
    const Result<std::vector<std::string>> texts = ReadInputs(line);
    if (!texts.ok())
        return texts.error();
    if (line.action == CommandLine::Action::Detect)
        return Detect(line, texts.value());

    const Result<GivenTable> loaded = LoadGivenTable(line.codePage, line.charsetPath);
    if (!loaded.ok())
        return loaded.error();
    if (line.action == CommandLine::Action::GuessTable)
        return GuessAndWrite(line, texts.value(), loaded.value());
    const Result<std::string> word = CribBytes(*line.analysis.cribWord);
    if (!word.ok())
        return word.error();
    return ListCribMatches(line, texts.value(), word.value(), loaded.value());
}
