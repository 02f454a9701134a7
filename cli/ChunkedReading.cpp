#include "cli/ChunkedReading.h"

#include "source/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

MaybeFailure ReadAll(int fd, const std::string& name, std::span<char> buffer,
                     const ChunkConsumer& consume)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return CannotRead(name, errno);
        }
        if (n == 0)
            return std::nullopt;
        if (MaybeFailure failure = consume({buffer.data(), static_cast<std::size_t>(n)}))
            return failure;
    }
}

} // namespace

MaybeFailure ReadInChunks(const std::optional<std::string>& path, std::span<char> buffer,
                          const ChunkConsumer& consume)
{
    const std::string name = QuotedName(path, "standard input");
    if (!path)
        return ReadAll(STDIN_FILENO, name, buffer, consume);

    const FileDescriptor fd(::open(path->c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return CannotRead(name, errno);
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return ReadAll(fd.get(), name, buffer, consume);
}
