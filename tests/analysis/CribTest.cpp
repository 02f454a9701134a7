#include "analysis/Crib.h"
#include "TestTables.h"
#include "table/Presets.h"

#include <gtest/gtest.h>

namespace {

using Entry = CribMatch::Entry;

std::vector<std::size_t> Offsets(const std::vector<CribMatch>& matches)
{
    std::vector<std::size_t> offsets;
    for (const CribMatch& match : matches)
        offsets.push_back(match.offset);
    return offsets;
}

struct PatternCase
{
    const char* name;
    std::string text;
    std::string word;
    bool equalSteps;
    std::vector<std::size_t> offsets;
};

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
    EXPECT_EQ(matches[0].contradicted, (std::vector<std::uint8_t>{'R', 'S'}));
}

TEST(Crib, BestMatchIsTheRecurringUncontradictedOne)
{
    const std::string text = "XYZX..QRSQ..QRSQ..QRSQ..XYZX..JKLJ";
    SubstitutionTable given = PlainTable();
    std::bitset<256> fixed;
    const auto free = FindCribMatches(text, "abca", given, fixed);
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
