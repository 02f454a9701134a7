#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How often the letter `letter` (in small letters) came in training in each case, after a
// character of class `before` (CaseClass) with one of class `beforeThat` before it.
struct CaseCount
{
    std::uint8_t letter = 0;
    std::uint8_t before = 0;
    std::uint8_t beforeThat = 0;
    std::uint32_t small = 0;
    std::uint32_t capital = 0;

    bool operator==(const CaseCount&) const = default;
};

// What a language model file holds, counted over its training text:
// - how often each Windows-1251 character occurred;
// - how often each sequence of `order` characters occurred, every letter in small letters
//   (the letters of a letters-only model alone, everything else left out). Keys pack the
//   characters first to last into the low bytes of a 64-bit number, the first highest; they are
//   sorted and distinct, counts above 0;
// - how often each letter came in each case after each pair of character classes (none in a
//   letters-only model), sorted by letter, then the classes.
struct ModelCounts
{
    std::string language; // "ru", "en"...
    int order = 5;
    bool unspaced = false;
    std::array<std::uint64_t, 256> characters{};
    std::vector<std::uint64_t> keys;
    std::vector<std::uint32_t> counts;
    std::vector<CaseCount> cases;

    bool operator==(const ModelCounts&) const = default;
};

inline constexpr int MinModelOrder = 3;
inline constexpr int MaxModelOrder = 6;

// The file: "QVLM", a format version, the language, the order and the flags, the character
// counts, the number of n-grams, then each as the difference to the previous key and its count,
// then the case counts, all numbers as variable-length numbers, and a checksum of everything
// before it.
std::string WriteModelFile(const ModelCounts& counts);

struct ModelFileResult
{
    ModelCounts counts;
    std::string error; // empty when the file was read

    bool ok() const { return error.empty(); }
};

// Refuses anything that is not a whole, undamaged model file, saying what is wrong.
ModelFileResult ReadModelFile(std::string_view bytes);
