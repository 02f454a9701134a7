#include "bench/GuessPieces.h"

#include <fstream>
#include <iterator>
#include <numeric>
#include <stdexcept>

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// SplitMix64, so that the pieces' permutations are the same on every machine.
std::uint64_t Next(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

std::string ModelDirText(const std::string& name)
{
    return std::string(QUILLVANE_MODEL_DIR) + "/" + name;
}

std::vector<std::string> ProsePieces(const std::string& path, std::size_t size, int count)
{
    std::string text = ReadText(path);
    // A size near the text's own (the big inputs of the benchmark) is taken from the text
    // repeated: what it measures then is the guess's reading of a big input, not new prose.
    const std::string once = text;
    while (!once.empty() && text.size() < 4 * size)
        text += once;
    std::vector<std::string> pieces;
    for (int i = 0; i < count; ++i) {
        // Start at the first paragraph after an even share of the text, leaving room for a
        // whole piece.
        std::size_t start = (text.size() - 2 * size) / count * i;
        if (start > 0) {
            // At the next paragraph, when there is room after it for a whole piece.
            const std::size_t paragraph = text.find("\n\n", start);
            if (paragraph != std::string::npos && paragraph + 2 + size <= text.size())
                start = paragraph + 2;
        }
        std::string piece;
        for (std::size_t at = start; piece.size() < size && at < text.size(); ++at) {
            if (text[at] == '\n' && i % 2 == 1)
                piece += '\r';
            piece += text[at];
        }
        piece.resize(std::min(piece.size(), size));
        pieces.push_back(piece);
    }
    return pieces;
}

std::array<std::uint8_t, 256> SeededPermutation(Scrambling scrambling, std::uint64_t seed)
{
    std::array<std::uint8_t, 256> permutation;
    std::iota(permutation.begin(), permutation.end(), 0);
    const int first = scrambling == Scrambling::AllBytes ? 0 : 0xC0;
    std::uint64_t state = seed;
    // Fisher-Yates over [first, 256).
    for (int i = 255; i > first; --i) {
        const int j =
            first + static_cast<int>(Next(state) % static_cast<std::uint64_t>(i - first + 1));
        std::swap(permutation[i], permutation[j]);
    }
    return permutation;
}

std::string Scramble(const std::string& text, const std::array<std::uint8_t, 256>& permutation)
{
    std::string out = text;
    // The index goes through unsigned char because a signed char would make 0xE0 negative.
    for (char& c : out)
        c = static_cast<char>(permutation[static_cast<unsigned char>(c)]);
    return out;
}

double GuessAccuracy(const SubstitutionTable& table, const std::string& raw,
                     const std::string& original)
{
    std::size_t right = 0;
    for (std::size_t i = 0; i < raw.size(); ++i)
        right += table.entry(static_cast<std::uint8_t>(raw[i])) == std::string(1, original[i]);
    return original.empty()
               ? 100.0
               : 100.0 * static_cast<double>(right) / static_cast<double>(original.size());
}
