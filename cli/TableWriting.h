#pragma once

#include "cli/CommandLine.h"
#include "source/Result.h"

#include <string>

// Carries out a WriteTable command line: the table in force (the starting table with the table
// file over it) goes to writeTablePath (standard output for none), as a .tbl when the name ends
// in .tbl and as a charset file otherwise, replacing the file only once it is whole (a device or a
// pipe, /dev/stdout among them, is written as it is, as -o's). A table a charset file cannot hold
// is not written.
Result<void> RunTableWriter(const CommandLine& line);

// The names --table takes, one a line.
std::string TableListText();
