/*
 * Checks the text form of a substitution table of 256 entries. WriteCharset gives an entry a line
 * with a three-digit index, '=' and its text, and ReadCharset puts such lines back into a table.
 * Line ends inside an entry clash with this form, so a lone line feed or carriage return is
 * written as an escape, which is undone only under index 10 or 13. FindUnstorableEntries names the
 * entries that would not survive the trip, and the round-trip tests tie the three functions
 * together.
 */
#include "table/CharsetFile.h"
#include "TestTables.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Gives the line at `index`, counted from 0, without its CR LF. It equals the entry's index as
// long as no entry spills over lines. The file must have that many lines: a failed find gives
// npos, and npos + 2 wraps round to 1.
std::string LineOf(const std::string& file, int index)
{
    std::size_t pos = 0;
    for (int i = 0; i < index; ++i)
        pos = file.find("\r\n", pos) + 2;
    return file.substr(pos, file.find("\r\n", pos) - pos);
}

TEST(CharsetWriting, WorkedExampleBytes)
{
    const std::string file = WriteCharset(PlainTable());
    EXPECT_EQ(file.substr(0, 9), "000={0}\r\n");
    EXPECT_EQ(LineOf(file, 10), "010=[10]");
    EXPECT_EQ(LineOf(file, 13), "013=[13]");
    EXPECT_EQ(LineOf(file, 65), "065=A");
    EXPECT_EQ(LineOf(file, 255), "255=\xFF");
    EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
}

TEST(CharsetWriting, EmptyEntryIsIndexAndSeparatorAlone)
{
    SubstitutionTable table = PlainTable();
    table.setEntry(7, "");
    // An empty entry still takes a line, which keeps the following lines at their index.
    EXPECT_EQ(LineOf(WriteCharset(table), 7), "007=");
}

TEST(CharsetWriting, AnEntryOfOneLineEndIsEscapedUnderEveryIndex)
{
    SubstitutionTable table = PlainTable();
    // The writer looks at the text and not at the index, so these escapes will be read back
    // literally, as "[10]" and "[13]".
    table.setEntry(5, "\n");
    table.setEntry(200, "\r");
    const std::string file = WriteCharset(table);
    EXPECT_EQ(LineOf(file, 5), "005=[10]");
    EXPECT_EQ(LineOf(file, 200), "200=[13]");
}

TEST(CharsetReading, WorkedExampleRestoresThreeEntriesAndNothingElse)
{
    SubstitutionTable table;
    const auto written = ReadCharset("000={0}\r\n010=[10]\r\n065=A\r\n", table);
    EXPECT_EQ(table.entry(0), "{0}");
    EXPECT_EQ(table.entry(10), "\n");
    EXPECT_EQ(table.entry(65), "A");
    // The result marks the indexes that the lines addressed, one for each of the three.
    EXPECT_EQ(written.count(), 3u);
    EXPECT_TRUE(written[0] && written[10] && written[65]);
}

struct ReadCase
{
    const char* name;
    std::string file;
    int index;         // the entry to look at
    std::string value; // what it holds afterwards ("#" = untouched)
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class CharsetReadCases : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(CharsetReadCases, SetsTheAddressedEntry)
{
    const ReadCase& c = GetParam();
    SubstitutionTable table;
    // The filler shows whether a line changed an entry it should have left alone.
    for (int i = 0; i < 256; ++i)
        table.setEntry(i, "#");
    ReadCharset(c.file, table);
    EXPECT_EQ(table.entry(c.index), c.value);
}

// The first three characters are the index, the fourth is skipped whatever it is, and the rest is
// the text. So "65=A" has the index text "65=", loses 'A' as its separator and empties entry 65,
// while "12345" puts "5" into entry 123. An index text without a number counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharsetReadCases,
    ::testing::Values(ReadCase{"EscapeOnlyUnderItsOwnIndex", "005=[10]\r\n", 5, "[10]"},
                      ReadCase{"Escape13", "013=[13]", 13, "\r"},
                      ReadCase{"EscapeOfTheOtherCode", "010=[13]", 10, "[13]"},
                      ReadCase{"OnlyLineChangesOneEntry", "065=Z", 65, "Z"},
                      ReadCase{"OnlyLineLeavesOthers", "065=Z", 66, "#"},
                      ReadCase{"TwoDigitIndexOfFourCharacters", "65=A", 65, ""},
                      // Only the first three characters are the index, even when more digits
                      // follow; a line shorter than that is all index.
                      ReadCase{"FourthDigitIsTheSeparator", "0012=x", 1, "=x"},
                      ReadCase{"FourthDigitAddressesNothing", "0012=x", 12, "#"},
                      ReadCase{"IndexOfALongNumber", "12345", 123, "5"},
                      ReadCase{"OneCharacterLineIsAllIndex", "7", 7, ""},
                      ReadCase{"BlankLineEmptiesEntryZero", "\r\n\r\n", 0, ""},
                      ReadCase{"NoNumberLongLineSetsEntryZero", "abc=hello", 0, "hello"},
                      ReadCase{"IndexOf300IsSkipped", "300=x", 0, "#"},
                      ReadCase{"NegativeIndexIsSkipped", "-5=x", 0, "#"},
                      ReadCase{"HexIndex", "$FF=y", 255, "y"},
                      ReadCase{"SeparatorNotExamined", "066:B", 66, "B"},
                      ReadCase{"LastLineWins", "070=a\r\n070=b\r\n", 70, "b"},
                      ReadCase{"LfLineEnds", "065=A\n066=B\n", 66, "B"},
                      ReadCase{"LoneCrLineEnds", "065=A\r066=B\r", 66, "B"},
                      ReadCase{"NulEndsALine", std::string("065=A") + '\0' + "066=B", 65, "A"},
                      ReadCase{"AfterNul", std::string("065=A") + '\0' + "066=B", 66, "B"},
                      ReadCase{"NoTerminatorOnLastLine", "067=last", 67, "last"},
                      ReadCase{"CrLfCrIsTwoLines", "068=a\r\n\r069=b", 69, "b"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CharsetReading, FinalCrLfAddsNoEmptyLine)
{
    SubstitutionTable table;
    // A blank line would empty entry 0, so "keep" survives only if nothing is read after the last
    // CR LF.
    table.setEntry(0, "keep");
    ReadCharset("065=A\r\n", table);
    EXPECT_EQ(table.entry(0), "keep");
}

TEST(CharsetRoundTrip, StorableRandomTablesReadBackAsThemselves)
{
    // The fixed seed gives the same tables on every run, so a failing round can be repeated.
    std::mt19937 random(13);
    for (int round = 0; round < 50; ++round) {
        SubstitutionTable table;
        for (int i = 0; i < 256; ++i)
            table.setEntry(i, RandomStorableEntry(random, 3));
        // Entries 10 and 13 switch between their own line end, which needs the escape, and text
        // that does not.
        table.setEntry(10, round % 2 ? "\n" : "x");
        table.setEntry(13, round % 3 ? "\r" : "");
        // Under index 5 this is plain text and must not turn into a line feed.
        table.setEntry(5, "[10]");
        // Only a table without unstorable entries is promised to come back equal, so this is
        // checked before the trip.
        ASSERT_TRUE(FindUnstorableEntries(table).empty()) << round;
        SubstitutionTable back;
        ReadCharset(WriteCharset(table), back);
        EXPECT_EQ(back, table) << round;
    }
}

TEST(CharsetRoundTrip, TheEntriesThatWouldComeBackDifferentAreFound)
{
    SubstitutionTable table = PlainTable();
    table.setEntry(5, "\n");      // saved as [10], read back literally
    table.setEntry(20, "a\r\nb"); // spills into a further line
    table.setEntry(30, "\r");
    table.setEntry(10, "[10]"); // read back as a line feed
    table.setEntry(13, "[13]");
    table.setEntry(40, "[13]");                 // literal under another index: fine
    table.setEntry(50, std::string("a\0b", 3)); // a NUL ends a line too
    using R = UnstorableReason;
    // The result is ordered by index, not by the order of the calls above, and entry 40 is absent.
    EXPECT_EQ(FindUnstorableEntries(table), (std::vector<UnstorableEntry>{{5, R::LineEnd},
                                                                          {10, R::OwnEscape},
                                                                          {13, R::OwnEscape},
                                                                          {20, R::LineEnd},
                                                                          {30, R::LineEnd},
                                                                          {50, R::LineEnd}}));
    EXPECT_TRUE(FindUnstorableEntries(PlainTable()).empty());

    // Entries 10 and 13 are stored as escapes only when they are exactly their own line end.
    table = PlainTable();
    // Two line feeds are not exactly the one that has an escape, so they would break the line.
    table.setEntry(10, "\n\n");
    // This would be saved as [10], which index 13 does not turn back.
    table.setEntry(13, "\n");
    EXPECT_EQ(FindUnstorableEntries(table),
              (std::vector<UnstorableEntry>{{10, R::LineEnd}, {13, R::LineEnd}}));
}

} // namespace
