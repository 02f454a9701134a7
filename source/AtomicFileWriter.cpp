#include "source/AtomicFileWriter.h"

#include <cerrno>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

AtomicFileWriter::~AtomicFileWriter()
{
    if (!m_temporary.empty()) {
        m_fd = FileDescriptor();
        ::unlink(m_temporary.c_str());
    }
}

FileError AtomicFileWriter::Open(const std::string& path)
{
    m_target = path;
    std::string temporary = FolderOf(path) + "/." + NameOf(path) + ".XXXXXX";
    m_fd = FileDescriptor(::mkstemp(temporary.data()));
    if (m_fd.get() < 0) {
        m_systemError = errno;
        return FileError::CannotCreate;
    }
    m_temporary = std::move(temporary);

    // mkstemp makes the file private; give it the mode a newly created file would have.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(m_fd.get(), 0666 & ~mask);
    return FileError::None;
}

FileError AtomicFileWriter::Write(std::string_view bytes)
{
    return WriteAll(m_fd.get(), bytes) ? FileError::None : Fail(FileError::WriteFailed);
}

FileError AtomicFileWriter::Commit()
{
    if (::fsync(m_fd.get()) != 0 || ::close(m_fd.release()) != 0 ||
        ::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        return Fail(FileError::WriteFailed);
    m_temporary.clear();
    return FileError::None;
}

FileError AtomicFileWriter::Fail(FileError error)
{
    m_systemError = errno;
    return error;
}
