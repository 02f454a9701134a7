#pragma once

#include "cli/CommandLine.h"
#include "source/Result.h"

// Carries out an Encode command line: turns the text of each input back into the bytes whose
// entries give it (UTF-8 text with --utf8) and writes them to the output. Text that no entry
// gives stops the run with its position and writes nothing.
Result<void> RunEncoder(const CommandLine& line);
