#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the analysis commands of the command line were asked: --guess-table, --crib, --detect
// and their options.
struct AnalysisRequest
{
    std::optional<std::string> guessTablePath; // --guess-table OUT; none: standard output
    std::optional<std::string> language;       // --language ru, en...; none: the guesser picks
    std::optional<std::string> cribWord;       // --crib WORD, as typed (UTF-8 or Windows-1251)
    bool cribSteps = false;                    // --crib-steps
    std::uint64_t seed = 1;                    // --seed N
    // --confidence FILE: how sure the guess is of each byte, a line each; none: not written.
    std::optional<std::optional<std::string>> confidencePath;
};
