#pragma once

#include "table/SubstitutionTable.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

// UTF-8 text (as the test sources hold it) in Windows-1251.
std::string Windows1251(std::string_view utf8);

// Prose written for these tests, in Windows-1251, LF line ends: about 1.4 KiB of Russian and
// 1.1 KiB of English.
const std::string& RussianProse();
const std::string& EnglishProse();
// About 1.1 KiB of Ukrainian, with the letters Russian lacks (і, ї, є, ґ).
const std::string& UkrainianProse();

// The text with every byte b replaced by permutation[b].
std::string Scrambled(std::string_view text, const std::array<std::uint8_t, 256>& permutation);

// The text with each character that the table's code page lacks replaced by "-".
std::string Encodable(std::string_view text, const SubstitutionTable& table);

// The text written in the table's code page: for each character, the lowest byte that the table
// decodes to it. The text must be Encodable.
std::string Encoded(std::string_view text, const SubstitutionTable& table);

// The share of the original's characters that the table gives back from the raw text, position
// by position: how the guesser is judged.
double Accuracy(const SubstitutionTable& table, std::string_view raw, std::string_view original);

// A permutation of all 256 byte values from the seed.
std::array<std::uint8_t, 256> RandomPermutation(std::uint64_t seed);

// A text as a game script with tiles writes it: each of the letter pairs `tiles` one byte
// where it occurs (from the left), every other character one byte, the bytes in the order of
// RandomPermutation(seed); `units` tells what each byte stands for.
struct TileText
{
    std::string bytes;
    std::map<std::uint8_t, std::string> units;
};
TileText TileEncoded(std::string_view text, const std::set<std::string>& tiles, std::uint64_t seed);

// The share of the text's characters that the table gives back, byte by byte.
double CharactersGivenBack(const SubstitutionTable& table, const TileText& text);
