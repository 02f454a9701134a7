#include "table/LayoutPairs.h"

namespace {

// Replacements of codes 0x60 to 0x7E: Ю А Б Ц Д Е Ф Г Х И Й К Л М Н О П Я Р С Т У Ж В Ь Ы З Ш Э Щ Ч
constexpr std::array<std::uint8_t, 31> Koi7Capitals = {
    0xDE, 0xC0, 0xC1, 0xD6, 0xC4, 0xC5, 0xD4, 0xC3, 0xD5, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE,
    0xCF, 0xDF, 0xD0, 0xD1, 0xD2, 0xD3, 0xC6, 0xC2, 0xDC, 0xDB, 0xC7, 0xD8, 0xDD, 0xD9, 0xD7,
};

constexpr std::array<LayoutPair, 256> BuildLayoutPairs()
{
    std::array<LayoutPair, 256> pairs{};
    for (int i = 0; i < 256; ++i)
        pairs[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)};
    pairs[0].second = '{';
    for (int i = 0; i < static_cast<int>(Koi7Capitals.size()); ++i)
        pairs[0x60 + i].second = Koi7Capitals[i];
    return pairs;
}

} // namespace

const std::array<LayoutPair, 256> LayoutPairs = BuildLayoutPairs();
