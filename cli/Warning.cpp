/*
 * Prints the message by its length, as a string_view may lack a closing NUL.
 */
#include "cli/Warning.h"

#include <cstdio>

void PrintWarning(std::string_view message)
{
    std::fprintf(stderr, "quillvane-decode: warning: %.*s\n", static_cast<int>(message.size()),
                 message.data());
}
