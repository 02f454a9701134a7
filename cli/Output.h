#pragma once

#include "cli/Failure.h"
#include "source/AtomicFileWriter.h"

#include <optional>
#include <string>
#include <string_view>

// Where the run's result goes: standard output, or a file that is replaced only by Commit(), so
// a run that fails part way leaves the previous file (or none) rather than part of a result.
class Output
{
public:
    // No path: standard output.
    MaybeFailure Open(const std::optional<std::string>& path);
    MaybeFailure Write(std::string_view bytes);
    MaybeFailure Commit();

private:
    std::string m_name; // for messages
    std::optional<AtomicFileWriter> m_file;
};
