#pragma once

#include "table/SubstitutionTable.h"

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr const char* ScrollyFileName = "scrolly.txt";

// The source text a loaded file gives: every byte replaced by the text of the cell of its
// number, except CR and LF, which stay as they are whatever their cells hold.
std::string SubstituteFileBytes(std::string_view bytes, SubstitutionTable cellTexts);

// The length of the text SubstituteFileBytes makes of the bytes, counted without making it.
std::size_t SubstitutedLength(std::string_view bytes, SubstitutionTable cellTexts);

// What the Scrolly.txt button writes: the output text, CR LF, the source text, CR LF.
std::string ScrollyText(std::string_view output, std::string_view source);
// The length of that text, known before it is built.
std::size_t ScrollyTextSize(std::string_view output, std::string_view source);
