#pragma once

#include <cstdint>
#include <string_view>

// The number at the start of the text by the same grammar as ReadNumber (spaces and tabs, a
// sign, "$" hexadecimal, "%" binary or decimal digits), with the arithmetic and the range check
// left to std::from_chars: 0 without digits or outside the 32-bit signed range.
std::int32_t ReferenceReadNumber(std::string_view text);
