#pragma once

#include "table/SubstitutionTable.h"

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

// A charset file: 256 lines "NNN=text" with CR LF line ends, in Windows-1251. An entry that is
// exactly one LF or one CR is written as "[10]" or "[13]"; those escapes are read back only
// in the lines of index 10 and 13.
std::string WriteCharset(const SubstitutionTable& table);

// The entries that would not read back as themselves: a CR or LF other than entry 10 as one
// LF or entry 13 as one CR (it would spill into further lines), or the literal "[10]" in
// entry 10 and "[13]" in entry 13. Ascending codes.
std::vector<int> FindUnstorableEntries(const SubstitutionTable& table);

// Applies the lines of a charset file to the table and returns which entries they wrote.
// Lines end at CR LF, LF, CR or NUL. Entries that no line addresses keep their value; lines
// with an index outside 0-255 are skipped; the last line for an index wins.
std::bitset<SubstitutionTable::Size> ReadCharset(std::string_view bytes, SubstitutionTable& table);
