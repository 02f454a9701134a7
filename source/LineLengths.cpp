#include "source/LineLengths.h"

bool HasLineOfAtLeast(std::string_view text, std::size_t length)
{
    std::size_t start = 0;
    while (text.size() - start >= length) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos || end - start >= length)
            return true;
        start = end + 1;
    }
    return false;
}
