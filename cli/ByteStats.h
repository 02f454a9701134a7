#pragma once

#include "analysis/ByteStatistics.h"
#include "table/SubstitutionTable.h"

#include <string>

// How often each byte value of the input occurs, and its neighbours: first a table of the
// values that occur, most frequent first and ties by value (the value in decimal and hex, its
// count, its share of all bytes and `shown`'s entry for it) and a line with the totals; then,
// in the same order, the bytes most often seen before and after each value, with their counts.
// `shown` holds the entries as they are to be printed.
std::string FormatByteStats(const ByteStatistics& statistics, const SubstitutionTable& shown);
