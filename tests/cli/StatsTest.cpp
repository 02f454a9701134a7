#include "DecoderProcess.h"

#include <gtest/gtest.h>

namespace {

TEST(Stats, CountsEveryByteMostFrequentFirstWithItsEscapedEntry)
{
    const TempFolder folder;
    const std::string input = std::string("b\0a\r\nab\x98\"\\\xC0\x7F\tb\x01", 15);
    const DecoderRun run =
        RunDecoder({{"--stats", "-c", folder.write("t.charset", "097=x\ty\r\n099=unused"),
                     folder.write("in", input)}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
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
                       " 192  0xC0      1    6.67%  \"\xC0\"\n"
                       "15 bytes, 12 distinct values\n");
}

TEST(Stats, AddUpAllInputsIgnoringTheWidth)
{
    const TempFolder folder;
    const std::string first = folder.write("first", "aab");
    const DecoderRun run = RunDecoder({{"--stats", "-w", "1", first, "-", first}, "b"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "byte   hex  count  percent  entry\n"
                       "  97  0x61      4   57.14%  \"a\"\n"
                       "  98  0x62      3   42.86%  \"b\"\n"
                       "7 bytes, 2 distinct values\n");
}

TEST(Stats, OfAnEmptyInputHaveNoRows)
{
    EXPECT_EQ(RunDecoder({{"--stats"}, ""}).out,
              "byte   hex  count  percent  entry\n0 bytes, 0 distinct values\n");
}

TEST(Stats, TheCountColumnWidensForLargeCountsAndSmallSharesKeepTwoDecimals)
{
    const TempFolder folder;
    const std::string input = std::string(123456, 'z') + "q";
    const DecoderRun run =
        RunDecoder({{"--stats", "--buffer-size", "1000", folder.write("in", input)}});
    EXPECT_EQ(run.out, "byte   hex   count  percent  entry\n"
                       " 122  0x7A  123456  100.00%  \"z\"\n"
                       " 113  0x71       1    0.00%  \"q\"\n"
                       "123457 bytes, 2 distinct values\n");
}

TEST(Stats, GoToTheOutputFile)
{
    const TempFolder folder;
    const std::string out = folder.path("stats.txt");
    ASSERT_EQ(RunDecoder({{"--stats", "-o", out}, "a"}).exitCode, 0);
    EXPECT_EQ(ReadFile(out), "byte   hex  count  percent  entry\n"
                             "  97  0x61      1  100.00%  \"a\"\n"
                             "1 bytes, 1 distinct values\n");
}

} // namespace
