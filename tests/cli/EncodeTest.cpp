#include "DecoderProcess.h"

#include "TestTables.h"
#include "table/TblFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <random>

namespace {

const std::string Program = "quillvane-decode: ";

// The byte no text of Permutation() holds: 255 characters go round 256 bytes.
constexpr int LeftOut = 0x98;

// Every byte but LeftOut, 0 included, with a one-character entry of its own, the codes 1-255 in
// a shuffled order; LeftOut's entry is empty. A table that decodes every text of the other
// bytes to a different one.
SubstitutionTable Permutation()
{
    std::array<int, 255> characters;
    std::iota(characters.begin(), characters.end(), 1);
    std::ranges::shuffle(characters, std::mt19937(3));
    SubstitutionTable table;
    const int* next = characters.data();
    for (int c = 0; c < SubstitutionTable::Size; ++c)
        table.setEntry(c,
                       c == LeftOut ? std::string() : std::string(1, static_cast<char>(*next++)));
    return table;
}

TEST(Encode, GivesBackTheBytesADifferentCharacterPerEntryDecodedTo)
{
    const TempFolder folder;
    const std::string tbl = folder.write("p.tbl", WriteTbl(Permutation()));
    std::string original;
    for (int round = 0; round < 4; ++round) {
        for (int b = 0; b < 256; ++b) {
            if (b != LeftOut)
                original += static_cast<char>(b);
        }
    }
    const DecoderRun decoded = RunDecoder({{"-c", tbl, folder.write("original", original)}});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    ASSERT_NE(decoded.out, original);
    const DecoderRun encoded =
        RunDecoder({{"--encode", "-c", tbl, folder.write("decoded", decoded.out)}});
    EXPECT_EQ(encoded.exitCode, 0) << encoded.err;
    EXPECT_EQ(encoded.out, original);
}

struct EncodeCase
{
    const char* name;
    std::string tbl; // over the plain table
    std::vector<std::string> options;
    std::string text;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failed case, where
// it would otherwise dump the raw bytes of the struct.
void PrintTo(const EncodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class EncodeCases : public testing::TestWithParam<EncodeCase>
{
};

// No input file is named, so the text arrives through standard input. Standard error must stay
// empty as well: a warning beside the right bytes fails the case.
TEST_P(EncodeCases, WritesTheBytes)
{
    const EncodeCase& c = GetParam();
    const TempFolder folder;
    std::vector<std::string> arguments = {"--encode", "-c", folder.write("t.tbl", c.tbl)};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const DecoderRun run = RunDecoder({arguments, c.text});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.expected);
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeCases,
    testing::Values(
        EncodeCase{"PlainTable", "", {}, "Text\r\n\xC0\xFF", "Text\r\n\xC0\xFF"},
        EncodeCase{"LongestEntryWins", "", {}, "a{0}b", std::string("a\0b", 3)},
        EncodeCase{"MultiCharacterEntries", "C0=sh\r\nC1=s\r\n73=\r\n", {}, "shs", "\xC0\xC1"},
        EncodeCase{"LowestByteOfEqualEntries", "C1=s\r\n", {}, "s", "s"},
        EncodeCase{"CrLfEntry", "0A=\\n\r\n", {}, "a\r\nb\r", "a\nb\r"},
        EncodeCase{"Utf8Text", "41=\xD0\x91\r\n", {"--utf8"}, "\xD0\x91\xD0\x91x", "AAx"},
        EncodeCase{"EmptyText", "", {}, "", ""},
        // The longest entry first ("ab") would leave "c", which no entry begins.
        EncodeCase{"ACutWhereTheLongestFirstFails",
                   "61=\r\n62=\r\n63=\r\n41=ab\r\n42=a\r\n43=bc\r\n",
                   {},
                   "abc",
                   "\x42\x43"},
        EncodeCase{"FewestBytes", "C0=abc\r\nC1=ab\r\nC2=cde\r\n", {}, "abcde", "\xC1\xC2"}),
    [](const auto& info) { return std::string(info.param.name); });

// The inputs are "s", "h" and, for "-", "sh" from standard input. Joined before matching they
// would be "shsh" and give C0 twice; matched one by one they give "s", "h" and C0.
TEST(Encode, ConcatenatesItsInputs)
{
    const TempFolder folder;
    const DecoderRun run = RunDecoder({{"--encode", "-c", folder.write("t.tbl", "C0=sh"),
                                        folder.write("a", "s"), folder.write("b", "h"), "-"},
                                       "sh"});
    // An entry does not run from one input into the next.
    EXPECT_EQ(run.out, "sh\xC0");
}

struct StopCase
{
    const char* name;
    std::vector<std::string> options;
    std::string text;
    std::string message; // after "cannot encode 'in': "
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class EncodeStops : public testing::TestWithParam<StopCase>
{
};

TEST_P(EncodeStops, OneLineNamingThePositionAndNothingWritten)
{
    const StopCase& c = GetParam();
    const TempFolder folder;
    // No entry gives "Ж" (0xC6), "q" or 0x98; "h" comes only after "s", "x" only before "y".
    const std::string tbl = folder.write("t.tbl", "C6=sh\r\n71=\r\n68=\r\n98=\r\nC7=xy\r\n78=\r\n");
    const std::string out = folder.write("out", "old");
    std::vector<std::string> arguments = {"--encode", "-c", tbl, "-o", out};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(folder.write("fine", "abc"));
    arguments.push_back(folder.write("in", c.text));
    const DecoderRun run = RunDecoder({arguments});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, Program + "cannot encode '" + folder.path("in") + "': " + c.message + "\n");
    EXPECT_EQ(ReadFile(out), "old");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"fine", "in", "out", "t.tbl"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeStops,
    testing::Values(
        StopCase{
            "CyrillicLetter", {}, "ab\r\ncd\xC6", "line 2, column 3: no entry gives 'Ж' (0xC6)"},
        StopCase{"FirstCharacter", {}, "q", "line 1, column 1: no entry gives 'q' (0x71)"},
        StopCase{
            "ControlCharacterAsItsCode", {}, "a\n\n\x98", "line 3, column 1: no entry gives 0x98"},
        StopCase{"PartOfAnEntryAlone", {}, "shh", "line 1, column 3: no entry gives 'h' (0x68)"},
        StopCase{"AnEntryTheTextDoesNotGoOnWith",
                 {},
                 "axyxz",
                 "line 1, column 4: no cut into entries gets past 'x' (0x78)"},
        StopCase{"Utf8CharacterNotInWindows1251",
                 {"--utf8"},
                 "\xD0\x96\n\xD0\x96\xC3\xA9",
                 "line 2, column 2: U+00E9 is not in Windows-1251"},
        StopCase{"NotUtf8", {"--utf8"}, "ab\xC6", "line 1, column 3: not UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

// The file "a" encodes to three bytes before standard input stops at "q", whose entry the table
// empties. Standard output cannot be taken back once written, so the run must hold those bytes
// until the last input is done.
TEST(Encode, StandardOutputGetsNothingWhenARunStops)
{
    const TempFolder folder;
    const DecoderRun run = RunDecoder(
        {{"--encode", "-c", folder.write("t.tbl", "71="), folder.write("a", "abc"), "-"}, "q"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, Program + "cannot encode standard input: line 1, column 1: no entry gives "
                                 "'q' (0x71)\n");
}

TEST(Encode, MoreTextThanOneRunHoldsIsRefusedBeforeItIsRead)
{
    // The run holds its text whole: the window's limit of 512 MiB, for all inputs together. A
    // device is read up to it, a sparse file is refused at its size.
    constexpr std::uintmax_t Limit = std::uintmax_t{512} << 20;
    const TempFolder folder;
    // Growing an empty file leaves a hole that reads as zeros and, where the file system supports
    // it, takes almost no disk space.
    const auto sparse = [&](const std::string& name, std::uintmax_t size) {
        const std::string path = folder.write(name, "");
        std::filesystem::resize_file(path, size);
        return path;
    };
    const std::string above = sparse("above", Limit + 1);
    const std::string abc = folder.write("abc", "abc");
    // "abc" takes 3 bytes of the shared limit, so Limit - 3 fills it exactly and Limit - 2 goes
    // one byte over.
    const std::string fillsTheRest = sparse("fills-the-rest", Limit - 3);
    const std::string oneMore = sparse("one-more", Limit - 2);
    const std::string out = folder.write("out", "old");
    const std::string refused = ": more than 512 MiB of text, the most one run encodes\n";
    struct Case
    {
        const char* name;
        std::vector<std::string> inputs;
        std::string stdinPath;
        std::string message; // after "cannot encode "
    };
    const Case cases[] = {
        {"device", {"/dev/zero"}, "", "'/dev/zero'" + refused},
        {"sparse file", {above}, "", "'" + above + "'" + refused},
        {"standard input", {"-"}, above, "standard input" + refused},
        {"inputs together", {abc, oneMore}, "", "'" + oneMore + "'" + refused},
        // Exactly the limit is read, and then stops at its first zero byte.
        {"the limit itself",
         {abc, fillsTheRest},
         "",
         "'" + fillsTheRest + "': line 1, column 1: no entry gives 0x00\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--encode", "-o", out};
        arguments.insert(arguments.end(), c.inputs.begin(), c.inputs.end());
        // Designated initializers have to keep the order in which DecoderCall declares its fields.
        // The address space set below is 3 << 29 bytes, 1.5 GiB or three times the text limit.
        DecoderCall call{.arguments = arguments, .stdinPath = c.stdinPath};
#if !defined(__SANITIZE_ADDRESS__)
        // Room for the text and its bytes, which an unbounded reading of /dev/zero outgrows.
        call.addressSpaceLimit = rlim_t{3} << 29;
#endif
        const DecoderRun run = RunDecoder(call);
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_EQ(run.err, Program + "cannot encode " + c.message) << c.name;
        EXPECT_EQ(ReadFile(out), "old") << c.name;
    }
    // One check after the loop is enough, because a file left by one of the runs would still be
    // here.
    EXPECT_EQ(folder.names(),
              (std::vector<std::string>{"abc", "above", "fills-the-rest", "one-more", "out"}));
}

// Whatever the table and the bytes, --encode of what -c decoded gives bytes that -c decodes to
// the same text, in Windows-1251 and in UTF-8.
TEST(Encode, WhatTheDecoderWroteEncodesToBytesOfTheSameText)
{
    std::mt19937 random(24);
    std::uniform_int_distribution<int> length(0, 4);
    std::uniform_int_distribution<int> byte(1, 255);
    for (int round = 0; round < 6; ++round) {
        const bool utf8 = round % 2 == 1;
        SubstitutionTable table = PlainTable();
        // Entries of a few letters, which overlap, and of any characters but 0x98, which UTF-8
        // lacks.
        for (int k = 0; k < 80; ++k) {
            std::string entry(length(random), ' ');
            for (char& c : entry) {
                const int b = k % 2 == 0 ? 'a' + static_cast<int>(random() % 3) : byte(random);
                c = static_cast<char>(b == 0x98 ? 'z' : b);
            }
            table.setEntry(random() % 256, entry);
        }
        std::string source(3000, ' ');
        for (char& c : source)
            c = static_cast<char>(random());
        const TempFolder folder;
        const std::string tbl = folder.write("t.tbl", WriteTbl(table));
        std::vector<std::string> options = {"-c", tbl};
        if (utf8)
            options.push_back("--utf8");
        const auto run = [&](std::vector<std::string> arguments, const std::string& input) {
            arguments.insert(arguments.end(), options.begin(), options.end());
            return RunDecoder({arguments, input});
        };
        const DecoderRun decoded = run({}, source);
        ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
        const DecoderRun encoded = run({"--encode"}, decoded.out);
        ASSERT_EQ(encoded.exitCode, 0) << "round " << round << ": " << encoded.err;
        const DecoderRun again = run({}, encoded.out);
        ASSERT_EQ(again.exitCode, 0) << again.err;
        EXPECT_TRUE(again.out == decoded.out) << "round " << round;
    }
}

} // namespace
