#pragma once

#include "source/Result.h"
#include "table/SubstitutionTable.h"

#include <optional>
#include <string>
#include <vector>

struct LoadedTable
{
    SubstitutionTable table;
    std::vector<std::string> warnings; // about the table file; the run goes on
};

// The plain preset, with the lines of the charset file applied over it when there is one, as
// the program's "open table" command applies them. The file may be a pipe.
Result<LoadedTable> LoadTable(const std::optional<std::string>& charsetPath);
