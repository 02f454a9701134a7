#pragma once

#include "table/Presets.h"
#include "table/SubstitutionTable.h"

#include <cstddef>
#include <random>
#include <string>

// The table of the plain preset: every byte itself, byte 0 "{0}".
SubstitutionTable PlainTable();

// Every code, 0 included, to the one byte of itself: decoding through it changes nothing.
SubstitutionTable IdentityTable();

// Every byte value 1-255 once, in ascending order.
std::string AllNonZeroBytes();

// An entry of 0 to `maxLength` bytes that a charset file holds as it is: no CR, LF or zero byte.
std::string RandomStorableEntry(std::mt19937& random, std::size_t maxLength);
