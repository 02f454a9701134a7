// Standard input handed over part-way through a file, as a shell does after another program has
// read its start: every mode reads from where the handing over left it, as it reads a file
// holding only the rest, and leaves it where a reading to the end leaves it.
#include "DecoderProcess.h"

#include "AnalysisTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Mode
{
    const char* name;
    std::vector<std::string> arguments;
    bool readsToTheEnd = true; // the mode reads its input whole
};

// A text of every kind of byte, long enough for several reads and for pieces side by side.
std::string Input()
{
    std::string text;
    for (int round = 0; text.size() < 300'000; ++round) {
        text += RussianProse();
        text += EnglishProse();
        for (int b = 1; b < 256; b += 1 + round % 7)
            text += static_cast<char>(b);
    }
    return text;
}

TEST(StandardInput, HandedOverPartWayIsReadFromThereInEveryMode)
{
    const TempFolder folder;
    const std::string input = Input();
    const std::string file = folder.write("input", input);
    const Mode modes[] = {
        {"decoding", {}},
        {"decoding in small reads", {"-j", "1", "--buffer-size", "7"}},
        {"decoding in pieces side by side", {"-j", "4", "--buffer-size", "4096"}},
        {"decoding into UTF-8 cut at 7", {"--utf8", "-w", "7", "-"}},
        {"the statistics", {"--stats"}},
        {"encoding", {"--encode"}},
        {"the detection", {"--detect"}, false},
        {"the crib search", {"--crib=stone"}, false},
    };
    for (const std::uint64_t offset : {1u, 4095u, 4097u, 131'073u, 299'999u}) {
        const std::string rest = folder.write("rest", input.substr(offset));
        for (const Mode& mode : modes) {
            const DecoderRun partWay =
                RunDecoder({.arguments = mode.arguments, .stdinPath = file, .stdinOffset = offset});
            const DecoderRun alone = RunDecoder({.arguments = mode.arguments, .stdinPath = rest});
            const std::string what =
                std::string(mode.name) + " from byte " + std::to_string(offset);
            EXPECT_EQ(partWay.exitCode, alone.exitCode) << what << ": " << partWay.err;
            EXPECT_TRUE(partWay.out == alone.out) << what;
            EXPECT_EQ(partWay.err, alone.err) << what;
            if (mode.readsToTheEnd) {
                EXPECT_EQ(partWay.stdinPosition, static_cast<std::int64_t>(input.size())) << what;
            }
        }
    }
}

} // namespace
