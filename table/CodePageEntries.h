#pragma once

#include "table/CodePages.h"

#include <array>
#include <string_view>

// The entries of every code page of CodePages, in its order: generated when the program is built
// (tools/GenerateCodePageEntries.cpp).
using CodePageEntryList = std::array<std::string_view, SubstitutionTable::Size>;
extern const std::array<CodePageEntryList, CodePages.size()> CodePageEntries;
