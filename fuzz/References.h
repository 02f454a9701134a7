#pragma once

#include "table/SubstitutionTable.h"

#include <cstddef>
#include <string>
#include <string_view>

// Slow, obvious definitions to hold the fast code against; those of decoding and wrapping
// are in ReferenceDecoding.h, which the tests share.

// The text with every NUL byte replaced by "{0}", which is what the plain table gives.
std::string ReplaceNulByMarker(std::string_view text);

// Whether `wrapped` is `text` cut into pieces of exactly `width` characters, the last one of
// 1 to `width`, each followed by CR LF (width 0: `text` unchanged). Reads the pieces by their
// lengths, since CR LF may also occur inside a piece.
bool IsCutIntoPieces(std::string_view wrapped, std::string_view text, std::size_t width);
