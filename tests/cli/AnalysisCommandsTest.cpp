#include "DecoderProcess.h"
#include "TestTables.h"

#include "AnalysisTexts.h"

#include "table/CharsetFile.h"
#include "table/CodePages.h"
#include "table/Presets.h"
#include "table/TblFile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace {

std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

SubstitutionTable ReadTblFile(const std::string& path)
{
    SubstitutionTable table = PlainTable();
    const TblReading reading = ReadTbl(ReadFile(path), table);
    EXPECT_TRUE(reading.problems.empty());
    return table;
}

// A permutation that moves CR and LF, as nearly every one does.
std::array<std::uint8_t, 256> MovingLineBreaks(std::uint64_t seed)
{
    auto permutation = RandomPermutation(seed);
    EXPECT_NE(permutation['\r'], '\r');
    EXPECT_NE(permutation['\n'], '\n');
    return permutation;
}

std::size_t Lines(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(GuessTable, WritesATblWithTheLineBreaksAsTheyAre)
{
    const TempFolder folder;
    const std::string original = WithCrLf(RussianProse());
    const auto permutation = MovingLineBreaks(21);
    const std::string scrambled = Scrambled(original, permutation);
    const DecoderRun run = RunDecoder({{"--guess-table", folder.path("out.tbl"), "--language", "ru",
                                        folder.write("in", scrambled)}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find("language: ru"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("bytes mapped:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("least sure:"), std::string::npos) << run.err;
    const SubstitutionTable table = ReadTblFile(folder.path("out.tbl"));
    EXPECT_EQ(table.entry(permutation['\r']), "\r");
    EXPECT_EQ(table.entry(permutation['\n']), "\n");
    EXPECT_GE(Accuracy(table, scrambled, original), 0.9);

    // The second of the two commands: decoding through the guessed table.
    const DecoderRun decoded = RunDecoder({{"-c", folder.path("out.tbl"), folder.path("in")}});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
    EXPECT_EQ(decoded.out.size(), original.size());
    EXPECT_GE(Accuracy(PlainTable(), decoded.out, original), 0.9);
}

// A scrambled text holds a zero byte as often as not: the guess gives it a letter, and the
// decoder reads it through that entry, so the text comes back a character for each byte, and
// encodes back to its zero bytes.
TEST(GuessTable, AZeroByteDecodesThroughTheGuessedEntryAndEncodesBack)
{
    const TempFolder folder;
    const std::string original = WithCrLf(RussianProse());
    auto permutation = MovingLineBreaks(25);
    // The letter "о", the commonest, becomes byte 0.
    const auto o = static_cast<std::uint8_t>(Windows1251("о")[0]);
    std::swap(permutation[o], *std::ranges::find(permutation, 0));
    const std::string scrambled = Scrambled(original, permutation);
    ASSERT_GT(std::ranges::count(scrambled, '\0'), 20);
    const std::string input = folder.write("in", scrambled);
    const std::string tbl = folder.path("guess.tbl");
    const DecoderRun guessed = RunDecoder({{"--guess-table", tbl, "--language", "ru", input}});
    ASSERT_EQ(guessed.exitCode, 0) << guessed.err;
    const SubstitutionTable table = ReadTblFile(tbl);
    EXPECT_EQ(table.entry(0), Windows1251("о"));

    const DecoderRun decoded = RunDecoder({{"-c", tbl, input}});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    ASSERT_EQ(decoded.out.size(), scrambled.size());
    for (std::size_t i = 0; i < scrambled.size(); ++i) {
        if (scrambled[i] == '\0') {
            EXPECT_EQ(decoded.out.substr(i, 1), table.entry(0)) << "at " << i;
        }
    }
    EXPECT_GE(Accuracy(PlainTable(), decoded.out, original), 0.9);
    // Bytes that do not occur keep their plain entries, which may repeat a guessed letter; byte 0
    // is the lowest of equal entries, so every "о" encodes back to it.
    const DecoderRun encoded = RunDecoder({{"--encode", "-c", tbl}, decoded.out});
    EXPECT_EQ(encoded.exitCode, 0) << encoded.err;
    ASSERT_EQ(encoded.out.size(), scrambled.size());
    for (std::size_t i = 0; i < scrambled.size(); ++i)
        EXPECT_EQ(encoded.out[i] == '\0', scrambled[i] == '\0') << "at " << i;
}

// Entries of several lines go to a charset file only as entries 10 and 13; a guessed table of
// a scrambled text has them elsewhere, so it is refused whole.
TEST(GuessTable, RefusesACharsetFileThatCannotHoldIt)
{
    const TempFolder folder;
    const std::string scrambled = Scrambled(WithCrLf(RussianProse()), MovingLineBreaks(22));
    const std::string input = folder.write("in", scrambled);
    const DecoderRun run = RunDecoder({{"--guess-table", folder.path("out.charset"), input}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Lines(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find(".tbl"), std::string::npos) << run.err;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"in"});
}

// Only the letters are scrambled: the line breaks stay bytes 10 and 13.
std::array<std::uint8_t, 256> LettersMoved()
{
    std::array<std::uint8_t, 256> permutation;
    for (int b = 0; b < 256; ++b)
        permutation[b] = static_cast<std::uint8_t>(b >= 0xC0 ? 0xC0 + (b - 0xC0 + 7) % 64 : b);
    return permutation;
}

TEST(GuessTable, WritesACharsetFileWhenTheTableFitsOne)
{
    const TempFolder folder;
    const std::string original = WithCrLf(RussianProse());
    const std::string scrambled = Scrambled(original, LettersMoved());
    const DecoderRun run =
        RunDecoder({{"--guess-table", folder.path("out.charset"), folder.write("in", scrambled)}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const DecoderRun decoded = RunDecoder({{"-c", folder.path("out.charset"), folder.path("in")}});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
    EXPECT_GE(Accuracy(PlainTable(), decoded.out, original), 0.98);
}

TEST(GuessTable, WritesWhereOutputWould)
{
    // As -o writes: /dev/stdout where standard output stands (after what the file it appends to
    // held), /dev/null as the device it is.
    const TempFolder folder;
    const std::string input =
        folder.write("in", Scrambled(WithCrLf(RussianProse()), LettersMoved()));
    const std::string log = folder.write("log", "before\n");
    const DecoderRun toStdout = RunDecoder({.arguments = {"--guess-table", "/dev/stdout", input},
                                            .stdoutPath = log,
                                            .appendToStdout = true});
    EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err;
    const std::string written = ReadFile(log);
    ASSERT_TRUE(written.starts_with("before\n")) << written.substr(0, 100);
    SubstitutionTable table = PlainTable();
    EXPECT_EQ(ReadCharset(written.substr(7), table).count(), 256u);
    EXPECT_GE(Accuracy(table, ReadFile(input), WithCrLf(RussianProse())), 0.98);

    const DecoderRun toNull = RunDecoder({{"--guess-table", "/dev/null", input}});
    EXPECT_EQ(toNull.exitCode, 0) << toNull.err;
    struct stat info = {};
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"in", "log"}));
}

TEST(GuessTable, KeepsTheGivenEntries)
{
    const TempFolder folder;
    const auto permutation = MovingLineBreaks(23);
    const std::string scrambled = Scrambled(RussianProse(), permutation);
    const int space = permutation[' '];
    char line[32];
    std::snprintf(line, sizeof line, "%03d=#\r\n", space); // wrong on purpose
    const DecoderRun run =
        RunDecoder({{"--guess-table", folder.path("out.tbl"), "-c",
                     folder.write("given.charset", line), folder.write("in", scrambled)}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("1 given"), std::string::npos) << run.err;
    const SubstitutionTable table = ReadTblFile(folder.path("out.tbl"));
    EXPECT_EQ(table.entry(static_cast<std::uint8_t>(space)), "#");
}

TEST(GuessTable, StartsFromACrib)
{
    const TempFolder folder;
    const auto permutation = MovingLineBreaks(24);
    const std::string scrambled = Scrambled(RussianProse(), permutation);
    const DecoderRun run = RunDecoder({{"--guess-table", folder.path("out.tbl"), "--crib",
                                        "паромщик", folder.write("in", scrambled)}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const SubstitutionTable table = ReadTblFile(folder.path("out.tbl"));
    for (const char c : Windows1251("паромщик"))
        EXPECT_EQ(table.entry(permutation[static_cast<unsigned char>(c)]), std::string(1, c));
}

TEST(Crib, ListsEachMatchWithItsEntriesAndContext)
{
    const TempFolder folder;
    const DecoderRun run =
        RunDecoder({{"--crib", "abca", folder.write("in", "..QRSQ..XYZX..QRSR")}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "2  51 52 53 51  51=a 52=b 53=c  \"..abca..XYZX..abcb\"\n"
                       "8  58 59 5A 58  58=a 59=b 5A=c  \"..QRSQ..abca..QRSR\"\n"
                       "2 matches\n");
}

TEST(Crib, MarksMatchesThatContradictTheGivenEntries)
{
    const TempFolder folder;
    const DecoderRun run = RunDecoder(
        {{"--crib", "abc", "-c", folder.write("t.charset", "081=z"), folder.write("in", "QRS")}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "0  51 52 53  51=a 52=b 53=c  \"abc\"  contradicts 51\n1 match\n");
}

TEST(Crib, TakesAWordTypedInUtf8AndShowsUtf8)
{
    const TempFolder folder;
    const DecoderRun run = RunDecoder(
        {{"--crib", "дом", "--utf8", folder.write("in", std::string("\x01\x02\x03", 3))}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "0  01 02 03  01=д 02=о 03=м  \"дом\"\n1 match\n");
}

TEST(Detect, NamesTheCodePageOfEachFile)
{
    const TempFolder folder;
    const SubstitutionTable koi8 = CodePageTable(CodePage::Koi8R);
    const SubstitutionTable dos = CodePageTable(CodePage::Cp866);
    const std::string text = RussianProse().substr(0, 300);
    const std::string koi8File = folder.write("koi", Encoded(Encodable(text, koi8), koi8));
    const std::string dosFile = folder.write("dos", Encoded(Encodable(text, dos), dos));
    const std::string scrambledFile =
        folder.write("scrambled", Scrambled(text, RandomPermutation(3)));
    const std::string emptyFile = folder.write("empty", "");
    const DecoderRun run = RunDecoder({{"--detect", koi8File, dosFile, scrambledFile, emptyFile}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto lines = run.out;
    EXPECT_EQ(Lines(lines), 4u) << lines;
    EXPECT_NE(lines.find("'" + koi8File + "': KOI8-R ("), std::string::npos) << lines;
    EXPECT_NE(lines.find("'" + dosFile + "': CP866 ("), std::string::npos) << lines;
    EXPECT_NE(lines.find("'" + scrambledFile + "': none ("), std::string::npos) << lines;
    EXPECT_NE(lines.find("'" + emptyFile + "': none (an empty text)\n"), std::string::npos)
        << lines;
}

struct AnalysisUsageCase
{
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

const AnalysisUsageCase UsageCases[] = {
    {"unknown language",
     {"--guess-table", "x.tbl", "--language", "de"},
     "language must be ru or en"},
    {"seed not a number",
     {"--guess-table", "x.tbl", "--seed", "abc"},
     "seed must be a whole number"},
    {"empty crib", {"--crib", ""}, "must not be empty"},
    {"guess without a file name", {"--guess-table"}, "needs a value"},
};

TEST(AnalysisCommands, UsageErrorsExitWithTwo)
{
    for (const AnalysisUsageCase& c : UsageCases) {
        const DecoderRun run = RunDecoder({c.arguments, ""});
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_EQ(Lines(run.err), 1u) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
    }
}

TEST(AnalysisCommands, FileErrorsExitWithOneAndOneLine)
{
    const TempFolder folder;
    const std::string input = folder.write("in", "text");
    const std::vector<std::vector<std::string>> calls = {
        {"--detect", folder.path("missing")},
        {"--crib", "ab", folder.path("missing")},
        {"--guess-table", folder.path("no/such/folder/out.tbl"), input},
        {"--guess-table", folder.path("out.tbl"), "-c", folder.path("missing.charset"), input},
    };
    for (const auto& arguments : calls) {
        const DecoderRun run = RunDecoder({arguments, ""});
        EXPECT_EQ(run.exitCode, 1) << arguments[0] << " " << arguments[1];
        EXPECT_EQ(Lines(run.err), 1u) << run.err;
        EXPECT_NE(run.err.find("cannot"), std::string::npos) << run.err;
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"in"});
}

TEST(AnalysisCommands, CribCharacterWindows1251LacksIsAnError)
{
    const TempFolder folder;
    const DecoderRun run = RunDecoder({{"--crib", "日本", folder.write("in", "ab")}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Windows-1251 lacks"), std::string::npos) << run.err;
}

} // namespace
