#include "cli/Output.h"

#include <cerrno>
#include <unistd.h>

MaybeFailure Output::Open(const std::optional<std::string>& path)
{
    m_name = QuotedName(path, "standard output");
    if (!path)
        return std::nullopt;
    m_file.emplace();
    if (m_file->Open(*path) != FileError::None)
        return CannotWrite(m_name, m_file->systemError());
    return std::nullopt;
}

MaybeFailure Output::Write(std::string_view bytes)
{
    if (!m_file) {
        if (!WriteAll(STDOUT_FILENO, bytes))
            return CannotWrite(m_name, errno);
        return std::nullopt;
    }
    if (m_file->Write(bytes) != FileError::None)
        return CannotWrite(m_name, m_file->systemError());
    return std::nullopt;
}

MaybeFailure Output::Commit()
{
    if (m_file && m_file->Commit() != FileError::None)
        return CannotWrite(m_name, m_file->systemError());
    return std::nullopt;
}
