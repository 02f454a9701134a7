// Arbitrary bytes for the guesser, its search of two-letter entries and the crib search: no
// crash, no hang, and the properties they promise. The input is a flags byte, a crib of 0-8
// bytes (its length first) and the text; the guess runs with little effort on one thread.
#include "analysis/BuiltInModels.h"
#include "analysis/Crib.h"
#include "analysis/TableGuesser.h"
#include "analysis/TwoLetterEntries.h"
#include "fuzz/Require.h"
#include "table/Presets.h"

#include <cstdint>
#include <set>

namespace {

// Guessed at this effort on one core under the sanitizers, the longest texts take up to 0.2 s,
// all 256 byte values included, the choice between the languages too: far within the 10 s a
// fuzzer allows an input (scripts/run-fuzzers). The choice reads the text in every language,
// so it is given a shorter one.
constexpr std::size_t MaxText = 300;
constexpr std::size_t MaxChoiceText = 40;

void CheckCrib(std::string_view text, std::string_view word, const SubstitutionTable& given,
               const std::bitset<256>& fixed, bool steps)
{
    CribOptions options;
    options.equalSteps = steps;
    const std::vector<CribMatch> matches = FindCribMatches(text, word, given, fixed, options);
    for (const CribMatch& match : matches) {
        Require(match.offset + word.size() <= text.size(), "a match lies inside the text");
        for (std::size_t j = 0; j < word.size(); ++j) {
            for (std::size_t k = 0; k < word.size(); ++k)
                Require((word[j] == word[k]) == (text[match.offset + j] == text[match.offset + k]),
                        "a match repeats its bytes exactly where the word repeats its letters");
        }
        const auto code = [](char c) { return static_cast<int>(static_cast<unsigned char>(c)); };
        for (std::size_t k = 0; steps && k < word.size(); ++k)
            Require(code(text[match.offset + k]) - code(text[match.offset]) ==
                        code(word[k]) - code(word[0]),
                    "with steps, a match's bytes step as the word's letters do");
        std::set<std::uint8_t> bytes;
        for (const CribMatch::Entry& entry : match.entries)
            Require(bytes.insert(entry.byte).second, "a match implies one entry per byte");
    }
    const std::size_t best = BestCribMatch(text, matches, word.size());
    Require(best == matches.size() || !matches[best].contradicts(),
            "the best match contradicts no given entry");
}

// The properties of a guessed table: given and absent bytes keep their entries; every other
// byte of the text gets one character (or up to `longest`), no two bytes the same, none a
// given entry's character; unless all 256 byte values occur, when one must serve two.
void CheckGuessedTable(const SubstitutionTable& table, std::string_view text,
                       const GuessSettings& settings, std::size_t longest)
{
    std::set<std::string> entries;
    bool all = true;
    for (int b = 0; b < 256; ++b)
        all = all && text.find(static_cast<char>(b)) != std::string_view::npos;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        const std::string& entry = table.entry(byte);
        if (settings.fixed[b] || text.find(static_cast<char>(b)) == std::string_view::npos) {
            Require(entry == settings.start.entry(byte), "given and absent bytes keep entries");
            continue;
        }
        Require(!entry.empty() && entry.size() <= longest && entry.find('\0') == std::string::npos,
                "an occurring byte gets one character, or a pair where pairs are searched");
        Require(entries.insert(entry).second || all, "no two bytes get the same entry");
    }
    for (int b = 0; b < 256 && !all; ++b) {
        const std::string& entry = settings.start.entry(static_cast<std::uint8_t>(b));
        if (settings.fixed[b] && entry.size() == 1)
            Require(!entries.count(entry), "no byte gets a given entry's character");
    }
}

} // namespace

// The models a guess may use are built once, before the first input, so that no input is
// charged with it: every language's, and the Russian and English ones of text without spaces.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Require(LoadBuiltInModels(Languages, false).error.empty(), "the built-in models load");
    const Language unspaced[] = {Language::Russian, Language::English};
    Require(LoadBuiltInModels(unspaced, true).error.empty(), "the built-in models load");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t flags = data[0];
    const std::size_t cribLength = std::min<std::size_t>(data[1] % 9, size - 2);
    const std::string_view word(reinterpret_cast<const char*>(data + 2), cribLength);
    const std::string_view rest(reinterpret_cast<const char*>(data + 2 + cribLength),
                                size - 2 - cribLength);
    // Either language, or (for one input in eight) the choice between them.
    const std::optional<Language> language = (flags & 0x38) == 0x38 ? std::nullopt
                                             : (flags & 8) ? std::optional(Language::English)
                                                           : std::optional(Language::Russian);
    const std::string_view text = rest.substr(0, language ? MaxText : MaxChoiceText);

    // The first few bytes of the text are given, as entries of one or several characters.
    GuessSettings settings;
    ApplyPreset(settings.start, PresetType::Plain);
    for (std::size_t i = 0; i < std::min<std::size_t>(flags & 3, text.size()); ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        settings.start.setEntry(byte, i == 2 ? std::string("xy") : std::string(1, 'A' + i));
        settings.fixed[byte] = true;
    }
    // And (flags bit 6) the lowest byte the text lacks, the character of the crib's length byte:
    // a hand-set character that no byte of the text holds.
    if (flags & 0x40 && data[1] != 0) {
        for (int b = 0; b < 256; ++b) {
            if (text.find(static_cast<char>(b)) == std::string_view::npos) {
                settings.start.setEntry(static_cast<std::uint8_t>(b), OneCharText(data[1]));
                settings.fixed[b] = true;
                break;
            }
        }
    }
    if (!word.empty())
        CheckCrib(text, word, settings.start, settings.fixed, flags & 4);

    settings.language = language;
    settings.effort = 0.01;
    settings.threads = 1;
    settings.seed = flags;
    const GuessResult guess = GuessTable({&text, 1}, settings);
    Require(guess.error.empty(), "the built-in models load");
    CheckGuessedTable(guess.table, text, settings, 1);
    for (int b = 0; b < 256; ++b) {
        Require(guess.occurring[b] == (text.find(static_cast<char>(b)) != std::string_view::npos),
                "occurring names the bytes of the text");
        if (guess.occurring[b] && !settings.fixed[b])
            Require(guess.confidence[b] >= 0 && guess.confidence[b] <= 1, "confidence is a share");
    }

    // And (flags bit 7) entries of two letters searched from the guess, as for a text of tiles.
    if (flags & 0x80) {
        const TwoLetterResult pairs = FindTwoLetterEntries(
            text, guess.table, settings.fixed, *BuiltInModel(guess.language).model, flags, 0.01, 1);
        CheckGuessedTable(pairs.table, text, settings, 2);
        Require((pairs.pairs > 0) == !(pairs.table == guess.table) && pairs.gain >= 0,
                "two-letter entries change the table only when they read better");
    }
    return 0;
}
