#pragma once

#include "table/SubstitutionTable.h"

#include <cstddef>
#include <string>
#include <string_view>

// Every character of the source replaced by the table entry of its code. CR, LF and TAB are
// characters like any other and go through their own entries.
std::string Decode(std::string_view source, const SubstitutionTable& table);

// The text cut into consecutive pieces of `width` characters, each piece followed by CR LF.
// The last piece holds what remains; there is never an empty piece. CR and LF inside the text
// count as characters. A width of 0 leaves the text as it is. Any width is allowed.
std::string WrapToWidth(std::string_view text, std::size_t width);

std::string DecodeAndWrap(std::string_view source, const SubstitutionTable& table,
                          std::size_t width);

// DecodeAndWrap into `out`, replacing what it held (so `source` may not view `out`). A buffer
// kept from one call to the next is reused, which spares the page faults of a fresh
// multi-megabyte string.
void DecodeAndWrapInto(std::string_view source, const SubstitutionTable& table, std::size_t width,
                       std::string& out);
