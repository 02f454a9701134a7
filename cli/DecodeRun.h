#pragma once

#include "cli/CommandLine.h"
#include "cli/Failure.h"

// Carries out a Decode or Stats command line: reads the table and the inputs, and writes the
// decoded text or the byte statistics to the output.
MaybeFailure RunDecoder(const CommandLine& line);
