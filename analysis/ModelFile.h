#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a language model file holds: how often each sequence of four Windows-1251 characters
// occurred in the training text. Keys pack the four characters first to last into the bytes of
// a 32-bit number, most significant first; they are sorted and distinct, counts are above 0.
struct FourGramCounts
{
    std::string language; // "ru", "en"
    std::vector<std::uint32_t> keys;
    std::vector<std::uint32_t> counts;

    bool operator==(const FourGramCounts&) const = default;
};

// The file: "QVLM", a format version, the language, the number of four-grams, then each as the
// difference to the previous key and its count (both as variable-length numbers), and a
// checksum of everything before it.
std::string WriteModelFile(const FourGramCounts& counts);

struct ModelFileResult
{
    FourGramCounts counts;
    std::string error; // empty when the file was read

    bool ok() const { return error.empty(); }
};

// Refuses anything that is not a whole, undamaged model file, saying what is wrong.
ModelFileResult ReadModelFile(std::string_view bytes);
