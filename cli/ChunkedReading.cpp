/*
 * Reads a file or standard input piece by piece into the caller's buffer and passes each piece on.
 * The loop ends at the end of the input, at a read error or at the consumer's first failure, and a
 * file is closed on return by its owner object.
 */
#include "cli/ChunkedReading.h"

#include "cli/ErrorMessage.h"
#include "source/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

Result<void> ReadAll(int fd, const std::string& name, std::span<char> buffer,
                     const ChunkConsumer& consume)
{
    for (;;) {
        // The buffer must not be empty: a read of zero bytes returns 0, which would pass for the
        // end of the input.
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            // A signal interrupted the call before it read anything, so it is simply repeated.
            if (errno == EINTR)
                continue;
            return Error{ErrorKind::ReadFailed, errno, name};
        }
        if (n == 0)
            return {};
        if (Result<void> consumed = consume({buffer.data(), static_cast<std::size_t>(n)});
            !consumed.ok())
            return consumed;
    }
}

} // namespace

Result<void> ReadInChunks(const std::optional<std::string>& path, std::span<char> buffer,
                          const ChunkConsumer& consume)
{
    const std::string name = QuotedName(path, "standard input");
    if (!path)
        return ReadAll(STDIN_FILENO, name, buffer, consume);

    const FileDescriptor fd(::open(path->c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return Error{ErrorKind::CannotOpen, errno, name};
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return ReadAll(fd.get(), name, buffer, consume);
}
