// The shared test helpers are checked too: a reference or a comparison that is wrong would let
// faults through every test that leans on it.
#include "ReferenceDecoding.h"
#include "SameText.h"
#include "TestTables.h"
#include "TextComparison.h"
#include "WrapCases.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

// An empty description is the sign for equality, so it must come back for two empty texts as well.
TEST(TextComparison, EqualTextsHaveNoDifference)
{
    EXPECT_EQ(DescribeFirstDifference("", ""), "");
    EXPECT_EQ(DescribeFirstDifference("abc\r\n", "abc\r\n"), "");
    EXPECT_TRUE(SameText(AllNonZeroBytes(), AllNonZeroBytes()));
}

// Messages are searched for a telling part only, which leaves the rest of their wording free. In
// the last case the texts part at byte 72, and the excerpt runs from byte 48 to byte 95: 24 bytes
// before the difference and 24 from it on. Dots mark the ends where text was left out. The zero
// byte is appended as a separate string because it would end a plain literal.
TEST(TextComparison, NamesTheFirstDifferenceAndShowsItsNeighbourhood)
{
    struct Case
    {
        const char* name;
        std::string expected;
        std::string actual;
        const char* says; // a part of the message
    };
    const std::string line = "0123456789abcdefghijklmnopqrstuvwxyz";
    const Case cases[] = {
        {"at the first byte", "xbc", "ybc",
         "differ from byte 0 on (expected 3 bytes, actual 3 bytes)"},
        {"at the last byte", "abc", "abd", "from byte 2 on"},
        {"actual longer", "abc", "abcd", "from byte 3 on (expected 3 bytes, actual 4 bytes)"},
        {"actual shorter", "abcd", "abc", "from byte 3 on (expected 4 bytes, actual 3 bytes)"},
        {"one empty", "", "a", "expected 0 bytes, actual 1 bytes"},
        {"line ends and high bytes escaped", "a\r\n\xFF" + std::string(1, '\0'), "a\r\n\xFE",
         "\"a\\r\\n\\xFF\\x00\""},
        {"far in, only the neighbourhood shown", line + line + "!" + line, line + line + "?" + line,
         "...\"cdefghijklmnopqrstuvwxyz!0123456789abcdefghijklm\"..."},
    };
    for (const Case& c : cases) {
        const std::string message = DescribeFirstDifference(c.expected, c.actual);
        EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
        // SameText takes the actual text first, the other way round from DescribeFirstDifference.
        EXPECT_FALSE(SameText(c.actual, c.expected)) << c.name;
    }
}

TEST(TextComparison, TheMessageStaysShortForHugeTexts)
{
    // 8,388,608 bytes, so the difference at 5,000,000 lies well inside and a message that quoted
    // the whole text would break the limit below.
    const std::string expected(8 << 20, 'a');
    std::string actual = expected;
    actual[5'000'000] = 'b';
    const std::string message = DescribeFirstDifference(expected, actual);
    EXPECT_NE(message.find("from byte 5000000 on"), std::string::npos) << message;
    EXPECT_LT(message.size(), 300u);
}

TEST(ReferenceDecoding, WrapsTheSharedBoundaryCasesAsExpected)
{
    for (const WrapCase& c : WrapCases) {
        // With the identity table, decoding should change nothing, so both ways of wrapping have
        // to give the same result.
        EXPECT_EQ(ReferenceWrap(c.decoded, c.width), c.expected) << c.name;
        EXPECT_EQ(ReferenceDecodeAndWrap(c.decoded, IdentityTable(), c.width), c.expected)
            << c.name;
    }
    SubstitutionTable table = PlainTable();
    table.setEntry('a', "xyz");
    table.setEntry('b', "");
    // The length 4 is given because the text holds a zero byte. Decoding gives "xyz{0}xyz", and
    // width 4 cuts it into "xyz{", "0}xy" and "z": breaks fall inside entries, and the short last
    // line gets its line end too.
    EXPECT_EQ(ReferenceDecodeAndWrap(std::string("ab\0a", 4), table, 4), "xyz{\r\n0}xy\r\nz\r\n");
}

TEST(TestTables, RandomStorableEntriesTakeEveryLengthAndNoLineEnd)
{
    // A fixed seed, so the coverage checked below does not vary from run to run.
    std::mt19937 random(5);
    std::set<std::size_t> lengths;
    std::set<char> bytes;
    for (int i = 0; i < 2000; ++i) {
        const std::string entry = RandomStorableEntry(random, 4);
        lengths.insert(entry.size());
        bytes.insert(entry.begin(), entry.end());
    }
    EXPECT_EQ(lengths, (std::set<std::size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(bytes.count('\r') + bytes.count('\n') + bytes.count('\0'), 0u);
    // 255 non-zero values less CR and LF.
    EXPECT_EQ(bytes.size(), 253u); // every other byte value 1-255 turns up
}

} // namespace
