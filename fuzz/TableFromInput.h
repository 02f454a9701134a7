#pragma once

#include "TestTables.h"
#include "table/SubstitutionTable.h"

#include <fuzzer/FuzzedDataProvider.h>

// A table taken from the fuzz input: one of the presets, a preset or the identity table with a
// few entries changed, entries that are all one byte (some keeping 0-127 as they are) or all of
// 0 to 9 bytes, or a few entries of up to 300 bytes whose bytes vary along them. The one-byte and
// identity tables are there because decoding takes faster paths for them.
SubstitutionTable ConsumeTable(FuzzedDataProvider& input);
