#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Letter case under Windows-1251: Latin A-Z and the Cyrillic pairs of the code page change
// case, every other code is its own lower and upper case form.
std::uint8_t ToLower1251(std::uint8_t code);
std::uint8_t ToUpper1251(std::uint8_t code);

std::string ToLower1251(std::string_view text);
