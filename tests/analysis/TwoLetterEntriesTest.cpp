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

// The text with the 40 commonest Russian letter pairs a byte each.
TileText RussianTiles(std::string_view text, std::uint64_t seed)
{
    const std::vector<std::string> pairs =
        CommonLetterPairs(*BuiltInModel(Language::Russian).model, 40);
    return TileEncoded(text, {pairs.begin(), pairs.end()}, seed);
}

const std::string& TwoProses()
{
    static const std::string text = RussianProse() + "\n" + RussianProse();
    return text;
}

TEST(TwoLetterEntries, TheGuessReadsATextOfTiles)
{
    const TileText tiles = RussianTiles(TwoProses(), 3);
    GuessSettings settings;
    settings.start = PlainTable();
    const std::string_view text = tiles.bytes;
    const GuessResult guess = GuessTable({&text, 1}, settings);
    EXPECT_EQ(guess.method, GuessMethod::TwoLetterEntries);
    EXPECT_EQ(guess.language, Language::Russian);
    EXPECT_GE(CharactersGivenBack(guess.table, tiles), 0.9);
    std::set<std::string> seen;
    for (const auto& [byte, unit] : tiles.units) {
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
    const TileText tiles = RussianTiles(TwoProses(), 7);
    const std::map<std::uint8_t, std::string>& units = tiles.units;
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
        tiles.bytes, start, fixed, *BuiltInModel(Language::Russian).model, 1, 1, 0);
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
