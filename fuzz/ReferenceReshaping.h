#pragma once

#include <string>
#include <string_view>

// The capitalisation commands written out from their rules, one character at a time, on
// glibc's case mapping of Windows-1251 (through iconv and towupper_l), apart from ours.

// All lower case; a pending capital, on at the start and after "." and "!", is taken by the
// next character that is not a space.
std::string ReferenceCapitaliseAfterPeriod(std::string_view text);

// All lower case; spaces dropped; a pending capital, on at the start and after a space, is
// taken by the next character, whatever it is.
std::string ReferenceCapitaliseAfterSpace(std::string_view text);
