#pragma once

#include "source/FileDescriptor.h"
#include "source/FileError.h"

#include <string>
#include <string_view>

// A file written in parts that replaces its target only once it is complete: the bytes go to a
// temporary file in the target's folder, which Commit() renames over the target. A writer that
// is destroyed before a successful Commit() removes the temporary, so the target keeps what it
// held before.
class AtomicFileWriter
{
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    FileError Open(const std::string& path); // CannotCreate
    FileError Write(std::string_view bytes); // WriteFailed
    FileError Commit();                      // WriteFailed

    // The errno of the last failure, to say why in a message.
    int systemError() const { return m_systemError; }

private:
    FileError Fail(FileError error);

    std::string m_target;
    std::string m_temporary;
    FileDescriptor m_fd;
    int m_systemError = 0;
};
