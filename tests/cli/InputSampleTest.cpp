#include "DecoderProcess.h"

#include "cli/InputSample.h"
#include "source/FileDescriptor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::size_t Stretch = InputSample::StretchBytes;
constexpr std::size_t Most = InputSample::SampleStretches;

// Bytes that no stretch of the sample finds twice in them.
std::string RandomBytes(std::size_t size)
{
    std::mt19937 random(static_cast<std::uint32_t>(size));
    std::string bytes(size, ' ');
    for (char& b : bytes)
        b = static_cast<char>(random());
    return bytes;
}

std::array<std::uint64_t, 256> CountsOf(std::string_view bytes)
{
    std::array<std::uint64_t, 256> counts{};
    for (const char c : bytes)
        ++counts[static_cast<unsigned char>(c)];
    return counts;
}

// Where each stretch stands in the input, checking that it is a piece of it, in order.
std::vector<std::size_t> Offsets(const InputSample& sample, const std::string& input)
{
    std::vector<std::size_t> offsets;
    std::size_t from = 0;
    for (const std::string& stretch : sample.stretches) {
        const std::size_t at = input.find(stretch, from);
        EXPECT_NE(at, std::string::npos) << "a stretch that the input does not hold";
        if (at == std::string::npos)
            break;
        offsets.push_back(at);
        from = at + stretch.size();
    }
    return offsets;
}

InputSample SampleOf(const std::optional<std::string>& path)
{
    std::vector<char> buffer(4096);
    Result<InputSample> sample = SampleInput(path, buffer);
    EXPECT_TRUE(sample.ok());
    return sample.ok() ? std::move(sample.value()) : InputSample();
}

TEST(InputSample, ASmallInputIsItsOwnSampleWhole)
{
    const TempFolder folder;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, Most * Stretch}) {
        const std::string bytes = RandomBytes(size);
        const InputSample sample = SampleOf(folder.write("in", bytes));
        EXPECT_TRUE(sample.whole) << size;
        ASSERT_EQ(sample.stretches.size(), size == 0 ? 0u : 1u);
        EXPECT_TRUE(size == 0 || sample.stretches[0] == bytes) << size;
        EXPECT_EQ(sample.counts, CountsOf(bytes));
    }
}

std::size_t Held(const InputSample& sample)
{
    std::size_t held = 0;
    for (const std::string& stretch : sample.stretches)
        held += stretch.size();
    return held;
}

// A regular file's stretches go at even steps from its start to its end (those that meet are
// one).
TEST(InputSample, AFileIsSampledAtEvenStepsFromItsStartToItsEnd)
{
    const TempFolder folder;
    for (const std::size_t size :
         {Most * Stretch + 1, 3 * Most * Stretch + 5, std::size_t{5} << 20}) {
        const std::string bytes = RandomBytes(size);
        const InputSample sample = SampleOf(folder.write("in", bytes));
        EXPECT_FALSE(sample.whole);
        EXPECT_EQ(sample.counts, CountsOf(bytes));
        EXPECT_EQ(Held(sample), Most * Stretch) << size;
        const std::vector<std::size_t> offsets = Offsets(sample, bytes);
        ASSERT_EQ(offsets.size(), sample.stretches.size());
        EXPECT_EQ(offsets.front(), 0u);
        EXPECT_EQ(offsets.back() + sample.stretches.back().size(), size);
        if (size < 2 * Most * Stretch)
            continue; // the stretches meet
        ASSERT_EQ(sample.stretches.size(), Most) << size;
        for (std::size_t k = 0; k < Most; ++k)
            EXPECT_EQ(offsets[k], k * (size - Stretch) / (Most - 1)) << size << " stretch " << k;
    }
}

// Standard input that stands part-way into a file is sampled from there on.
TEST(InputSample, StandardInputFromWhereItStands)
{
    const TempFolder folder;
    const std::string bytes = RandomBytes(3 * Most * Stretch);
    const std::string path = folder.write("in", bytes);
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const int saved = ::dup(STDIN_FILENO);
    ASSERT_EQ(::lseek(fd.get(), 1000, SEEK_SET), 1000);
    ::dup2(fd.get(), STDIN_FILENO);
    const InputSample sample = SampleOf(std::nullopt);
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    const std::string rest = bytes.substr(1000);
    EXPECT_EQ(sample.counts, CountsOf(rest));
    const std::vector<std::size_t> offsets = Offsets(sample, rest);
    ASSERT_EQ(offsets.size(), Most);
    EXPECT_EQ(offsets.front(), 0u);
    EXPECT_EQ(offsets.back() + Stretch, rest.size());
}

// A pipe's size is not known: its stretches are never more than the most, begin at its start
// and spread over it as it goes on.
TEST(InputSample, APipeKeepsABoundedSetOfStretchesSpreadOverIt)
{
    const TempFolder folder;
    const std::string pipe = folder.path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::size_t size : {Most * Stretch, Most * Stretch + 1, std::size_t{5} << 20}) {
        const std::string bytes = RandomBytes(size);
        std::thread writer([&] {
            const FileDescriptor fd(::open(pipe.c_str(), O_WRONLY | O_CLOEXEC));
            WriteAll(fd.get(), bytes);
        });
        const InputSample sample = SampleOf(pipe);
        writer.join();
        EXPECT_EQ(sample.counts, CountsOf(bytes));
        EXPECT_EQ(sample.whole, size <= Most * Stretch) << size;
        EXPECT_LE(Held(sample), Most * Stretch);
        const std::vector<std::size_t> offsets = Offsets(sample, bytes);
        ASSERT_FALSE(offsets.empty());
        EXPECT_EQ(offsets.front(), 0u);
        if (size > Most * Stretch) {
            // The last stretch lies in the last quarter or so: at most two steps from the end.
            EXPECT_GE(offsets.back() + 2 * (size / (Most / 2)), size) << size;
        }
    }
}

} // namespace
