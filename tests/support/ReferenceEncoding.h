#pragma once

#include "table/SubstitutionTable.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Slow, obvious definitions of encoding, to hold TableEncoder against: every entry tried at
// every point, and whole byte strings compared.

// Of the byte strings that decode to the text, the shortest, and the first in byte order among
// the shortest; none when no string decodes to it.
std::optional<std::string> ReferenceEncode(std::string_view text, const SubstitutionTable& table);

// The farthest point (from 0) up to which some byte string decodes to the text's beginning.
std::size_t ReferenceFarthestReach(std::string_view text, const SubstitutionTable& table);
