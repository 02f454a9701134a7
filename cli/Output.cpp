#include "cli/Output.h"

#include "cli/ErrorMessage.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The descriptor a path names when it is one of this process's own: /dev/stdout, /dev/stderr,
// /dev/fd/N, /proc/self/fd/N. Writing to it goes on where the descriptor stands, as the shell
// set it up (appending, say), where reopening the path would start a file over.
std::optional<int> OwnDescriptor(std::string_view path)
{
    if (path == "/dev/stdout")
        return STDOUT_FILENO;
    if (path == "/dev/stderr")
        return STDERR_FILENO;
    for (std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.starts_with(folder))
            continue;
        const std::string_view digits = path.substr(folder.size());
        int fd = -1;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
        if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty())
            return fd;
    }
    return std::nullopt;
}

} // namespace

Result<void> Output::Open(const std::optional<std::string>& path)
{
    m_path = path;
    if (!path)
        return {};
    if (const std::optional<int> own = OwnDescriptor(*path)) {
        m_stream = FileDescriptor(::fcntl(*own, F_DUPFD_CLOEXEC, 0));
        if (m_stream.get() < 0)
            return Named(Error{ErrorKind::CannotCreate, errno});
        return {};
    }
    struct stat info = {};
    if (::stat(path->c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        // A device or a named pipe: nothing can take its place, so it is written as it is.
        m_stream = FileDescriptor(::open(path->c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
        if (m_stream.get() < 0)
            return Named(Error{ErrorKind::CannotCreate, errno});
        return {};
    }
    m_file.emplace();
    return Named(m_file->Open(*path));
}

Result<void> Output::Write(std::string_view bytes)
{
    if (m_file)
        return Named(m_file->Write(bytes));
    if (!WriteAll(m_stream.get() >= 0 ? m_stream.get() : STDOUT_FILENO, bytes))
        return Named(Error{ErrorKind::WriteFailed, errno});
    return {};
}

bool Output::IsTerminal() const
{
    return !m_file && ::isatty(m_stream.get() >= 0 ? m_stream.get() : STDOUT_FILENO) == 1;
}

Result<void> Output::Commit()
{
    return m_file ? Named(m_file->Commit()) : Result<void>();
}

Result<void> Output::Named(Result<void> result) const
{
    if (result.ok())
        return result;
    Error error = result.error();
    // What is not a regular file cannot be created as the output file, and is told as such.
    if (error.kind == ErrorKind::NotRegularFile)
        error.kind = ErrorKind::CannotCreate;
    return ::Named(std::move(error), m_path, "standard output");
}

Result<void> WriteOutputFile(const std::optional<std::string>& path, std::string_view bytes)
{
    Output output;
    Result<void> written = output.Open(path);
    if (written.ok())
        written = output.Write(bytes);
    return written.ok() ? output.Commit() : written;
}
