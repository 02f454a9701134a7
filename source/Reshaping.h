#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The text cut into lines of `length` characters (length >= 1), each followed by CR LF; line
// breaks already in the text count as characters.
std::string SplitIntoLines(std::string_view text, std::size_t length);

// The text in lower case, with the first non-space character of the text and the first one
// after each "." or "!" in upper case.
std::string CapitaliseAfterPeriod(std::string_view text);

// The text in lower case without its spaces, with the first character of the text and the
// first one after each run of spaces in upper case.
std::string CapitaliseAfterSpace(std::string_view text);
