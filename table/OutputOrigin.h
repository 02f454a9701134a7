#pragma once

#include "table/SubstitutionTable.h"
#include "table/TextRange.h"

#include <cstddef>
#include <string_view>

// The source characters that the output's characters `output` came from, where the output is
// the source decoded through the table and cut to `width` (0: not cut), as DecodeAndWrap
// makes it. A source character whose entry has several characters comes with any of them.
// The line breaks that cutting adds come from no character, nor does anything at or past the
// output's end. An empty range, or one of only such characters, gives the empty range at the
// first source character whose output reaches past the range's start (the source's end when
// none does).
TextRange SourceRangeOfOutput(std::string_view source, const SubstitutionTable& table,
                              std::size_t width, TextRange output);
