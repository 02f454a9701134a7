/*
 * A failed check prints its property to stderr, then aborts the process.
 */
#include "fuzz/Require.h"

#include <cstdio>
#include <cstdlib>

void Require(bool holds, const char* property)
{
    if (holds)
        return;
    std::fprintf(stderr, "property does not hold: %s\n", property);
    std::abort();
}
