#pragma once

#include "cli/Failure.h"
#include "table/SubstitutionTable.h"

#include <optional>
#include <string>

struct TableResult
{
    SubstitutionTable table;
    MaybeFailure failure;
};

// The plain preset, with the lines of the charset file applied over it when there is one, as
// the program's "open table" command applies them.
TableResult LoadTable(const std::optional<std::string>& charsetPath);
