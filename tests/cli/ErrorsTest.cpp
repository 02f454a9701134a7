/*
 * Checks how the decoder fails: the exit status, the exact line on standard error, and what is
 * left of the output file and its folder. Usage errors must give status 2, failures to read, write
 * or get memory status 1. Most tests lay out files in a TempFolder, run the program through
 * RunDecoder and compare whole messages, so a change of wording in the program has to be made here
 * too. Tables of cases feed the parameterized tests, and the rest build conditions of their own,
 * such as a full device, a file size limit or a sparse file.
 */
#include "DecoderProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const std::string Program = "quillvane-decode: ";

// One command line the decoder must refuse before doing any work.
struct UsageCase
{
    const char* name;
    std::vector<std::string> arguments;
    std::string message; // the error line without the program name and the pointer to --help
};

// GoogleTest finds this by the argument's type and prints the case's name with a failure. Without
// it the report would show the raw bytes of the struct. The other case types here have one for the
// same reason.
void PrintTo(const UsageCase& c, std::ostream* os)
{
    *os << c.name;
}

class UsageErrors : public ::testing::TestWithParam<UsageCase>
{
};

// Compares the whole of standard error, so a second line or a missing pointer to --help fails as
// well.
TEST_P(UsageErrors, ExitWithTwoAndOneLineNamingTheArgument)
{
    const UsageCase& c = GetParam();
    // The text is there to be noticed: a decoder that went on after the error would have something
    // to write to standard output.
    const DecoderRun run = RunDecoder({c.arguments, "stdin must not be read"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, Program + c.message + " (see --help)\n");
    EXPECT_EQ(run.out, "");
}

// Number cases sit just outside their range where they can: 81 and -1 for 0 to 80, 0 and 67108865
// for 1 to 67108864. A missing value names the option as typed ('-w'), while the clashes between
// options use the long name, so "-w 5 --stats" is reported as "--width". The last argument makes
// each case's name part of its test's name, so names must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrors,
    ::testing::Values(
        UsageCase{
            "WidthAbove80", {"-w", "81"}, "width must be a whole number from 0 to 80, not '81'"},
        UsageCase{"UnknownTable",
                  {"--table", "koi8"},
                  "unknown table 'koi8'; the tables are KOI8-R, KOI8-U, CP866, ISO-8859-5, "
                  "MAC-CYRILLIC and WINDOWS-1251, or another name iconv gives them"},
        UsageCase{"WidthWithEncode",
                  {"--encode", "-w", "8"},
                  "--width does not go with --encode: the text is not cut"},
        UsageCase{
            "NegativeWidth", {"-w", "-1"}, "width must be a whole number from 0 to 80, not '-1'"},
        UsageCase{"WidthWithTrailingLetters",
                  {"--width=8x"},
                  "width must be a whole number from 0 to 80, not '8x'"},
        UsageCase{"EmptyWidth", {"--width="}, "width must be a whole number from 0 to 80, not ''"},
        UsageCase{"HugeWidth",
                  {"-w99999999999999999999999"},
                  "width must be a whole number from 0 to 80, not '99999999999999999999999'"},
        UsageCase{"WidthWithoutValue", {"-w"}, "option '-w' needs a value"},
        UsageCase{"OutputWithoutValue", {"in", "--output"}, "option '--output' needs a value"},
        UsageCase{"UnknownOption", {"--utf-8"}, "unknown option '--utf-8'"},
        UsageCase{"UnknownShortOption", {"-x"}, "unknown option '-x'"},
        UsageCase{"ZeroBufferSize",
                  {"--buffer-size", "0"},
                  "buffer size must be a whole number from 1 to 67108864, not '0'"},
        UsageCase{"BufferSizeTooLarge",
                  {"--buffer-size=67108865"},
                  "buffer size must be a whole number from 1 to 67108864, not '67108865'"},
        UsageCase{
            "NoThreads", {"-j", "0"}, "threads must be a whole number from 1 to 1024, not '0'"},
        UsageCase{"TooManyThreads",
                  {"--jobs=1025"},
                  "threads must be a whole number from 1 to 1024, not '1025'"},
        UsageCase{"ErrorBeforeHelp", {"--bogus", "--help"}, "unknown option '--bogus'"},
        // Two commands in one run: one of the outputs asked for would not be made.
        UsageCase{"EncodeAfterGuessTable",
                  {"--guess-table", "x.tbl", "--encode"},
                  "--encode does not go with --guess-table"},
        UsageCase{"WriteTableAfterStats",
                  {"--stats", "--write-table=t.tbl"},
                  "--write-table does not go with --stats"},
        UsageCase{"DetectAfterListTables",
                  {"--list-tables", "--detect"},
                  "--detect does not go with --list-tables"},
        UsageCase{
            "CribWithEncode", {"--encode", "--crib", "word"}, "--crib does not go with --encode"},
        UsageCase{
            "CribWithDetect", {"--crib", "word", "--detect"}, "--crib does not go with --detect"},
        // An option that does nothing in the command chosen would be silently left out.
        UsageCase{"SeedWhenDecoding", {"--seed", "2"}, "--seed does nothing when decoding"},
        UsageCase{"LanguageWithCrib",
                  {"--crib", "word", "--language", "ru"},
                  "--language does nothing with --crib"},
        UsageCase{"LanguageWithDetect",
                  {"--detect", "--language", "ru"},
                  "--language does nothing with --detect"},
        UsageCase{"CribStepsWithoutCrib",
                  {"--guess-table", "x.tbl", "--crib-steps"},
                  "--crib-steps does nothing without --crib"},
        UsageCase{"WidthWithDetect", {"--detect", "-w", "5"}, "--width does nothing with --detect"},
        UsageCase{"WidthWithStats", {"-w", "5", "--stats"}, "--width does nothing with --stats"},
        UsageCase{"WidthWithGuessTable",
                  {"--guess-table", "x.tbl", "-w0"},
                  "--width does nothing with --guess-table"},
        UsageCase{"TableFileWithDetect",
                  {"--detect", "-c", "t.tbl"},
                  "--charset does nothing with --detect"},
        UsageCase{"OutputWithGuessTable",
                  {"--guess-table", "x.tbl", "-o", "y"},
                  "--output does nothing with --guess-table"},
        UsageCase{"JobsWithEncode", {"--encode", "-j", "2"}, "--jobs does nothing with --encode"},
        UsageCase{"Utf8WithWriteTable",
                  {"--write-table", "t.tbl", "--utf8"},
                  "--utf8 does nothing with --write-table"},
        UsageCase{"TableWithListTables",
                  {"--list-tables", "--table", "cp866"},
                  "--table does nothing with --list-tables"}),
    [](const auto& info) { return std::string(info.param.name); });

// Arguments count in their order: --help comes first here, so --bogus after it is not reported.
// The case ErrorBeforeHelp above has them the other way round and expects the error.
TEST(HelpAndVersion, GoToStandardOutputAndExitWithZero)
{
    const DecoderRun help = RunDecoder({{"--help", "--bogus"}});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: quillvane-decode ")) << help.out;
    EXPECT_EQ(help.err, "");
    // It fits a terminal of 80 columns (the help is ASCII: a byte a column).
    std::size_t lineStart = 0;
    // lineStart is the first byte after the previous newline, so end - lineStart is the line's
    // length without its newline, and a line of exactly 80 passes.
    for (std::size_t end = help.out.find('\n'); end != std::string::npos;
         lineStart = end + 1, end = help.out.find('\n', lineStart))
        EXPECT_LE(end - lineStart, 80u) << help.out.substr(lineStart, end - lineStart);
    const DecoderRun version = RunDecoder({{"--version"}});
    EXPECT_EQ(version.exitCode, 0);
    // QUILLVANE_VERSION must be a string literal, since it is joined to its neighbours at compile
    // time.
    EXPECT_EQ(version.out, "quillvane-decode " QUILLVANE_VERSION "\n");
}

// A command line that names a file the decoder cannot read. The cases are built before any test's
// folder exists, so paths in it are written with "@" and filled in by FileErrors::Expand.
struct ReadFailureCase
{
    const char* name;
    std::vector<std::string> arguments; // "@x" is the path of x in the test's folder
    std::string message;                // likewise
};

void PrintTo(const ReadFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

// GoogleTest makes a new fixture object for each case, so each one starts with a fresh folder
// holding the same three entries and cannot see what another left behind.
class FileErrors : public ::testing::TestWithParam<ReadFailureCase>
{
protected:
    // Puts the folder's path in place of every "@". The arguments and the expected message go
    // through the same replacement, so the paths in them agree byte for byte.
    std::string Expand(std::string text) const
    {
        // path("") ends with a separator, so "@good" becomes the folder's path, a slash and
        // "good".
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
            text.replace(at, 1, m_folder.path(""));
        return text;
    }

    // Sets up one readable file, one earlier output and one folder to be misused as a file. The
    // test's final listing must be changed along with these.
    void SetUp() override
    {
        m_folder.write("good", "text");
        m_folder.write("OUT", "previous");
        std::filesystem::create_directory(m_folder.path("folder"));
    }

    TempFolder m_folder;
};

// The earlier output must survive even when readable inputs come before the bad one, as in
// MissingInputAfterAGoodOne: two good files are not enough to replace it.
TEST_P(FileErrors, ExitWithOneNamingTheFileAndLeaveOutUntouched)
{
    const ReadFailureCase& c = GetParam();
    // The output option goes first, so that each case only has to give what follows it.
    std::vector<std::string> arguments = {"-o", m_folder.path("OUT")};
    for (const std::string& argument : c.arguments)
        arguments.push_back(Expand(argument));
    const DecoderRun run = RunDecoder({arguments});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, Program + Expand(c.message) + "\n");
    EXPECT_EQ(ReadFile(m_folder.path("OUT")), "previous");
    // No fourth name may appear: a temporary file left beside OUT would show up here.
    EXPECT_EQ(m_folder.names(), (std::vector<std::string>{"OUT", "folder", "good"}));
}

// The part after the colon is the system's own text for the error. StatsOfAMissingInput checks
// that --stats reports a missing input just as decoding does.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileErrors,
    ::testing::Values(ReadFailureCase{"MissingInput",
                                      {"@missing.txt"},
                                      "cannot read '@missing.txt': No such file or directory"},
                      ReadFailureCase{"MissingInputAfterAGoodOne",
                                      {"@good", "@good", "@missing.txt"},
                                      "cannot read '@missing.txt': No such file or directory"},
                      ReadFailureCase{"FolderAsInput",
                                      {"@good", "@folder"},
                                      "cannot read '@folder': Is a directory"},
                      ReadFailureCase{"MissingTable",
                                      {"-c", "@none.charset", "@good"},
                                      "cannot read '@none.charset': No such file or directory"},
                      ReadFailureCase{"FolderAsTable",
                                      {"-c", "@folder", "@good"},
                                      "cannot read '@folder': Is a directory"},
                      ReadFailureCase{"StatsOfAMissingInput",
                                      {"--stats", "@good", "@missing.txt"},
                                      "cannot read '@missing.txt': No such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });

// With a width of 2, "abc" becomes "ab" and "c", each ended by CR LF: 7 bytes. The earlier
// contents are longer, so writing over them without cutting the file would leave a tail that the
// comparison catches.
TEST(OutputFile, ReplacesThePreviousFileAndLeavesNothingElse)
{
    const TempFolder folder;
    const std::string out = folder.write("OUT", "previous contents, longer");
    const DecoderRun run = RunDecoder({{"-w", "2", "-o", out, folder.write("in", "abc")}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFile(out), "ab\r\nc\r\n");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"OUT", "in"}));
}

// If the output were emptied before the input was read, there would be no "abc" left to decode.
TEST(OutputFile, MayBeOneOfTheInputs)
{
    const TempFolder folder;
    const std::string file = folder.write("text", "abc");
    ASSERT_EQ(RunDecoder({{"-w", "1", "-o", file, file}}).exitCode, 0);
    EXPECT_EQ(ReadFile(file), "a\r\nb\r\nc\r\n");
}

// Both paths are bad on purpose. The message names the output, which shows that it is tried before
// the input is looked at.
TEST(OutputFile, InAMissingFolderIsAnErrorAndNoInputIsRead)
{
    const TempFolder folder;
    const std::string out = folder.path("none/OUT");
    const DecoderRun run = RunDecoder({{"-o", out, folder.path("missing input")}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, Program + "cannot write '" + out + "': No such file or directory\n");
}

// The folder that holds OUT can be written to, so nothing stands in the way until the finished
// file is to take the name OUT. The folder of that name has to stay, and the listing must show
// nothing new beside it.
TEST(OutputFile, AFolderInTheWayFailsAtTheEndAndLeavesNoTemporary)
{
    const TempFolder folder;
    std::filesystem::create_directories(folder.path("OUT/inner"));
    const DecoderRun run = RunDecoder({{"-o", folder.path("OUT"), folder.write("in", "abc")}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, Program + "cannot write '" + folder.path("OUT") + "': Is a directory\n");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"OUT", "in"}));
}

// /dev/full can be opened like any file but fails each write with "No space left on device". With
// three bytes of input, a program that buffers its output may meet the error only when it flushes
// at the end, so that last step has to be checked too.
TEST(StandardOutput, AFullDeviceIsAWriteError)
{
    const TempFolder folder;
    // The fields in order: the arguments, an empty standard input, and the path standard output
    // goes to.
    const DecoderRun run = RunDecoder({{folder.write("in", "abc")}, "", "/dev/full"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, Program + "cannot write standard output: No space left on device\n");
}

// A command whose output goes to a full device, and the name its error message gives that output.
struct FullOutputCase
{
    const char* name;
    std::vector<std::string> arguments; // before the input file
    std::string written;                // how the message names the output
};

void PrintTo(const FullOutputCase& c, std::ostream* os)
{
    *os << c.name;
}

class FullOutput : public ::testing::TestWithParam<FullOutputCase>
{
};

// Every command's output is checked: into /dev/full each one fails with exit status 1 and one
// line, the ones that only tell something (--help, --version, --list-tables) as well.
TEST_P(FullOutput, IsAWriteErrorOfOneLine)
{
    // Every command gets the same input file as its last argument, including those that only print
    // something about the program.
    const FullOutputCase& c = GetParam();
    const TempFolder folder;
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back(folder.write("in", "abc"));
    const DecoderRun run = RunDecoder({arguments, "", "/dev/full"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, Program + "cannot write " + c.written + ": No space left on device\n");
}

// WriteTable is the one case that takes its output as a path, so its message quotes '/dev/stdout'
// where the others say "standard output".
INSTANTIATE_TEST_SUITE_P(
    Commands, FullOutput,
    ::testing::Values(FullOutputCase{"Help", {"--help"}, "standard output"},
                      FullOutputCase{"Version", {"--version"}, "standard output"},
                      FullOutputCase{"ListTables", {"--list-tables"}, "standard output"},
                      FullOutputCase{
                          "WriteTable", {"--write-table", "/dev/stdout"}, "'/dev/stdout'"},
                      FullOutputCase{"Decode", {"-w", "2"}, "standard output"},
                      FullOutputCase{"Stats", {"--stats"}, "standard output"},
                      FullOutputCase{"Encode", {"--encode"}, "standard output"},
                      FullOutputCase{"Crib", {"--crib", "ab"}, "standard output"},
                      FullOutputCase{"Detect", {"--detect"}, "standard output"}),
    [](const auto& info) { return std::string(info.param.name); });

// The message itself is lost in the full device, and run.err stays empty because standard error
// was sent to a path. The exit status is all that can be checked.
TEST(StandardError, TheGuessSummaryIntoAFullDeviceIsAFailure)
{
    const TempFolder folder;
    const DecoderRun run =
        RunDecoder({.arguments = {"--guess-table", folder.path("out.tbl"),
                                  folder.write("in", "a few words to guess from")},
                    .stderrPath = "/dev/full"});
    EXPECT_EQ(run.exitCode, 1);
}

// RunDecoder starts the child with SIGXFSZ at its default, which ends a process. An exit code of 1
// and not -1 therefore shows that the decoder dealt with the signal itself and got the failed
// write back as an error.
TEST(FileSizeLimit, AWriteBeyondItIsAnErrorAndLeavesNoTemporary)
{
    // Under `ulimit -f` a write past the limit would end the decoder with SIGXFSZ.
    const TempFolder folder;
    const std::string out = folder.write("OUT", "previous");
    const std::string in = folder.write("in", std::string(64 * 1024, 'a'));
    // The last field is the limit in bytes: 64 KiB of input against 4096 allowed.
    const DecoderRun run = RunDecoder({{"-o", out, in}, "", "", 4096});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, Program + "cannot write '" + out + "': File too large\n");
    EXPECT_EQ(ReadFile(out), "previous");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"OUT", "in"}));

    // The limit counts for any regular file the process writes, so standard output sent to a file
    // meets it too. /dev/full could not show this, as it is a device.
    const DecoderRun toStandardOutput = RunDecoder({{in}, "", folder.path("stdout"), 4096});
    EXPECT_EQ(toStandardOutput.exitCode, 1);
    EXPECT_EQ(toStandardOutput.err, Program + "cannot write standard output: File too large\n");
}

// The file exists and can be found by name, so only opening it for reading fails.
TEST(InputFile, WithoutReadPermissionIsAnError)
{
    // Permission bits do not stop root, so the decoder would read the file and the test would fail
    // for no fault of the program.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    const TempFolder folder;
    const std::string locked = folder.write("locked", "abc");
    // The folder can still be removed afterwards: deleting a file needs permission on its folder,
    // not on the file.
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const DecoderRun run = RunDecoder({{locked}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, Program + "cannot read '" + locked + "': Permission denied\n");
}

TEST(TableFile, AboveTheWindowsLimitIsRefusedBeforeItIsRead)
{
    // The window's limit of 64 MiB, for a device that never ends (read up to the limit) and for
    // a sparse file.
    const TempFolder folder;
    const std::string sparse = folder.path("sparse.charset");
    // write makes an empty file at the path held in sparse, and resize_file stretches it to
    // 67108865 bytes, one above the limit, without storing any data.
    std::filesystem::resize_file(folder.write("sparse.charset", ""), (std::size_t{64} << 20) + 1);
    // The device has no size to go by, so it can be refused only by counting what was read. The
    // same message is expected for both.
    for (const std::string& table : {std::string("/dev/zero"), sparse}) {
        const DecoderRun run = RunDecoder({{"-c", table, folder.write("in", "abc")}});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, Program + "cannot read '" + table + "': File too large\n");
    }
    // The sparse file's size is enough to refuse it: nothing of it is read.
    if (PeakMemoryTellsTheNeeds) {
        // peakKiB is in KiB, so the bound is 32 MiB. Loading even the allowed 64 MiB would go well
        // past it. The input "in" is still there from the loop above.
        EXPECT_LT(RunDecoder({{"-c", sparse, folder.path("in")}}).peakKiB, 32 * 1024);
    }
}

// Running out of memory has to end as an ordinary error. An exception nobody caught would abort
// the process, and RunDecoder would report -1.
TEST(MemoryRunningOut, IsOneLineAndExitStatusOne)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#else
    // A 30 MiB entry where the decoder may map 60 MiB: the table read, its copies do not fit.
    const TempFolder folder;
    const std::string table = folder.write("big.charset", "120=" + std::string(30 << 20, 'y'));
    // The limit is passed on as "--as=62914560". It counts everything mapped, the program and its
    // libraries included, so less than 60 MiB is left for the table.
    const DecoderRun run = RunDecoder({.arguments = {"-c", table, folder.write("in", "axb")},
                                       .addressSpaceLimit = rlim_t{60} << 20});
    EXPECT_EQ(run.exitCode, 1);
    // Only the start of the line is fixed, since what follows the program's name is not what this
    // test is about.
    EXPECT_TRUE(run.err.starts_with(Program)) << run.err;
    // One newline in all, and that one at the very end, means exactly one complete line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.back(), '\n');
#endif
}

} // namespace
