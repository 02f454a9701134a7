#pragma once

#include "table/SubstitutionTable.h"

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// 256 lines of a few characters make a charset or .tbl file; one far above this size is refused
// before it is read, by the window and the decoder alike, whatever size the file system reports.
inline constexpr std::size_t MaxTableFileBytes = std::size_t{64} << 20;

// A charset file: 256 lines "NNN=text" with CR LF line ends, in Windows-1251. An entry that is
// exactly one LF or one CR is written as "[10]" or "[13]"; those escapes are read back only
// in the lines of index 10 and 13.
std::string WriteCharset(const SubstitutionTable& table);

// Why an entry would not read back as itself.
enum class UnstorableReason
{
    // A CR, LF or NUL in it would end its line early and spill the rest into further lines;
    // entry 10 as one LF and entry 13 as one CR are stored as their escapes instead.
    LineEnd,
    // "[10]" in entry 10 or "[13]" in entry 13: the escape reads back as that line end.
    OwnEscape,
};

struct UnstorableEntry
{
    int code;
    UnstorableReason reason;

    bool operator==(const UnstorableEntry&) const = default;
};

// The entries that would not read back as themselves, each with why, in ascending codes.
std::vector<UnstorableEntry> FindUnstorableEntries(const SubstitutionTable& table);

// Applies the lines of a charset file to the table and returns which entries they wrote.
// Lines end at CR LF, LF, CR or NUL. Entries that no line addresses keep their value; lines
// with an index outside 0-255 are skipped; the last line for an index wins.
std::bitset<SubstitutionTable::Size> ReadCharset(std::string_view bytes, SubstitutionTable& table);
