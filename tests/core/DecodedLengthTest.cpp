/*
 * Checks that the length of a decoded text can be told from its byte counts alone, by comparing
 * DecodedLength with the size of what DecodeAndWrap really makes. Other tests cover the counting
 * itself and lengths too large to build or even to hold in std::size_t.
 */
#include "table/DecodedLength.h"
#include "TestTables.h"
#include "table/Decoding.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

namespace {

TEST(CountBytes, CountsEveryByteWhateverTheLengthsTail)
{
    std::mt19937 random(7);
    // Lengths 0 to 9 include full groups of 2, 4 and 8 bytes and every remainder, in case bytes
    // are counted in groups.
    for (std::size_t length = 0; length <= 9; ++length) {
        std::string text;
        // About a quarter are 0xFF, the last index, which is negative as a signed char and would
        // show a wrong conversion.
        for (std::size_t i = 0; i < length; ++i)
            text += static_cast<char>(random() % 4 == 0 ? 0xFF : random() % 256);
        ByteCounts expected{};
        for (const char c : text)
            ++expected[static_cast<unsigned char>(c)];
        EXPECT_EQ(CountBytes(text), expected) << "length " << length;
    }
}

struct LengthCase
{
    const char* name;
    std::string text;
    std::vector<std::pair<unsigned char, std::string>> entries; // over the plain table
    // Characters per piece; 0 means no wrapping.
    std::size_t width;
};

TEST(DecodedLength, EqualsTheLengthOfTheDecodedText)
{
    std::string allBytes;
    for (int c = 0; c < 256; ++c)
        allBytes += static_cast<char>(c);
    const LengthCase cases[] = {
        {"empty text, width 0", "", {}, 0},
        {"empty text, width 3", "", {}, 3},
        {"plain, width 0", "ab\r\nabc", {}, 0},
        {"seven characters, width 3", "abcdefg", {}, 3},
        {"six characters, width 3: no empty piece", "abcdef", {}, 3},
        {"width 1", "abc", {}, 1},
        {"width wider than the text", "abc", {}, 80},
        {"an entry of three, width 4", "aa", {{'a', "xyz"}}, 4},
        {"an empty entry drops its characters", "a b c", {{' ', ""}}, 2},
        {"everything dropped, width 5", "aaa", {{'a', ""}}, 5},
        {"all byte values, zero through its entry", allBytes, {{0, "{0}"}}, 7},
        {"a long entry", "xaxa", {{'a', std::string(1000, 'q')}}, 80},
        {"line ends through their entries", "\r\n\r\n", {{'\r', ""}, {'\n', "\n\n"}}, 3},
    };
    for (const LengthCase& c : cases) {
        SubstitutionTable table = PlainTable();
        for (const auto& [code, entry] : c.entries)
            table.setEntry(code, entry);
        // Wrapping works on the decoded text: "aa" with 'a' as "xyz" is six characters, which
        // width 4 splits into 4 and 2, through the middle of an entry.
        EXPECT_EQ(DecodedLength(CountBytes(c.text), table, c.width),
                  DecodeAndWrap(c.text, table, c.width).size())
            << c.name;
    }
}

TEST(DecodedLength, ALongPasteIntoACellIsFarAboveTheLimit)
{
    // 1 MiB of source and 32,767 characters in the cell of its commonest letter: 32 GiB.
    ByteCounts counts{};
    // Setting the count by hand avoids building the text.
    counts['a'] = std::size_t{1} << 20;
    SubstitutionTable table = PlainTable();
    table.setEntry('a', std::string(32767, 'x'));
    const std::size_t length = DecodedLength(counts, table, 0);
    EXPECT_EQ(length, (std::size_t{1} << 20) * 32767);
    EXPECT_GT(length, MaxTextBytes);
}

TEST(DecodedLength, ALengthPastTheLargestSizeIsTheLargestSize)
{
    constexpr std::size_t Most = std::numeric_limits<std::size_t>::max();
    ByteCounts counts{};
    // Three bytes for each of these is already past the largest size, so the product must stop
    // there and not wrap round to a small number.
    counts['a'] = Most / 2;
    counts['b'] = 3;
    SubstitutionTable table = PlainTable();
    table.setEntry('a', "xyz");
    EXPECT_EQ(DecodedLength(counts, table, 0), Most);
    // Within the range, but not once CR LF follows every piece of one character.
    table.setEntry('a', "x");
    counts['b'] = 0;
    EXPECT_EQ(DecodedLength(counts, table, 0), Most / 2);
    // Each character now brings two more bytes, so the total is about three times Most / 2.
    EXPECT_EQ(DecodedLength(counts, table, 1), Most);
}

} // namespace
