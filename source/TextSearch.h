#pragma once

#include "table/TextRange.h"

#include <cstddef>
#include <optional>
#include <string_view>

enum class SearchDirection
{
    Forward,
    Backward,
};

// Where `needle` next occurs in `text`: forward, the first match that starts at `from` or
// later; backward, the last one that starts before `from`. When there is none on that side, the
// search goes on from the other end of the text. Without `matchCase`, letters match whatever
// their case under Windows-1251. None when the text holds no match or the needle is empty.
std::optional<TextRange> FindText(std::string_view text, std::string_view needle, std::size_t from,
                                  SearchDirection direction, bool matchCase);
