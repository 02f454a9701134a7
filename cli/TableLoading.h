#pragma once

#include "source/Result.h"
#include "table/SubstitutionTable.h"

#include <optional>
#include <string>

// The plain preset, with the lines of the charset file applied over it when there is one, as
// the program's "open table" command applies them. The file may be a pipe.
Result<SubstitutionTable> LoadTable(const std::optional<std::string>& charsetPath);
