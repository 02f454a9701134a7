#pragma once

#include "table/SubstitutionTable.h"

#include <string>
#include <string_view>

// The UTF-8 form of a Windows-1251 text: bytes 0x00-0x7F stay as they are, 0x80-0xFF become the
// two or three bytes of their character in the code page (0x98, which the code page leaves
// unassigned, becomes U+0098).
std::string ConvertWindows1251ToUtf8(std::string_view text);

// The table whose entries are the UTF-8 forms of the entries of `table`. Decoding through it
// gives the UTF-8 of what decoding through `table` gives, at the speed of any table with
// multi-byte entries.
//
// Width wrapping counts bytes, so wrapping that output would count the bytes of UTF-8
// characters and could cut through them. For wrapped UTF-8 output, decode and wrap through
// `table` first, then pass the result through ConvertToUtf8(a table of every code to itself),
// for which Windows1251Utf8Table() is the shorthand: CR and LF stay as they are.
SubstitutionTable ConvertToUtf8(const SubstitutionTable& table);

// Entry c is the UTF-8 form of the character c, for every code 0-255.
SubstitutionTable Windows1251Utf8Table();
