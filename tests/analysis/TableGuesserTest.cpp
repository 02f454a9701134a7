#include "AnalysisTexts.h"
#include "TestTables.h"

#include "analysis/StandardTables.h"
#include "analysis/TableGuesser.h"
#include "table/Presets.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <set>

namespace {

GuessResult Guess(std::string_view text, GuessSettings settings = {})
{
    if (settings.start == SubstitutionTable())
        settings.start = PlainTable();
    return GuessTable({&text, 1}, settings);
}

TEST(TableGuesser, ReadsAScrambledRussianText)
{
    const std::string scrambled = Scrambled(RussianProse(), RandomPermutation(11));
    GuessSettings settings;
    settings.language = Language::Russian;
    const GuessResult guess = Guess(scrambled, settings);
    ASSERT_TRUE(guess.error.empty()) << guess.error;
    EXPECT_FALSE(guess.cancelled);
    EXPECT_EQ(guess.method, GuessMethod::AllBytesScrambled);
    EXPECT_GE(Accuracy(guess.table, scrambled, RussianProse()), 0.9);
    EXPECT_LT(guess.bitsPerCharacter, ReadsAsLanguageBits);
}

TEST(TableGuesser, PicksEnglishForAnEnglishText)
{
    const std::string scrambled = Scrambled(EnglishProse(), RandomPermutation(12));
    const GuessResult guess = Guess(scrambled);
    EXPECT_EQ(guess.language, Language::English);
    EXPECT_GE(Accuracy(guess.table, scrambled, EnglishProse()), 0.9);
}

// Every occurring byte gets one character and no two the same; bytes that do not occur keep
// the starting table's entries, whatever those are.
TEST(TableGuesser, MapsEveryOccurringByteOnceAndKeepsTheRest)
{
    const std::string scrambled = Scrambled(RussianProse(), RandomPermutation(13));
    GuessSettings settings;
    settings.start = PlainTable();
    settings.start.setEntry(0, "{0}");
    for (int b = 0; b < 256; ++b) {
        if (scrambled.find(static_cast<char>(b)) == std::string::npos)
            settings.start.setEntry(static_cast<std::uint8_t>(b), "<" + std::to_string(b) + ">");
    }
    settings.effort = 0.2;
    const GuessResult guess = Guess(scrambled, settings);
    std::set<std::string> seen;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        const bool occurs = scrambled.find(static_cast<char>(b)) != std::string::npos;
        EXPECT_EQ(guess.occurring[b], occurs) << b;
        if (occurs) {
            EXPECT_EQ(guess.table.entry(byte).size(), 1u) << b;
            EXPECT_TRUE(seen.insert(guess.table.entry(byte)).second) << b;
            EXPECT_GE(guess.confidence[b], 0.0);
            EXPECT_LE(guess.confidence[b], 1.0);
        } else {
            EXPECT_EQ(guess.table.entry(byte), settings.start.entry(byte)) << b;
        }
    }
}

// Given entries stay as they are, even wrong ones, and no other byte takes their characters.
TEST(TableGuesser, KeepsGivenEntries)
{
    const auto permutation = RandomPermutation(14);
    const std::string scrambled = Scrambled(RussianProse(), permutation);
    GuessSettings settings;
    settings.start = PlainTable();
    settings.effort = 0.3;
    const std::uint8_t space = permutation[' '];
    const std::uint8_t letterO = permutation[0xEE]; // о
    const std::uint8_t letterA = permutation[0xE0]; // а
    settings.start.setEntry(space, " ");
    settings.start.setEntry(letterO, "\xE0"); // wrong on purpose: о given as а
    settings.start.setEntry(letterA, "xy");   // more than one character
    settings.fixed[space] = settings.fixed[letterO] = settings.fixed[letterA] = true;
    const GuessResult guess = Guess(scrambled, settings);
    EXPECT_EQ(guess.table.entry(space), " ");
    EXPECT_EQ(guess.table.entry(letterO), "\xE0");
    EXPECT_EQ(guess.table.entry(letterA), "xy");
    for (int b = 0; b < 256; ++b) {
        if (b == space || b == letterO || !guess.occurring[b])
            continue;
        EXPECT_NE(guess.table.entry(static_cast<std::uint8_t>(b)), " ") << b;
        EXPECT_NE(guess.table.entry(static_cast<std::uint8_t>(b)), "\xE0") << b;
    }
}

TEST(TableGuesser, SameSeedSameTableOnAnyNumberOfThreads)
{
    const std::string scrambled = Scrambled(RussianProse(), RandomPermutation(15));
    GuessSettings settings;
    settings.language = Language::Russian;
    settings.effort = 0.2;
    settings.seed = 99;
    settings.threads = 1;
    const GuessResult one = Guess(scrambled, settings);
    settings.threads = 5;
    const GuessResult five = Guess(scrambled, settings);
    EXPECT_EQ(one.table, five.table);
    EXPECT_EQ(one.confidence, five.confidence);
}

TEST(TableGuesser, CancelledBeforeItStartsGivesTheStartTable)
{
    const std::string scrambled = Scrambled(RussianProse(), RandomPermutation(16));
    std::atomic<bool> cancel{true};
    GuessSettings settings;
    settings.cancel = &cancel;
    const GuessResult guess = Guess(scrambled, settings);
    EXPECT_TRUE(guess.cancelled);
    EXPECT_EQ(guess.table, PlainTable());
}

// Cancelling from the progress report (as a window's Stop button would, from another thread)
// ends the guess early: it reports no further progress of note.
TEST(TableGuesser, CancelledWhileRunningStopsSoon)
{
    const std::string scrambled = Scrambled(RussianProse(), RandomPermutation(17));
    std::atomic<bool> cancel{false};
    std::vector<double> reports;
    GuessSettings settings;
    settings.language = Language::Russian;
    settings.cancel = &cancel;
    settings.progress = [&](double done) {
        reports.push_back(done);
        if (done >= 0.05)
            cancel = true;
    };
    const GuessResult guess = Guess(scrambled, settings);
    EXPECT_TRUE(guess.cancelled);
    ASSERT_FALSE(reports.empty());
    EXPECT_LT(reports.back(), 0.5);
}

TEST(TableGuesser, ReportsProgressInOrderUpToTheEnd)
{
    const std::string scrambled = Scrambled(RussianProse(), RandomPermutation(18));
    std::vector<double> reports;
    GuessSettings settings;
    settings.language = Language::Russian;
    settings.effort = 0.3;
    settings.progress = [&](double done) { reports.push_back(done); };
    Guess(scrambled, settings);
    ASSERT_GE(reports.size(), 10u);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_GE(reports.back(), 0.9);
    EXPECT_LE(reports.back(), 1.0);
}

// A text in a standard code page comes back exactly, through that code page's table.
TEST(TableGuesser, NamesAStandardCodePage)
{
    for (const StandardTable& standard : StandardTables()) {
        if (standard.name.starts_with("QWERTY") || standard.name.starts_with("qwerty"))
            continue;
        const std::string original = Encodable(RussianProse(), standard.table);
        const std::string encoded = Encoded(original, standard.table);
        const GuessResult guess = Guess(encoded);
        // KOI8-U decodes Russian exactly as KOI8-R, which comes first.
        EXPECT_EQ(guess.method, GuessMethod::StandardTable);
        EXPECT_EQ(guess.standardTable, standard.name == "KOI8-U" ? "KOI8-R" : standard.name);
        EXPECT_EQ(Accuracy(guess.table, encoded, original), 1.0) << standard.name;
    }
}

TEST(TableGuesser, ReadsATextWithOnlyItsCyrillicLettersScrambled)
{
    std::array<std::uint8_t, 256> permutation;
    std::iota(permutation.begin(), permutation.end(), 0);
    std::shuffle(permutation.begin() + 0xC0, permutation.end(), std::mt19937(4));
    const std::string scrambled = Scrambled(RussianProse(), permutation);
    const GuessResult guess = Guess(scrambled);
    EXPECT_EQ(guess.method, GuessMethod::LettersScrambled);
    EXPECT_GE(Accuracy(guess.table, scrambled, RussianProse()), 0.98);
}

// The search reads the first 16 KiB; a byte that only comes later still gets a character of
// its own.
TEST(TableGuesser, MapsBytesThatOccurOnlyLate)
{
    std::string text;
    while (text.size() <= 16 * 1024)
        text += RussianProse();
    text += "#~";
    const std::string scrambled = Scrambled(text, RandomPermutation(20));
    GuessSettings settings;
    settings.effort = 0.1;
    settings.language = Language::Russian;
    const GuessResult guess = Guess(scrambled, settings);
    std::set<std::string> seen;
    for (int b = 0; b < 256; ++b) {
        if (!guess.occurring[b])
            continue;
        const std::string& entry = guess.table.entry(static_cast<std::uint8_t>(b));
        EXPECT_EQ(entry.size(), 1u) << b;
        EXPECT_TRUE(seen.insert(entry).second) << b;
    }
    EXPECT_TRUE(guess.occurring[RandomPermutation(20)['#']]);
    EXPECT_EQ(guess.confidence[RandomPermutation(20)['~']], 0.0);
}

// All 256 byte values, 0 among them: only 255 characters exist, so exactly one is shared, and
// byte 0 gets a character like the others.
TEST(TableGuesser, GivesEachOfAll256BytesACharacter)
{
    std::string text;
    for (int round = 0; round < 3; ++round) {
        for (int b = 0; b < 256; ++b)
            text += static_cast<char>((b * 7 + round) & 0xFF);
    }
    GuessSettings settings;
    settings.effort = 0.05;
    const GuessResult guess = Guess(text, settings);
    std::set<std::string> seen;
    for (int b = 0; b < 256; ++b) {
        const std::string& entry = guess.table.entry(static_cast<std::uint8_t>(b));
        EXPECT_EQ(entry.size(), 1u) << b;
        EXPECT_NE(entry, std::string(1, '\0')) << b;
        seen.insert(entry);
    }
    EXPECT_EQ(seen.size(), 255u);
}

TEST(TableGuesser, EmptyTextLeavesTheTable)
{
    const GuessResult guess = Guess("");
    EXPECT_EQ(guess.table, PlainTable());
    EXPECT_FALSE(guess.cancelled);
    EXPECT_EQ(guess.occurring.count(), 0u);
}

} // namespace
