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

Result<void> AtomicFileWriter::Open(const std::string& path)
{
    m_target = path;
    std::string temporary = FolderOf(path) + "/." + NameOf(path) + ".XXXXXX";
    m_fd = FileDescriptor(::mkstemp(temporary.data()));
    if (m_fd.get() < 0)
        return Fail(ErrorKind::CannotCreate);
    m_temporary = std::move(temporary);

    // mkstemp makes the file private; give it the mode a newly created file would have.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(m_fd.get(), 0666 & ~mask);
    return {};
}

Result<void> AtomicFileWriter::Write(std::string_view bytes)
{
    if (!WriteAll(m_fd.get(), bytes))
        return Fail(ErrorKind::WriteFailed);
    return {};
}

Result<void> AtomicFileWriter::Commit()
{
    if (::fsync(m_fd.get()) != 0 || ::close(m_fd.release()) != 0 ||
        ::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        return Fail(ErrorKind::WriteFailed);
    m_temporary.clear();
    return {};
}

Error AtomicFileWriter::Fail(ErrorKind kind) const
{
    return Error{kind, errno, m_target};
}
