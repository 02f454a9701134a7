/*
 * Builds one-line failure messages from a verb, a name and an errno value.
 */
#include "cli/Failure.h"

#include <cstring>

namespace {

// The name goes in unchanged, so callers quote it first; strerror's text is copied at once because
// a later call may overwrite it.
Failure FailureWith(const char* verb, const std::string& name, int systemError)
{
    return Failure{std::string("cannot ") + verb + " " + name + ": " + std::strerror(systemError)};
}

} // namespace

Failure CannotRead(const std::string& name, int systemError)
{
    return FailureWith("read", name, systemError);
}

Failure CannotWrite(const std::string& name, int systemError)
{
    return FailureWith("write", name, systemError);
}

std::string QuotedName(const std::optional<std::string>& path, const char* standardName)
{
    return path ? "'" + *path + "'" : standardName;
}
