#pragma once

#include "cli/CommandLine.h"
#include "source/Result.h"

// Carries out an Encode command line: turns the text of each input back into the bytes whose
// entries give it (UTF-8 text with --utf8) and writes them to the output. Text that no entry
// gives stops the run with its position and writes nothing. So that it can, the whole text is
// held with its bytes: more than 512 MiB of text in one run (the window's limit) is refused,
// before more of it is read.
Result<void> RunEncoder(const CommandLine& line);
