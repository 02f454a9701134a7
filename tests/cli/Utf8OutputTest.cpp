/*
 * Checks that --utf8 gives the Windows-1251 result turned into UTF-8, with the line breaks after
 * the same characters. Literal cases pin down single points, and a random text is compared with
 * DecodeAndWrap followed by ConvertWindows1251ToUtf8 for several buffer sizes and widths. The last
 * two tests cover the width count across files and the entries shown by --stats.
 */
#include "DecodeCase.h"
#include "SameText.h"
#include "TestTables.h"
#include "table/CharsetFile.h"
#include "table/Decoding.h"
#include "table/Utf8Table.h"

#include <gtest/gtest.h>

#include <random>

namespace {

const std::string NeighboursHeading =
    "\nneighbours: the bytes most often just before and just after each value, with their counts\n";

class Utf8Output : public ::testing::TestWithParam<DecodeCase>
{
};

// In WidthCountsTheEntriesCharacters, "A" stands for АБ, so "AA" gives АБАБ. Width 3 cuts after
// АБА, which is six bytes of UTF-8 and falls inside the second entry.
TEST_P(Utf8Output, IsTheUtf8OfTheWindows1251Result)
{
    const DecoderRun run = RunDecodeCase(GetParam(), {"--utf8"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, GetParam().expected);
}

// А Б В: D0 90, D0 91, D0 92.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Output,
    ::testing::Values(
        DecodeCase{"TwoAndThreeByteCharacters", "", "a\xC0\xE1\xA8\x88\x98\xB9", 0, 4096,
                   "a\xD0\x90\xD0\xB1\xD0\x81\xE2\x82\xAC\xC2\x98\xE2\x84\x96"},
        DecodeCase{"ZeroByteEntry", "", std::string("\0", 1), 0, 4096, "{0}"},
        DecodeCase{"WidthCountsCharactersNotBytes", "", "\xC0\xC1\xC2", 2, 4096,
                   "\xD0\x90\xD0\x91\r\n\xD0\x92\r\n"},
        DecodeCase{"WidthCountsTheEntriesCharacters", "065=\xC0\xC1", "AA", 3, 4096,
                   "\xD0\x90\xD0\x91\xD0\x90\r\n\xD0\x91\r\n"},
        DecodeCase{"CrLfStaysAsItIs", "", "\xC0\r\n\xC1", 2, 4096, "\xD0\x90\r\r\n\n\xD0\x91\r\n"},
        DecodeCase{"OneByteReadsWithWidth", "", "\xC0\xC1\xC2\xC3\xC4", 2, 1,
                   "\xD0\x90\xD0\x91\r\n\xD0\x92\xD0\x93\r\n\xD0\x94\r\n"},
        DecodeCase{"OneByteReadsWithoutWidth", "", "\xC0\xC1", 0, 1, "\xD0\x90\xD0\x91"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Output, CutsWhereWindows1251OutputIsCutForAnyBufferAndWidth)
{
    std::mt19937 random(65001);
    SubstitutionTable table = PlainTable();
    // Entries of three characters, of none, and of one- and two-byte characters mixed, so that
    // input bytes, characters and output bytes all differ in number.
    table.setEntry('a', "\xC0\xC1\xC2");
    table.setEntry('b', "");
    table.setEntry(0xE0, "x\xFFy");
    std::string text;
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 600; ++i)
        text += static_cast<char>(byte(random));
    const TempFolder folder;
    // The program gets the table as a file, which works because none of the entries set above has
    // a line break inside.
    const std::string charset = folder.write("t.charset", WriteCharset(table));
    const std::string input = folder.write("in", text);
    // With a buffer of 1 or 3, line ends and entries seldom line up with the reads; the expected
    // text is made from the whole input at once.
    for (std::size_t buffer : {1u, 3u, 4096u}) {
        for (std::size_t width : {0u, 1u, 3u, 80u}) {
            const DecoderRun run =
                RunDecoder({{"--utf8", "--buffer-size", std::to_string(buffer), "-w",
                             std::to_string(width), "-c", charset, input}});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_TRUE(
                SameText(run.out, ConvertWindows1251ToUtf8(DecodeAndWrap(text, table, width))))
                << "buffer " << buffer << " width " << width;
        }
    }
}

TEST(Utf8Output, TheWidthCountStartsAfreshWithEachFile)
{
    const TempFolder folder;
    const DecoderRun run = RunDecoder(
        {{"--utf8", "-w", "2", folder.write("a", "\xC0\xC1\xC2"), folder.write("b", "\xC3")}});
    // The first file ends with В alone on its line. A count carried over would put Г next to it.
    EXPECT_EQ(run.out, "\xD0\x90\xD0\x91\r\n\xD0\x92\r\n\xD0\x93\r\n");
}

TEST(Utf8Output, StatsShowTheEntriesInUtf8StillEscaped)
{
    const TempFolder folder;
    const DecoderRun run =
        RunDecoder({{"--stats", "--utf8", "-c", folder.write("t.charset", "065=\xC0\t"),
                     folder.write("in", "AA\x98\xC1")}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The entry of 65 is А and a tab: the letter is converted, the tab stays an escape. Byte 98 is
    // shown as \x98, although decoding with --utf8 writes it as C2 98. Counts and neighbours are
    // still those of the input bytes.
    EXPECT_EQ(run.out, "byte   hex  count  percent  entry\n"
                       "  65  0x41      2   50.00%  \"\xD0\x90\\t\"\n"
                       " 152  0x98      1   25.00%  \"\\x98\"\n"
                       " 193  0xC1      1   25.00%  \"\xD0\x91\"\n"
                       "4 bytes, 3 distinct values\n" +
                           NeighboursHeading +
                           "  65  0x41  before 0x41 1; after 0x41 1, 0x98 1\n"
                           " 152  0x98  before 0x41 1; after 0xC1 1\n"
                           " 193  0xC1  before 0x98 1; after -\n");
}

} // namespace
