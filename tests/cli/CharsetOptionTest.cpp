#include "DecodeCase.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class CharsetOption : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(CharsetOption, AppliesTheFileOverThePlainTable)
{
    const DecoderRun run = RunDecodeCase(GetParam());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, GetParam().expected);
}

const std::string Zero(1, '\0');

// How a charset file's lines are read is the core's, and its tests hold every rule of it; these
// rows are what the decoder itself could break on the way: starting from the plain table,
// reading the file's bytes whole (line ends, a zero byte, a last line without its end), and
// decoding through the entries it sets, line ends among them.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharsetOption,
    ::testing::Values(
        DecodeCase{"EmptyFileKeepsThePlainTable", "", "A" + Zero, 0, 4096, "A{0}"},
        DecodeCase{"UnaddressedEntriesStayPlain", "065=Z", "AB", 0, 4096, "ZB"},
        DecodeCase{"EscapeUnderAnotherIndexIsLiteral", "005=[10]\r\n010=[13]", "\x05\n", 0, 4096,
                   "[10][13]"},
        DecodeCase{"MultiByteAndEmptyEntries", "097=xyz\r\n098=", "abab", 0, 4096, "xyzxyz"},
        // A blank line reads as the line of entry 0, empty, as the window's opening reads it.
        DecodeCase{"BlankLineEmptiesEntryZero", "\r\n\r\n", "a" + Zero + "b", 0, 4096, "ab"},
        DecodeCase{"LoneCrLineEnds", "065=X\r066=Y\r", "AB", 0, 4096, "XY"},
        DecodeCase{"NulEndsALine", "065=X" + Zero + "066=Y", "AB", 0, 4096, "XY"},
        DecodeCase{"NoTerminatorOnLastLine", "067=last", "C", 0, 4096, "last"},
        DecodeCase{"CyrillicEntry", "065=\xC0\xC1", "A", 0, 4096, "\xC0\xC1"}),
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

TEST(CharsetOption, Utf8CharsetIsReadAsWindows1251WithOneWarning)
{
    const TempFolder folder;
    const std::string charset = folder.write("u.charset", "065=\xD0\x91\r\n066=\xD0\x92\r\n");
    const DecoderRun run = RunDecoder({{"-c", charset, folder.write("in", "AB")}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "\xD0\x91\xD0\x92");
    EXPECT_EQ(run.err, "quillvane-decode: warning: '" + charset +
                           "' looks like UTF-8, but a charset file is read as Windows-1251\n");
}

TEST(CharsetOption, Windows1251CharsetGivesNoWarning)
{
    const TempFolder folder;
    const DecoderRun run = RunDecoder(
        {{"-c", folder.write("w.charset", "065=\xC1\r\n066=\xC2"), folder.write("in", "AB")}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "\xC1\xC2");
    EXPECT_EQ(run.err, "");
}

TEST(CharsetOption, TableAndInputMayBePipes)
{
    // As a shell hands them over: `quillvane-decode -c <(cmd) <(cmd)`.
    const TempFolder folder;
    const std::string out = folder.path("out");
    const std::string command = "bash -c '" + std::string(QUILLVANE_DECODE) +
                                " -c <(printf 065=Z) <(printf AB) > " + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(out), "ZB");
}

} // namespace
