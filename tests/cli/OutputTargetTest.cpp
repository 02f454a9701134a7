#include "DecoderProcess.h"
#include "source/FileDescriptor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Reads a named pipe to its end on a thread of its own, as another program would.
class PipeReader
{
public:
    explicit PipeReader(const std::string& path)
        : m_path(path), m_thread([this] { m_bytes = ReadFile(m_path); })
    {
    }
    // What was read, once the writer is gone. A writer that never came is stood in for by an
    // empty one, so that the reader gets to the end.
    std::string Finish()
    {
        FileDescriptor(::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)); // closed at once
        m_thread.join();
        return m_bytes;
    }

private:
    std::string m_path;
    std::string m_bytes;
    std::thread m_thread;
};

TEST(OutputTarget, ADeviceIsWrittenAndStaysADevice)
{
    const TempFolder folder;
    const DecoderRun run = RunDecoder({{"-o", "/dev/null", folder.write("in", "abc")}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    struct stat info = {};
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(OutputTarget, ANamedPipeGetsTheOutputAsItComes)
{
    const TempFolder folder;
    const std::string pipe = folder.path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    PipeReader reader(pipe);
    const DecoderRun run = RunDecoder({{"-w", "2", "-o", pipe, folder.write("in", "abc")}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(reader.Finish(), "ab\r\nc\r\n");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"in", "pipe"}));
}

TEST(OutputTarget, DevStdoutIsWrittenWhereStandardOutputStands)
{
    // Standard output appending to a file: the result goes after what the file held, where a
    // file put in its place would have lost it.
    const TempFolder folder;
    const std::string log = folder.write("log", "before\n");
    const DecoderRun run =
        RunDecoder({.arguments = {"-o", "/dev/stdout", folder.write("in", "abc")},
                    .stdoutPath = log,
                    .appendToStdout = true});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(log), "before\nabc");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"in", "log"}));
}

TEST(OutputTarget, DevStdoutIntoAPipe)
{
    const TempFolder folder;
    const std::string pipe = folder.path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    PipeReader reader(pipe);
    const DecoderRun run = RunDecoder(
        {.arguments = {"-o", "/dev/stdout", folder.write("in", "xyz")}, .stdoutPath = pipe});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(reader.Finish(), "xyz");
}

TEST(OutputTarget, AFullDeviceIsAWriteErrorNamingIt)
{
    const TempFolder folder;
    const DecoderRun run = RunDecoder({{"-o", "/dev/full", folder.write("in", "abc")}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "quillvane-decode: cannot write '/dev/full': No space left on device\n");
}

struct DashCase
{
    const char* name;
    std::vector<std::string> arguments; // before the input
    std::string expected;               // on standard output
};

void PrintTo(const DashCase& c, std::ostream* os)
{
    *os << c.name;
}

class DashOutput : public ::testing::TestWithParam<DashCase>
{
};

// "-" as an output's path is standard output, as it is standard input as an input's: no file
// named "-" is made in the folder the decoder runs in.
TEST_P(DashOutput, IsStandardOutput)
{
    const DashCase& c = GetParam();
    const TempFolder folder;
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back(folder.write("in", "ab"));
    const DecoderRun run = RunDecoder({.arguments = arguments, .workingFolder = folder.path("")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with(c.expected)) << run.out.substr(0, 80);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"in"});
}

INSTANTIATE_TEST_SUITE_P(
    Options, DashOutput,
    ::testing::Values(DashCase{"Output", {"-o", "-", "-w", "1"}, "a\r\nb\r\n"},
                      DashCase{"OutputGlued", {"--output=-"}, "ab"},
                      DashCase{"WriteTable", {"--write-table", "-"}, "000={0}\r\n001=\x01\r\n"},
                      DashCase{"GuessTable", {"--guess-table", "-"}, "000={0}\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
