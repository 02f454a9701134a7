#include "cli/AnalysisRun.h"

#include "analysis/CodePageDetection.h"
#include "analysis/Crib.h"
#include "analysis/TableGuesser.h"
#include "cli/ChunkedReading.h"
#include "cli/ErrorMessage.h"
#include "cli/EscapedText.h"
#include "cli/InputSample.h"
#include "cli/Output.h"
#include "cli/PageBuffer.h"
#include "cli/TableLoading.h"
#include "cli/TextCharset.h"
#include "cli/Warning.h"
#include "source/FileDescriptor.h"
#include "table/CharsetFile.h"
#include "table/TblFile.h"
#include "table/Utf8Reading.h"
#include "table/Windows1251.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <unistd.h>

namespace {

// The matches listed at most; the rest are counted.
constexpr std::size_t ListedMatches = 1000;
// Bytes of decoded text shown on each side of a match.
constexpr std::size_t ContextBytes = 24;
// The most places the crib search looks at in one go, which bounds what it holds of their
// matches.
constexpr std::size_t PlacesAtOnce = 64 * 1024;
// What the detection scores of a text (analysis/CodePageDetection); no more of it is read.
constexpr std::size_t DetectedBytes = 64 * 1024;

// The work on one input: memory running out is told as that input's failure.
template <typename Work>
auto OnInput(const std::optional<std::string>& input, Work&& work) -> decltype(work())
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return Error{ErrorKind::ReadFailed, ENOMEM, QuotedName(input, "standard input")};
    }
}

// A score with two decimals; a rounding below zero is 0.00, not "-0.00".
std::string FormatScore(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return std::string(text) == "-0.00" ? "0.00" : text;
}

CribOptions CribSettings(const CommandLine& line)
{
    CribOptions options;
    options.equalSteps = line.analysis.cribSteps;
    return options;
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
        // A character that cannot be read becomes -1 and so ends in the same error as one without
        // a Windows-1251 byte. Zero is refused too.
        const int byte = character ? UnicodeToWindows1251(character->value) : -1;
        if (byte <= 0)
            return Error{ErrorKind::InvalidArgument, 0,
                         "the word of --crib has a character that Windows-1251 lacks"};
        // Each character adds exactly one byte, so the word's size is also the number of text
        // bytes a match covers. The Cyrillic letter U+0430, typed as D0 B0, becomes the single
        // byte E0.
        bytes += static_cast<char>(byte);
        rest.remove_prefix(character->length);
    }
    return bytes;
}

// Two upper-case digits with a leading zero: 10 gives "0A".
std::string Hex(std::uint8_t byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

// A report's Windows-1251 text as it is shown: in the locale's character set, or UTF-8 with
// --utf8.
std::string Shown(const CommandLine& line, std::string_view text)
{
    return TextCharset::ForReports(line.utf8).Text(text);
}

// An entry as EscapeText shows it, without the quotes.
std::string EscapedEntry(std::string_view entry)
{
    const std::string escaped = EscapeText(entry);
    return escaped.substr(1, escaped.size() - 2);
}

// A match of the crib: `at` in the window of the input held, `offset` in the input.
struct CribPlace
{
    std::string_view window;
    std::size_t at;
    std::uint64_t offset;
};

std::string DescribeMatch(const CommandLine& line, const CribPlace& place, std::size_t wordLength,
                          const CribMatch& match, const SubstitutionTable& given)
{
    SubstitutionTable table = given;
    for (const CribMatch::Entry& entry : match.entries)
        table.setEntry(entry.byte, OneCharText(entry.character));
    const std::string_view text = place.window;
    std::string out = std::to_string(place.offset) + "  ";
    for (std::size_t k = 0; k < wordLength; ++k)
        out += Hex(static_cast<std::uint8_t>(text[place.at + k])) + (k + 1 < wordLength ? " " : "");
    out += " ";
    for (const CribMatch::Entry& entry : match.entries)
        out += " " + Hex(entry.byte) + "=" + EscapedEntry(OneCharText(entry.character));
    const std::size_t from = place.at >= ContextBytes ? place.at - ContextBytes : 0;
    const std::size_t to = std::min(text.size(), place.at + wordLength + ContextBytes);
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

// Lists the matches of the crib in one input as its bytes come, holding only a window of them:
// from the context before the next place to look at, to the end of what has been read.
Result<void> ListMatchesIn(const CommandLine& line, const std::optional<std::string>& input,
                           const std::string& word, const GivenTable& given, std::span<char> buffer,
                           Output& output)
{
    CribOptions options = CribSettings(line);
    options.maxMatches = PlacesAtOnce; // every match of a slice of places, to count them all
    std::string window;
    std::uint64_t base = 0;  // where the window stands in the input
    std::size_t next = 0;    // in the window: the first place not looked at yet
    std::uint64_t found = 0; // matches so far
    std::string report;
    // Looks at the places whose word, and the context after it, the window holds: every one
    // left at the end of the input.
    const auto look = [&](bool atEnd) {
        const std::size_t after = atEnd ? 0 : ContextBytes;
        while (window.size() >= next + word.size() + after) {
            const std::size_t places =
                std::min(window.size() - word.size() - after + 1 - next, PlacesAtOnce);
            const std::vector<CribMatch> matches =
                FindCribMatches(std::string_view(window).substr(next, places + word.size() - 1),
                                word, given.table, given.written, options);
            for (const CribMatch& match : matches) {
                if (found++ < ListedMatches) {
                    const CribPlace place{window, next + match.offset, base + next + match.offset};
                    report += DescribeMatch(line, place, word.size(), match, given.table);
                }
            }
            next += places;
        }
        const std::size_t dropped = next > ContextBytes ? next - ContextBytes : 0;
        window.erase(0, dropped);
        base += dropped;
        next -= dropped;
    };
    const Result<void> read = ReadInChunks(input, buffer, [&](std::string_view chunk) {
        window += chunk;
        look(false);
        return Result<void>();
    });
    if (!read.ok())
        return read.error();
    look(true);
    if (found > ListedMatches)
        report += "... and " + std::to_string(found - ListedMatches) + " more\n";
    report += std::to_string(found) + (found == 1 ? " match" : " matches") + "\n";
    return output.Write(report);
}

Result<void> ListCribMatches(const CommandLine& line, const std::string& word,
                             const GivenTable& given)
{
    Output output;
    if (Result<void> opened = output.Open(line.outputPath); !opened.ok())
        return opened;
    const PageBuffer buffer(line.bufferSize);
    for (const std::optional<std::string>& input : line.inputs) {
        if (line.inputs.size() > 1) {
            const std::string name =
                QuotedName(input, "standard input", TextCharset::ForReports(line.utf8));
            if (Result<void> written = output.Write(name + ":\n"); !written.ok())
                return written;
        }
        const Result<void> listed = OnInput(
            input, [&] { return ListMatchesIn(line, input, word, given, buffer.span(), output); });
        if (!listed.ok())
            return listed;
    }
    return output.Commit();
}

Result<void> Detect(const CommandLine& line)
{
    Output output;
    if (Result<void> opened = output.Open(line.outputPath); !opened.ok())
        return opened;
    std::string report;
    for (const std::optional<std::string>& input : line.inputs) {
        const Result<std::string> read =
            OnInput(input, [&] { return ReadStart(input, DetectedBytes); });
        if (!read.ok())
            return read.error();
        const std::string_view text = read.value();
        const CodePageDetection detection = DetectCodePage({&text, 1});
        if (!detection.error.empty())
            return Error{ErrorKind::InvalidArgument, 0, detection.error};
        // An empty text has no score to show: nothing in it tells one code page from another.
        const std::string score =
            text.empty() ? "an empty text"
                         : FormatScore(detection.bitsPerCharacter) + " bits per character";
        // The file's name is shown as names are; the rest is Windows-1251 (a layout preset's
        // name is Cyrillic).
        std::string rest = ": " + detection.name + " (" + score;
        if (!detection.alike.empty() && detection.name != "none") {
            rest += "; decoded alike by";
            for (std::size_t k = 0; k < detection.alike.size(); ++k)
                rest += (k ? ", " : " ") + detection.alike[k];
        }
        report += QuotedName(input, "standard input", TextCharset::ForReports(line.utf8)) +
                  Shown(line, rest) + ")\n";
    }
    if (Result<void> written = output.Write(report); !written.ok())
        return written;
    return output.Commit();
}

// How the guess found its table: a standard table by its name.
std::string MethodName(const GuessResult& guess)
{
    switch (guess.method) {
    case GuessMethod::LettersScrambled:
        return "letters scrambled";
    case GuessMethod::AsciiKept:
        return "ASCII kept";
    case GuessMethod::AllBytesScrambled:
        return "all bytes scrambled";
    case GuessMethod::WithoutSpaces:
        return "all bytes scrambled, a text without spaces";
    case GuessMethod::TwoLetterEntries:
        return "all bytes scrambled, some bytes two letters";
    case GuessMethod::StandardTable:
        return guess.standardTable;
    case GuessMethod::EmptyText:
        break;
    }
    return "empty text";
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
    summary += "found as: " + MethodName(guess) + "\n";
    summary += "score: " + FormatScore(guess.bitsPerCharacter) + " bits per character\n";
    summary += "bytes mapped: " + std::to_string(mapped) + " (" + std::to_string(fixed) +
               " given entries kept)\n";
    summary += "least sure:";
    for (std::size_t i = 0; i < std::min<std::size_t>(5, unsure.size()); ++i) {
        const auto byte = static_cast<std::uint8_t>(unsure[i]);
        char score[16];
        std::snprintf(score, sizeof score, " %.0f%%", 100 * guess.confidence[byte]);
        summary += " " + Hex(byte) + "=" + EscapedEntry(guess.table.entry(byte)) + score;
    }
    summary += "\n";
    if (!WriteAll(STDERR_FILENO, TextCharset::Locale().Text(summary)))
        return Error{ErrorKind::WriteFailed, errno, "standard error"};
    return {};
}

// How sure the guess is of each byte of the text: "XX p", the byte in hex and the confidence
// 0 to 1, a line each, in the order of the bytes.
std::string ConfidenceLines(const GuessResult& guess)
{
    std::string lines;
    for (int b = 0; b < 256; ++b) {
        if (!guess.occurring[b])
            continue;
        char line[32];
        std::snprintf(line, sizeof line, "%02X %.3f\n", b, guess.confidence[b]);
        lines += line;
    }
    return lines;
}

// The crib's entries kept in the guess: those of the place that agrees with the guess most (the
// place that recurs most often, first in `matches`, when none agrees more). When the guess
// already has them all it stands; otherwise it is made again with them given, from what it
// found.
GuessResult KeepCrib(std::span<const std::string_view> texts, GuessSettings settings,
                     const std::vector<CribMatch>& matches, GuessResult guess)
{
    const auto agreeing = [&](const CribMatch& match) {
        return std::count_if(
            match.entries.begin(), match.entries.end(), [&](const CribMatch::Entry& entry) {
                return guess.table.entry(entry.byte) == OneCharText(entry.character);
            });
    };
    const CribMatch* kept = &matches.front();
    for (const CribMatch& match : matches) {
        if (agreeing(match) > agreeing(*kept))
            kept = &match;
    }
    if (agreeing(*kept) == static_cast<std::ptrdiff_t>(kept->entries.size()))
        return guess;
    settings.hints.clear();
    for (int b = 0; b < 256; ++b) {
        const std::string& entry = guess.table.entry(static_cast<std::uint8_t>(b));
        if (guess.occurring[b] && !settings.fixed[b] && entry.size() == 1)
            settings.hints.emplace_back(static_cast<std::uint8_t>(b),
                                        static_cast<std::uint8_t>(entry[0]));
    }
    for (const CribMatch::Entry& entry : kept->entries) {
        settings.start.setEntry(entry.byte, OneCharText(entry.character));
        settings.fixed[entry.byte] = true;
    }
    return GuessTable(texts, settings);
}

// What the guess reads: the samples of every input, each stretch a text of its own, and when
// any of them is not its whole input, the counts of all the inputs.
struct GuessInput
{
    std::vector<std::string> texts;
    std::optional<std::array<std::uint64_t, 256>> counts;
};

Result<GuessInput> SampleInputs(const CommandLine& line)
{
    GuessInput sampled;
    std::array<std::uint64_t, 256> counts{};
    bool whole = true;
    const PageBuffer buffer(line.bufferSize);
    for (const std::optional<std::string>& input : line.inputs) {
        Result<InputSample> sample =
            OnInput(input, [&] { return SampleInput(input, buffer.span()); });
        if (!sample.ok())
            return sample.error();
        for (std::string& stretch : sample.value().stretches)
            sampled.texts.push_back(std::move(stretch));
        for (int b = 0; b < 256; ++b)
            counts[b] += sample.value().counts[b];
        whole = whole && sample.value().whole;
    }
    if (!whole)
        sampled.counts = counts;
    return sampled;
}

Result<void> GuessAndWrite(const CommandLine& line, const GivenTable& given)
{
    const Result<GuessInput> sampled = SampleInputs(line);
    if (!sampled.ok())
        return sampled.error();
    const std::vector<std::string>& texts = sampled.value().texts;
    const std::optional<std::string>& path = line.analysis.guessTablePath;
    GuessSettings settings;
    settings.start = given.table;
    settings.fixed = given.written;
    settings.seed = line.analysis.seed;
    settings.threads = static_cast<int>(line.threads);
    settings.counts = sampled.value().counts;
    if (line.analysis.language)
        settings.language = FindLanguage(*line.analysis.language);
    std::vector<CribMatch> matches;
    if (line.analysis.cribWord) {
        const Result<std::string> word = CribBytes(*line.analysis.cribWord);
        if (!word.ok())
            return word.error();
        // The guess starts from the place that recurs most often.
        for (const std::string& text : texts) {
            matches =
                FindCribMatches(text, word.value(), given.table, given.written, CribSettings(line));
            const std::size_t best = BestCribMatch(text, matches, word.value().size());
            if (best == matches.size()) {
                matches.clear();
                continue;
            }
            for (const CribMatch::Entry& entry : matches[best].entries)
                settings.hints.emplace_back(entry.byte, entry.character);
            std::rotate(matches.begin(), matches.begin() + static_cast<std::ptrdiff_t>(best),
                        matches.begin() + static_cast<std::ptrdiff_t>(best) + 1);
            break;
        }
        if (matches.empty())
            PrintWarning("no match of the crib fits the given entries; guessing without it");
    }
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    GuessResult guess = GuessTable(views, settings);
    if (!guess.error.empty())
        return Error{ErrorKind::InvalidArgument, 0, guess.error};
    if (!matches.empty())
        guess = KeepCrib(views, settings, matches, std::move(guess));

    std::string bytes;
    if (path && IsTblPath(*path)) {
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
    if (line.analysis.confidencePath) {
        if (Result<void> written =
                WriteOutputFile(*line.analysis.confidencePath, ConfidenceLines(guess));
            !written.ok())
            return written;
    }
    if (guess.bitsPerCharacter > ReadsAsLanguageBits)
        PrintWarning("the guessed table does not make the text read as a language (" +
                     FormatScore(guess.bitsPerCharacter) +
                     " bits per character): the text may be too short, in a language the guess "
                     "does not know, or not text at all; try --language, a word you expect with "
                     "--crib, or the entries you know with -c");
    return PrintSummary(guess, given);
}

} // namespace

Result<void> RunAnalysis(const CommandLine& line)
{
    if (line.action == CommandLine::Action::Detect)
        return Detect(line);
    const Result<GivenTable> loaded = LoadGivenTable(line.codePage, line.charsetPath);
    if (!loaded.ok())
        return loaded.error();
    if (line.action == CommandLine::Action::GuessTable)
        return GuessAndWrite(line, loaded.value());
    const Result<std::string> word = CribBytes(*line.analysis.cribWord);
    if (!word.ok())
        return word.error();
    return ListCribMatches(line, word.value(), loaded.value());
}
