#pragma once

#include "source/FileDescriptor.h"
#include "source/Result.h"

#include <string>
#include <string_view>

// A file written in parts that replaces its target only once it is complete: the bytes go to a
// temporary file in the target's folder, which Commit() renames over the target. A writer that
// is destroyed before a successful Commit() removes the temporary, so the target keeps what it
// held before. Failures name the target as their subject.
class AtomicFileWriter
{
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    Result<void> Open(const std::string& path); // CannotCreate
    Result<void> Write(std::string_view bytes); // WriteFailed
    Result<void> Commit();                      // WriteFailed

private:
    Error Fail(ErrorKind kind) const;

    std::string m_target;
    std::string m_temporary;
    FileDescriptor m_fd;
};
