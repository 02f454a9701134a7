#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

struct Utf8Character
{
    char32_t value;
    std::size_t length; // bytes, 1 to 4
};

// The character at the front of `text`, or nothing when the text does not start with a whole,
// well-formed UTF-8 sequence: overlong forms, surrogates and values past U+10FFFF are not.
std::optional<Utf8Character> ReadUtf8Character(std::string_view text);

// Whether the text holds bytes above 0x7F and they all form well-formed UTF-8 sequences, which a
// Windows-1251 text of letters alone hardly ever does.
bool LooksLikeUtf8(std::string_view text);
