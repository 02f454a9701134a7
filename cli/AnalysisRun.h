#pragma once

#include "cli/CommandLine.h"
#include "source/Result.h"

// Carries out a GuessTable, Crib or Detect command line: guesses the table of the inputs and
// writes it, lists where a known word may be, or names the code page of each input.
Result<void> RunAnalysis(const CommandLine& line);
