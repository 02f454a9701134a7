#pragma once

#include "table/SubstitutionTable.h"

#include <cstddef>
#include <string>
#include <string_view>

// Slow, obvious definitions of decoding and wrapping, to hold the fast code against.

// Each byte of the source replaced by its entry, one append at a time.
std::string ReferenceDecode(std::string_view source, const SubstitutionTable& table);

// CR LF before every character at a multiple of `width` and after the last one; width 0 leaves
// the text as it is.
std::string ReferenceWrap(std::string_view text, std::size_t width);

std::string ReferenceDecodeAndWrap(std::string_view source, const SubstitutionTable& table,
                                   std::size_t width);
