/*
 * Reads a file or standard input, either piece by piece into a callback or just its first bytes
 * into a string. Both ways open the input through one class and must check that it opened before
 * using its descriptor. They then loop over a shared read helper until it returns zero bytes, an
 * error stops them or, for the string, the limit is reached.
 */
#include "cli/ChunkedReading.h"

#include "cli/ErrorMessage.h"
#include "source/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes of one read into `room`: 0 at the end of the input.
Result<std::size_t> ReadSome(int fd, const std::string& name, std::span<char> room)
{
    for (;;) {
        const ssize_t n = ::read(fd, room.data(), room.size());
        if (n >= 0)
            return static_cast<std::size_t>(n);
        // A signal that interrupts the read before any byte arrives is no failure, so the read is
        // tried again.
        if (errno != EINTR)
            return Error{ErrorKind::ReadFailed, errno, name};
    }
}

// What is left to read of a regular file from where the descriptor stands.
std::optional<std::uint64_t> SizeLeft(int fd)
{
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    // A position past the end would make the unsigned result wrap to a huge size. At 30 of 100
    // bytes, 70 are left.
    if (at < 0 || at > info.st_size)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size - at);
}

// The file opened for reading; for no path, standard input, which is not closed.
class Input
{
public:
    explicit Input(const std::optional<std::string>& path)
        : m_name(QuotedName(path, "standard input")),
          m_own(path ? ::open(path->c_str(), O_RDONLY | O_CLOEXEC) : -1),
          m_fd(path ? m_own.get() : STDIN_FILENO), m_error(m_fd < 0 ? errno : 0)
    {
    }

    Result<void> opened() const
    {
        if (m_fd < 0)
            return Error{ErrorKind::CannotOpen, m_error, m_name};
        return {};
    }
    int fd() const { return m_fd; }
    const std::string& name() const { return m_name; }

private:
    // Initialised in this order: building the name first keeps it from disturbing the errno that
    // m_error takes after the open.
    std::string m_name;
    FileDescriptor m_own;
    int m_fd;
    int m_error;
};

} // namespace

Result<void> ReadInChunks(const std::optional<std::string>& path, std::span<char> buffer,
                          const ChunkConsumer& consume, const SizeConsumer& sized)
{
    const Input input(path);
    if (Result<void> opened = input.opened(); !opened.ok())
        return opened;
    if (path)
        ::posix_fadvise(input.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
    if (sized)
        sized(SizeLeft(input.fd()));
    for (;;) {
        const Result<std::size_t> read = ReadSome(input.fd(), input.name(), buffer);
        if (!read.ok())
            return read.error();
        if (read.value() == 0)
            return {};
        // The view points into `buffer`, which the next read overwrites, so the consumer must copy
        // what it keeps.
        if (Result<void> consumed = consume({buffer.data(), read.value()}); !consumed.ok())
            return consumed;
    }
}

Result<std::string> ReadStart(const std::optional<std::string>& path, std::size_t limit)
{
    const Input input(path);
    if (Result<void> opened = input.opened(); !opened.ok())
        return opened.error();
    std::string bytes(limit, '\0');
    std::size_t size = 0;
    // A pipe may give less than asked: after 4096 of 65536 bytes, the next read asks for 61440.
    while (size < limit) {
        const Result<std::size_t> read =
            ReadSome(input.fd(), input.name(), {bytes.data() + size, limit - size});
        if (!read.ok())
            return read.error();
        if (read.value() == 0)
            break;
        size += read.value();
    }
    bytes.resize(size);
    return bytes;
}
