#include "cli/InputSequence.h"

#include "cli/ErrorMessage.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

InputSequence::InputSequence(std::vector<std::optional<std::string>> inputs)
    : m_inputs(std::move(inputs))
{
}

Result<void> InputSequence::OpenNext()
{
    m_path = m_inputs[m_next++];
    m_standard = !m_path;
    if (m_standard) {
        // Borrowed: the descriptor is released, not closed, at the input's end.
        m_fd = FileDescriptor(STDIN_FILENO);
        return {};
    }
    FileDescriptor fd(::open(m_path->c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return Named(Error{ErrorKind::CannotOpen, errno}, m_path, "standard input");
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    m_fd = std::move(fd);
    return {};
}

Result<InputSequence::Piece> InputSequence::Read(std::span<char> buffer, bool fill)
{
    if (m_fd.get() < 0) {
        if (Result<void> opened = OpenNext(); !opened.ok())
            return opened.error();
    }
    std::size_t size = 0;
    while (size < buffer.size()) {
        const ssize_t n = ::read(m_fd.get(), buffer.data() + size, buffer.size() - size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Named(Error{ErrorKind::ReadFailed, errno}, m_path, "standard input");
        }
        if (n == 0)
            break;
        size += static_cast<std::size_t>(n);
        if (!fill)
            break;
    }
    if (size > 0)
        return Piece{size, false};
    if (m_standard)
        m_fd.release();
    else
        m_fd = FileDescriptor();
    return Piece{0, true};
}
