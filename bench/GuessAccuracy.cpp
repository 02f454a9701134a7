// The guesser's accuracy tables: pieces of prose of 500 B, 1 KiB, 2 KiB and 8 KiB, scrambled and
// guessed as the decoder's --guess-table does, each scored as the share of its characters that
// the guessed table gives back exactly. Prints the mean and worst of the pieces of each size
// against the targets, and the time per guess, for two sets of texts: prose of the training
// packages held out of the models (models/held-out-*.txt), and prose of documentation packages
// that no model is built from (models/unseen-*.txt).
//
//   guess-accuracy [--texts PREFIX] [--cases LIST] [PIECES]
//                                10 pieces per size by default; make bench runs it. --texts
//                                measures PREFIX-ru.txt and PREFIX-en.txt instead of the two
//                                sets (such as the tuning texts that make models leaves in the
//                                build); --cases picks rows of the table by number, "0,2"
//   guess-accuracy --sample SIZE FILE
//                                writes the first scrambled Russian piece of that size to FILE,
//                                for timing the decoder's --guess-table from outside
#include "analysis/CodePageDetection.h"
#include "analysis/StandardTables.h"
#include "analysis/TableGuesser.h"
#include "bench/GuessPieces.h"
#include "table/Presets.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr std::size_t Sizes[] = {500, 1024, 2048, 8192};

struct Case
{
    const char* name;
    const char* language;
    Scrambling scrambling;
    bool codePage; // written in a standard code page instead of scrambled
    double meanTargets[4];
    double worstTargets[4]; // 0: none
};

// The targets, in percent.
const Case Cases[] = {
    {"Russian, all 256 bytes scrambled",
     "ru",
     Scrambling::AllBytes,
     false,
     {93, 96, 98, 99},
     {0, 85, 95, 97}},
    {"Russian, ASCII kept, Cyrillic letters scrambled",
     "ru",
     Scrambling::CyrillicLetters,
     false,
     {97, 98.5, 99, 99.5},
     {0, 0, 0, 0}},
    {"English, all 256 bytes scrambled",
     "en",
     Scrambling::AllBytes,
     false,
     {97, 99, 99.3, 99.5},
     {0, 0, 0, 0}},
    {"Russian in a standard code page",
     "ru",
     Scrambling::AllBytes,
     true,
     {100, 100, 100, 100},
     {100, 100, 100, 100}},
};

double Accuracy(const SubstitutionTable& table, const std::string& raw, const std::string& original)
{
    std::size_t right = 0;
    for (std::size_t i = 0; i < raw.size(); ++i)
        right += table.entry(static_cast<std::uint8_t>(raw[i])) == std::string(1, original[i]);
    return 100.0 * static_cast<double>(right) / static_cast<double>(original.size());
}

// The piece in one of the code pages (in turn): each character as the lowest byte that the
// page decodes to it; characters the page lacks become "-" in the original too.
std::string InCodePage(std::string& original, const SubstitutionTable& page)
{
    std::array<int, 256> byteOf;
    byteOf.fill(-1);
    for (int b = 255; b >= 0; --b) {
        const std::string& entry = page.entry(static_cast<std::uint8_t>(b));
        if (entry.size() == 1)
            byteOf[static_cast<unsigned char>(entry[0])] = b;
    }
    std::string encoded;
    for (char& c : original) {
        if (byteOf[static_cast<unsigned char>(c)] < 0)
            c = '-';
        encoded += static_cast<char>(byteOf[static_cast<unsigned char>(c)]);
    }
    return encoded;
}

struct Figures
{
    double mean = 0, worst = 100, meanSeconds = 0, maxSeconds = 0;
    int detectedWrong = 0;
};

Figures Measure(const Case& c, const std::string& textsPrefix, std::size_t size, int pieces,
                std::uint64_t caseNumber)
{
    Figures figures;
    const std::vector<std::string> originals =
        ProsePieces(textsPrefix + "-" + c.language + ".txt", size, pieces);
    // Windows-1251 and the five code pages; the layout presets are no code pages of prose.
    const std::vector<StandardTable>& standards = StandardTables();
    for (int i = 0; i < pieces; ++i) {
        std::string original = originals[i];
        std::string raw;
        std::string pageName;
        if (c.codePage) {
            const StandardTable& page = standards[i % 6];
            pageName = page.name;
            raw = InCodePage(original, page.table);
        } else {
            raw = Scramble(original,
                           SeededPermutation(c.scrambling, caseNumber * 1000003 + size * 101 + i));
        }
        GuessSettings settings;
        ApplyPreset(settings.start, PresetType::Plain);
        const std::string_view view = raw;
        const auto start = std::chrono::steady_clock::now();
        const GuessResult guess = GuessTable({&view, 1}, settings);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double accuracy = Accuracy(guess.table, raw, original);
        figures.mean += accuracy / pieces;
        figures.worst = std::min(figures.worst, accuracy);
        figures.meanSeconds += seconds / pieces;
        figures.maxSeconds = std::max(figures.maxSeconds, seconds);
        if (c.codePage) {
            const CodePageDetection detection = DetectCodePage({&view, 1});
            // KOI8-U decodes Russian as KOI8-R does: either name is right.
            const bool right = detection.name == pageName ||
                               std::find(detection.alike.begin(), detection.alike.end(),
                                         pageName) != detection.alike.end();
            figures.detectedWrong += !right;
        }
    }
    return figures;
}

std::string Verdict(double value, double target)
{
    return target <= 0 ? "" : value + 1e-9 >= target ? "ok" : "MISSED";
}

struct TextSet
{
    std::string title;
    std::string prefix; // the texts are PREFIX-ru.txt and PREFIX-en.txt
};

void PrintTable(const TextSet& set, const std::vector<int>& cases, int pieces)
{
    std::printf("=== %s\n", set.title.c_str());
    for (const int number : cases) {
        const Case& c = Cases[number];
        std::printf("\n%d. %s\n", number, c.name);
        std::printf("%6s  %-22s %-22s %s\n", "size", "mean", "worst", "time mean / max");
        for (std::size_t s = 0; s < std::size(Sizes); ++s) {
            const Figures f = Measure(c, set.prefix, Sizes[s], pieces, number);
            char mean[64], worst[64];
            std::snprintf(mean, sizeof mean, "%6.2f (%5.1f) %s", f.mean, c.meanTargets[s],
                          Verdict(f.mean, c.meanTargets[s]).c_str());
            if (c.worstTargets[s] > 0)
                std::snprintf(worst, sizeof worst, "%6.2f (%5.1f) %s", f.worst, c.worstTargets[s],
                              Verdict(f.worst, c.worstTargets[s]).c_str());
            else
                std::snprintf(worst, sizeof worst, "%6.2f", f.worst);
            std::printf("%6zu  %-22s %-22s %.2f / %.2f s", Sizes[s], mean, worst, f.meanSeconds,
                        f.maxSeconds);
            if (c.codePage)
                std::printf("  detect: %d of %d wrong", f.detectedWrong, pieces);
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    std::printf("\n");
}

int Usage()
{
    std::fprintf(stderr, "usage: guess-accuracy [--texts PREFIX] [--cases LIST] [PIECES]\n"
                         "       guess-accuracy --sample SIZE FILE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--sample") {
        const std::size_t size = static_cast<std::size_t>(std::atol(argv[2]));
        const std::string raw =
            Scramble(ProsePieces(ModelDirText("held-out-ru.txt"), size, 1).front(),
                     SeededPermutation(Scrambling::AllBytes, size));
        std::FILE* out = std::fopen(argv[3], "wb");
        if (!out || std::fwrite(raw.data(), 1, raw.size(), out) != raw.size() ||
            std::fclose(out) != 0) {
            std::fprintf(stderr, "guess-accuracy: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    std::vector<TextSet> sets = {
        {"Held-out prose of the training packages (models/held-out-*.txt)",
         ModelDirText("held-out")},
        {"Prose of packages no model is built from (models/unseen-*.txt)", ModelDirText("unseen")},
    };
    std::vector<int> cases(std::size(Cases));
    std::iota(cases.begin(), cases.end(), 0);
    int pieces = 10;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--texts" && i + 1 < argc) {
            sets = {{std::string("Texts ") + argv[i + 1] + "-*.txt", argv[i + 1]}};
            ++i;
        } else if (argument == "--cases" && i + 1 < argc) {
            cases.clear();
            for (const char* at = argv[++i]; *at;) {
                char* end = nullptr;
                const long number = std::strtol(at, &end, 10);
                if (end == at || number < 0 || number >= static_cast<long>(std::size(Cases)))
                    return Usage();
                cases.push_back(static_cast<int>(number));
                at = *end == ',' ? end + 1 : end;
            }
        } else if (!argument.empty() && std::isdigit(static_cast<unsigned char>(argument[0]))) {
            pieces = std::max(1, std::atoi(argument.c_str()));
        } else {
            return Usage();
        }
    }
    std::printf("%d pieces per size; accuracy in %% of characters (target), seconds per guess\n\n",
                pieces);
    for (const TextSet& set : sets)
        PrintTable(set, cases, pieces);
    return 0;
}
