#pragma once

#include <string>
#include <string_view>

// How two texts differ, for a failing test: their lengths, the offset of the first byte that
// differs and a few escaped bytes of each around it; empty when the texts are the same. The
// work and the message stay small however long the texts are, where a test framework's own
// diff of two big texts can take quadratic time and memory.
std::string DescribeFirstDifference(std::string_view expected, std::string_view actual);
