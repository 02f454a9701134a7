#pragma once

#include "source/Result.h"
#include "table/CodePages.h"
#include "table/SubstitutionTable.h"

#include <bitset>
#include <optional>
#include <string>

// The starting table (the code page, or the plain preset when there is none), with the lines
// of the table file applied over it when there is one, as the program's "open table" command
// applies them: a name ending in .tbl is read as a .tbl, any other as a charset file. The file
// may be a pipe. What is amiss in the file goes to standard error as warnings.
Result<SubstitutionTable> LoadTable(std::optional<CodePage> start,
                                    const std::optional<std::string>& tablePath);

struct GivenTable
{
    SubstitutionTable table;
    std::bitset<SubstitutionTable::Size> written; // the entries the table file gave
};

// LoadTable, telling also which entries the file gave: what the guesser keeps.
Result<GivenTable> LoadGivenTable(std::optional<CodePage> start,
                                  const std::optional<std::string>& tablePath);
