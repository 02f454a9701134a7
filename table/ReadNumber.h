#pragma once

#include <cstdint>
#include <string_view>

// The number at the start of a text: leading spaces and tabs, an optional "-" or "+", then
// "$" and hexadecimal digits, "%" and binary digits, or decimal digits. Reading stops at the
// first character that does not fit. A text without digits reads as 0, and so does a number
// outside the 32-bit signed range, so an overflow never turns into some other value.
std::int32_t ReadNumber(std::string_view text);
