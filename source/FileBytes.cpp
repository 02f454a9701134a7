#include "source/FileBytes.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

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

FileReadResult ReadWholeFile(const std::string& path)
{
    FileReadResult result;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        result.error = FileError::CannotOpen;
        return result;
    }

    try {
        std::size_t capacity = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
        result.bytes.resize(capacity + 1); // one spare byte tells the end from a full buffer
        std::size_t used = 0;
        for (;;) {
            if (used == result.bytes.size())
                result.bytes.resize(result.bytes.size() * 2);
            const ssize_t n = ::read(fd.get(), result.bytes.data() + used,
                                     result.bytes.size() - used);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                result.bytes.clear();
                result.error = FileError::ReadFailed;
                return result;
            }
            if (n == 0)
                break;
            used += static_cast<std::size_t>(n);
        }
        result.bytes.resize(used);
    } catch (const std::bad_alloc&) {
        result.bytes = std::string();
        result.error = FileError::TooLarge;
    } catch (const std::length_error&) {
        result.bytes = std::string();
        result.error = FileError::TooLarge;
    }
    return result;
}

FileError WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    std::string temporary = FolderOf(path) + "/." + NameOf(path) + ".XXXXXX";
    FileDescriptor fd(::mkstemp(temporary.data()));
    if (fd.get() < 0)
        return FileError::CannotCreate;

    // mkstemp makes the file private; give it the mode a newly created file would have.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd.get(), 0666 & ~mask);

    const bool written = WriteAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    const bool closed = ::close(fd.release()) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return FileError::WriteFailed;
    }
    return FileError::None;
}
