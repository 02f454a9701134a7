// The guesser's accuracy table: pieces of held-out prose of 500 B, 1 KiB, 2 KiB and 8 KiB,
// scrambled and guessed as the decoder's --guess-table does, each scored as the share of its
// characters that the guessed table gives back exactly. Prints the mean and worst of the
// pieces of each size against the targets, and the time per guess.
//
//   guess-accuracy [PIECES]      (10 pieces per size by default; make bench runs it)
//   guess-accuracy --sample SIZE FILE
//                                writes the first scrambled Russian piece of that size to FILE,
//                                for timing the decoder's --guess-table from outside
#include "analysis/CodePageDetection.h"
#include "analysis/StandardTables.h"
#include "analysis/TableGuesser.h"
#include "bench/GuessPieces.h"
#include "table/Presets.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

Figures Measure(const Case& c, std::size_t size, int pieces, std::uint64_t caseNumber)
{
    Figures figures;
    const std::vector<std::string> originals = HeldOutPieces(c.language, size, pieces);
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

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--sample") {
        const std::size_t size = static_cast<std::size_t>(std::atol(argv[2]));
        const std::string raw = Scramble(HeldOutPieces("ru", size, 1).front(),
                                         SeededPermutation(Scrambling::AllBytes, size));
        std::FILE* out = std::fopen(argv[3], "wb");
        if (!out || std::fwrite(raw.data(), 1, raw.size(), out) != raw.size() ||
            std::fclose(out) != 0) {
            std::fprintf(stderr, "guess-accuracy: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    const int pieces = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    std::printf("%d pieces per size; accuracy in %% of characters (target), seconds per guess\n",
                pieces);
    std::uint64_t caseNumber = 0;
    for (const Case& c : Cases) {
        std::printf("\n%s\n", c.name);
        std::printf("%6s  %-22s %-22s %s\n", "size", "mean", "worst", "time mean / max");
        for (std::size_t s = 0; s < std::size(Sizes); ++s) {
            const Figures f = Measure(c, Sizes[s], pieces, caseNumber);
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
        ++caseNumber;
    }
    return 0;
}
