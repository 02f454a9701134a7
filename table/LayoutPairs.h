#pragma once

#include <array>
#include <cstdint>
#include <utility>

// Pair i is (code i, replacement code). The replacement is i itself except for code 0, which
// gives "{", and codes 0x60-0x7E, which give the uppercase Cyrillic letters at the places the
// KOI-7 N2 code puts them.
using LayoutPair = std::pair<std::uint8_t, std::uint8_t>;
extern const std::array<LayoutPair, 256> LayoutPairs;
