#pragma once

#include "table/SubstitutionTable.h"

#include <array>
#include <cstddef>
#include <string_view>

// The most text the window's panes are given: a loaded text, or an output that a refresh
// would make. Each pane holds its text twice (UTF-8 in the editor, the bytes beside it).
inline constexpr std::size_t MaxTextBytes = std::size_t{512} << 20;

// How many times each byte value occurs in a text.
using ByteCounts = std::array<std::size_t, SubstitutionTable::Size>;
ByteCounts CountBytes(std::string_view text);

// The length of what DecodeAndWrap makes of a text with these byte counts, worked out
// without decoding: each entry's length times its count, then CR LF after every piece of
// `width` characters (none for width 0). A length past what std::size_t holds is its largest
// value.
std::size_t DecodedLength(const ByteCounts& counts, const SubstitutionTable& table,
                          std::size_t width);
