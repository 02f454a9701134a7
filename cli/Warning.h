#pragma once

#include <string_view>

// "quillvane-decode: warning: MESSAGE" on standard error; the run goes on.
void PrintWarning(std::string_view message);
