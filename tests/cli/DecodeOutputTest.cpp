/*
 * Runs the decoder on small files, standard input and a pipe, and compares its exit code and
 * output with text expected from it. The expected text is either spelled out in a case table or
 * computed in the test process by DecodeAndWrap from the same bytes, table and width. The random
 * and exhaustive tests keep a table in memory and hand the decoder a charset file holding the same
 * entries, so both sides must start from the plain table. Buffer size and thread count vary
 * between runs but must not change a byte of output. The memory tests send output to /dev/null and
 * look at peak memory instead.
 */
#include "DecodeCase.h"
#include "SameText.h"
#include "TestTables.h"
#include "WrapCases.h"
#include "source/FileDescriptor.h"
#include "table/CharsetFile.h"
#include "table/Decoding.h"
#include "table/Utf8Table.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <thread>

namespace {

class WrappingFromTheCommandLine : public ::testing::TestWithParam<WrapCase>
{
};

TEST_P(WrappingFromTheCommandLine, CutsAsDecodeAndWrapDoes)
{
    const WrapCase& c = GetParam();
    const TempFolder folder;
    // No charset is given, so the case's text passes through the plain table. That suits text
    // without zero bytes; a zero byte would come out as the three characters {0} and shift the
    // cuts.
    const DecoderRun run =
        RunDecoder({{"-w", std::to_string(c.width), folder.write("in.txt", c.decoded)}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.expected);
    EXPECT_EQ(run.err, "");
}

// The last argument turns a case's name into part of the test's name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WrappingFromTheCommandLine, ::testing::ValuesIn(WrapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DecodingFromTheCommandLine, ZeroByteBecomesItsThreeCharacterEntryBeforeWrapping)
{
    const TempFolder folder;
    // The length is given because a string built from the bare literal would stop at the zero
    // byte. The text decodes to a{0}b, and width 2 cuts inside the entry: "a{", "0}", "b".
    const DecoderRun run = RunDecoder({{"-w", "2", folder.write("in", std::string("a\0b", 3))}});
    EXPECT_EQ(run.out, "a{\r\n0}\r\nb\r\n");
}

TEST(DecodingFromTheCommandLine, PlainTableGivesEveryNonZeroByteBack)
{
    const TempFolder folder;
    // The tail adds a lone CR, a lone LF and a CR LF pair; with no width given, none of them may
    // be altered or joined by an added line end.
    const std::string source = AllNonZeroBytes() + "a\rb\nc\r\nd";
    const DecoderRun run = RunDecoder({{folder.write("all.bin", source)}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(SameText(run.out, source));
}

TEST(DecodingFromTheCommandLine, StandardInputWithoutFilesAndForDash)
{
    const std::string input = std::string("x\0y", 3);
    // An empty argument list makes the decoder read standard input, as a dash does in the next
    // run.
    EXPECT_EQ(RunDecoder({{}, input}).out, "x{0}y");
    EXPECT_EQ(RunDecoder({{"-w", "2", "-"}, input}).out, "x{\r\n0}\r\ny\r\n");
}

TEST(DecodingFromTheCommandLine, ADoubleDashMakesTheRestFileNames)
{
    const TempFolder folder;
    folder.write("-w", "named like an option");
    const DecoderRun run = RunDecoder({{"--", folder.path("-w")}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "named like an option");
}

struct ZeroByteCase
{
    const char* name;
    std::string tableName; // .tbl or .charset: how the file is read
    std::string table;
    std::string expected; // of "{0}\0" cut at 5
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the
// struct's raw bytes.
void PrintTo(const ZeroByteCase& c, std::ostream* os)
{
    *os << c.name;
}

class ZeroByte : public ::testing::TestWithParam<ZeroByteCase>
{
};

// A zero byte decodes through entry 0 like any other byte through its own; the characters of
// "{0}" in the text are only themselves. (The window loads a zero byte as its cell's text
// instead, which is not the decoder's rule.)
TEST_P(ZeroByte, DecodesThroughEntryZero)
{
    const ZeroByteCase& c = GetParam();
    const TempFolder folder;
    const DecoderRun run = RunDecoder({{"-w", "5", "-c", folder.write(c.tableName, c.table),
                                        folder.write("in", std::string("{0}\0", 4))}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.expected);
}

// In the first case the text becomes "<zero>" and then "never", cut at 5 into "<zero", ">neve",
// "r". In the second the table's two UTF-8 bytes D0 A1 are one Cyrillic letter, written as the
// single Windows-1251 byte D1. In the third the zero byte gives a literal {0}: its characters are
// not decoded again through the entries for 7B, 30 and 7D.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZeroByte,
    ::testing::Values(
        ZeroByteCase{"CharsetLineForEntryZero", "t.charset",
                     "000=never\r\n123=<\r\n048=zero\r\n125=>\r\n", "<zero\r\n>neve\r\nr\r\n"},
        ZeroByteCase{"TblLineForEntryZero", "t.tbl", "00=\xD0\xA1\r\n30=o\r\n", "{o}\xD1\r\n"},
        ZeroByteCase{"NoLineKeepsThePlainEntry", "t.tbl", "7B=<\r\n30=o\r\n7D=>\r\n",
                     "<o>{0\r\n}\r\n"},
        ZeroByteCase{"EmptyEntryZero", "t.tbl", "/00\r\n", "{0}\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodingFromTheCommandLine, TheWidthCountStartsAfreshWithEachFile)
{
    const TempFolder folder;
    const std::string first = folder.write("first", "abcde");
    const std::string empty = folder.write("empty", "");
    const std::string last = folder.write("last", "hi");
    // At width 3, "de" is closed with a line end before "fg" from standard input starts; a count
    // carried over would give "def". The empty file adds no line. Without a width the inputs are
    // joined with nothing between them.
    const DecoderRun run = RunDecoder({{"-w", "3", first, empty, "-", last}, "fg"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "abc\r\nde\r\nfg\r\nhi\r\n");
    EXPECT_EQ(RunDecoder({{first, "-", last}, "fg"}).out, "abcdefghi");
}

// The plain TESTs below share this suite name but do not use the fixture; the parameterized ones
// run under the prefix Cases.
class ReadingInChunks : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(ReadingInChunks, GivesWhatTheWholeTextGives)
{
    const DecoderRun run = RunDecodeCase(GetParam());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, GetParam().expected);
}

// The two numbers are the width, then the read size. Line ends from the input count towards the
// width: "ab", CR and LF fill a width of 4, so a further CR LF is added before "cd". With the
// entry for b empty and reads of 2, the middle read "bb" decodes to nothing and must not produce a
// line or lose the count.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingInChunks,
    ::testing::Values(
        // Reads of 3 bytes: "ab\r" and "\ncd".
        DecodeCase{"CrLfSplitBetweenReads", "", "ab\r\ncd", 0, 3, "ab\r\ncd"},
        DecodeCase{"CrLfSplitBetweenReadsAndWrapped", "", "ab\r\ncd", 4, 3, "ab\r\n\r\ncd\r\n"},
        DecodeCase{"PieceSplitBetweenReads", "", "abcdefgh", 5, 3, "abcde\r\nfgh\r\n"},
        DecodeCase{"PieceEndsWithARead", "", "abcdef", 3, 3, "abc\r\ndef\r\n"},
        DecodeCase{"LongEntryCutAcrossReads", "097=xyz", "aaa", 4, 1, "xyzx\r\nyzxy\r\nz\r\n"},
        DecodeCase{"EmptyEntriesAcrossReads", "098=", "abbbba", 1, 2, "a\r\na\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Entry 0 is never drawn, so a zero byte keeps its plain {0}. The 40 draws may repeat a code, in
// which case the later entry wins.
SubstitutionTable RandomStorableTable(std::mt19937& random)
{
    SubstitutionTable table = PlainTable();
    std::uniform_int_distribution<int> code(1, 255);
    for (int k = 0; k < 40; ++k)
        table.setEntry(code(random), RandomStorableEntry(random, 4));
    // Set after the loop, which may have drawn 10 or 13, so that line ends in the text always
    // decode to themselves.
    table.setEntry('\n', "\n");
    table.setEntry('\r', "\r");
    return table;
}

// About one draw in eight adds a CR LF pair, far more than random bytes would give, so pairs often
// straddle a read. A pair drawn last makes the text one byte longer than asked: 700 may give 701.
std::string RandomText(std::mt19937& random, std::size_t length)
{
    std::string text;
    std::uniform_int_distribution<int> byte(0, 255);
    while (text.size() < length)
        text += random() % 8 == 0 ? std::string("\r\n")
                                  : std::string(1, static_cast<char>(byte(random)));
    return text;
}

TEST(ReadingInChunks, RandomTablesAndTextsGiveDecodeAndWrapForAnyBufferAndWidth)
{
    std::mt19937 random(1251);
    for (int round = 0; round < 2; ++round) {
        const SubstitutionTable table = RandomStorableTable(random);
        // The decoder sees the table only as the file written from it, while the expectation uses
        // the one in memory. An entry the file could not hold would make the two differ for
        // reasons unrelated to reading in chunks.
        ASSERT_TRUE(FindUnstorableEntries(table).empty());
        const std::string text = RandomText(random, 700);
        const TempFolder folder;
        const std::string charset = folder.write("t.charset", WriteCharset(table));
        const std::string input = folder.write("in", text);
        for (std::size_t buffer : {1u, 2u, 3u, 7u, 64u, 4096u}) {
            for (std::size_t width : {0u, 1u, 3u, 31u, 32u, 33u, 79u, 80u}) {
                const DecoderRun run = RunDecoder({{"--buffer-size", std::to_string(buffer), "-w",
                                                    std::to_string(width), "-c", charset, input}});
                ASSERT_EQ(run.exitCode, 0) << run.err;
                EXPECT_TRUE(SameText(run.out, DecodeAndWrap(text, table, width)))
                    << "round " << round << " buffer " << buffer << " width " << width;
            }
        }
    }
}

TEST(ReadingInChunks, AFileOfSeveralDefaultBuffersMatchesDecodeAndWrap)
{
    std::mt19937 random(866);
    // With no --buffer-size given, the default applies. The odd 5 bytes keep the length from being
    // a multiple of 512 KiB.
    const std::string text = RandomText(random, 3 * 512 * 1024 + 5);
    const TempFolder folder;
    const std::string input = folder.write("big", text);
    for (const char* width : {"0", "80"}) {
        const DecoderRun run = RunDecoder({{"-w", width, input}});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(SameText(run.out, DecodeAndWrap(text, PlainTable(), std::stoul(width))))
            << "width " << width;
    }
}

TEST(Memory, StaysBoundedWhateverTheEntries)
{
    // Each read of 4096 codes whose entry is 64 KiB long decodes to 256 MiB: the decoder must
    // write it as it goes rather than hold it, with one thread or several.
    const TempFolder folder;
    const std::string charset = folder.write("t.charset", "120=" + std::string(64 * 1024, 'y'));
    // Code 120 is x, so the three reads decode to 768 MiB in total, while the limit below is 64
    // MiB, a quarter of what one read yields.
    const std::string input = folder.write("in", std::string(3 * 4096, 'x'));
    for (const char* threads : {"1", "3"}) {
        for (const char* width : {"0", "80"}) {
            const DecoderRun run = RunDecoder(
                {{"-j", threads, "--buffer-size", "4096", "-w", width, "-c", charset, input},
                 "",
                 "/dev/null"});
            EXPECT_EQ(run.exitCode, 0) << run.err;
            if (PeakMemoryTellsTheNeeds) {
                EXPECT_LT(run.peakKiB, 64 * 1024) << "threads " << threads << " width " << width;
            }
        }
    }
}

TEST(Memory, ALongEntryIsHeldOnceWhateverTheThreads)
{
    // Eight threads share the prepared table: a 16 MiB entry is not copied for each of them.
    const TempFolder folder;
    const std::string charset = folder.write("t.charset", "120=" + std::string(16 << 20, 'y'));
    // With a buffer of 1, each x is a read of its own, so several threads can be writing the long
    // entry at once.
    const std::string input = folder.write("in", "xxxx" + std::string(60, 'a'));
    const DecoderRun run =
        RunDecoder({{"-j", "8", "--buffer-size", "1", "-c", charset, input}, "", "/dev/null"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    if (PeakMemoryTellsTheNeeds) {
        // Eight copies of the entry would take 128 MiB by themselves and exceed this limit of 110
        // MiB.
        EXPECT_LT(run.peakKiB, 110 * 1024);
    }
}

TEST(Threads, DecodeInOrderedPiecesAsOneThreadDoes)
{
    std::mt19937 random(15);
    const SubstitutionTable table = RandomStorableTable(random);
    const std::string first = RandomText(random, 40'000);
    const std::string second = RandomText(random, 1'001);
    const TempFolder folder;
    const std::string charset = folder.write("t.charset", WriteCharset(table));
    const std::string a = folder.write("a", first);
    const std::string b = folder.write("b", second);
    // The files are wrapped separately and then joined, since the width count restarts with each
    // file; wrapping the joined text would run the first file's last line into the second.
    const std::string expected = DecodeAndWrap(first, table, 80) + DecodeAndWrap(second, table, 80);
    for (const char* threads : {"1", "2", "7"}) {
        // At 333 bytes a piece, the first file makes 121 pieces. Line cuts depend on the decoded
        // length of the pieces before, so a piece cannot be wrapped on its own.
        const DecoderRun run = RunDecoder(
            {{"--jobs", threads, "--buffer-size", "333", "-w", "80", "-c", charset, a, b}});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(SameText(run.out, expected)) << "threads " << threads;
    }
}

TEST(Threads, APipeIsReadInOrderedPiecesToo)
{
    // A pipe has no size to hand pieces out by: the threads read it one piece after another.
    std::mt19937 random(16);
    const std::string text = RandomText(random, 100'000);
    const TempFolder folder;
    const std::string pipe = folder.path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Writing needs its own thread: opening a FIFO for writing waits for a reader, and a write
    // waits once the pipe is full. The FIFO must exist before this starts.
    std::thread writer([&] {
        const FileDescriptor fd(::open(pipe.c_str(), O_WRONLY | O_CLOEXEC));
        WriteAll(fd.get(), text);
    });
    const DecoderRun run = RunDecoder({{"-j", "4", "--buffer-size", "1000", "-w", "7", pipe}});
    // Joined before the ASSERT, which returns from the test on failure; destroying a thread still
    // joinable would end the whole test program.
    writer.join();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(SameText(run.out, DecodeAndWrap(text, PlainTable(), 7)));
}

struct ByteCase
{
    const char* name;
    std::string charset;
};

void PrintTo(const ByteCase& c, std::ostream* os)
{
    *os << c.name;
}

class EveryByte : public ::testing::TestWithParam<ByteCase>
{
};

// quillvane-decode -c T FILE decodes every byte through its own entry of T, zero bytes, CR and
// LF among them, and cuts the result as the window's refresh does (DecodeAndWrap), wrapped and
// not, in Windows-1251 and UTF-8.
TEST_P(EveryByte, DecodesThroughItsOwnEntry)
{
    // The literal spells out 11 characters; the twelfth is its terminating zero, so the text ends
    // in a zero byte. Doubling it then puts that zero directly before the first byte of the second
    // copy.
    std::string bytes = AllNonZeroBytes() + std::string("\0{0}\0\0\r\n\r\0\n", 12);
    bytes += bytes;
    const SubstitutionTable plain = PlainTable();
    SubstitutionTable table = plain;
    // Changes the table in place, so entries the charset does not name keep their plain text, as
    // in the decoder.
    ReadCharset(GetParam().charset, table);
    const TempFolder folder;
    const std::string charset = folder.write("t.charset", GetParam().charset);
    const std::string input = folder.write("in", bytes);
    for (std::size_t width : {0u, 1u, 7u, 80u}) {
        for (const bool utf8 : {false, true}) {
            std::vector<std::string> arguments = {"-w", std::to_string(width), "-c", charset,
                                                  input};
            if (utf8)
                arguments.push_back("--utf8");
            const DecoderRun run = RunDecoder({arguments});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            const std::string shown = DecodeAndWrap(bytes, table, width);
            // Conversion comes after wrapping because the width counts characters, one byte each
            // in Windows-1251; a Cyrillic letter takes two bytes in UTF-8 and would be counted
            // twice.
            EXPECT_TRUE(SameText(run.out, utf8 ? ConvertWindows1251ToUtf8(shown) : shown))
                << "width " << width << " utf8 " << utf8;
        }
    }
}

// In the second table "{0}" followed by a zero byte becomes "<<", nothing, three Cyrillic letters
// and "entry zero". In the third, CR LF becomes just the letters LF, so the only line ends left in
// the output are those added by wrapping.
INSTANTIATE_TEST_SUITE_P(
    Tables, EveryByte,
    ::testing::Values(ByteCase{"Plain", ""},
                      ByteCase{"BracesAndZeroRemapped",
                               "123=<<\r\n048=\r\n125=\xC0\xC1\xC2\r\n000=entry zero\r\n"},
                      ByteCase{"LineEndsRemapped", "010=LF\r\n013=\r\n"},
                      ByteCase{"EntryZeroEmpty", "000=\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
