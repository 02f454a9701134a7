#include "analysis/Crib.h"
#include "TestTables.h"
#include "table/Presets.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Entry = CribMatch::Entry;

std::vector<std::size_t> Offsets(const std::vector<CribMatch>& matches)
{
    std::vector<std::size_t> offsets;
    for (const CribMatch& match : matches)
        offsets.push_back(match.offset);
    return offsets;
}

// One search: the text, the word, and the offsets at which the word has to fit, in ascending
// order.
struct PatternCase
{
    const char* name;
    std::string text;
    std::string word;
    bool equalSteps;
    std::vector<std::size_t> offsets;
};

// Spaces are ordinary characters here: "abc" fits "xxy xyz" at 1, 2, 3 and 4 because "xy ", "y x",
// " xy" and "xyz" each hold three different characters. With equalSteps the differences between
// codes count too: "abd" steps by 1 and 2, so 10 11 13 and 20 21 23 fit but 10 12 13 does not.
const PatternCase PatternCases[] = {
    // "abca": the first and last characters equal, the others all different.
    {"repeat at both ends", "XYZX QRSQ XYZY XXYX", "abca", false, {0, 5}},
    {"all different", "xxy xyz", "abc", false, {1, 2, 3, 4}},
    {"double letter", "AABB ABBA", "noon", false, {5}},
    {"word longer than text", "ab", "abc", false, {}},
    {"up to the very end", "qqqrst", "abc", false, {2, 3}},
    {"steps as the word's",
     std::string("\x10\x11\x13 \x20\x21\x23 \x10\x12\x13", 11),
     "abd",
     true,
     {0, 4}},
    {"high bytes", std::string("\xF0\xF1\xF0\x00\x80", 5), "aba", false, {0}},
};

TEST(Crib, FindsEveryStretchWithTheWordsPattern)
{
    for (const PatternCase& c : PatternCases) {
        CribOptions options;
        options.equalSteps = c.equalSteps;
        EXPECT_EQ(Offsets(FindCribMatches(c.text, c.word, PlainTable(), {}, options)), c.offsets)
            << c.name;
    }
}

// Every offset where the text has the word's pattern, and with steps, where every byte of it
// (the last included) steps from the first as the word's letter does: written from the rules.
std::vector<std::size_t> ReferenceOffsets(std::string_view text, std::string_view word, bool steps)
{
    std::vector<std::size_t> offsets;
    const auto code = [](char c) { return static_cast<int>(static_cast<unsigned char>(c)); };
    for (std::size_t i = 0; !word.empty() && i + word.size() <= text.size(); ++i) {
        bool matches = true;
        for (std::size_t j = 0; j < word.size(); ++j) {
            for (std::size_t k = 0; k < word.size(); ++k)
                matches &= (word[j] == word[k]) == (text[i + j] == text[i + k]);
            if (steps)
                matches &= code(text[i + j]) - code(text[i]) == code(word[j]) - code(word[0]);
        }
        if (matches)
            offsets.push_back(i);
    }
    return offsets;
}

TEST(Crib, FindsWhatTheRulesFindForRandomTextsAndWords)
{
    std::mt19937 random(1251);
    for (int round = 0; round < 400; ++round) {
        // Few byte values, so that patterns and steps recur; words of 1-8 letters.
        const int values = 2 + static_cast<int>(random() % 6);
        const int base = static_cast<int>(random() % 250);
        std::string text;
        for (int i = 0; i < 300; ++i)
            text += static_cast<char>(base + static_cast<int>(random() % values));
        std::string word;
        const std::size_t length = 1 + random() % 8;
        const std::size_t at = random() % (text.size() - length);
        if (round % 2 == 0) {
            // A word that occurs: its letters are the bytes shifted, so its steps are theirs,
            // but for one letter changed now and then.
            const int shift = static_cast<int>(random() % 40);
            for (std::size_t k = 0; k < length; ++k)
                word += static_cast<char>('a' + shift - base +
                                          static_cast<unsigned char>(text[at + k]));
            if (round % 8 == 0)
                word.back() = static_cast<char>(word.back() + 1 + static_cast<int>(random() % 3));
        } else {
            for (std::size_t k = 0; k < length; ++k)
                word += static_cast<char>('a' + static_cast<int>(random() % values));
        }
        for (const bool steps : {false, true}) {
            CribOptions options;
            options.equalSteps = steps;
            EXPECT_EQ(Offsets(FindCribMatches(text, word, PlainTable(), {}, options)),
                      ReferenceOffsets(text, word, steps))
                << "round " << round << " word length " << length << " steps " << steps;
        }
    }
}

// Q stands twice in the stretch but yields a single entry, and the entries follow the first
// appearance of their bytes.
TEST(Crib, ImpliesOneEntryPerDistinctByteInOrder)
{
    const auto matches = FindCribMatches("..QRSQ..", "abca", PlainTable(), {});
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].entries, (std::vector<Entry>{{'Q', 'a'}, {'R', 'b'}, {'S', 'c'}}));
    EXPECT_FALSE(matches[0].contradicts());
}

TEST(Crib, ReportsContradictionsWithGivenEntries)
{
    SubstitutionTable given = PlainTable();
    std::bitset<256> fixed;
    given.setEntry('Q', "a"); // agrees with the match
    fixed['Q'] = true;
    given.setEntry('R', "z"); // disagrees: the match says R is b
    fixed['R'] = true;
    given.setEntry('W', "c"); // another byte already has c, which the match gives S
    fixed['W'] = true;
    given.setEntry('S', "q"); // not given (not fixed): no contradiction from this entry
    const auto matches = FindCribMatches("QRSQ", "abca", given, fixed);
    ASSERT_EQ(matches.size(), 1u);
    // The clash over "c" is reported as S, the byte inside the match, and not as W, which the
    // match does not contain. The contradicting match stays in the list.
    EXPECT_EQ(matches[0].contradicted, (std::vector<std::uint8_t>{'R', 'S'}));
}

TEST(Crib, BestMatchIsTheRecurringUncontradictedOne)
{
    const std::string text = "XYZX..QRSQ..QRSQ..QRSQ..XYZX..JKLJ";
    SubstitutionTable given = PlainTable();
    std::bitset<256> fixed;
    const auto free = FindCribMatches(text, "abca", given, fixed);
    // The result is an index into the list of matches, not an offset in the text, and the list's
    // size stands for no match. QRSQ occurs three times, at 6, 12 and 18, and the first of them is
    // expected.
    const std::size_t best = BestCribMatch(text, free, 4);
    ASSERT_LT(best, free.size());
    EXPECT_EQ(free[best].offset, 6u);

    // With Q given as something else, the QRSQ matches contradict, and XYZX recurs most.
    given.setEntry('Q', "z");
    fixed['Q'] = true;
    const auto constrained = FindCribMatches(text, "abca", given, fixed);
    const std::size_t next = BestCribMatch(text, constrained, 4);
    ASSERT_LT(next, constrained.size());
    EXPECT_EQ(constrained[next].offset, 0u);
}

// The only match needs Q to be "a" while Q is given as "z", so nothing is left to choose.
TEST(Crib, NoneWhenEveryMatchContradicts)
{
    SubstitutionTable given = PlainTable();
    std::bitset<256> fixed;
    given.setEntry('Q', "z");
    fixed['Q'] = true;
    const auto matches = FindCribMatches("QRS", "abc", given, fixed);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(BestCribMatch("QRS", matches, 3), matches.size());
}

// "aa" fits at 99 offsets in 100 equal characters; the limit cuts that to 5.
TEST(Crib, StopsAtTheMatchLimit)
{
    CribOptions options;
    options.maxMatches = 5;
    EXPECT_EQ(FindCribMatches(std::string(100, 'x'), "aa", PlainTable(), {}, options).size(), 5u);
}

TEST(Crib, ACancelledSearchStopsAndKeepsWhatItFound)
{
    const std::string text(200'000, 'x');
    std::atomic<bool> cancel = false;
    CribOptions options;
    options.maxMatches = text.size();
    options.cancel = &cancel;
    EXPECT_EQ(FindCribMatches(text, "aa", PlainTable(), {}, options).size(), text.size() - 1);
    cancel = true;
    EXPECT_TRUE(FindCribMatches(text, "aa", PlainTable(), {}, options).empty());
}

} // namespace
