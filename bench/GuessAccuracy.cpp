// The guesser's accuracy tables: pieces of each held-out text (models/held-out/LANG-KIND.txt,
// from packages no model is built from), scrambled and guessed as the decoder's --guess-table
// does, each scored as the share of its characters that the guessed table gives back exactly.
// Prints, per text and size, the mean and worst of the pieces against the targets, the time per
// guess and how often the language was named wrong; then how well the confidence shown for
// each entry tells right from wrong.
//
//   guess-accuracy [--sets LIST] [--sizes LIST] [--language CODE] [--letters] [--cryptograms]
//                  [--tiles] [PIECES]
//                                10 pieces per size by default; make bench runs it. --sets
//                                picks texts by name ("ru-literature,uk-prose"), --sizes the
//                                sizes in bytes; --language gives the guess the language, as
//                                --language does (by default it finds it); --letters scrambles
//                                only the Cyrillic letters 0xC0-0xFF instead of all 256 bytes;
//                                --cryptograms makes each piece its letters alone, in small
//                                letters, SIZE letters long (a classical cryptogram), by
//                                default 150, 250, 400, 500 and 800 letters; --tiles writes
//                                each piece with the 40 commonest letter pairs of its language
//                                a byte each (a game script's tiles), scored as the share of
//                                characters given back, by default at 2 and 8 KiB of text;
//                                --detail prints a
//                                line for each piece; --texts DIR reads the texts of DIR instead
//                                (such as the tuning texts make models leaves in BUILD/tuning),
//                                and --fit-confidence prints the calibration of the confidence
//                                that fits the entries of the guesses best; --dump-confidence
//                                FILE writes each entry's margin, count, bits and rightness
//   guess-accuracy --sample SIZE FILE [--sets NAME]
//                                writes the first scrambled piece of that size to FILE, for
//                                timing the decoder's --guess-table from outside
#include "AnalysisTexts.h"
#include "analysis/Confidence.h"
#include "analysis/TableGuesser.h"
#include "analysis/TwoLetterEntries.h"
#include "bench/GuessPieces.h"
#include "table/CaseConversion.h"
#include "table/Presets.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::vector<std::size_t> DefaultSizes = {128, 256, 500, 1024, 2048, 8192};

// The targets, in percent, by size; 0 where there is none.
struct Targets
{
    double mean;
    double worst;
};

Targets TargetsFor(const std::string& set, std::size_t size)
{
    const std::string language = set.substr(0, set.find('-'));
    const bool mixed = set.ends_with("-mixed");
    if (language == "ru" || language == "en") {
        if (mixed)
            return {size >= 8192 ? 98.5 : size >= 2048 ? 97.0 : 0, 0};
        const double mean = size >= 8192   ? 99.5
                            : size >= 2048 ? 99.0
                            : size >= 1024 ? 98.5
                            : size >= 500  ? 97.5
                            : size >= 256  ? 92.0
                            : size >= 128  ? 75.0
                                           : 0;
        return {mean, size >= 1024 ? 95.0 : 0};
    }
    return {size >= 8192 ? 99.0 : size >= 1024 ? 97.0 : 0, 0};
}

struct Set
{
    std::string name; // "ru-literature"
    std::string path;
};

std::vector<Set> TextSets(const std::string& dir)
{
    std::vector<Set> sets;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() == ".txt")
            sets.push_back({entry.path().stem().string(), entry.path().string()});
    }
    std::sort(sets.begin(), sets.end(), [](const Set& a, const Set& b) { return a.name < b.name; });
    return sets;
}

std::vector<std::string> SplitList(const std::string& list)
{
    std::vector<std::string> items;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
        if (!item.empty())
            items.push_back(item);
    }
    return items;
}

// An entry of a guess: how sure the guess was of it, what that was calibrated from (the
// margin and the byte's count), and whether it was right.
struct Shown
{
    double confidence;
    bool right;
    double margin;
    std::uint64_t count;
    double bitsPerCharacter;
};

struct Figures
{
    double mean = 0, worst = 100, meanSeconds = 0, maxSeconds = 0;
    int wrongLanguage = 0;
};

const std::vector<std::size_t> CryptogramSizes = {150, 250, 400, 500, 800};

// The targets of a classical cryptogram, by its number of letters.
Targets CryptogramTargets(const std::string& set, std::size_t letters)
{
    if (set.starts_with("en"))
        return {letters >= 500 ? 99.0 : letters >= 250 ? 97.0 : letters >= 150 ? 90.0 : 0, 0};
    if (set.starts_with("ru"))
        return {letters >= 800 ? 99.0 : letters >= 400 ? 97.0 : letters >= 250 ? 90.0 : 0, 0};
    return {0, 0};
}

// The letters of a text alone, in small letters, up to `size` of them.
std::string LettersOf(const std::string& text, std::size_t size)
{
    std::string letters;
    for (const char c : text) {
        const auto code = static_cast<std::uint8_t>(c);
        if (letters.size() < size && ToLower1251(code) != ToUpper1251(code))
            letters += static_cast<char>(ToLower1251(code));
    }
    return letters;
}

const std::vector<std::size_t> TileSizes = {2048, 8192};
constexpr int TilePairs = 40;

// The target of a text of tiles: 90 % of its characters back at 8 KiB.
Targets TileTargets(std::size_t size)
{
    return {size >= 8192 ? 90.0 : 0, 0};
}

struct Options
{
    std::vector<std::size_t> sizes = DefaultSizes;
    bool cryptograms = false;
    bool tiles = false;
    bool detail = false; // a line for each piece
    bool fitConfidence = false;
    std::string dumpPath; // --dump-confidence: the entries, a line each, for fitting elsewhere
    std::string dir = ModelDirText("held-out");
    std::vector<std::string> sets;
    std::optional<Language> language;
    Scrambling scrambling = Scrambling::AllBytes;
    int pieces = 10;
};

Figures Measure(const Set& set, std::size_t size, const Options& options, std::vector<Shown>& shown)
{
    Figures figures;
    std::vector<std::string> originals =
        ProsePieces(set.path, options.cryptograms ? 4 * size : size, options.pieces);
    if (options.cryptograms) {
        for (std::string& piece : originals)
            piece = LettersOf(piece, size);
    }
    const std::optional<Language> expected = FindLanguage(set.name.substr(0, set.name.find('-')));
    std::set<std::string> tiles;
    if (options.tiles && expected) {
        const std::vector<std::string> pairs =
            CommonLetterPairs(*BuiltInModel(*expected).model, TilePairs);
        tiles.insert(pairs.begin(), pairs.end());
    }
    for (int i = 0; i < options.pieces; ++i) {
        const std::string& original = originals[i];
        const auto permutation = SeededPermutation(options.scrambling, size * 101 + i);
        const TileText tiled =
            options.tiles ? TileEncoded(original, tiles, size * 101 + i) : TileText{};
        const std::string raw = options.tiles ? tiled.bytes : Scramble(original, permutation);
        GuessSettings settings;
        ApplyPreset(settings.start, PresetType::Plain);
        settings.language = options.language;
        const std::string_view view = raw;
        const auto start = std::chrono::steady_clock::now();
        const GuessResult guess = GuessTable({&view, 1}, settings);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double accuracy = options.tiles ? 100 * CharactersGivenBack(guess.table, tiled)
                                              : GuessAccuracy(guess.table, raw, original);
        figures.mean += accuracy / options.pieces;
        figures.worst = std::min(figures.worst, accuracy);
        figures.meanSeconds += seconds / options.pieces;
        figures.maxSeconds = std::max(figures.maxSeconds, seconds);
        figures.wrongLanguage += expected && guess.language != *expected;
        if (options.detail) {
            std::printf("    piece %d: %6.2f %%, %s, method %d, %.2f bits per character, %.2f s\n",
                        i, accuracy, std::string(LanguageCode(guess.language)).c_str(),
                        static_cast<int>(guess.method), guess.bitsPerCharacter, seconds);
            if (accuracy < 90) {
                std::string decoded;
                for (const char c : raw.substr(0, 200))
                    decoded += guess.table.entry(static_cast<std::uint8_t>(c));
                std::printf("      [%s]\n      [%s]\n", original.substr(0, 200).c_str(),
                            decoded.c_str());
            }
        }
        if (options.tiles)
            continue;
        // The entries of the bytes the piece has: the original character of byte b is the one
        // the permutation took to b.
        std::array<std::uint64_t, 256> counts{};
        for (const char c : raw)
            ++counts[static_cast<unsigned char>(c)];
        for (int c = 0; c < 256; ++c) {
            const std::uint8_t b = permutation[c];
            if (guess.occurring[b] && std::isfinite(guess.margin[b]))
                shown.push_back({guess.confidence[b], guess.table.entry(b) == std::string(1, c),
                                 guess.margin[b], counts[b], guess.bitsPerCharacter});
        }
    }
    return figures;
}

std::string Verdict(double value, double target)
{
    return target <= 0 ? "" : value + 1e-9 >= target ? "ok" : "MISSED";
}

void PrintSet(const Set& set, const Options& options, std::vector<Shown>& shown)
{
    std::printf("\n%s\n", set.name.c_str());
    std::printf("%8s  %-22s %-22s %-16s %s\n", "size", "mean", "worst", "time mean / max",
                "language wrong");
    for (const std::size_t size : options.sizes) {
        const Figures f = Measure(set, size, options, shown);
        const Targets targets = options.cryptograms ? CryptogramTargets(set.name, size)
                                : options.tiles     ? TileTargets(size)
                                                    : TargetsFor(set.name, size);
        char mean[64], worst[64];
        if (targets.mean > 0)
            std::snprintf(mean, sizeof mean, "%6.2f (%5.1f) %s", f.mean, targets.mean,
                          Verdict(f.mean, targets.mean).c_str());
        else
            std::snprintf(mean, sizeof mean, "%6.2f", f.mean);
        if (targets.worst > 0)
            std::snprintf(worst, sizeof worst, "%6.2f (%5.1f) %s", f.worst, targets.worst,
                          Verdict(f.worst, targets.worst).c_str());
        else
            std::snprintf(worst, sizeof worst, "%6.2f", f.worst);
        std::printf("%8zu  %-22s %-22s %5.2f / %5.2f s  %d of %d\n", size, mean, worst,
                    f.meanSeconds, f.maxSeconds, f.wrongLanguage, options.pieces);
        std::fflush(stdout);
    }
}

// Entries by the confidence shown, and how many of each band were right; then how many of the
// wrong entries were among the least sure quarter of all.
void PrintCalibration(std::vector<Shown> shown)
{
    if (shown.empty())
        return;
    std::printf("\nCalibration: entries by the confidence shown\n%-12s %8s %8s %8s\n", "shown",
                "entries", "right", "right %");
    const double bands[] = {0, 0.5, 0.7, 0.8, 0.9, 0.95, 0.99, 1.0001};
    for (std::size_t b = 0; b + 1 < std::size(bands); ++b) {
        std::size_t entries = 0, right = 0;
        for (const Shown& s : shown) {
            if (s.confidence >= bands[b] && s.confidence < bands[b + 1]) {
                ++entries;
                right += s.right;
            }
        }
        char band[32];
        std::snprintf(band, sizeof band, "%3.0f-%3.0f %%", 100 * bands[b],
                      std::min(100.0, 100 * bands[b + 1]));
        std::printf("%-12s %8zu %8zu %8.2f\n", band, entries, right,
                    entries ? 100.0 * static_cast<double>(right) / static_cast<double>(entries)
                            : 0.0);
    }
    std::size_t sure = 0, sureRight = 0;
    for (const Shown& s : shown) {
        if (s.confidence >= 0.9) {
            ++sure;
            sureRight += s.right;
        }
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Shown& a, const Shown& b) { return a.confidence < b.confidence; });
    const std::size_t quarter = shown.size() / 4;
    std::size_t wrong = 0, wrongInQuarter = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (!shown[i].right) {
            ++wrong;
            wrongInQuarter += i < quarter;
        }
    }
    std::printf("shown >= 90 %%: %.2f %% right (target 97); wrong entries in the least sure "
                "quarter: %.1f %% (target 80)\n",
                sure ? 100.0 * static_cast<double>(sureRight) / static_cast<double>(sure) : 100.0,
                wrong ? 100.0 * static_cast<double>(wrongInQuarter) / static_cast<double>(wrong)
                      : 100.0);
}

// The calibration's constants that fit the entries best (logistic regression on the clipped
// margin, the log of the count and the reading's bits per character, by damped Newton steps with
// a little ridge), printed for analysis/Confidence.cpp.
void FitConfidence(const std::vector<Shown>& shown)
{
    constexpr int K = 4;
    const auto features = [](const Shown& s) {
        return std::array<double, K>{1.0, ClippedMargin(s.margin),
                                     std::log(static_cast<double>(s.count) + 1.0),
                                     s.bitsPerCharacter};
    };
    std::array<double, K> w = {0, 0, 0, 0};
    for (int iteration = 0; iteration < 100; ++iteration) {
        std::array<double, K> gradient{};
        std::array<std::array<double, K + 1>, K> system{};
        for (const Shown& s : shown) {
            const auto x = features(s);
            double z = 0;
            for (int i = 0; i < K; ++i)
                z += w[i] * x[i];
            const double p = 1 / (1 + std::exp(-z));
            for (int i = 0; i < K; ++i) {
                gradient[i] += (s.right - p) * x[i];
                for (int j = 0; j < K; ++j)
                    system[i][j] += p * (1 - p) * x[i] * x[j];
            }
        }
        for (int i = 0; i < K; ++i) {
            system[i][i] += 1e-3 * static_cast<double>(shown.size());
            system[i][K] = gradient[i] - 1e-3 * static_cast<double>(shown.size()) * w[i];
        }
        // Gaussian elimination with partial pivoting.
        for (int c = 0; c < K; ++c) {
            int pivot = c;
            for (int r = c + 1; r < K; ++r) {
                if (std::abs(system[r][c]) > std::abs(system[pivot][c]))
                    pivot = r;
            }
            std::swap(system[c], system[pivot]);
            for (int r = 0; r < K; ++r) {
                if (r == c)
                    continue;
                const double f = system[r][c] / system[c][c];
                for (int k = c; k <= K; ++k)
                    system[r][k] -= f * system[c][k];
            }
        }
        // Damped: a step of Newton's method from far off can overshoot.
        double change = 0;
        for (int i = 0; i < K; ++i) {
            const double step = std::clamp(system[i][K] / system[i][i], -1.0, 1.0);
            w[i] += step;
            change += std::abs(step);
        }
        if (change < 1e-9)
            break;
    }
    std::printf("\nFitted over %zu entries: Intercept = %.4f, MarginWeight = %.4f, CountWeight = "
                "%.4f, BitsWeight = %.4f\n",
                shown.size(), w[0], w[1], w[2], w[3]);
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: guess-accuracy [--sets LIST] [--sizes LIST] [--language CODE] "
                 "[--letters] [--cryptograms] [--tiles] [--detail]\n"
                 "                      [--texts DIR] [--fit-confidence] [--dump-confidence FILE]\n"
                 "                      [PIECES]\n"
                 "       guess-accuracy --sample SIZE FILE [--sets NAME]\n");
    return 2;
}

int WriteSample(std::size_t size, const char* path, const Options& options)
{
    const std::string set = options.sets.empty() ? "ru-literature" : options.sets.front();
    const std::string raw =
        Scramble(ProsePieces(ModelDirText("held-out/" + set + ".txt"), size, 1).front(),
                 SeededPermutation(Scrambling::AllBytes, size));
    std::FILE* out = std::fopen(path, "wb");
    if (!out || std::fwrite(raw.data(), 1, raw.size(), out) != raw.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "guess-accuracy: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::optional<std::size_t> sampleSize;
    const char* samplePath = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--sample" && i + 2 < argc) {
            sampleSize = static_cast<std::size_t>(std::atol(argv[++i]));
            samplePath = argv[++i];
        } else if (argument == "--sets" && hasValue) {
            options.sets = SplitList(argv[++i]);
        } else if (argument == "--sizes" && hasValue) {
            options.sizes.clear();
            for (const std::string& size : SplitList(argv[++i]))
                options.sizes.push_back(static_cast<std::size_t>(std::atol(size.c_str())));
        } else if (argument == "--language" && hasValue) {
            options.language = FindLanguage(argv[++i]);
            if (!options.language)
                return Usage();
        } else if (argument == "--letters") {
            options.scrambling = Scrambling::CyrillicLetters;
        } else if (argument == "--dump-confidence" && hasValue) {
            options.dumpPath = argv[++i];
        } else if (argument == "--fit-confidence") {
            options.fitConfidence = true;
        } else if (argument == "--texts" && hasValue) {
            options.dir = argv[++i];
        } else if (argument == "--detail") {
            options.detail = true;
        } else if (argument == "--cryptograms") {
            options.cryptograms = true;
            if (options.sizes == DefaultSizes)
                options.sizes = CryptogramSizes;
        } else if (argument == "--tiles") {
            options.tiles = true;
            if (options.sizes == DefaultSizes)
                options.sizes = TileSizes;
        } else if (!argument.empty() && std::isdigit(static_cast<unsigned char>(argument[0]))) {
            options.pieces = std::max(1, std::atoi(argument.c_str()));
        } else {
            return Usage();
        }
    }
    if (sampleSize)
        return WriteSample(*sampleSize, samplePath, options);

    std::printf("%d pieces per size, %s%s; accuracy in %% of characters (target)\n", options.pieces,
                options.scrambling == Scrambling::AllBytes ? "all 256 bytes scrambled"
                                                           : "Cyrillic letters scrambled",
                options.cryptograms ? ", letters alone (sizes in letters)"
                : options.tiles     ? ", the commonest letter pairs a byte each"
                                    : "");
    std::vector<Shown> shown;
    for (const Set& set : TextSets(options.dir)) {
        if (options.sets.empty() ||
            std::find(options.sets.begin(), options.sets.end(), set.name) != options.sets.end())
            PrintSet(set, options, shown);
    }
    if (options.fitConfidence)
        FitConfidence(shown);
    if (!options.dumpPath.empty()) {
        if (std::FILE* out = std::fopen(options.dumpPath.c_str(), "w")) {
            for (const Shown& entry : shown)
                std::fprintf(out, "%.4f %llu %.4f %d\n", entry.margin,
                             static_cast<unsigned long long>(entry.count), entry.bitsPerCharacter,
                             entry.right ? 1 : 0);
            std::fclose(out);
        }
    }
    PrintCalibration(std::move(shown));
    return 0;
}
