#include "AnalysisTexts.h"
#include "TestTables.h"

#include "analysis/StandardTables.h"
#include "analysis/TableGuesser.h"
#include "table/Presets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <numeric>
#include <random>
#include <set>

namespace {

// A start table equal to a default-constructed one is replaced by the plain table, so a test that
// sets no start gets PlainTable for the bytes its text lacks. Passing a default-constructed table
// on purpose therefore has no effect. The text goes in as a pointer and a length of one, and the
// pointer is to the parameter, so it is valid just for this call.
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
    // No language is set here, so the guesser has to choose between them itself.
    const GuessResult guess = Guess(scrambled);
    EXPECT_EQ(guess.language, Language::English);
    EXPECT_GE(Accuracy(guess.table, scrambled, EnglishProse()), 0.9);
}

// With no language given, a text of Cyrillic letters is read in each language that has them,
// and the one that reads it best is named: Ukrainian, with the letters Russian lacks.
TEST(TableGuesser, NamesAndReadsAUkrainianText)
{
    const std::string scrambled = Scrambled(UkrainianProse(), RandomPermutation(31));
    const GuessResult guess = Guess(scrambled);
    EXPECT_EQ(guess.language, Language::Ukrainian);
    EXPECT_GE(Accuracy(guess.table, scrambled, UkrainianProse()), 0.95);
}

// A classical cryptogram: the letters alone, in small letters, each a byte of its own. No byte
// behaves like a space, so the text is read as a text without spaces.
TEST(TableGuesser, ReadsATextWithoutSpaces)
{
    std::string letters;
    for (const char c : EnglishProse()) {
        if (std::isalpha(static_cast<unsigned char>(c)))
            letters += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    letters.resize(400);
    const std::string scrambled = Scrambled(letters, RandomPermutation(32));
    const GuessResult guess = Guess(scrambled);
    EXPECT_EQ(guess.method, GuessMethod::WithoutSpaces);
    EXPECT_EQ(guess.language, Language::English);
    EXPECT_GE(Accuracy(guess.table, scrambled, letters), 0.95);
}

// Every occurring byte gets one character and no two the same; bytes that do not occur keep
// the starting table's entries, whatever those are.
TEST(TableGuesser, MapsEveryOccurringByteOnceAndKeepsTheRest)
{
    const std::string scrambled = Scrambled(RussianProse(), RandomPermutation(13));
    GuessSettings settings;
    settings.start = PlainTable();
    settings.start.setEntry(0, "{0}");
    // Bytes the text lacks get a marker such as <7>, longer than one character, so the check below
    // can tell an entry kept from the start table from one the guesser assigned.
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
            // insert reports false in second when an earlier byte already took the character.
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
    settings.language = Language::Russian;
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

// Entries set by hand are kept, and their characters are given to no other byte, whichever way
// the guess explains the text: a standard table, the letters or the upper half scrambled,
// every byte scrambled, all 256 byte values.
TEST(TableGuesser, NeverGivesAnotherByteAHandSetCharacter)
{
    std::array<std::uint8_t, 256> letters;
    std::iota(letters.begin(), letters.end(), 0);
    std::shuffle(letters.begin() + 0xC0, letters.end(), std::mt19937(5));
    std::array<std::uint8_t, 256> upper;
    std::iota(upper.begin(), upper.end(), 0);
    std::shuffle(upper.begin() + 0x80, upper.end(), std::mt19937(6));
    const std::string prose = RussianProse().substr(0, 1000);
    const auto koi8 = std::find_if(StandardTables().begin(), StandardTables().end(),
                                   [](const StandardTable& t) { return t.name == "KOI8-R"; });
    ASSERT_NE(koi8, StandardTables().end());
    std::string all;
    for (int b = 0; b < 512; ++b)
        all += static_cast<char>((b * 7) & 0xFF);
    const std::pair<const char*, std::string> texts[] = {
        {"a standard table", Encoded(Encodable(prose, koi8->table), koi8->table)},
        {"the letters scrambled", Scrambled(prose, letters)},
        {"the upper half scrambled", Scrambled(prose, upper)},
        {"every byte scrambled", Scrambled(prose, RandomPermutation(15))},
        {"all 256 byte values", all},
    };
    // The characters of the prose, commonest first: what the guess would give first.
    std::array<int, 256> uses{};
    for (const char c : prose)
        ++uses[static_cast<unsigned char>(c)];
    std::vector<int> common(256);
    std::iota(common.begin(), common.end(), 0);
    std::stable_sort(common.begin(), common.end(), [&](int a, int b) { return uses[a] > uses[b]; });
    for (const auto& [name, text] : texts) {
        std::array<int, 256> counts{};
        for (const char c : text)
            ++counts[static_cast<unsigned char>(c)];
        std::vector<int> bytes(256);
        std::iota(bytes.begin(), bytes.end(), 0);
        std::stable_sort(bytes.begin(), bytes.end(),
                         [&](int a, int b) { return counts[a] > counts[b]; });
        for (std::size_t first = 0; first < 2; ++first) {
            GuessSettings settings;
            settings.start = PlainTable();
            settings.language = Language::Russian;
            settings.effort = 0.02;
            std::set<std::string> taken;
            const auto give = [&](int byte, const std::string& entry) {
                settings.start.setEntry(static_cast<std::uint8_t>(byte), entry);
                settings.fixed[byte] = true;
                if (entry.size() == 1)
                    taken.insert(entry);
            };
            // Of the commonest bytes, one given the commonest character, one the next, one
            // two characters and one none; the bytes the text lacks, the next 24 commonest
            // characters, which the table the guess finds gives to bytes of the text.
            const std::string given[] = {OneCharText(static_cast<std::uint8_t>(common[1])),
                                         OneCharText(static_cast<std::uint8_t>(common[0])), "xy",
                                         ""};
            for (std::size_t i = 0; i < std::size(given); ++i)
                give(bytes[first + i], given[i]);
            for (std::size_t i = 0; i < 24 && counts[bytes[255 - i]] == 0; ++i)
                give(bytes[255 - i], OneCharText(static_cast<std::uint8_t>(common[2 + i])));
            const GuessResult guess = Guess(text, settings);
            ASSERT_TRUE(guess.error.empty()) << guess.error;
            std::set<std::string> seen;
            for (int b = 0; b < 256; ++b) {
                const auto byte = static_cast<std::uint8_t>(b);
                const std::string& entry = guess.table.entry(byte);
                if (settings.fixed[b] || !guess.occurring[b]) {
                    EXPECT_EQ(entry, settings.start.entry(byte)) << name << ": byte " << b;
                    continue;
                }
                EXPECT_EQ(entry.size(), 1u) << name << ": byte " << b;
                EXPECT_EQ(taken.count(entry), 0u)
                    << name << ": byte " << b << " got the hand-set " << entry;
                // 256 bytes, 4 of them given, share 253 characters: one serves twice.
                if (!guess.occurring.all()) {
                    EXPECT_TRUE(seen.insert(entry).second) << name << ": byte " << b;
                }
            }
        }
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
    // The thread count is the one setting that differs between the runs, so an unequal table or
    // confidence would mean that the result depends on how the work is shared out.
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
    // settings holds just a pointer to the flag, which must therefore outlive the call.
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
    // The callback raises the flag at the first report of 0.05 or more. It appends to the vector
    // without a lock, so it relies on reports not overlapping.
    settings.progress = [&](double done) {
        reports.push_back(done);
        if (done >= 0.05)
            cancel = true;
    };
    const GuessResult guess = Guess(scrambled, settings);
    EXPECT_TRUE(guess.cancelled);
    // Ends the test if nothing was reported, since back() on an empty vector is undefined.
    ASSERT_FALSE(reports.empty());
    // Work already under way may still report after the flag is raised, hence a bound of 0.5 and
    // not 0.05.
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

// A text typed in the Latin keyboard layout reads best through the layout's table, which also
// reads the Cyrillic "д" the text holds once as the "д" of its "d": the guess does not give two
// bytes one character.
TEST(TableGuesser, TakesNoStandardTableThatReadsTwoBytesAlike)
{
    const auto layout = std::find_if(
        StandardTables().begin(), StandardTables().end(), [](const StandardTable& standard) {
            return standard.layout && standard.table.entry('d') == standard.table.entry(0xE4);
        });
    ASSERT_NE(layout, StandardTables().end());
    const std::string original = Encodable(RussianProse(), layout->table);
    std::string typed = Encoded(original, layout->table);
    ASSERT_NE(typed.find('d'), std::string::npos);
    typed += '\xE4';
    GuessSettings settings;
    settings.effort = 0.2;
    const GuessResult guess = Guess(typed, settings);
    EXPECT_NE(guess.method, GuessMethod::StandardTable);
    std::set<std::string> seen;
    for (int b = 0; b < 256; ++b) {
        if (guess.occurring[b]) {
            EXPECT_TRUE(seen.insert(guess.table.entry(static_cast<std::uint8_t>(b))).second) << b;
        }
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
    // Whole copies are added until the text is longer than 16384 bytes, so that the # and ~
    // appended next lie behind the part the search reads.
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
    // The same seed gives the same permutation again, which tells where # and ~ went. A byte the
    // search did not see still has an entry, but must be reported with confidence 0.
    EXPECT_TRUE(guess.occurring[RandomPermutation(20)['#']]);
    EXPECT_EQ(guess.confidence[RandomPermutation(20)['~']], 0.0);
}

// All 256 byte values, 0 among them: only 255 characters exist, so exactly one is shared, and
// byte 0 gets a character like the others.
TEST(TableGuesser, GivesEachOfAll256BytesACharacter)
{
    std::string text;
    for (int round = 0; round < 3; ++round) {
        // 7 is odd and shares no factor with 256, so each round visits all 256 values once: 0, 7,
        // 14, and at b = 37, 259 & 0xFF = 3. The later rounds begin at 1 and 2, so each value
        // occurs three times in the text.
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
