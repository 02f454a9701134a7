/*
 * Checks that model counts survive being written to a string and read back, and that bad input is
 * refused with an error naming the reason. SmallCounts supplies the valid sample. One table of
 * cases alters the bytes after WriteModelFile, the other alters the counts before it, so the two
 * reach different checks in ReadModelFile.
 */
#include "analysis/ModelFile.h"

#include <gtest/gtest.h>

namespace {

ModelCounts SmallCounts()
{
    ModelCounts counts;
    counts.language = "ru";
    counts.order = 5;
    counts.characters[' '] = 900;
    counts.characters[0xE0] = 300;
    counts.characters[0xC0] = 7;
    // The keys must ascend and fit the order: with order 5 each holds at most five bytes, as
    // 0x20E0E1E2E3 holds 20 E0 E1 E2 E3.
    counts.keys = {0x20E0E1E2E3, 0x20E0E1E3E4, 0x4142434445, 0xFFFEFDFCFB};
    counts.counts = {1, 300, 70000, 2};
    counts.cases = {{0xE0, 4, 1, 250, 7}, {0xE0, 7, 4, 0, 3}};
    return counts;
}

TEST(ModelFile, ReadsBackWhatWasWritten)
{
    ModelCounts counts = SmallCounts();
    for (const bool unspaced : {false, true}) {
        counts.unspaced = unspaced;
        const ModelFileResult read = ReadModelFile(WriteModelFile(counts));
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.counts, counts);
    }
}

TEST(ModelFile, EmptyCountsRoundTrip)
{
    // The order keeps its default, so the reader has to accept that value along with no keys at
    // all.
    ModelCounts counts;
    counts.language = "en";
    const ModelFileResult read = ReadModelFile(WriteModelFile(counts));
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.counts, counts);
}

struct Damage
{
    const char* name;
    // Takes the file by value, so each case damages its own copy and the shared original stays
    // intact.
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
    {"other version",
     [](std::string f) {
         f[4] = 3;
         return f;
     },
     "format version 3"},
    {"one byte flipped",
     [](std::string f) {
         // XOR with 0x10 changes the byte whatever it held; assigning a fixed value might leave it
         // as it was.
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

// Bodies that pass the checksum but break the format's rules are refused as malformed.
TEST(ModelFile, RefusesWhatBreaksTheRulesEvenWithAGoodChecksum)
{
    struct Case
    {
        const char* name;
        void (*breakRule)(ModelCounts&);
    };
    const Case cases[] = {
        // The writer stores differences, so a falling key wraps around to a huge step.
        {"unsorted keys", [](ModelCounts& c) { std::swap(c.keys[0], c.keys[1]); }},
        {"a key longer than the order", [](ModelCounts& c) { c.keys.back() = 0x1FFFEFDFCFB; }},
        {"order too high", [](ModelCounts& c) { c.order = MaxModelOrder + 1; }},
        {"order too low", [](ModelCounts& c) { c.order = MinModelOrder - 1; }},
        {"a case class that does not exist", [](ModelCounts& c) { c.cases[0].before = 200; }},
    };
    for (const Case& c : cases) {
        // Fresh counts for each case, so one broken rule does not carry into the next.
        ModelCounts counts = SmallCounts();
        c.breakRule(counts);
        const ModelFileResult read = ReadModelFile(WriteModelFile(counts));
        EXPECT_FALSE(read.ok()) << c.name;
        EXPECT_NE(read.error.find("malformed"), std::string::npos) << c.name << ": " << read.error;
    }
}

} // namespace
