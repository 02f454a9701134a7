#include "DecoderProcess.h"
#include "TestTables.h"

#include "AnalysisTexts.h"

#include "source/FileDescriptor.h"
#include "table/CharsetFile.h"
#include "table/CodePages.h"
#include "table/Presets.h"
#include "table/TblFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

// The guesses of tests that are not about the choice of language are given "--language ru":
// with none, a Russian text is also read in each other language of Cyrillic letters, which
// takes twice as long.
namespace {

// Puts a CR before each LF without looking at what precedes it: "a\nb" becomes "a\r\nb", and a
// text that already has CR LF would get a second CR.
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

// The file is applied over the plain table, so a byte it does not name keeps its plain entry. The
// check is an EXPECT because ASSERT works only in functions that return void.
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
    // A random permutation may leave a byte in place, so the seed is checked here: if a new one
    // fails, the fault lies with the seed and not with the decoder.
    EXPECT_NE(permutation['\r'], '\r');
    EXPECT_NE(permutation['\n'], '\n');
    return permutation;
}

// Counts LF characters, not lines as a reader sees them: "a\nb" gives 1, and a message without a
// final LF gives 0.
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
    // The report goes to standard error, which keeps standard output free for a table sent there.
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find("language: ru"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("bytes mapped:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("least sure:"), std::string::npos) << run.err;
    const SubstitutionTable table = ReadTblFile(folder.path("out.tbl"));
    // CR and LF sit at their permuted positions and must come back exactly, while the accuracy
    // bound below lets other characters miss.
    EXPECT_EQ(table.entry(permutation['\r']), "\r");
    EXPECT_EQ(table.entry(permutation['\n']), "\n");
    EXPECT_GE(Accuracy(table, scrambled, original), 0.9);

    // The second of the two commands: decoding through the guessed table.
    const DecoderRun decoded = RunDecoder({{"-c", folder.path("out.tbl"), folder.path("in")}});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
    // The size stays the same as long as the table gives one character for each byte of the text.
    // The output is already decoded, so the plain table is enough to compare it with the original.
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
    const DecoderRun run =
        RunDecoder({{"--guess-table", folder.path("out.charset"), "--language", "ru", input}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Lines(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find(".tbl"), std::string::npos) << run.err;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"in"});
}

// Only the letters are scrambled: the line breaks stay bytes 10 and 13.
std::array<std::uint8_t, 256> LettersMoved()
{
    std::array<std::uint8_t, 256> permutation;
    // The 64 bytes from 0xC0 rotate by 7 within their own range: 0xC0 becomes 0xC7, and 0xFF wraps
    // round, (63 + 7) % 64 = 6, to 0xC6. Since no two bytes meet, the text can be restored.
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
    const DecoderRun toStdout =
        RunDecoder({.arguments = {"--guess-table", "/dev/stdout", "--language", "ru", input},
                    .stdoutPath = log,
                    .appendToStdout = true});
    EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err;
    const std::string written = ReadFile(log);
    ASSERT_TRUE(written.starts_with("before\n")) << written.substr(0, 100);
    SubstitutionTable table = PlainTable();
    EXPECT_EQ(ReadCharset(written.substr(7), table).count(), 256u);
    EXPECT_GE(Accuracy(table, ReadFile(input), WithCrLf(RussianProse())), 0.98);

    const DecoderRun toNull =
        RunDecoder({{"--guess-table", "/dev/null", "--language", "ru", input}});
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
        RunDecoder({{"--guess-table", folder.path("out.tbl"), "--language", "ru", "-c",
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
    // Each letter of the crib must be the entry of its scrambled byte. The cast is needed because
    // Cyrillic letters lie above 0x7F and would give negative indexes where char is signed.
    for (const char c : Windows1251("паромщик"))
        EXPECT_EQ(table.entry(permutation[static_cast<unsigned char>(c)]), std::string(1, c));
}

// The crib's entries are kept as given entries are, even where they are wrong: a word of two
// different letters that the text does not have fits the commonest pair of different bytes,
// and those two bytes keep its letters.
TEST(GuessTable, KeepsTheEntriesOfTheCrib)
{
    const TempFolder folder;
    const std::string scrambled = Scrambled(RussianProse(), MovingLineBreaks(25));
    const DecoderRun run = RunDecoder({{"--guess-table", folder.path("out.tbl"), "--language", "ru",
                                        "--crib", "qz", folder.write("in", scrambled)}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const SubstitutionTable table = ReadTblFile(folder.path("out.tbl"));
    int kept = 0;
    for (int b = 0; b < 256; ++b) {
        const std::string& entry = table.entry(static_cast<std::uint8_t>(b));
        kept += (entry == "q" || entry == "z") &&
                scrambled.find(static_cast<char>(b)) != std::string::npos;
    }
    EXPECT_EQ(kept, 2);
}

// --confidence writes how sure the guess is of each byte the text has, a line each in the
// order of the bytes, as scripts read it; "-" is standard output.
TEST(GuessTable, WritesTheConfidenceOfEachByte)
{
    const TempFolder folder;
    const std::string scrambled = Scrambled(RussianProse(), MovingLineBreaks(26));
    const DecoderRun run = RunDecoder({{"--guess-table", folder.path("out.tbl"), "--confidence",
                                        "-", folder.write("in", scrambled)}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<int> bytes;
    for (int b = 0; b < 256; ++b) {
        if (scrambled.find(static_cast<char>(b)) != std::string::npos)
            bytes.push_back(b);
    }
    std::istringstream lines(run.out);
    std::string line;
    std::size_t count = 0;
    for (; std::getline(lines, line); ++count) {
        ASSERT_LT(count, bytes.size()) << line;
        unsigned byte = 0;
        double confidence = -1;
        char rest = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%2X %lf%c", &byte, &confidence, &rest), 2) << line;
        EXPECT_EQ(static_cast<int>(byte), bytes[count]) << line;
        EXPECT_GE(confidence, 0.0) << line;
        EXPECT_LE(confidence, 1.0) << line;
    }
    EXPECT_EQ(count, bytes.size());
}

// Bytes that read as no language are guessed all the same, and the summary says so and what
// to try.
TEST(GuessTable, SaysWhenTheTextReadsAsNoLanguage)
{
    const TempFolder folder;
    std::string noise;
    std::uint64_t state = 7;
    for (int i = 0; i < 2048; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        noise += static_cast<char>(state >> 56);
    }
    const DecoderRun run = RunDecoder(
        {{"--guess-table", folder.path("out.tbl"), "--language", "ru", folder.write("in", noise)}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("does not make the text read as a language"), std::string::npos)
        << run.err;
    const DecoderRun prose =
        RunDecoder({{"--guess-table", folder.path("prose.tbl"), "--language", "ru",
                     folder.write("prose", Scrambled(RussianProse(), MovingLineBreaks(27)))}});
    EXPECT_EQ(prose.err.find("does not make the text read as a language"), std::string::npos)
        << prose.err;
}

TEST(Crib, ListsEachMatchWithItsEntriesAndContext)
{
    const TempFolder folder;
    // The crib asks for equal first and last bytes with two different ones between: QRSQ at offset
    // 2 and XYZX at 8 fit, QRSR at 14 does not. A match's entries are applied to its whole
    // context, so QRSR reads abcb beside the first match, which sets Q, R and S, and stays as it
    // is beside the second.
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
    // 081 is 0x51, the letter Q, given as z where the crib needs a. The match is still listed and
    // counted, its context shows the crib's reading, and the clashing byte is named at the end.
    const DecoderRun run = RunDecoder(
        {{"--crib", "abc", "-c", folder.write("t.charset", "081=z"), folder.write("in", "QRS")}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "0  51 52 53  51=a 52=b 53=c  \"abc\"  contradicts 51\n1 match\n");
}

TEST(Crib, TakesAWordTypedInUtf8AndShowsUtf8)
{
    const TempFolder folder;
    // The crib is six bytes of UTF-8 but three characters, so it must be converted before it can
    // match three input bytes.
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
    // The prose has one byte per character, so the cut at 300 cannot split one.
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
    // The text searched for stops at the bracket, which leaves what stands inside it unchecked.
    EXPECT_NE(lines.find("'" + koi8File + "': KOI8-R ("), std::string::npos) << lines;
    EXPECT_NE(lines.find("'" + dosFile + "': CP866 ("), std::string::npos) << lines;
    EXPECT_NE(lines.find("'" + scrambledFile + "': none ("), std::string::npos) << lines;
    EXPECT_NE(lines.find("'" + emptyFile + "': none (an empty text)\n"), std::string::npos)
        << lines;
}

// One wrong command line with a part of the message it must produce; the name labels a failure.
struct AnalysisUsageCase
{
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

const AnalysisUsageCase UsageCases[] = {
    {"unknown language",
     {"--guess-table", "x.tbl", "--language", "de"},
     "language must be auto, ru, en, uk, be, bg, sr or mk"},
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
    // In each call a single path is bad, so the error can be put down to it: a missing input, an
    // output folder that does not exist, or a missing charset file.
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
    // The last call names an output that could be written, yet it must not be created when the
    // charset file cannot be read.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"in"});
}

TEST(AnalysisCommands, CribCharacterWindows1251LacksIsAnError)
{
    const TempFolder folder;
    const DecoderRun run = RunDecoder({{"--crib", "日本", folder.write("in", "ab")}});
    // Windows-1251 has no such characters. This counts as a failure of the run, code 1, and not as
    // wrong usage, code 2.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Windows-1251 lacks"), std::string::npos) << run.err;
}

// What --detect, --crib and --guess-table hold is bounded whatever the input: a large sparse
// file is read through (the guess counts its bytes, the crib looks at every place) without being
// held, and --detect reads no more than it scores, so an endless device ends too. The guess and
// the detection hold their language models besides (the guess's bound of 300 MiB); the crib
// needs none.
TEST(AnalysisCommands, ReadLargeInputsInBoundedMemory)
{
    const TempFolder folder;
    const std::string sparse = folder.path("sparse");
    {
        const FileDescriptor fd(::open(sparse.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        ASSERT_EQ(::ftruncate(fd.get(), off_t{512} << 20), 0);
    }
    const std::vector<std::vector<std::string>> calls = {
        {"--guess-table", folder.path("out.tbl"), sparse},
        {"--crib", "ab", sparse},
        {"--detect", sparse, "/dev/zero"},
    };
    for (const std::vector<std::string>& arguments : calls) {
        DecoderCall call{arguments};
#if !defined(__SANITIZE_ADDRESS__)
        // The limit the report of the fault was made under.
        call.addressSpaceLimit = rlim_t{3000000} << 10;
#endif
        const DecoderRun run = RunDecoder(call);
        EXPECT_EQ(run.exitCode, 0) << arguments[0] << ": " << run.err;
        if (PeakMemoryTellsTheNeeds) {
            EXPECT_LT(run.peakKiB, (arguments[0] == "--crib" ? 100 : 300) * 1024) << arguments[0];
        }
    }
    const DecoderRun crib = RunDecoder({{"--crib", "ab", sparse}});
    EXPECT_EQ(crib.out, "0 matches\n");
    const DecoderRun detect = RunDecoder({{"--detect", "/dev/zero"}});
    EXPECT_TRUE(detect.out.starts_with("'/dev/zero': ")) << detect.out;
}

// The crib search holds a window of the input: matches anywhere in a long input, across the
// reads and at its very end, are found at their offsets with their context, and the first 1000
// are listed, the rest counted.
TEST(Crib, FindsEveryMatchOfALongInputAtItsOffset)
{
    const TempFolder folder;
    std::string text(3 * 1024 * 1024 + 7, '.');
    // Two of them across the reads of 128 KiB, one at the very end.
    const std::vector<std::size_t> places = {0, 131070, 262140, 1000000, text.size() - 4};
    for (const std::size_t at : places)
        text.replace(at, 4, "QRSQ");
    const std::string input = folder.write("in", text);
    for (const char* buffer : {"4096", "131072"}) {
        const DecoderRun run = RunDecoder({{"--crib", "abca", "--buffer-size", buffer, input}});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::string expected;
        for (const std::size_t at : places) {
            const std::size_t from = at >= 24 ? at - 24 : 0;
            const std::size_t to = std::min(text.size(), at + 4 + 24);
            std::string context = text.substr(from, to - from);
            context.replace(at - from, 4, "abca");
            expected += std::to_string(at) + "  51 52 53 51  51=a 52=b 53=c  \"" + context + "\"\n";
        }
        expected += "5 matches\n";
        EXPECT_EQ(run.out, expected) << "buffer " << buffer;
    }
    // A read of one byte at a time, on a short input.
    const DecoderRun bytewise =
        RunDecoder({{"--crib", "abca", "--buffer-size", "1", "-"}, "..QRSQ..XYZX..QRSR"});
    EXPECT_EQ(bytewise.out, "2  51 52 53 51  51=a 52=b 53=c  \"..abca..XYZX..abcb\"\n"
                            "8  58 59 5A 58  58=a 59=b 5A=c  \"..QRSQ..abca..QRSR\"\n"
                            "2 matches\n");
    std::string many;
    for (int k = 0; k < 1500; ++k)
        many += "QRSQ";
    const DecoderRun counted = RunDecoder({{"--crib", "abca", "-"}, many});
    EXPECT_EQ(Lines(counted.out), 1002u);
    EXPECT_TRUE(counted.out.ends_with("... and 500 more\n1500 matches\n")) << counted.err;
    // More than any one search looks at: a match at every place of 100,000 equal bytes.
    const DecoderRun everywhere = RunDecoder({{"--crib", "aa", "-"}, std::string(100000, 'x')});
    EXPECT_TRUE(everywhere.out.ends_with("... and 98999 more\n99999 matches\n"))
        << everywhere.out.substr(everywhere.out.size() -
                                 std::min<std::size_t>(100, everywhere.out.size()));
}

// The guess reads stretches of a large input and counts all of it: a pipe gives the same table
// as the file, and a byte that occurs only past the stretches is still mapped.
TEST(GuessTable, ReadsAPipeAsItReadsTheFile)
{
    const TempFolder folder;
    const auto permutation = MovingLineBreaks(26);
    std::string text;
    while (text.size() < 2 * 1024 * 1024)
        text += WithCrLf(RussianProse());
    text += "\x01";
    const std::string scrambled = Scrambled(text, permutation);
    const std::string input = folder.write("in", scrambled);
    const DecoderRun fromFile =
        RunDecoder({{"--guess-table", folder.path("file.tbl"), "--language", "ru", input}});
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    const DecoderRun fromPipe = RunDecoder(
        {{"--guess-table", folder.path("pipe.tbl"), "--language", "ru", "-"}, scrambled});
    ASSERT_EQ(fromPipe.exitCode, 0) << fromPipe.err;
    EXPECT_EQ(ReadFile(folder.path("file.tbl")), ReadFile(folder.path("pipe.tbl")));
    EXPECT_EQ(fromFile.err, fromPipe.err);
    const SubstitutionTable table = ReadTblFile(folder.path("file.tbl"));
    EXPECT_GE(Accuracy(table, scrambled.substr(0, 4096), text.substr(0, 4096)), 0.9);
    // Byte 1's stand-in occurs once, at the end: it gets an entry of its own all the same.
    const std::uint8_t last = permutation[1];
    EXPECT_NE(table.entry(last), PlainTable().entry(last));
}

// --crib-steps also holds for the match a guess starts from: through a random permutation the
// crib's place does not step as its letters do, so no match is left.
TEST(GuessTable, TheCribKeepsToItsSteps)
{
    const TempFolder folder;
    const std::string input = folder.write("in", Scrambled(RussianProse(), MovingLineBreaks(24)));
    const std::string noMatch = "no match of the crib fits";
    const DecoderRun free = RunDecoder(
        {{"--guess-table", folder.path("a.tbl"), "--language", "ru", "--crib", "паромщик", input}});
    EXPECT_EQ(free.exitCode, 0) << free.err;
    EXPECT_EQ(free.err.find(noMatch), std::string::npos) << free.err;
    const DecoderRun stepped = RunDecoder({{"--guess-table", folder.path("b.tbl"), "--language",
                                            "ru", "--crib", "паромщик", "--crib-steps", input}});
    EXPECT_EQ(stepped.exitCode, 0) << stepped.err;
    EXPECT_NE(stepped.err.find(noMatch), std::string::npos) << stepped.err;
}

// A score that rounds to nothing from below is shown as 0.00: a text of one byte scores a
// hair under zero.
TEST(GuessTable, AScoreOfNothingIsNotNegative)
{
    const TempFolder folder;
    const DecoderRun run =
        RunDecoder({{"--guess-table", folder.path("out.tbl"), folder.write("in", "a")}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("score: 0.00 bits per character\n"), std::string::npos) << run.err;
}

} // namespace
