/*
 * Changes the case of codes and strings by lookup in two tables filled at compile time. Every code
 * starts as its own counterpart and the letter pairs are then entered over that, so a lookup needs
 * neither a range check nor a locale.
 */
#include "table/CaseConversion.h"

#include <array>

namespace {

struct CaseTables
{
    std::array<std::uint8_t, 256> lower{};
    std::array<std::uint8_t, 256> upper{};
};

constexpr CaseTables BuildCaseTables()
{
    CaseTables t;
    for (int c = 0; c < 256; ++c) {
        t.lower[c] = static_cast<std::uint8_t>(c);
        t.upper[c] = static_cast<std::uint8_t>(c);
    }
    auto pair = [&t](int upperCode, int lowerCode) {
        t.lower[upperCode] = static_cast<std::uint8_t>(lowerCode);
        t.upper[lowerCode] = static_cast<std::uint8_t>(upperCode);
    };
    for (int c = 'A'; c <= 'Z'; ++c)
        pair(c, c + 0x20);
    for (int c = 0xC0; c <= 0xDF; ++c)
        pair(c, c + 0x20);
    for (int c = 0x8C; c <= 0x8F; ++c)
        pair(c, c + 0x10);
    // These pairs have no common distance: 0x81 and 0x83 lie 2 apart, 0xA3 and 0xBC lie 25.
    pair(0x80, 0x90);
    pair(0x81, 0x83);
    pair(0x8A, 0x9A);
    pair(0xA1, 0xA2);
    pair(0xA3, 0xBC);
    pair(0xA5, 0xB4);
    pair(0xA8, 0xB8);
    pair(0xAA, 0xBA);
    pair(0xAF, 0xBF);
    pair(0xB2, 0xB3);
    pair(0xBD, 0xBE);
    return t;
}

constexpr CaseTables Tables = BuildCaseTables();

} // namespace

std::uint8_t ToLower1251(std::uint8_t code)
{
    return Tables.lower[code];
}

std::uint8_t ToUpper1251(std::uint8_t code)
{
    return Tables.upper[code];
}

std::string ToLower1251(std::string_view text)
{
    std::string result(text);
    // The index is made unsigned first, since a char holding 0xC0 can be negative and would fall
    // outside the table.
    for (char& c : result)
        c = static_cast<char>(Tables.lower[static_cast<std::uint8_t>(c)]);
    return result;
}
