#include "AnalysisTexts.h"
#include "DecoderProcess.h"
#include "table/Utf8Reading.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// A pseudo-terminal: the decoder writes into its terminal end, which is a terminal to it, and
// what it wrote is read from the other end as it comes.
class PseudoTerminal
{
public:
    PseudoTerminal() : m_master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC))
    {
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            throw std::runtime_error("no pseudo-terminal");
        m_path = ::ptsname(m_master);
        // Held open until the end, so that the reader sees no end while the decoder starts.
        m_terminal = ::open(m_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios raw{};
        ::tcgetattr(m_terminal, &raw);
        ::cfmakeraw(&raw); // the bytes as written: no CR put before each LF
        ::tcsetattr(m_terminal, TCSANOW, &raw);
        m_reader = std::thread([this] {
            char buffer[4096];
            for (;;) {
                const ssize_t n = ::read(m_master, buffer, sizeof buffer);
                if (n <= 0)
                    return; // EIO once no one holds the terminal end
                m_bytes.append(buffer, static_cast<std::size_t>(n));
            }
        });
    }
    ~PseudoTerminal()
    {
        Finish();
        ::close(m_master);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& path() const { return m_path; }

    // What was written, once the writer is gone.
    std::string Finish()
    {
        if (m_terminal >= 0) {
            ::close(m_terminal);
            m_terminal = -1;
            m_reader.join();
        }
        return m_bytes;
    }

private:
    int m_master;
    int m_terminal = -1;
    std::string m_path;
    std::string m_bytes;
    std::thread m_reader;
};

bool IsAscii(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

enum class Target
{
    Pipe,     // standard output a pipe (a file, as the tests capture it)
    Terminal, // standard output a terminal
    Device,   // -o naming the terminal
};

struct DecodedCase
{
    const char* name;
    const char* locale;
    Target target;
    std::vector<std::string> options;
    std::string expected;
};

void PrintTo(const DecodedCase& c, std::ostream* os)
{
    *os << c.name;
}

class DecodedText : public ::testing::TestWithParam<DecodedCase>
{
};

// "При" in Windows-1251, decoded through the plain table: to a terminal it is shown in the
// locale's character set (escaped in the C locale), to a file or a pipe it stays the table's
// bytes, and --utf8 makes it UTF-8 anywhere.
TEST_P(DecodedText, IsInTheLocalesCharacterSetOnATerminalOnly)
{
    const DecodedCase& c = GetParam();
    const TempFolder folder;
    std::vector<std::string> arguments = c.options;
    arguments.push_back(folder.write("in", "\xCF\xF0\xE8"));
    DecoderCall call{arguments};
    call.locale = c.locale;
    if (c.target == Target::Pipe) {
        const DecoderRun run = RunDecoder(call);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.expected);
        return;
    }
    PseudoTerminal terminal;
    if (c.target == Target::Terminal) {
        call.stdoutPath = terminal.path();
    } else {
        call.arguments.insert(call.arguments.begin(), {"-o", terminal.path()});
    }
    const DecoderRun run = RunDecoder(call);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(terminal.Finish(), c.expected);
}

const std::string Utf8Pri = "\xD0\x9F\xD1\x80\xD0\xB8";

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodedText,
    ::testing::Values(
        DecodedCase{"Utf8LocaleTerminal", "C.UTF-8", Target::Terminal, {}, Utf8Pri},
        DecodedCase{"Utf8LocaleTerminalByName", "C.UTF-8", Target::Device, {}, Utf8Pri},
        DecodedCase{"Utf8LocaleTerminalWrapped",
                    "C.UTF-8",
                    Target::Terminal,
                    {"-w", "2"},
                    "\xD0\x9F\xD1\x80\r\n\xD0\xB8\r\n"},
        DecodedCase{"Utf8LocalePipe", "C.UTF-8", Target::Pipe, {}, "\xCF\xF0\xE8"},
        DecodedCase{"Utf8LocalePipeUtf8", "C.UTF-8", Target::Pipe, {"--utf8"}, Utf8Pri},
        DecodedCase{"CLocaleTerminal", "C", Target::Terminal, {}, "\\xCF\\xF0\\xE8"},
        DecodedCase{"CLocaleTerminalWrapped",
                    "C",
                    Target::Terminal,
                    {"-w", "2"},
                    "\\xCF\\xF0\r\n\\xE8\r\n"},
        DecodedCase{"CLocalePipe", "C", Target::Pipe, {}, "\xCF\xF0\xE8"},
        DecodedCase{"CLocaleTerminalUtf8", "C", Target::Terminal, {"--utf8"}, Utf8Pri}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReportCase
{
    const char* name;
    std::vector<std::string> arguments; // "@x" is the path of x in the test's folder
    std::string inputName;              // of the input, the last argument
    std::string input;
    std::string utf8;  // what the report (or message) holds in C.UTF-8
    std::string ascii; // and in the C locale
    bool toStandardError = false;
};

void PrintTo(const ReportCase& c, std::ostream* os)
{
    *os << c.name;
}

class Reports : public ::testing::TestWithParam<ReportCase>
{
};

// Reports and messages are for reading: in a UTF-8 locale their Cyrillic is UTF-8, in the C
// locale every byte of them is ASCII, a Windows-1251 character as \xHH. File names are shown as
// the window shows them: UTF-8 as it is in a UTF-8 locale, other bytes read as Windows-1251.
TEST_P(Reports, AreInTheLocalesCharacterSet)
{
    const ReportCase& c = GetParam();
    const TempFolder folder;
    std::vector<std::string> arguments;
    for (std::string argument : c.arguments) {
        if (argument.starts_with('@'))
            argument = folder.path(argument.substr(1));
        arguments.push_back(argument);
    }
    // No entry gives "Ж", for the rows that encode.
    folder.write("t.tbl", "C6=\r\n");
    arguments.push_back(folder.write(c.inputName, c.input));
    for (const char* locale : {"C.UTF-8", "C"}) {
        DecoderCall call{arguments};
        call.locale = locale;
        const DecoderRun run = RunDecoder(call);
        const std::string& shown = c.toStandardError ? run.err : run.out;
        const std::string& expected = std::string(locale) == "C" ? c.ascii : c.utf8;
        EXPECT_NE(shown.find(expected), std::string::npos) << locale << ": " << shown;
        if (std::string(locale) == "C") {
            EXPECT_TRUE(IsAscii(run.out) && IsAscii(run.err)) << run.out << run.err;
        } else {
            EXPECT_TRUE(LooksLikeUtf8(shown)) << shown;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Reports,
    ::testing::Values(
        ReportCase{"Stats", {"--stats"}, "in", "\xC0", "\"\xD0\x90\"", "\"\\xC0\""},
        ReportCase{
            "Crib", {"--crib", "ab"}, "in", "\xC0\xC1 \xC3", "\"ab \xD0\x93\"", "\"ab \\xC3\""},
        // A name in UTF-8 ("Текст").
        ReportCase{"DetectNamesTheFile",
                   {"--detect"},
                   "\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82",
                   "",
                   "\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82': none",
                   "\\xD0\\xA2\\xD0\\xB5\\xD0\\xBA\\xD1\\x81\\xD1\\x82': none"},
        ReportCase{"EncodeMessage",
                   {"--encode", "-c", "@t.tbl"},
                   "in",
                   "\xC6",
                   "no entry gives '\xD0\x96' (0xC6)",
                   "no entry gives 0xC6",
                   true},
        // An argument in a usage error, in UTF-8 ("тест").
        ReportCase{"UsageError",
                   {"--table", "\xD1\x82\xD0\xB5\xD1\x81\xD1\x82"},
                   "in",
                   "",
                   "unknown table '\xD1\x82\xD0\xB5\xD1\x81\xD1\x82'",
                   "unknown table '\\xD1\\x82\\xD0\\xB5\\xD1\\x81\\xD1\\x82'",
                   true},
        // "Текст" in Windows-1251, a file that is not there, before the input.
        ReportCase{"NameInWindows1251",
                   {"@\xD2\xE5\xEA\xF1\xF2"},
                   "in",
                   "",
                   "\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82': No such file",
                   "\\xD2\\xE5\\xEA\\xF1\\xF2': No such file",
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// The guess's summary on standard error names the least sure entries, Cyrillic letters.
TEST(Reports, TheGuessSummaryIsInTheLocalesCharacterSet)
{
    const TempFolder folder;
    const std::string input = folder.write("in", Scrambled(RussianProse(), RandomPermutation(5)));
    for (const char* locale : {"C.UTF-8", "C"}) {
        DecoderCall call{{"--guess-table", folder.path("out.tbl"), "--language", "ru", input}};
        call.locale = locale;
        const DecoderRun run = RunDecoder(call);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_NE(run.err.find("least sure:"), std::string::npos) << run.err;
        if (std::string(locale) == "C") {
            EXPECT_TRUE(IsAscii(run.err)) << run.err;
            EXPECT_NE(run.err.find("=\\x"), std::string::npos) << run.err;
        } else {
            EXPECT_TRUE(LooksLikeUtf8(run.err)) << run.err;
        }
    }
}

} // namespace
