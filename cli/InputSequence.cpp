/*
 * Walks through the inputs one at a time: Read opens the next when none is current, hands out its
 * pieces, then reports its end and closes its own hold on it. Regular files are read by explicit
 * offset, other inputs from the descriptor's position. Read changes the shared position without a
 * lock, so its calls must not overlap, while ReadClaimed uses only the piece it is given.
 */
#include "cli/InputSequence.h"

#include "cli/ErrorMessage.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads into `buffer` from `fd` (at `offset`, or at its position where there is none) until it
// is full, or just once unless `fill`; the number of bytes read, 0 at the end.
Result<std::size_t> ReadInto(int fd, std::span<char> buffer, std::optional<std::uint64_t> offset,
                             bool fill, const std::optional<std::string>& path)
{
    // An empty buffer also gives 0, which Read would take for the end of the input.
    std::size_t size = 0;
    while (size < buffer.size()) {
        const ssize_t n = offset ? ::pread(fd, buffer.data() + size, buffer.size() - size,
                                           static_cast<off_t>(*offset + size))
                                 : ::read(fd, buffer.data() + size, buffer.size() - size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Named(Error{ErrorKind::ReadFailed, errno}, path, "standard input");
        }
        if (n == 0)
            break;
        size += static_cast<std::size_t>(n);
        // One successful read is enough, so bytes from a pipe or terminal are passed on without
        // waiting for more.
        if (!fill)
            break;
    }
    return size;
}

} // namespace

InputSequence::InputSequence(std::vector<std::optional<std::string>> inputs)
    : m_inputs(std::move(inputs))
{
}

Result<void> InputSequence::OpenNext()
{
    // There must be an input left, so callers check done() first. The index moves on even if
    // opening fails.
    m_path = m_inputs[m_next++];
    // Standard input through a descriptor of its own, which shares its position.
    FileDescriptor fd(m_path ? ::open(m_path->c_str(), O_RDONLY | O_CLOEXEC)
                             : ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
    if (fd.get() < 0)
        return Named(Error{ErrorKind::CannotOpen, errno}, m_path, "standard input");
    struct stat info = {};
    m_regular = ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode);
    if (m_regular) {
        // Standard input may already be partly read, so its pieces start at its present position;
        // a file just opened starts at 0.
        const off_t start = ::lseek(fd.get(), 0, SEEK_CUR);
        m_position = start > 0 ? static_cast<std::uint64_t>(start) : 0;
        m_claimable = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
        ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    // Shared with the claimed pieces, which keep the descriptor open after Read has moved on to
    // another input.
    m_file = std::make_shared<FileDescriptor>(std::move(fd));
    return {};
}

Result<InputSequence::Piece> InputSequence::Read(std::span<char> buffer, bool fill, bool claim)
{
    if (!m_file) {
        if (Result<void> opened = OpenNext(); !opened.ok())
            return opened.error();
    }
    // Claiming reads nothing; it only advances the position, so pieces never overlap. A file of
    // 1000 bytes with a 400-byte buffer gives 400 at 0, 400 at 400 and 200 at 800; then ordinary
    // reading from 1000 finds the end, or bytes added since.
    if (claim && m_regular && m_position < m_claimable) {
        Piece piece;
        piece.size = static_cast<std::size_t>(
            std::min<std::uint64_t>(buffer.size(), m_claimable - m_position));
        piece.file = m_file;
        piece.offset = m_position;
        piece.path = m_path;
        m_position += piece.size;
        return piece;
    }
    const Result<std::size_t> read =
        ReadInto(m_file->get(), buffer,
                 m_regular ? std::optional<std::uint64_t>(m_position) : std::nullopt, fill, m_path);
    if (!read.ok())
        return read.error();
    if (read.value() > 0) {
        m_position += read.value();
        return Piece{.size = read.value()};
    }
    // Standard input read by position is left at its end, as reading it would have left it.
    if (m_regular && !m_path)
        ::lseek(m_file->get(), static_cast<off_t>(m_position), SEEK_SET);
    // With no current file, the next call opens the next input, or done() turns true after the
    // last.
    m_file.reset();
    return Piece{.endOfInput = true};
}

Result<std::size_t> InputSequence::ReadClaimed(const Piece& piece, std::span<char> buffer)
{
    // The buffer must hold at least piece.size bytes. Reading by offset leaves the shared
    // descriptor's position alone, so several pieces can be read at once.
    return ReadInto(piece.file->get(), buffer.first(piece.size), piece.offset, true, piece.path);
}
