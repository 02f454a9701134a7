#pragma once

#include <cstddef>

// The characters of a text from `start` up to, not including, `end`.
struct TextRange
{
    std::size_t start = 0;
    std::size_t end = 0;

    bool operator==(const TextRange&) const = default;
};
