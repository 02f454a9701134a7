#pragma once

#include <cstdint>

// The Windows-1251 code page. Every byte maps to a distinct Unicode character; 0x98, which the
// code page leaves unassigned, maps to U+0098 so that every byte survives a round trip.
char16_t Windows1251ToUnicode(std::uint8_t byte);

// The byte of a Unicode character, or -1 when the code page has none.
int UnicodeToWindows1251(char32_t character);

// A byte that shows no character of its own: a control code (below 0x20, and 0x7F) or 0x98,
// which the code page leaves unassigned. Texts written for reading show these by their codes.
constexpr bool IsUnprintableInWindows1251(std::uint8_t byte)
{
    return byte < 0x20 || byte == 0x7F || byte == 0x98;
}
