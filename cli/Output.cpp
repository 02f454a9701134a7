#include "cli/Output.h"

#include "cli/ErrorMessage.h"

#include <cerrno>
#include <unistd.h>

Result<void> Output::Open(const std::optional<std::string>& path)
{
    m_path = path;
    if (!path)
        return {};
    m_file.emplace();
    return Named(m_file->Open(*path));
}

Result<void> Output::Write(std::string_view bytes)
{
    if (m_file)
        return Named(m_file->Write(bytes));
    if (!WriteAll(STDOUT_FILENO, bytes))
        return Named(Error{ErrorKind::WriteFailed, errno});
    return {};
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
