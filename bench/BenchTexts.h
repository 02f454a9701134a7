#pragma once

// The text and the tables the decoding benchmarks share, so that the in-process figures and the
// side-by-side runs against tr and iconv measure the same work.

#include "table/SubstitutionTable.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Windows-1251 prose of `bytes` bytes: Russian-like words (letters drawn by their frequency in
// Russian), capitals after full stops, some punctuation, digits and Latin words, lines of 50-80
// characters ending in CR LF. The same length always gives the same text.
std::string GenerateBenchText(std::size_t bytes);

// Bytes of every value alike, in a random order. The same length always gives the same bytes.
std::string GenerateRandomBytes(std::size_t bytes);

struct BenchTable
{
    std::string name;
    SubstitutionTable table;
};

// plain: the Plain preset. layout: the Plain preset and the keyboard layout, every entry one
// byte. permutation: every code to one byte, a random permutation. multibyte: entries "{c}" on
// every tenth code and the codes of the hard and soft signs and the controls except TAB, CR and
// LF empty. specialN: the permutation with entries of 0 or 2-5 bytes on codes that make up N %
// of the bytes of the generated text; bytes-special25: the same for 25 % of random bytes (64
// codes). utf8: the UTF-8 form of the Plain preset.
std::vector<BenchTable> BenchTables();
SubstitutionTable BenchTableNamed(std::string_view name); // throws when there is none

// The two sets of a `tr` command doing what a table of one-byte entries does: every byte value
// in order, and their entries, each as a \ooo escape.
std::pair<std::string, std::string> TrSets(const SubstitutionTable& table);
