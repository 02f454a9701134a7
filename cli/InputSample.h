#pragma once

#include "source/Result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What the guess reads of one input, in bounded memory however large the input: stretches
// spread over it, and the count of every byte value over the whole of it, which is read through
// once. An input of up to SampleStretches * StretchBytes is its own sample, whole.
struct InputSample
{
    static constexpr std::size_t SampleStretches = 8;
    static constexpr std::size_t StretchBytes = 32 * 1024;

    std::vector<std::string> stretches; // in their order in the input, none of them empty
    std::array<std::uint64_t, 256> counts{};
    bool whole = true; // the stretches are the whole input, as one
};

// Reads the input through `buffer`. A regular file (standard input among them) has its
// stretches at even steps from its start to its end; a pipe or a device, whose size is not
// known before its end, keeps stretches at a step that doubles whenever they would be more than
// SampleStretches.
Result<InputSample> SampleInput(const std::optional<std::string>& path, std::span<char> buffer);
