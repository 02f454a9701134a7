/*
 * Checks how the decoder chooses, reads and writes its substitution table. A code page given with
 * --table is the base, a file given with -c goes over it, and --write-table saves the result
 * instead of decoding. The extension of a file's name decides between the .tbl and the charset
 * format, for reading as for writing. Tests compare the program's output, messages and exit code
 * with literal text, or with what WriteTbl and WriteCharset give for a table built in the test.
 */
#include "DecoderProcess.h"
#include "TestTables.h"

#include "table/CharsetFile.h"
#include "table/CodePages.h"
#include "table/TblFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const std::string Program = "quillvane-decode: ";

// The six names are the ones the cases of TableOption pass to --table, there in various mixes of
// upper and lower case.
TEST(ListTables, NamesEveryTableAsTableTakesIt)
{
    const DecoderRun run = RunDecoder({{"--list-tables"}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "KOI8-R\nKOI8-U\nCP866\nISO-8859-5\nMAC-CYRILLIC\nWINDOWS-1251\n");
    EXPECT_EQ(run.err, "");
}

struct TableCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    std::string expected;
};

// GoogleTest finds this by argument type and prints the name where it would otherwise dump the
// bytes of the struct.
void PrintTo(const TableCase& c, std::ostream* os)
{
    *os << c.name;
}

class TableOption : public testing::TestWithParam<TableCase>
{
};

TEST_P(TableOption, DecodesThroughTheCodePage)
{
    const TableCase& c = GetParam();
    const DecoderRun run = RunDecoder({c.arguments, c.input});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.expected);
    EXPECT_EQ(run.err, "");
}

// A byte goes through its character: 80 in CP866 is А, which is C0 in Windows-1251. KOI8-U has a
// box-drawing line at 80, which Windows-1251 lacks, so the code itself comes out in braces. In
// LaterTableWins, B0 is А only in ISO-8859-5; CP866 has a shade block there.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableOption,
    testing::Values(
        // KOI8-R "привет"; Windows-1251 gives it back in its own bytes.
        TableCase{
            "Koi8R", {"--table", "KOI8-R"}, "\xD0\xD2\xC9\xD7\xC5\xD4", "\xEF\xF0\xE8\xE2\xE5\xF2"},
        TableCase{"NameInAnyCase", {"--table", "koi8-r"}, "\xC1", "\xE0"},
        TableCase{"Cp866", {"--table=cp866"}, "\x80\xEF", "\xC0\xFF"},
        TableCase{"CharacterWindows1251Lacks", {"--table", "Koi8-U"}, "\x80", "{80}"},
        TableCase{"Windows1251IsPlain",
                  {"--table", "windows-1251"},
                  std::string("a\0\x98", 3),
                  "a{0}\x98"},
        TableCase{"LaterTableWins", {"--table", "cp866", "--table", "iso-8859-5"}, "\xB0", "\xC0"},
        TableCase{"Utf8Output", {"--table", "mac-cyrillic", "--utf8"}, "\x80", "\xD0\x90"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableOption, TheTableFileGoesOverTheCodePage)
{
    const TempFolder folder;
    const DecoderRun run =
        RunDecoder({{"--table", "koi8-r", "-c", folder.write("t.tbl", "C1=x\r\n")}, "\xC1\xC2"});
    // C1 is а in KOI8-R and would give E0, but the file sets it to "x". C2 is not in the file and
    // keeps the code page's б, E1.
    EXPECT_EQ(run.out, "x\xE1");
}

TEST(TblOption, ReadByTheExtensionInAnyCase)
{
    const TempFolder folder;
    // Б in UTF-8 under a hex index; read as a charset file it would set entry 41 to a byte.
    const std::string tbl = "41=\xD0\x91\r\n";
    for (const std::string name : {"t.tbl", "T.TBL"}) {
        const DecoderRun run = RunDecoder({{"-c", folder.write(name, tbl)}, "AB)"});
        EXPECT_EQ(run.exitCode, 0);
        // The literal is split because "B" is a hex digit and would be taken into the escape
        // before it.
        EXPECT_EQ(run.out, "\xC1"
                           "B)")
            << name;
        EXPECT_EQ(run.err, "") << name;
    }
    // Hex 41 is "A" but decimal 41 is ")", so the same line read as a charset file changes another
    // entry.
    const DecoderRun asCharset = RunDecoder({{"-c", folder.write("t.txt", tbl)}, ")"});
    EXPECT_EQ(asCharset.out, "\x91");
}

TEST(TblOption, LinesNotUnderstoodGoToStandardErrorAndTheRestApplies)
{
    const TempFolder folder;
    const std::string path = folder.write("t.tbl", "# a table\r\n"
                                                   "41=a\\nb\r\n"
                                                   "42 = c\r\n"
                                                   "43=\\x4\r\n"
                                                   "44=\xC3\xA9\r\n"
                                                   "8140=d\r\n"
                                                   "*45\r\n");
    const DecoderRun run = RunDecoder({{"-c", path}, "ABCDE"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "a\r\nbBC?\r\n");
    const std::string prefix = Program + "warning: '" + path + "', line ";
    EXPECT_EQ(run.err, prefix + "3: not understood: neither XX=text, /XX, *XX nor a comment\n" +
                           prefix + "4: \\x not followed by two hex digits\n" + prefix +
                           "5: U+00E9 is not in Windows-1251; the entry holds '?' in its place\n" +
                           prefix +
                           "6: names several bytes; a table has entries for single bytes only\n");
}

TEST(TblOption, AFileOfBadLinesListsTheFirstTwentyAndCountsTheRest)
{
    const TempFolder folder;
    std::string file;
    for (int line = 1; line <= 1000; ++line)
        file += line % 2 == 0 ? "junk\r\n" : "41=\\q\r\n";
    file += "42=b\r\n";
    const std::string path = folder.write("t.tbl", file);
    const DecoderRun run = RunDecoder({{"-c", path}, "AB"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "Ab");

    const std::string prefix = Program + "warning: '" + path + "', ";
    std::string expected;
    for (int line = 1; line <= 20; ++line) {
        expected += prefix + "line " + std::to_string(line) +
                    (line % 2 == 0
                         ? ": not understood: neither XX=text, /XX, *XX nor a comment\n"
                         : ": a backslash not followed by n, r, t, \\ or x (write \\\\ for one)\n");
    }
    // 1000 bad lines less the 20 listed. This message stands for many lines, so it has no line
    // number.
    expected += prefix + "... and 980 more\n";
    EXPECT_EQ(run.err, expected);
}

TEST(WriteTable, WritesTheTableInForceByTheExtension)
{
    const TempFolder folder;
    const std::string tbl = folder.write("t.tbl", "41=\xD0\x91\r\n0A=\\n\r\n");
    // The table expected from KOI8-R with the file over it: 41 is Б, C1 in Windows-1251, and \n in
    // a .tbl stands for CR LF.
    SubstitutionTable koi8 = CodePageTable(CodePage::Koi8R);
    koi8.setEntry(0x41, "\xC1");
    koi8.setEntry(0x0A, "\r\n");

    struct Written
    {
        std::vector<std::string> arguments;
        std::string name;
        std::string bytes;
    };
    // A name ending in .tbl, in either case, gives a .tbl file; .charset and .txt both give a
    // charset file.
    const Written cases[] = {
        {{}, "plain.tbl", WriteTbl(PlainTable())},
        {{}, "plain.charset", WriteCharset(PlainTable())},
        {{}, "PLAIN.TBL", WriteTbl(PlainTable())},
        {{}, "plain.txt", WriteCharset(PlainTable())},
        {{"--table", "koi8-r", "-c", tbl}, "koi8.tbl", WriteTbl(koi8)},
    };
    for (const Written& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--write-table", folder.path(c.name)});
        // Standard input has text to decode, so the empty output checked below shows that writing
        // a table takes the place of decoding.
        const DecoderRun run = RunDecoder({arguments, "stdin must not be read"});
        EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_EQ(ReadFile(folder.path(c.name)), c.bytes) << c.name;
    }
}

TEST(WriteTable, ATblItWroteReadsBackAsTheSameFile)
{
    const TempFolder folder;
    ASSERT_EQ(
        RunDecoder({{"--table", "iso-8859-5", "--write-table", folder.path("a.tbl")}}).exitCode, 0);
    // No --table this time: the file goes over the plain table, so the two files can match only if
    // the first one names each entry that differs from it.
    ASSERT_EQ(
        RunDecoder({{"-c", folder.path("a.tbl"), "--write-table", folder.path("b.tbl")}}).exitCode,
        0);
    EXPECT_EQ(ReadFile(folder.path("b.tbl")), ReadFile(folder.path("a.tbl")));
    EXPECT_EQ(ReadFile(folder.path("a.tbl")), WriteTbl(CodePageTable(CodePage::Iso8859_5)));
}

TEST(WriteTable, ACharsetFileThatCannotHoldTheTableIsRefused)
{
    const TempFolder folder;
    // Entry 05 is a lone LF and entry 14 has a CR LF inside. The indexes are hex here but decimal
    // in the message, where 14 becomes 20.
    const std::string tbl = folder.write("lf.tbl", "05=\\x0A\r\n14=a\\nb\r\n");
    folder.write("old.charset", "old");
    for (const std::string name : {"old.charset", "new.charset", "new"}) {
        const DecoderRun run = RunDecoder({{"-c", tbl, "--write-table", folder.path(name)}});
        EXPECT_EQ(run.exitCode, 1) << name;
        EXPECT_EQ(run.err, Program + "cannot write '" + folder.path(name) +
                               "': a charset file cannot hold entries 5, 20 (a line break "
                               "inside, or [10] in 10 and [13] in 13); a name ending in .tbl "
                               "writes a .tbl file, which holds any table\n")
            << name;
    }
    // The refusal comes without a trace: the old file keeps its text, and neither the new names
    // nor any temporary file appear.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"lf.tbl", "old.charset"}));
    EXPECT_EQ(ReadFile(folder.path("old.charset")), "old");
}

TEST(WriteTable, ADeviceIsWrittenAsItIs)
{
    // /dev/stdout leads to the pipe the output is read from; /dev/null stays a device.
    const DecoderRun toStdout = RunDecoder({{"--write-table", "/dev/stdout"}});
    EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, WriteCharset(PlainTable()));
    const DecoderRun toNull = RunDecoder({{"--write-table", "/dev/null"}});
    EXPECT_EQ(toNull.exitCode, 0) << toNull.err;
    struct stat info = {};
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    // Would be false if a regular file had been put in the device's place.
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(WriteTable, AFailedWriteLeavesNothing)
{
    const TempFolder folder;
    // The folder "gone" does not exist. The message names the path as it was given, and the folder
    // must not be created on the way.
    const DecoderRun run = RunDecoder({{"--write-table", folder.path("gone/t.tbl")}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, Program + "cannot write '" + folder.path("gone/t.tbl") +
                           "': No such file or directory\n");
    EXPECT_TRUE(folder.names().empty());
}

} // namespace
