#include "DecoderProcess.h"

#include <gtest/gtest.h>

namespace {

struct CharsetCase
{
    const char* name;
    std::string charset;
    std::string input;
    std::string expected;
};

void PrintTo(const CharsetCase& c, std::ostream* os)
{
    *os << c.name;
}

class CharsetOption : public ::testing::TestWithParam<CharsetCase>
{
};

TEST_P(CharsetOption, AppliesTheFileOverThePlainTable)
{
    const CharsetCase& c = GetParam();
    const TempFolder folder;
    const DecoderRun run =
        RunDecoder({{"-c", folder.write("t.charset", c.charset), folder.write("in", c.input)}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.expected);
}

const std::string Zero(1, '\0');

INSTANTIATE_TEST_SUITE_P(
    Cases, CharsetOption,
    ::testing::Values(CharsetCase{"EmptyFileKeepsThePlainTable", "", "A" + Zero, "A{0}"},
                      CharsetCase{"UnaddressedEntriesStayPlain", "065=Z", "AB", "ZB"},
                      CharsetCase{"EscapeUnderItsOwnIndex10", "010=[10]", "\n", "\n"},
                      CharsetCase{"EscapeUnderItsOwnIndex13", "013=[13]", "\r", "\r"},
                      CharsetCase{"EscapeUnderAnotherIndexIsLiteral", "005=[10]\r\n010=[13]",
                                  "\x05\n", "[10][13]"},
                      CharsetCase{"MultiByteAndEmptyEntries", "097=xyz\r\n098=", "abab", "xyzxyz"},
                      CharsetCase{"TwoDigitIndexEmptiesTheEntry", "65=A", "AB", "B"},
                      CharsetCase{"BlankLineEmptiesEntryZero", "\r\n\r\n", "a" + Zero + "b", "ab"},
                      CharsetCase{"NoNumberSetsEntryZero", "abc=hello", Zero, "hello"},
                      CharsetCase{"IndexOf300IsSkipped", "300=x", Zero, "{0}"},
                      CharsetCase{"NegativeIndexIsSkipped", "-5=x", Zero, "{0}"},
                      CharsetCase{"HexIndex", "$FF=y", "\xFF", "y"},
                      CharsetCase{"SeparatorNotExamined", "066:Q", "B", "Q"},
                      CharsetCase{"LastLineWins", "070=a\r\n070=b\r\n", "F", "b"},
                      CharsetCase{"LfLineEnds", "065=X\n066=Y\n", "AB", "XY"},
                      CharsetCase{"LoneCrLineEnds", "065=X\r066=Y\r", "AB", "XY"},
                      CharsetCase{"NulEndsALine",
                                  std::string("065=X\0"
                                              "066=Y",
                                              11),
                                  "AB", "XY"},
                      CharsetCase{"NoTerminatorOnLastLine", "067=last", "C", "last"},
                      CharsetCase{"CrLfCrIsTwoLinesAndABlankOne", "068=a\r\n\r069=b", "DE" + Zero,
                                  "ab"},
                      CharsetCase{"CyrillicEntry", "065=\xC0\xC1", "A", "\xC0\xC1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CharsetOption, ALaterCharsetOptionReplacesAnEarlierOne)
{
    const TempFolder folder;
    const DecoderRun run =
        RunDecoder({{"-c", folder.write("a.charset", "065=1"), "--charset",
                     folder.write("b.charset", "066=2"), folder.write("in", "AB")}});
    EXPECT_EQ(run.out, "A2");
}

TEST(CharsetOption, WidthCountsTheEntriesCharacters)
{
    const TempFolder folder;
    const DecoderRun run = RunDecoder(
        {{"-w", "4", "-c", folder.write("t.charset", "097=xyz"), folder.write("in", "aa")}});
    EXPECT_EQ(run.out, "xyzx\r\nyz\r\n");
}

} // namespace
