#pragma once

#include "table/SubstitutionTable.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The path of a text kept beside the models, such as "held-out/ru-literature.txt" (text of
// packages no model is built from).
std::string ModelDirText(const std::string& name);

// Pieces of prose as the guesser is judged on: `count` pieces of exactly `size` bytes from
// places spread over the text of the file, each starting at a paragraph; every second piece has
// CR LF line ends. Pieces of more than a quarter of the text come from the text repeated.
std::vector<std::string> ProsePieces(const std::string& path, std::size_t size, int count);

// How the pieces are scrambled.
enum class Scrambling
{
    AllBytes,       // a random permutation of all 256 byte values
    CyrillicLetters // bytes 0xC0-0xFF permuted among themselves, the rest kept
};

std::array<std::uint8_t, 256> SeededPermutation(Scrambling scrambling, std::uint64_t seed);

std::string Scramble(const std::string& text, const std::array<std::uint8_t, 256>& permutation);

// The share of the original's characters, in percent, that the table gives back from the
// scrambled text, position by position.
double GuessAccuracy(const SubstitutionTable& table, const std::string& raw,
                     const std::string& original);
