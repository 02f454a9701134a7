#pragma once

#include <cstddef>
#include <string_view>

// Whether some line of the text is at least `length` bytes long. Lines end at CR or LF, each
// of which ends a line on its own; the text after the last line end is a line too.
bool HasLineOfAtLeast(std::string_view text, std::size_t length);
