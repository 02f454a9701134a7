/*
 * Checks both directions of the table file format: WriteTbl turns a table into UTF-8 text with one
 * CR LF line per entry, and ReadTbl applies such text to an existing table. Reading returns the
 * entries it wrote and the faults it met, by line number, and a bad line does not stop the lines
 * after it. Tests of reading start from a table filled with "#", so an untouched entry can be told
 * from one set to something else. The round trips at the end join the two halves and require the
 * same table back.
 */
#include "table/TblFile.h"
#include "table/CodePages.h"

#include "TestTables.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>

namespace {

using namespace std::string_literals;

// Line `number` (from 0) of a file with CR LF line ends.
std::string LineOf(const std::string& file, int number)
{
    // The file must have more than `number` line ends: a failed find gives npos, and adding 2
    // wraps round to 1, so the text returned would come from the wrong place.
    std::size_t pos = 0;
    for (int i = 0; i < number; ++i)
        pos = file.find("\r\n", pos) + 2;
    return file.substr(pos, file.find("\r\n", pos) - pos);
}

// Gives all the entries one text, which serves as a background against which the entries a reading
// has set stand out.
SubstitutionTable FilledWith(const std::string& text)
{
    SubstitutionTable table;
    for (int c = 0; c < SubstitutionTable::Size; ++c)
        table.setEntry(c, text);
    return table;
}

TEST(TblWriting, PlainTableLines)
{
    const std::string file = WriteTbl(PlainTable());
    struct Line
    {
        int code;
        std::string text;
    };
    // LF alone is written as \x0A because \n in this format stands for the CR LF pair, while a
    // lone CR has the short form \r. Byte 0x98 has no printable character in Windows-1251 and is
    // escaped, whereas 0x80 is a letter and goes out as UTF-8.
    const Line lines[] = {
        {0x00, "00={0}"},      {0x01, "01=\\x01"},
        {0x09, "09=\\t"},      {0x0A, "0A=\\x0A"},
        {0x0D, "0D=\\r"},      {0x1F, "1F=\\x1F"},
        {0x20, "20= "},        {0x41, "41=A"},
        {0x5C, "5C=\\\\"},     {0x7F, "7F=\\x7F"},
        {0x80, "80=\xD0\x82"}, {0x98, "98=\\x98"},
        {0xAB, "AB=\xC2\xAB"}, {0xB9, "B9=\xE2\x84\x96"},
        {0xC0, "C0=\xD0\x90"}, {0xFF, "FF=\xD1\x8F"},
    };
    for (const Line& line : lines)
        EXPECT_EQ(LineOf(file, line.code), line.text) << "entry " << line.code;
    // One line feed per entry proves that no entry's own line break reached the file unescaped,
    // which would shift the lines after it.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 256);
    EXPECT_TRUE(file.ends_with("FF=\xD1\x8F\r\n"));
}

TEST(TblWriting, EscapesInsideLongerEntries)
{
    SubstitutionTable table = PlainTable();
    table.setEntry(1, "a\r\nb");
    // Here LF comes before CR, so the two are no pair and are escaped one by one. In the next
    // entry the first CR stands alone and the second pairs with the LF, giving \r and then \n.
    table.setEntry(2, "\n\r");
    table.setEntry(3, "\r\r\n");
    // This entry is a backslash and the letter n, not a line break. The backslash is doubled on
    // writing, so that reading does not take the two for the escape.
    table.setEntry(4, "\\n");
    table.setEntry(5, "");
    table.setEntry(6, "{06}\xC0");
    const std::string file = WriteTbl(table);
    EXPECT_EQ(LineOf(file, 1), "01=a\\nb");
    EXPECT_EQ(LineOf(file, 2), "02=\\x0A\\r");
    EXPECT_EQ(LineOf(file, 3), "03=\\r\\n");
    EXPECT_EQ(LineOf(file, 4), "04=\\\\n");
    EXPECT_EQ(LineOf(file, 5), "05=");
    EXPECT_EQ(LineOf(file, 6), "06={06}\xD0\x90");
}

struct ReadCase
{
    const char* name;
    std::string file;
    int code;          // the entry to look at
    std::string entry; // what it holds afterwards ("#" = untouched)
    std::vector<TblProblem> problems;
};

// Without this GoogleTest would describe a failing case by its raw bytes; these cases have no name
// generator, so the name printed here is what identifies them.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class TblReadCases : public testing::TestWithParam<ReadCase>
{
};

TEST_P(TblReadCases, SetsTheEntryAndReportsTheLine)
{
    const ReadCase& c = GetParam();
    SubstitutionTable table = FilledWith("#");
    const TblReading reading = ReadTbl(c.file, table);
    EXPECT_EQ(table.entry(c.code), c.entry);
    EXPECT_EQ(reading.problems.kept(), c.problems);
    EXPECT_EQ(reading.problems.total(), c.problems.size());
    // The expected text doubles as the expectation for `written`, so no case may expect an entry
    // to be really set to "#".
    EXPECT_EQ(reading.written[c.code], c.entry != "#");
    EXPECT_EQ(reading.written.count(), c.entry != "#" ? 1u : 0u);
}

using F = TblFault;

// Faults fall into two kinds. A character outside Windows-1251 becomes '?' and the line still
// applies, with one problem for the line naming the first such character, even when two are
// missing as in "a?b?". Any other fault leaves the entry untouched. Some literals are split
// because a hex escape in C++ takes all the hex digits that follow: "\xBF41" would be read as a
// single escape. The NUL case needs the `s` suffix, since a plain literal would end at the zero
// byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, TblReadCases,
    testing::Values(
        ReadCase{"Utf8Letter", "41=\xD0\x91", 0x41, "\xC1", {}},
        ReadCase{"LowerCaseIndex", "c0=x\r\n", 0xC0, "x", {}},
        ReadCase{"EmptyText", "41=", 0x41, "", {}},
        ReadCase{"EqualsSignAsText", "3D==", 0x3D, "=", {}},
        ReadCase{"SpacesKept", "20=  ", 0x20, "  ", {}},
        ReadCase{"ByteOrderMark",
                 "\xEF\xBB\xBF"
                 "41=x",
                 0x41,
                 "x",
                 {}},
        ReadCase{"HashComment", "# 41=x", 0x41, "#", {}},
        ReadCase{"SlashComment", "//41=x", 0x41, "#", {}},
        ReadCase{"BlankLine", " \t", 0x20, "#", {}},
        ReadCase{"CommentIndentedBySpaces", "   # 41=x", 0x41, "#", {}},
        ReadCase{"SlashCommentIndentedByATab", "\t// 41=x", 0x41, "#", {}},
        ReadCase{"EscapeN", "41=a\\nb", 0x41, "a\r\nb", {}},
        ReadCase{"EscapeR", "41=\\r", 0x41, "\r", {}},
        ReadCase{"EscapeT", "41=\\t", 0x41, "\t", {}},
        ReadCase{"EscapeBackslash", "41=\\\\x41", 0x41, "\\x41", {}},
        ReadCase{"EscapeHexLower", "41=\\x0a", 0x41, "\n", {}},
        ReadCase{"EscapeHexUpper",
                 "41=a\\xFFb",
                 0x41,
                 "a\xFF"
                 "b",
                 {}},
        ReadCase{"EscapeHexIsAByteNotUnicode", "41=\\xC0", 0x41, "\xC0", {}},
        ReadCase{"EndMarkerEmpties", "/41", 0x41, "", {}},
        ReadCase{"EndMarkerWithText", "/41=<end>", 0x41, "<end>", {}},
        ReadCase{"NewlineMarker", "*0d", 0x0D, "\r\n", {}},
        ReadCase{"MissingCharacter",
                 "41=a\xC3\xA9"
                 "b\xE4\xB8\xAD",
                 0x41,
                 "a?b?",
                 {{1, F::MissingCharacter, U'\u00E9'}}},
        ReadCase{"C1ControlIsMissing", "41=\xC2\x80", 0x41, "?", {{1, F::MissingCharacter, 0x80}}},
        ReadCase{"SeveralBytes", "8140=x", 0x81, "#", {{1, F::SeveralBytes}}},
        ReadCase{"SeveralBytesEndMarker", "/8140", 0x81, "#", {{1, F::SeveralBytes}}},
        ReadCase{"NoEquals", "41", 0x41, "#", {{1, F::Unreadable}}},
        ReadCase{"OneDigit", "4=x", 0x04, "#", {{1, F::Unreadable}}},
        ReadCase{"ThreeDigits", "041=x", 0x41, "#", {{1, F::Unreadable}}},
        ReadCase{"SpaceBeforeEquals", "41 =x", 0x41, "#", {{1, F::Unreadable}}},
        ReadCase{"LeadingSpace", " 41=x", 0x41, "#", {{1, F::Unreadable}}},
        ReadCase{"NotHex", "G1=x", 0x41, "#", {{1, F::Unreadable}}},
        ReadCase{"NewlineMarkerWithText", "*41=x", 0x41, "#", {{1, F::Unreadable}}},
        ReadCase{"HexEscapeOneDigit", "41=\\x4", 0x41, "#", {{1, F::BadHexEscape}}},
        ReadCase{"HexEscapeNotHex", "41=\\xG0", 0x41, "#", {{1, F::BadHexEscape}}},
        ReadCase{"HexEscapeAtEnd", "41=ab\\x", 0x41, "#", {{1, F::BadHexEscape}}},
        ReadCase{"HexEscapeZero", "41=\\x00", 0x41, "#", {{1, F::ZeroByte}}},
        ReadCase{"NulByte", "41=a\0b"s, 0x41, "#", {{1, F::ZeroByte}}},
        ReadCase{"UnknownEscape", "41=\\q", 0x41, "#", {{1, F::UnknownEscape}}},
        ReadCase{"TrailingBackslash", "41=a\\", 0x41, "#", {{1, F::UnknownEscape}}},
        ReadCase{"Windows1251Byte", "41=\xC1", 0x41, "#", {{1, F::NotUtf8}}},
        ReadCase{"OverlongUtf8", "41=\xC0\x80", 0x41, "#", {{1, F::NotUtf8}}},
        ReadCase{"TruncatedUtf8", "41=\xD0", 0x41, "#", {{1, F::NotUtf8}}}));

TEST(TblReading, ReportsEveryBadLineWithItsNumberAndAppliesTheRest)
{
    SubstitutionTable table = FilledWith("#");
    const std::string file = "# a comment\r\n" // 1
                             "41=A\r\n"        // 2
                             "42 B\n"          // 3: LF alone ends a line
                             "\n"              // 4: blank
                             "43=\\xZZ\r"      // 5: CR alone ends a line
                             "44=\xC3\xA9\r\n" // 6
                             "8140=x\r\n"      // 7
                             "41=a\r\n"        // 8: the last line for an entry wins
                             "45=\\x";         // 9: no line end at the end of the file
    const TblReading reading = ReadTbl(file, table);
    const std::vector<TblProblem> expected = {
        {3, F::Unreadable},   {5, F::BadHexEscape}, {6, F::MissingCharacter, U'\u00E9'},
        {7, F::SeveralBytes}, {9, F::BadHexEscape},
    };
    EXPECT_EQ(reading.problems.kept(), expected);
    EXPECT_EQ(reading.problems.total(), expected.size());
    EXPECT_EQ(table.entry(0x41), "a");
    EXPECT_EQ(table.entry(0x42), "#");
    EXPECT_EQ(table.entry(0x43), "#");
    EXPECT_EQ(table.entry(0x44), "?");
    EXPECT_EQ(table.entry(0x45), "#");
    // Entry 0x41 is set by two lines but counts once, and 0x44 counts although its character was
    // missing; lines with other faults set no mark.
    EXPECT_EQ(reading.written.count(), 2u);
}

TEST(TblReading, CrLfEndsOneLineOnly)
{
    SubstitutionTable table = FilledWith("#");
    const TblReading reading = ReadTbl("41=a\r\n\r\n42=\\x", table);
    ASSERT_EQ(reading.problems.kept().size(), 1u);
    // If CR and LF were counted as separate line ends, the four characters would put the last line
    // at number 5 instead of 3.
    EXPECT_EQ(reading.problems.kept()[0].line, 3);
}

TEST(TblReading, KeepsTheFirstProblemsOfEachFaultAndCountsTheRest)
{
    // Three faults in turn, line after line, and a good line among them all the way.
    const char* const lines[] = {"junk", "41=\\xZZ", "42=\xE3\x81\x82", "43=ok"}; // 42: あ
    // Large enough to pass the number of problems kept per fault many times over, so the totals
    // have to come from counting and not from the size of the list.
    constexpr int Rounds = 100000;
    std::string file;
    for (int round = 0; round < Rounds; ++round) {
        for (const char* line : lines)
            file += std::string(line) + "\n";
    }
    SubstitutionTable table = FilledWith("#");
    const TblReading reading = ReadTbl(file, table);

    constexpr std::size_t Kept = TblProblems::KeptPerFault;
    std::vector<TblProblem> expected;
    for (int round = 0; round < static_cast<int>(Kept); ++round) {
        expected.push_back({4 * round + 1, F::Unreadable});
        expected.push_back({4 * round + 2, F::BadHexEscape});
        expected.push_back({4 * round + 3, F::MissingCharacter, U'\u3042'});
    }
    EXPECT_EQ(reading.problems.kept(), expected);
    EXPECT_EQ(reading.problems.count(F::Unreadable), std::size_t{Rounds});
    EXPECT_EQ(reading.problems.count(F::BadHexEscape), std::size_t{Rounds});
    EXPECT_EQ(reading.problems.count(F::MissingCharacter), std::size_t{Rounds});
    EXPECT_EQ(reading.problems.count(F::SeveralBytes), 0u);
    EXPECT_EQ(reading.problems.total(), std::size_t{3 * Rounds});
    EXPECT_FALSE(reading.problems.empty());
    // The lines past the kept ones still apply.
    EXPECT_EQ(table.entry(0x41), "#");
    EXPECT_EQ(table.entry(0x42), "?");
    EXPECT_EQ(table.entry(0x43), "ok");
}

TEST(TblProblemText, NamesTheLineAndTheCharacter)
{
    EXPECT_EQ(DescribeTblProblem({12, F::BadHexEscape}),
              "line 12: \\x not followed by two hex digits");
    // The third field, the missing character, is used by this fault; the bad hex escape above is
    // described without one.
    EXPECT_EQ(DescribeTblProblem({3, F::MissingCharacter, U'\u00E9'}),
              "line 3: U+00E9 is not in Windows-1251; the entry holds '?' in its place");
}

// Bytes that the escapes and the line ends treat apart come up far more often than at random.
std::string RandomEntry(std::mt19937& random)
{
    static constexpr char Tricky[] = {'\n', '\r', '\t', '\\',   'n',    'x',    '0',    'A',   '=',
                                      '#',  '/',  '*',  '\x98', '\x7F', '\x01', '\xC0', '\xFF'};
    std::uniform_int_distribution<int> length(0, 8);
    // Starts at 1 because the reader refuses a zero byte, so an entry holding one could not come
    // back.
    std::uniform_int_distribution<int> anyByte(1, 255);
    // The bounds are inclusive: 17 one-byte elements give indexes 0 to 16.
    std::uniform_int_distribution<int> tricky(0, sizeof Tricky - 1);
    std::string entry;
    for (int n = length(random); n > 0; --n)
        entry += random() % 2 ? static_cast<char>(anyByte(random)) : Tricky[tricky(random)];
    return entry;
}

TEST(TblRoundTrip, AnyTableReadsBackAsItself)
{
    // A fixed seed makes the generator give the same numbers in each run, so a failing round can
    // be repeated.
    std::mt19937 random(20240611);
    for (int round = 0; round < 500; ++round) {
        SubstitutionTable table;
        for (int c = 0; c < SubstitutionTable::Size; ++c)
            table.setEntry(c, RandomEntry(random));
        SubstitutionTable back = FilledWith("#");
        const TblReading reading = ReadTbl(WriteTbl(table), back);
        // The message is evaluated only when the assertion fails, and then there is a first
        // problem to describe.
        ASSERT_TRUE(reading.problems.empty()) << DescribeTblProblem(reading.problems.kept()[0]);
        // A random entry may itself be "#", which the comparison below could not tell from one
        // that was skipped, so the marks are checked too.
        ASSERT_TRUE(reading.written.all());
        ASSERT_EQ(back, table) << "round " << round;
    }
}

TEST(TblRoundTrip, PlainAndCodePageTables)
{
    std::vector<SubstitutionTable> tables = {PlainTable()};
    for (const CodePageInfo& info : CodePages)
        tables.push_back(CodePageTable(info.codePage));
    for (const SubstitutionTable& table : tables) {
        SubstitutionTable back;
        EXPECT_TRUE(ReadTbl(WriteTbl(table), back).problems.empty());
        EXPECT_EQ(back, table);
    }
}

} // namespace
