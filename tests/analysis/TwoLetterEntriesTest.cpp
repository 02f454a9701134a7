#include "AnalysisTexts.h"
#include "TestTables.h"

#include "analysis/BuiltInModels.h"
#include "analysis/TableGuesser.h"
#include "analysis/TwoLetterEntries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

// A text as a game script with tiles writes it: each of the language's commonest letter pairs
// one byte, every other character one byte, the bytes in a seeded random order. `units` gets
// what each byte stands for.
std::string TileEncoded(std::string_view text, std::uint64_t seed,
                        std::map<std::uint8_t, std::string>& units)
{
    const LanguageModel& model = *BuiltInModel(Language::Russian).model;
    std::vector<std::pair<double, std::string>> pairs;
    for (int a = 0xE0; a <= 0xFF; ++a) {
        for (int b = 0xE0; b <= 0xFF; ++b) {
            const std::uint8_t symbols[2] = {static_cast<std::uint8_t>(model.symbolOf(a)),
                                             static_cast<std::uint8_t>(model.symbolOf(b))};
            pairs.emplace_back(model.frequency(a) *
                                   std::exp(model.SymbolScore(symbols, 2) / 1000.0),
                               std::string{static_cast<char>(a), static_cast<char>(b)});
        }
    }
    std::sort(pairs.rbegin(), pairs.rend());
    std::set<std::string> tiles;
    for (std::size_t i = 0; i < 40; ++i)
        tiles.insert(pairs[i].second);

    const std::array<std::uint8_t, 256> order = RandomPermutation(seed);
    std::map<std::string, std::uint8_t> byteOf;
    std::string encoded;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = tiles.count(std::string(text.substr(i, 2))) ? 2 : 1;
        const std::string unit(text.substr(i, length));
        if (!byteOf.count(unit)) {
            const std::uint8_t byte = order[byteOf.size()];
            byteOf[unit] = byte;
            units[byte] = unit;
        }
        encoded += static_cast<char>(byteOf[unit]);
        i += length;
    }
    return encoded;
}

// The share of the text's characters that the table gives back, byte by byte.
double CharactersGivenBack(const SubstitutionTable& table, std::string_view encoded,
                           const std::map<std::uint8_t, std::string>& units)
{
    double right = 0, all = 0;
    for (const char c : encoded) {
        const std::string& unit = units.at(static_cast<std::uint8_t>(c));
        all += static_cast<double>(unit.size());
        right += table.entry(static_cast<std::uint8_t>(c)) == unit ? unit.size() : 0;
    }
    return right / all;
}

const std::string& TwoProses()
{
    static const std::string text = RussianProse() + "\n" + RussianProse();
    return text;
}

TEST(TwoLetterEntries, TheGuessReadsATextOfTiles)
{
    std::map<std::uint8_t, std::string> units;
    const std::string encoded = TileEncoded(TwoProses(), 3, units);
    GuessSettings settings;
    settings.start = PlainTable();
    const std::string_view text = encoded;
    const GuessResult guess = GuessTable({&text, 1}, settings);
    EXPECT_EQ(guess.method, GuessMethod::TwoLetterEntries);
    EXPECT_EQ(guess.language, Language::Russian);
    EXPECT_GE(CharactersGivenBack(guess.table, encoded, units), 0.9);
    std::set<std::string> seen;
    for (const auto& [byte, unit] : units) {
        const std::string& entry = guess.table.entry(byte);
        EXPECT_TRUE(entry.size() == 1 || entry.size() == 2) << int(byte);
        EXPECT_TRUE(seen.insert(entry).second) << int(byte);
    }
}

// From the true table of an ordinary text, no pair reads it better.
TEST(TwoLetterEntries, AnOrdinaryTextGetsNoPairs)
{
    const std::array<std::uint8_t, 256> scrambling = RandomPermutation(5);
    const std::string scrambled = Scrambled(TwoProses(), scrambling);
    SubstitutionTable truth = PlainTable();
    for (int c = 0; c < 256; ++c)
        truth.setEntry(scrambling[c], std::string(1, static_cast<char>(c)));
    const TwoLetterResult found =
        FindTwoLetterEntries(scrambled, truth, {}, *BuiltInModel(Language::Russian).model, 1, 1, 0);
    EXPECT_EQ(found.pairs, 0);
    EXPECT_TRUE(found.table == truth);
}

// Fixed entries stay, and no other byte takes their characters, even where that reads better.
TEST(TwoLetterEntries, KeepsFixedEntriesAndTheirCharacters)
{
    std::map<std::uint8_t, std::string> units;
    const std::string encoded = TileEncoded(TwoProses(), 7, units);
    // Each byte starts as its unit's first letter, or when another byte has that, as a sign.
    SubstitutionTable start = PlainTable();
    std::set<char> used = {Windows1251("а")[0]};
    char sign = '\x80';
    for (const auto& [byte, unit] : units) {
        char c = unit[0];
        while (used.count(c))
            c = sign++;
        used.insert(c);
        start.setEntry(byte, std::string(1, c));
    }
    std::bitset<256> fixed;
    const auto o = std::find_if(units.begin(), units.end(),
                                [](const auto& unit) { return unit.second == Windows1251("о"); });
    ASSERT_NE(o, units.end());
    start.setEntry(o->first, "#");
    fixed[o->first] = true;
    // The commonest letter is given to a byte the text lacks, and its own byte starts as "@"
    // (no byte starts as "а" then: its pairs' bytes start as signs).
    const auto a = std::find_if(units.begin(), units.end(),
                                [](const auto& unit) { return unit.second == Windows1251("а"); });
    ASSERT_NE(a, units.end());
    start.setEntry(a->first, "@");
    std::uint8_t absent = 1;
    while (units.count(absent))
        ++absent;
    start.setEntry(absent, Windows1251("а"));
    fixed[absent] = true;
    const TwoLetterResult found = FindTwoLetterEntries(
        encoded, start, fixed, *BuiltInModel(Language::Russian).model, 1, 1, 0);
    EXPECT_GT(found.pairs, 0);
    EXPECT_EQ(found.table.entry(o->first), "#");
    EXPECT_EQ(found.table.entry(absent), Windows1251("а"));
    for (const auto& [byte, unit] : units) {
        if (byte != o->first) {
            EXPECT_NE(found.table.entry(byte), Windows1251("а")) << int(byte);
        }
    }
}

} // namespace
