#pragma once

#include "source/AtomicFileWriter.h"
#include "source/FileDescriptor.h"
#include "source/Result.h"

#include <optional>
#include <string>
#include <string_view>

// Where the run's result goes. Standard output; or a file that is replaced only by Commit(), so
// a run that fails part way leaves the previous file (or none) rather than part of a result; or,
// where the path names something that is not a regular file (a device, a pipe, /dev/stdout),
// that thing itself, written as the bytes come, as a plain write would. Failures name the
// output as messages do.
class Output
{
public:
    // No path: standard output.
    Result<void> Open(const std::optional<std::string>& path);
    Result<void> Write(std::string_view bytes);
    Result<void> Commit();
    // What is written goes to a terminal, to be read there.
    bool IsTerminal() const;

private:
    Result<void> Named(Result<void> result) const;

    std::optional<std::string> m_path;
    std::optional<AtomicFileWriter> m_file;
    FileDescriptor m_stream; // a device or pipe written directly
};

// Writes the bytes whole to the path as Output writes them: a regular file replaced once
// complete, a device or a pipe as it is; no path: standard output.
Result<void> WriteOutputFile(const std::optional<std::string>& path, std::string_view bytes);
