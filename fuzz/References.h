#pragma once

#include "table/SubstitutionTable.h"

#include <cstddef>
#include <string>
#include <string_view>

// Slow, obvious definitions to hold the fast code against.

// Each byte of the source replaced by its entry, one append at a time.
std::string ReferenceDecode(std::string_view source, const SubstitutionTable& table);

// CR LF before every character at a multiple of `width` and after the last one; width 0 leaves
// the text as it is.
std::string ReferenceWrap(std::string_view text, std::size_t width);

// The text with every NUL byte replaced by "{0}", which is what the plain table gives.
std::string ReplaceNulByMarker(std::string_view text);

// Whether `wrapped` is `text` cut into pieces of exactly `width` characters, the last one of
// 1 to `width`, each followed by CR LF (width 0: `text` unchanged). Reads the pieces by their
// lengths, since CR LF may also occur inside a piece.
bool IsCutIntoPieces(std::string_view wrapped, std::string_view text, std::size_t width);
