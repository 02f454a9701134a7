#include "source/FileBytes.h"

#include "source/AtomicFileWriter.h"
#include "source/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads to the end of the file; `reported` is the size the file system gives for it.
Result<std::string> ReadToEnd(int fd, std::uintmax_t reported, std::size_t limit,
                              const std::string& path)
{
    const auto tooLarge = [&path] { return Error{ErrorKind::TooLarge, EFBIG, path}; };
    if (reported > limit)
        return tooLarge();
    std::string bytes;
    try {
        // One spare byte tells the end from a full buffer.
        bytes.resize(static_cast<std::size_t>(reported) + 1);
        std::size_t used = 0;
        for (;;) {
            if (used == bytes.size()) {
                if (used > limit)
                    return tooLarge();
                // Grows to at most one byte past the limit: reading that byte is what tells.
                bytes.resize(used + std::min(used, limit - used + 1));
            }
            const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return Error{ErrorKind::ReadFailed, errno, path};
            }
            if (n == 0)
                break;
            used += static_cast<std::size_t>(n);
        }
        bytes.resize(used);
    } catch (const std::bad_alloc&) {
        return Error{ErrorKind::TooLarge, ENOMEM, path};
    } catch (const std::length_error&) {
        return Error{ErrorKind::TooLarge, ENOMEM, path};
    }
    return bytes;
}

} // namespace

Result<std::string> ReadWholeFile(const std::string& path, std::size_t limit,
                                  AcceptedFiles accepted)
{
    const bool regularOnly = accepted == AcceptedFiles::RegularOnly;
    const auto notRegular = [&path](const struct stat& info) {
        return Error{ErrorKind::NotRegularFile, S_ISDIR(info.st_mode) ? EISDIR : 0, path};
    };
    struct stat info = {};
    // Opening a pipe waits for a writer, and a device may act on being opened: where only
    // regular files will do, the kind is asked first and the file opened without waiting.
    if (regularOnly) {
        if (::stat(path.c_str(), &info) != 0)
            return Error{ErrorKind::CannotOpen, errno, path};
        if (!S_ISREG(info.st_mode))
            return notRegular(info);
    }
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (regularOnly ? O_NONBLOCK : 0);
    const FileDescriptor fd(::open(path.c_str(), flags));
    if (fd.get() < 0)
        return Error{ErrorKind::CannotOpen, errno, path};
    if (::fstat(fd.get(), &info) != 0)
        return Error{ErrorKind::CannotOpen, errno, path};
    const bool regular = S_ISREG(info.st_mode);
    if (regularOnly) {
        // The name may have been given to something else since it was asked.
        if (!regular)
            return notRegular(info);
        ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    }
    // Pipes and devices report no size worth having.
    const auto reported =
        static_cast<std::uintmax_t>(regular && info.st_size > 0 ? info.st_size : 0);
    return ReadToEnd(fd.get(), reported, limit, path);
}

Result<void> WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    AtomicFileWriter writer;
    Result<void> result = writer.Open(path);
    if (result.ok())
        result = writer.Write(bytes);
    return result.ok() ? writer.Commit() : result;
}
