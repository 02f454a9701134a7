#pragma once

#include "cli/CommandLine.h"
#include "source/Result.h"

// Carries out a Decode or Stats command line: reads the table and the inputs, and writes the
// decoded text or the byte statistics to the output.
Result<void> RunDecoder(const CommandLine& line);
