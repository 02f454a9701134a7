#pragma once

#include <optional>
#include <string>

// Why a run stopped: the one-line message, without the program name in front.
struct Failure
{
    std::string message;
};

// No value: the step succeeded.
using MaybeFailure = std::optional<Failure>;

// "cannot read 'x.txt': No such file or directory"; `name` is already quoted where it needs it
// (see QuotedName).
Failure CannotRead(const std::string& name, int systemError);
Failure CannotWrite(const std::string& name, int systemError);

// 'path' in quotes, or "standard input"/"standard output" for no path.
std::string QuotedName(const std::optional<std::string>& path, const char* standardName);
