/*
 * Checks how ByteStatistics counts bytes and neighbouring pairs, and how it orders its lists. The
 * tests feed short texts to a fresh object, in one or several chunks, and compare the results with
 * counts made by hand.
 */
#include "analysis/ByteStatistics.h"

#include <gtest/gtest.h>

namespace {

using Neighbour = ByteStatistics::Neighbour;

TEST(ByteStatistics, CountsBytesAndTheirNeighbours)
{
    ByteStatistics stats;
    stats.Add("abcab");
    EXPECT_EQ(stats.total(), 5u);
    EXPECT_EQ(stats.count('a'), 2u);
    EXPECT_EQ(stats.count('c'), 1u);
    EXPECT_EQ(stats.count('z'), 0u);
    EXPECT_EQ(stats.pairCount('a', 'b'), 2u);
    EXPECT_EQ(stats.pairCount('b', 'c'), 1u);
    EXPECT_EQ(stats.pairCount('c', 'a'), 1u);
    EXPECT_EQ(stats.pairCount('b', 'a'), 0u);
    // There are two b's but only one follower: the second b ends the text.
    EXPECT_EQ(stats.After('b'), (std::vector<Neighbour>{{'c', 1}}));
    EXPECT_EQ(stats.Before('b'), (std::vector<Neighbour>{{'a', 2}}));
}

// A pair may span two chunks of one text, but never two texts.
TEST(ByteStatistics, PairsSpanChunksButNotTexts)
{
    ByteStatistics stats;
    stats.Add("xa");
    stats.Add("b");
    stats.EndText();
    stats.Add("cx");
    EXPECT_EQ(stats.pairCount('a', 'b'), 1u);
    EXPECT_EQ(stats.pairCount('b', 'c'), 0u);
    EXPECT_EQ(stats.pairCount('c', 'x'), 1u);
}

TEST(ByteStatistics, ListsMostFrequentFirstAndTiesByValue)
{
    ByteStatistics stats;
    // The length is given because the text holds zero bytes, and a string built from the bare
    // literal would end at the first one.
    stats.Add(std::string("\xFF\x00\xFF\x01\xFF\x00\x80", 7));
    // 0xFF occurs three times and 0x00 twice; 0x01 and 0x80 occur once each, so the lower value
    // goes first.
    EXPECT_EQ(stats.ByFrequency(), (std::vector<std::uint8_t>{0xFF, 0x00, 0x01, 0x80}));
    EXPECT_EQ(stats.After(0xFF), (std::vector<Neighbour>{{0x00, 2}, {0x01, 1}}));
    // The 0xFF that opens the text has nothing before it, so three occurrences give only two
    // neighbours.
    EXPECT_EQ(stats.Before(0xFF), (std::vector<Neighbour>{{0x00, 1}, {0x01, 1}}));
}

TEST(ByteStatistics, EmptyTextHasNothing)
{
    ByteStatistics stats;
    stats.Add("");
    EXPECT_EQ(stats.total(), 0u);
    EXPECT_TRUE(stats.ByFrequency().empty());
    EXPECT_TRUE(stats.After(0).empty());
}

} // namespace
