#pragma once

#include "source/Result.h"

#include <optional>
#include <string>

class TextCharset;

// 'path' in quotes, or "standard input"/"standard output" for no path: how messages name a
// file, and the subject of the errors the decoder reports. The name is shown in the character
// set of messages, the locale's, or in the one given (that of a report on standard output).
std::string QuotedName(const std::optional<std::string>& path, const char* standardName);
std::string QuotedName(const std::optional<std::string>& path, const char* standardName,
                       const TextCharset& charset);

// The error with the file named as messages name it.
Error Named(Error error, const std::optional<std::string>& path, const char* standardName);

// The one-line message for a failed run, without the program name in front: "cannot read
// 'x.txt': No such file or directory", "cannot write standard output: No space left on
// device", or an invalid argument's own text.
std::string ErrorMessage(const Error& error);
