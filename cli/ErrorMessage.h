#pragma once

#include "source/Result.h"

#include <optional>
#include <string>

// 'path' in quotes, or "standard input"/"standard output" for no path: how messages name a
// file, and the subject of the errors the decoder reports.
std::string QuotedName(const std::optional<std::string>& path, const char* standardName);

// The error with the file named as messages name it.
Error Named(Error error, const std::optional<std::string>& path, const char* standardName);

// The one-line message for a failed run, without the program name in front: "cannot read
// 'x.txt': No such file or directory", "cannot write standard output: No space left on
// device", or an invalid argument's own text.
std::string ErrorMessage(const Error& error);
