/*
 * Checks the lower and upper case conversion of all 256 byte codes against a separate pair list,
 * and then that of a whole text.
 */
#include "table/CaseConversion.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The upper -> lower pairs of Windows-1251, listed independently of the implementation.
std::map<int, int> CasePairs()
{
    std::map<int, int> pairs;
    for (int c = 'A'; c <= 'Z'; ++c)
        pairs[c] = c + 32;
    for (int c = 0xC0; c <= 0xDF; ++c)
        pairs[c] = c + 32;
    // These pairs have no common distance: 0x80 to 0x90 is 16, 0xB2 to 0xB3 is 1.
    const int others[][2] = {{0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
                             {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
                             {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};
    for (const auto& p : others)
        pairs[p[0]] = p[1];
    return pairs;
}

TEST(CaseConversion, EveryCodeFollowsThePairList)
{
    const std::map<int, int> pairs = CasePairs();
    // No two capitals share a small letter, so turning the list round loses nothing.
    std::map<int, int> lowerToUpper;
    for (auto [upper, lower] : pairs)
        lowerToUpper[lower] = upper;

    for (int c = 0; c < 256; ++c) {
        const auto u = pairs.find(c);
        const auto l = lowerToUpper.find(c);
        // A code without a partner in the asked direction must come back unchanged, so lowering
        // 'a' gives 'a'.
        EXPECT_EQ(ToLower1251(c), u != pairs.end() ? u->second : c) << c;
        EXPECT_EQ(ToUpper1251(c), l != lowerToUpper.end() ? l->second : c) << c;
    }
}

TEST(CaseConversion, TextIsLoweredCharacterByCharacter)
{
    EXPECT_EQ(ToLower1251("HELLO \xCF\xD0\xC8\xC2\xC5\xD2 \xA8!"),
              "hello \xEF\xF0\xE8\xE2\xE5\xF2 \xB8!");
    EXPECT_EQ(ToLower1251(""), "");
}

} // namespace
