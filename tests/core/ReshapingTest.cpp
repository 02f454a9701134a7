/*
 * Checks SplitIntoLines, which puts CR LF after each piece of the given number of bytes, and two
 * ways of capitalising. Each capitalisation case runs one source through both functions, so their
 * differences stand side by side: CapitaliseAfterPeriod keeps the spaces, CapitaliseAfterSpace
 * removes them, and both make the other letters small.
 */
#include "source/Reshaping.h"

#include <gtest/gtest.h>

namespace {

TEST(Split, WorkedExampleAndBoundaries)
{
    EXPECT_EQ(SplitIntoLines("ABCDEFGHI", 4), "ABCD\r\nEFGH\r\nI\r\n");
    EXPECT_EQ(SplitIntoLines("X", 7), "X\r\n");
    EXPECT_EQ(SplitIntoLines("ABC", 3), "ABC\r\n");
    // With the largest 32-bit length, adding it to a position in 32 bits would overflow.
    EXPECT_EQ(SplitIntoLines("ABC", 2147483647), "ABC\r\n");
    EXPECT_EQ(SplitIntoLines("", 5), "");
}

TEST(Split, SecondSplitCutsThroughTheFirstOnesLineBreaks)
{
    const std::string once = SplitIntoLines("ABCDE", 2); // AB CR LF CD CR LF E CR LF
    // Line breaks count as ordinary bytes here: the pieces are "AB\r", "\nCD", "\r\nE" and "\r\n".
    EXPECT_EQ(SplitIntoLines(once, 3), "AB\r\r\n\nCD\r\n\r\nE\r\n\r\n\r\n");
}

struct CapitalCase
{
    const char* name;
    std::string source;
    std::string afterPeriod;
    std::string afterSpace;
};

void PrintTo(const CapitalCase& c, std::ostream* os)
{
    *os << c.name;
}

class Capitalisation : public ::testing::TestWithParam<CapitalCase>
{
};

TEST_P(Capitalisation, FollowsTheRules)
{
    const CapitalCase& c = GetParam();
    EXPECT_EQ(CapitaliseAfterPeriod(c.source), c.afterPeriod);
    EXPECT_EQ(CapitaliseAfterSpace(c.source), c.afterSpace);
}

// A capital is pending at the start, and spaces do not use it up. Another character does, even if
// it is no letter: in "END.\r\nNEXT" the CR takes it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Capitalisation,
    ::testing::Values(CapitalCase{"Latin", "HELLO. WORLD", "Hello. World", "Hello.World"},
                      CapitalCase{"Exclamation", "one!two three", "One!Two three", "One!twoThree"},
                      CapitalCase{"Cyrillic", "\xCF\xD0\xC8\xC2\xC5\xD2 \xCC\xC8\xD0", // ПРИВЕТ МИР
                                  "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0", // Привет мир
                                  "\xCF\xF0\xE8\xE2\xE5\xF2\xCC\xE8\xF0"}, // ПриветМир
                      CapitalCase{"DotsOnly", "...", "...", "..."},
                      CapitalCase{"SpacesOnly", "   ", "   ", ""},
                      CapitalCase{"LineBreakTakesThePendingCapital", "END.\r\nNEXT", "End.\r\nnext",
                                  "End.\r\nnext"},
                      CapitalCase{"QuestionMarkEndsNoSentence", "a? b", "A? b", "A?B"},
                      CapitalCase{"LeadingSpacesWait", "  x. y", "  X. Y", "X.Y"},
                      CapitalCase{"TabIsNotASpace", "\tab cd", "\tab cd", "\tabCd"},
                      CapitalCase{"Empty", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
