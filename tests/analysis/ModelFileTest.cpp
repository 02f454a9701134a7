/*
 * Checks that four-gram counts survive being written to a model file and read back, and that a
 * broken file is refused with a fitting reason. The tests start from counts made in memory, pass
 * them through WriteModelFile, in some cases spoil the counts before or the bytes after, and look
 * at what ReadModelFile returns.
 */
#include "analysis/ModelFile.h"

#include <gtest/gtest.h>

namespace {

FourGramCounts SmallCounts()
{
    FourGramCounts counts;
    counts.language = "ru";
    // Keys ascend, as the format requires. They include neighbours one apart and a key with its
    // top bit set, and the count 70000 does not fit in 16 bits.
    counts.keys = {0x20E0E1E2, 0x20E0E1E3, 0x41424344, 0xFFFEFDFC};
    counts.counts = {1, 300, 70000, 2};
    return counts;
}

TEST(ModelFile, ReadsBackWhatWasWritten)
{
    const FourGramCounts counts = SmallCounts();
    const ModelFileResult read = ReadModelFile(WriteModelFile(counts));
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.counts, counts);
}

TEST(ModelFile, EmptyCountsRoundTrip)
{
    FourGramCounts counts;
    counts.language = "en";
    const ModelFileResult read = ReadModelFile(WriteModelFile(counts));
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.counts, counts);
}

// A way to spoil a good file. The function takes the file by value, so the cases do not affect one
// another.
struct Damage
{
    const char* name;
    std::string (*damage)(std::string);
    const char* errorPart;
};

const Damage Damages[] = {
    {"empty", [](std::string) { return std::string(); }, "not a language model file"},
    {"other magic",
     [](std::string f) {
         f[0] = 'X';
         return f;
     },
     "not a language model file"},
    {"newer version",
     [](std::string f) {
         // The checksum is not renewed after this change, yet the error has to name the version,
         // so the version must be judged before the checksum.
         f[4] = 2;
         return f;
     },
     "format version 2"},
    {"one byte flipped",
     [](std::string f) {
         f[f.size() / 2] ^= 0x10;
         return f;
     },
     "damaged"},
    {"cut short", [](std::string f) { return f.substr(0, f.size() - 3); }, "damaged"},
    {"header only", [](std::string f) { return f.substr(0, 6); }, "cut short"},
    {"a byte added", [](std::string f) { return f + 'x'; }, "damaged"},
};

TEST(ModelFile, RefusesDamagedFilesSayingWhy)
{
    const std::string file = WriteModelFile(SmallCounts());
    for (const Damage& damage : Damages) {
        const ModelFileResult read = ReadModelFile(damage.damage(file));
        EXPECT_FALSE(read.ok()) << damage.name;
        EXPECT_NE(read.error.find(damage.errorPart), std::string::npos)
            << damage.name << ": " << read.error;
    }
}

// A body that passes the checksum but breaks the format's rules is refused as malformed.
TEST(ModelFile, RefusesUnsortedKeysEvenWithAGoodChecksum)
{
    FourGramCounts counts = SmallCounts();
    // The second key is now one less than the first, a step of -1, which is 0xFFFFFFFF in 32 bits.
    std::swap(counts.keys[0], counts.keys[1]);
    // The writer stores differences, so a falling key wraps around to a huge step.
    const ModelFileResult read = ReadModelFile(WriteModelFile(counts));
    // The checksum was made from the already swapped keys and therefore matches; only the check of
    // the keys themselves can refuse the file.
    EXPECT_FALSE(read.ok());
    EXPECT_NE(read.error.find("malformed"), std::string::npos) << read.error;
}

} // namespace
