#include "table/Windows1251.h"

#include <array>
#include <cstdint>

namespace {

// Bytes 0x80-0xFF. 0xC0-0xFF are U+0410-U+044F in order.
constexpr std::array<char16_t, 64> UpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

constexpr char16_t ToUnicode(std::uint8_t byte)
{
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return static_cast<char16_t>(0x0410 + (byte - 0xC0));
    return UpperHalf[byte - 0x80];
}

// The byte of each character up to the highest one the upper half holds (U+2122); 0 where the
// code page has none, since only U+0000 has the byte 0. Built when the program is compiled.
constexpr std::size_t ReverseMapSize = 0x2123;
constexpr std::array<std::uint8_t, ReverseMapSize> ReverseMap = [] {
    std::array<std::uint8_t, ReverseMapSize> bytes{};
    for (int b = 0x80; b < 0x100; ++b)
        bytes[ToUnicode(static_cast<std::uint8_t>(b))] = static_cast<std::uint8_t>(b);
    return bytes;
}();

} // namespace

char16_t Windows1251ToUnicode(std::uint8_t byte)
{
    return ToUnicode(byte);
}

int UnicodeToWindows1251(char32_t character)
{
    if (character < 0x80)
        return static_cast<int>(character);
    if (character < ReverseMapSize && ReverseMap[character] != 0)
        return ReverseMap[character];
    return -1;
}
