/*
 * Runs the decoder program with --stats and compares its report with expected text, nearly all of
 * it character for character, so spacing, row order and rounding are part of what is checked. A
 * report is a table of the byte values that occur, a line of totals, and then a list of the
 * neighbours of each value. Input comes from named files or from the text given as the second
 * initializer of RunDecoder, which is standard input. The tests share only the heading constant,
 * so they can run in any order.
 */
#include "DecoderProcess.h"

#include <gtest/gtest.h>

namespace {

// The leading newline makes the blank line that parts the totals from the neighbours.
const std::string NeighboursHeading =
    "\nneighbours: the bytes most often just before and just after each value, with their counts\n";

TEST(Stats, CountsEveryByteMostFrequentFirstWithItsEscapedEntry)
{
    const TempFolder folder;
    // The length of 15 is given because the text holds a zero byte, at which a constructor from a
    // plain literal would stop after "b".
    const std::string input = std::string("b\0a\r\nab\x98\"\\\xC0\x7F\tb\x01", 15);
    // Code 97 gets an entry holding a real tab, which the report must show escaped as \t. Code 99
    // has an entry but does not occur in the input, so it gets no row.
    const DecoderRun run =
        RunDecoder({{"--stats", "-c", folder.write("t.charset", "097=x\ty\r\n099=unused"),
                     folder.write("in", input)}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Rows go by falling count, then by rising value: 98 occurs 3 times in 15 bytes (20.00%), 97
    // twice, and the values seen once follow from 0 to 192.
    EXPECT_EQ(run.out, "byte   hex  count  percent  entry\n"
                       "  98  0x62      3   20.00%  \"b\"\n"
                       "  97  0x61      2   13.33%  \"x\\ty\"\n"
                       "   0  0x00      1    6.67%  \"{0}\"\n"
                       "   1  0x01      1    6.67%  \"\\x01\"\n"
                       "   9  0x09      1    6.67%  \"\\t\"\n"
                       "  10  0x0A      1    6.67%  \"\\n\"\n"
                       "  13  0x0D      1    6.67%  \"\\r\"\n"
                       "  34  0x22      1    6.67%  \"\\\"\"\n"
                       "  92  0x5C      1    6.67%  \"\\\\\"\n"
                       " 127  0x7F      1    6.67%  \"\\x7F\"\n"
                       " 152  0x98      1    6.67%  \"\\x98\"\n"
                       " 192  0xC0      1    6.67%  \"\xD0\x90\"\n" // А, in the UTF-8 of the locale
                       "15 bytes, 12 distinct values\n" +
                           NeighboursHeading +
                           "  98  0x62  before 0x09 1, 0x61 1; after 0x00 1, 0x01 1, 0x98 1\n"
                           "  97  0x61  before 0x00 1, 0x0A 1; after 0x0D 1, 0x62 1\n"
                           "   0  0x00  before 0x62 1; after 0x61 1\n"
                           "   1  0x01  before 0x62 1; after -\n"
                           "   9  0x09  before 0x7F 1; after 0x62 1\n"
                           "  10  0x0A  before 0x0D 1; after 0x61 1\n"
                           "  13  0x0D  before 0x61 1; after 0x0A 1\n"
                           "  34  0x22  before 0x98 1; after 0x5C 1\n"
                           "  92  0x5C  before 0x22 1; after 0xC0 1\n"
                           " 127  0x7F  before 0xC0 1; after 0x09 1\n"
                           " 152  0x98  before 0x62 1; after 0x22 1\n"
                           " 192  0xC0  before 0x5C 1; after 0x7F 1\n");
}

// Each input is a text of its own: the "b" of one and the "a" of the next are no pair.
TEST(Stats, AddUpAllInputsWithNoPairAcrossTwo)
{
    const TempFolder folder;
    const std::string first = folder.write("first", "aab");
    // The texts are "aab", "b" from standard input and "aab" again; a file named twice counts
    // twice, giving 4 of "a" and 3 of "b". Read as one text, "aabbaab" would put 0x61 and 0x62
    // after "b" instead of "-".
    const DecoderRun run = RunDecoder({{"--stats", first, "-", first}, "b"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "byte   hex  count  percent  entry\n"
                       "  97  0x61      4   57.14%  \"a\"\n"
                       "  98  0x62      3   42.86%  \"b\"\n"
                       "7 bytes, 2 distinct values\n" +
                           NeighboursHeading +
                           "  97  0x61  before 0x61 2; after 0x61 2, 0x62 2\n"
                           "  98  0x62  before 0x61 2; after -\n");
}

// A row names five neighbours on each side at most, the commonest first and ties by value.
TEST(Stats, NameTheFiveCommonestNeighboursOfEachSide)
{
    // Seven values stand before "x" and six after it, so both lists end in "...". The values seen
    // once come in falling order, g down to b, so listing ties by first appearance would fail.
    const DecoderRun run = RunDecoder({{"--stats"}, "gxfxexdxcxbxaxax"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::size_t rows = run.out.find(NeighboursHeading);
    // Must stop the test here: npos plus the heading's size wraps round to a small number, and
    // substr would then start at a wrong place or throw.
    ASSERT_NE(rows, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(rows + NeighboursHeading.size()),
              " 120  0x78  before 0x61 2, 0x62 1, 0x63 1, 0x64 1, 0x65 1, ...; "
              "after 0x61 2, 0x62 1, 0x63 1, 0x64 1, 0x65 1, ...\n"
              "  97  0x61  before 0x78 2; after 0x78 2\n"
              "  98  0x62  before 0x78 1; after 0x78 1\n"
              "  99  0x63  before 0x78 1; after 0x78 1\n"
              " 100  0x64  before 0x78 1; after 0x78 1\n"
              " 101  0x65  before 0x78 1; after 0x78 1\n"
              " 102  0x66  before 0x78 1; after 0x78 1\n"
              " 103  0x67  before -; after 0x78 1\n");
}

TEST(Stats, OfAnEmptyInputHaveNoRows)
{
    // With no rows the neighbours heading is left out too, so the report ends at the totals.
    EXPECT_EQ(RunDecoder({{"--stats"}, ""}).out,
              "byte   hex  count  percent  entry\n0 bytes, 0 distinct values\n");
}

TEST(Stats, TheCountColumnWidensForLargeCountsAndSmallSharesKeepTwoDecimals)
{
    const TempFolder folder;
    // 123456 letters "z" in a row make 123455 pairs. The buffer is far smaller than the input, so
    // a pair lost where one read ends and the next begins would lower that count.
    const std::string input = std::string(123456, 'z') + "q";
    const DecoderRun run =
        RunDecoder({{"--stats", "--buffer-size", "1000", folder.write("in", input)}});
    // The six-digit count makes its column one wider than the word "count", and the heading moves
    // with it. The shares are 99.9992% and 0.0008% before rounding to two decimals.
    EXPECT_EQ(run.out, "byte   hex   count  percent  entry\n"
                       " 122  0x7A  123456  100.00%  \"z\"\n"
                       " 113  0x71       1    0.00%  \"q\"\n"
                       "123457 bytes, 2 distinct values\n" +
                           NeighboursHeading +
                           " 122  0x7A  before 0x7A 123455; after 0x7A 123455, 0x71 1\n"
                           " 113  0x71  before 0x7A 1; after -\n");
}

TEST(Stats, GoToTheOutputFile)
{
    const TempFolder folder;
    const std::string out = folder.path("stats.txt");
    // The file is read only after a successful run. A lone byte has no neighbour on either side,
    // hence "-" twice.
    ASSERT_EQ(RunDecoder({{"--stats", "-o", out}, "a"}).exitCode, 0);
    EXPECT_EQ(ReadFile(out), "byte   hex  count  percent  entry\n"
                             "  97  0x61      1  100.00%  \"a\"\n"
                             "1 bytes, 1 distinct values\n" +
                                 NeighboursHeading + "  97  0x61  before -; after -\n");
}

} // namespace
