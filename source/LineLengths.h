#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Whether some line of the text is at least `length` bytes long. Lines end at CR or LF, each
// of which ends a line on its own; the text after the last line end is a line too.
bool HasLineOfAtLeast(std::string_view text, std::size_t length);

// The offset of every line's start, 0 first: a line starts after an LF, after a CR that no LF
// follows, and after CR LF, the way the text panes count lines.
std::vector<std::size_t> LineStarts(std::string_view text);
